# Where `cmake --install` puts things. One option picks the layout; each folder is a cache
# variable of its own, to be changed one by one (-DVESSIN_INSTALL_VST3_DIR=...).
#
#   user install (default)               system install (-DVESSIN_SYSTEM_INSTALL=ON)
#   VST3   ~/.vst3                       <prefix>/lib/vst3
#   LV2    ~/.lv2                        <prefix>/lib/lv2
#   bin    <prefix>/bin                  <prefix>/bin
#   data   $XDG_DATA_HOME                <prefix>/share
#   man    <prefix>/share/man            <prefix>/share/man
#
# Relative folders are below the install prefix. In a user install, "~" and "$XDG_DATA_HOME"
# are resolved when installing, for whoever installs ($XDG_DATA_HOME falls back to
# ~/.local/share), so nothing of the configuring user's home is written into the build.
# The presets and the manuals go to <data>/Orvalle/Vessin Filter Set; a system install also
# puts the desktop entry, the icons and the copyright file below <data>.
include_guard(GLOBAL)

option(VESSIN_SYSTEM_INSTALL "Install system-wide (<prefix>/lib/vst3, <prefix>/lib/lv2, <prefix>/share) instead of into the installing user's folders; packages need it" OFF)

if(VESSIN_SYSTEM_INSTALL)
    set(VESSIN_INSTALL_LAYOUT system)
else()
    set(VESSIN_INSTALL_LAYOUT user)
endif()

# name  user default  system default  description
set(VESSIN_INSTALL_FOLDERS
    VST3_DIR "~/.vst3" "lib/vst3" "Folder of the VST3 bundle"
    LV2_DIR "~/.lv2" "lib/lv2" "Folder of the LV2 bundle"
    BIN_DIR "bin" "bin" "Folder of the Standalone program and vessin-render"
    DATA_DIR "$XDG_DATA_HOME" "share" "Data folder: presets and manuals below Orvalle/Vessin Filter Set"
    MAN_DIR "share/man" "share/man" "Folder of the manual pages (man1 below it)"
    STANDALONE_NAME "Vessin Filter Set" "vessin-filter-set" "File name of the installed Standalone program")

# A folder still at the other layout's default follows a change of the option.
while(VESSIN_INSTALL_FOLDERS)
    list(POP_FRONT VESSIN_INSTALL_FOLDERS name userDefault systemDefault description)
    set(variable VESSIN_INSTALL_${name})
    set(default "${${VESSIN_INSTALL_LAYOUT}Default}")
    if(DEFINED VESSIN_INSTALL_LAYOUT_CONFIGURED
       AND NOT VESSIN_INSTALL_LAYOUT_CONFIGURED STREQUAL VESSIN_INSTALL_LAYOUT
       AND "${${variable}}" STREQUAL "${${VESSIN_INSTALL_LAYOUT_CONFIGURED}Default}")
        set(${variable} "${default}" CACHE STRING "${description}" FORCE)
    else()
        set(${variable} "${default}" CACHE STRING "${description}")
    endif()
endwhile()
set(VESSIN_INSTALL_LAYOUT_CONFIGURED "${VESSIN_INSTALL_LAYOUT}" CACHE INTERNAL "Layout the install folders were last set for")

if(VESSIN_SYSTEM_INSTALL)
    foreach(name VST3_DIR LV2_DIR BIN_DIR DATA_DIR MAN_DIR)
        if(VESSIN_INSTALL_${name} MATCHES "^(~|\\$XDG_DATA_HOME)")
            message(FATAL_ERROR "VESSIN_INSTALL_${name} (${VESSIN_INSTALL_${name}}) names a user's folder; a system install takes folders below the prefix or absolute ones")
        endif()
    endforeach()
endif()

set(VESSIN_PRODUCT_DATA_PATH "Orvalle/Vessin Filter Set")

# folders an install creates are 0755 whatever the installer's umask (packages included)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
