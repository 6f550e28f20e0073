# Packages from a build configured for a system install (-DVESSIN_SYSTEM_INSTALL=ON):
#   cpack -G DEB   vessin-filter-set_<version>_<arch>.deb, everything below /usr
#   cpack -G TGZ   vessin-filter-set-<version>-linux-<processor>.tar.gz, to unpack into a prefix
include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME "vessin-filter-set")
set(CPACK_PACKAGE_VENDOR "Orvalle")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo filter-set effect plug-in (VST3, LV2, standalone)")
# Debian shows the description as it stands: lines of at most 80 characters
set(CPACK_PACKAGE_DESCRIPTION "Vessin Filter Set is a stereo filter-set effect: a high-pass and a low-pass
filter with 12, 24 or 18 dB/octave slopes and their own resonance, two notch
and peak bands, two envelope followers that move the filters with the
programme level (from the input or a side-chain), analogue-style colour, a
drive, an overdrive, oversampling, a wet delay and dry/wet mix.

This package holds the VST3 and LV2 plug-ins, the standalone program, the
offline render tool vessin-render, the factory presets and the user manuals.")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://orvalle.com")
set(CPACK_PACKAGE_CONTACT "Orvalle")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

# Debian: vessin-filter-set_<version>_<arch>.deb below /usr; dpkg-shlibdeps works out the
# run-time library dependencies of the plug-ins and programs
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvalle")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# the editor opens the manuals with xdg-open
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# the prefixes are the generators' own: /usr in the .deb, none in the tarball

# a user install's folders lie in the packager's home: refuse to package one
set(CPACK_VESSIN_SYSTEM_INSTALL "${VESSIN_SYSTEM_INSTALL}")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackageChecks.cmake")

include(CPack)
