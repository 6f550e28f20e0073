# Read by cpack before it packages: packages hold a system install only.
if(NOT CPACK_VESSIN_SYSTEM_INSTALL)
    message(FATAL_ERROR "This build installs into a user's folders. Configure it with -DVESSIN_SYSTEM_INSTALL=ON "
                        "(cmake -S . -B build -DVESSIN_SYSTEM_INSTALL=ON) before running cpack.")
endif()
