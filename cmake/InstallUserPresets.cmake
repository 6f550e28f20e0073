# User install: copies the factory presets from ${VESSIN_PRESETS_SOURCE} into the presets folder
# ${VESSIN_PRESETS_TARGET} (resolved when installing, see UserInstallFolder.cmake).
# A preset already in the folder is kept, even when its name differs only in letter case,
# so the user's own Default and edited factory presets survive a reinstall.
include("${CMAKE_CURRENT_LIST_DIR}/UserInstallFolder.cmake")
vessin_user_install_folder(presetsFolder "${VESSIN_PRESETS_TARGET}")

file(GLOB factoryPresets "${VESSIN_PRESETS_SOURCE}/*.FilterSetPreset")
if(NOT factoryPresets)
    message(WARNING "No factory presets in ${VESSIN_PRESETS_SOURCE}: build the VessinFactoryPresets target first")
    return()
endif()

file(MAKE_DIRECTORY "${presetsFolder}")
file(GLOB installed LIST_DIRECTORIES false RELATIVE "${presetsFolder}" "${presetsFolder}/*")
list(TRANSFORM installed TOLOWER)

foreach(preset IN LISTS factoryPresets)
    get_filename_component(fileName "${preset}" NAME)
    string(TOLOWER "${fileName}" lowerName)
    list(FIND installed "${lowerName}" found)
    if(found EQUAL -1)
        file(INSTALL DESTINATION "${presetsFolder}" TYPE FILE FILES "${preset}")
    else()
        message(STATUS "Keeping existing preset: ${presetsFolder}/${fileName}")
    endif()
endforeach()
