#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

/** Runs a check in a second process whose C library runs its baseline builds: GLIBC_TUNABLES masks
    the CPU's FMA and AVX2 from the library's choice of its builds. The check returns whether it
    passed and writes what it found to report; the test fails unless it passed. Skips the test
    where the library runs its baseline builds anyway (the check must hold in the second process,
    which runs the test from its start). */
template <typename Check>
void expectInTheLibrarysBaselineBuild (Check&& check)
{
    __builtin_cpu_init();
    if (! (__builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2")))
        GTEST_SKIP() << "the library runs its baseline build here anyway";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const char* const previous = std::getenv ("GLIBC_TUNABLES");
    const std::string kept = previous != nullptr ? previous : "";
    ::setenv ("GLIBC_TUNABLES", "glibc.cpu.hwcaps=-AVX2,-FMA", 1);

    EXPECT_EXIT (
        {
            std::string report;
            const bool passed = check (report);
            std::fputs (report.c_str(), stderr);
            std::exit (passed ? 0 : 1);
        },
        testing::ExitedWithCode (0),
        "");

    if (previous != nullptr)
        ::setenv ("GLIBC_TUNABLES", kept.c_str(), 1);
    else
        ::unsetenv ("GLIBC_TUNABLES");
}
