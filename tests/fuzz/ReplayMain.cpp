// Replays inputs through a fuzz target without libFuzzer: every file named on the command line,
// and every file inside every folder named there. Options starting with '-' are ignored, so the
// same command line serves the libFuzzer build (which takes -runs=0 to replay and stop).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

static int replay (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::printf ("replaying %s (%zu bytes)\n", file.string().c_str(), bytes.size());
    std::fflush (stdout);
    LLVMFuzzerTestOneInput (bytes.data(), bytes.size());
    return 1;
}

int main (int argc, char** argv)
{
    LLVMFuzzerInitialize (&argc, &argv);
    int count = 0;

    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);
        if (argv[i][0] == '-')
            continue;

        if (std::filesystem::is_directory (path))
        {
            for (auto& entry : std::filesystem::recursive_directory_iterator (path))
                if (entry.is_regular_file() && entry.path().filename() != "README")
                    count += replay (entry.path());
        }
        else if (std::filesystem::exists (path))
        {
            count += replay (path);
        }
    }

    std::printf ("%d inputs replayed without a fault\n", count);
    return 0;
}
