# Copies the factory presets from ${VESSIN_PRESETS_SOURCE} into
# $XDG_DATA_HOME (or ~/.local/share)/Orvalle/Vessin Filter Set/Presets.
# A preset already in the folder is kept, even when its name differs only in letter case,
# so the user's own Default and edited factory presets survive a reinstall.
if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(dataHome "$ENV{XDG_DATA_HOME}")
else()
    set(dataHome "$ENV{HOME}/.local/share")
endif()
set(presetsFolder "$ENV{DESTDIR}${dataHome}/Orvalle/Vessin Filter Set/Presets")

file(GLOB factoryPresets "${VESSIN_PRESETS_SOURCE}/*.FilterSetPreset")
if(NOT factoryPresets)
    message(WARNING "No factory presets in ${VESSIN_PRESETS_SOURCE}: build the VessinFactoryPresets target first")
    return()
endif()

file(MAKE_DIRECTORY "${presetsFolder}")
file(GLOB installed LIST_DIRECTORIES false RELATIVE "${presetsFolder}" "${presetsFolder}/*.FilterSetPreset")
list(TRANSFORM installed TOLOWER)

foreach(preset IN LISTS factoryPresets)
    get_filename_component(fileName "${preset}" NAME)
    string(TOLOWER "${fileName}" lowerName)
    list(FIND installed "${lowerName}" found)
    if(found EQUAL -1)
        message(STATUS "Installing: ${presetsFolder}/${fileName}")
        file(COPY "${preset}" DESTINATION "${presetsFolder}")
    else()
        message(STATUS "Keeping existing preset: ${presetsFolder}/${fileName}")
    endif()
endforeach()
