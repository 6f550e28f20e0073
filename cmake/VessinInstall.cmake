# Install rules for both layouts (see VessinInstallDirs.cmake), and the files only an install
# needs: the manual pages (compressed), the desktop entry and the program icons.
# Included from the top-level CMakeLists.txt after every target is defined.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/VessinInstallDirs.cmake")

# factory presets and manuals, as their own folders write them
get_directory_property(VESSIN_PRESETS_DIR DIRECTORY "${PROJECT_SOURCE_DIR}/tools/make-presets" DEFINITION VESSIN_PRESETS_DIR)
get_directory_property(VESSIN_MANUAL_FILES DIRECTORY "${PROJECT_SOURCE_DIR}/docs/manual" DEFINITION VESSIN_MANUAL_EN)
get_directory_property(manualDe DIRECTORY "${PROJECT_SOURCE_DIR}/docs/manual" DEFINITION VESSIN_MANUAL_DE)
if(TARGET VessinManuals)
    list(APPEND VESSIN_MANUAL_FILES "${manualDe}")
else()
    set(VESSIN_MANUAL_FILES) # no groff: no manuals
endif()

#-----------------------------------------------------------------------------------------------
# Manual pages, compressed as Debian wants them (-n: no name or time stamp inside)
find_program(VESSIN_GZIP gzip REQUIRED)
set(VESSIN_MAN_PAGES)
foreach(page vessin-render vessin-filter-set)
    set(compressed "${CMAKE_BINARY_DIR}/man/${page}.1.gz")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/man"
        COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh "${VESSIN_GZIP}" "${PROJECT_SOURCE_DIR}/docs/man/${page}.1" "${compressed}"
        DEPENDS "${PROJECT_SOURCE_DIR}/docs/man/${page}.1"
        COMMENT "Compressing the manual page ${page}.1"
        VERBATIM)
    list(APPEND VESSIN_MAN_PAGES "${compressed}")
endforeach()
add_custom_target(VessinManPages ALL DEPENDS ${VESSIN_MAN_PAGES})

# Program icons, drawn by the artwork tool, and the desktop entry that names them
set(VESSIN_ICON_SIZES 48 128 256)
set(VESSIN_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
set(VESSIN_ICON_FILES)
foreach(size IN LISTS VESSIN_ICON_SIZES)
    list(APPEND VESSIN_ICON_FILES "${VESSIN_ICON_DIR}/vessin-filter-set-${size}.png")
endforeach()
add_custom_command(OUTPUT ${VESSIN_ICON_FILES}
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${VESSIN_ICON_DIR}"
    COMMAND VessinArtworkTool --app-icon "${VESSIN_ICON_DIR}" ${VESSIN_ICON_SIZES}
    DEPENDS VessinArtworkTool
    COMMENT "Drawing the program icons"
    VERBATIM)
add_custom_target(VessinAppIcons ALL DEPENDS ${VESSIN_ICON_FILES})

configure_file("${PROJECT_SOURCE_DIR}/packaging/vessin-filter-set.desktop.in"
               "${CMAKE_BINARY_DIR}/packaging/vessin-filter-set.desktop" @ONLY)

#-----------------------------------------------------------------------------------------------
# Programs (both layouts below the prefix unless told otherwise)
install(PROGRAMS "$<TARGET_FILE:VessinFilterSet_Standalone>"
        DESTINATION "${VESSIN_INSTALL_BIN_DIR}"
        RENAME "${VESSIN_INSTALL_STANDALONE_NAME}")
install(TARGETS vessin-render RUNTIME DESTINATION "${VESSIN_INSTALL_BIN_DIR}")
install(FILES ${VESSIN_MAN_PAGES} DESTINATION "${VESSIN_INSTALL_MAN_DIR}/man1")

# the VST3 binary sits two folders below its bundle (Contents/<arch>-linux)
set(VESSIN_VST3_BUNDLE "$<TARGET_FILE_DIR:VessinFilterSet_VST3>/../../")
set(VESSIN_LV2_BUNDLE "$<TARGET_FILE_DIR:VessinFilterSet_LV2>/")
set(VESSIN_DATA_FOLDER "${VESSIN_INSTALL_DATA_DIR}/${VESSIN_PRODUCT_DATA_PATH}")

if(VESSIN_SYSTEM_INSTALL)
    # the bundles hold libraries and data only: 0644, as Debian wants shared objects
    install(DIRECTORY "${VESSIN_VST3_BUNDLE}" DESTINATION "${VESSIN_INSTALL_VST3_DIR}/Vessin Filter Set.vst3")
    install(DIRECTORY "${VESSIN_LV2_BUNDLE}" DESTINATION "${VESSIN_INSTALL_LV2_DIR}/Vessin Filter Set.lv2")
    # factory presets: read by every user's plug-in, which copies them into the user's presets folder
    install(DIRECTORY "${VESSIN_PRESETS_DIR}/" DESTINATION "${VESSIN_DATA_FOLDER}/Presets"
            FILES_MATCHING PATTERN "*.FilterSetPreset")
    install(FILES ${VESSIN_MANUAL_FILES} DESTINATION "${VESSIN_DATA_FOLDER}/User Guide")
    install(FILES "${CMAKE_BINARY_DIR}/packaging/vessin-filter-set.desktop" DESTINATION "${VESSIN_INSTALL_DATA_DIR}/applications")
    foreach(size IN LISTS VESSIN_ICON_SIZES)
        install(FILES "${VESSIN_ICON_DIR}/vessin-filter-set-${size}.png"
                DESTINATION "${VESSIN_INSTALL_DATA_DIR}/icons/hicolor/${size}x${size}/apps"
                RENAME vessin-filter-set.png)
    endforeach()
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${VESSIN_INSTALL_DATA_DIR}/doc/vessin-filter-set")
    # "cmake --install --strip" and the packages strip the plug-ins and the Standalone as well
    # (install(TARGETS) strips only vessin-render, the only target installed as a target)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
            set(installed)
            foreach(file \"${VESSIN_INSTALL_VST3_DIR}/Vessin Filter Set.vst3/Contents/*.so\"
                         \"${VESSIN_INSTALL_LV2_DIR}/Vessin Filter Set.lv2/*.so\"
                         \"${VESSIN_INSTALL_BIN_DIR}/${VESSIN_INSTALL_STANDALONE_NAME}\")
                if(NOT IS_ABSOLUTE \"\${file}\")
                    set(file \"\${CMAKE_INSTALL_PREFIX}/\${file}\")
                endif()
                file(GLOB_RECURSE found \"\$ENV{DESTDIR}\${file}\")
                list(APPEND installed \${found})
            endforeach()
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${installed} COMMAND_ERROR_IS_FATAL ANY)
        endif()")
else()
    # the folders are resolved when installing, for whoever installs
    set(resolver "include(\"${CMAKE_CURRENT_LIST_DIR}/UserInstallFolder.cmake\")")
    install(CODE "${resolver}
        vessin_user_install_folder(folder \"${VESSIN_INSTALL_VST3_DIR}/Vessin Filter Set.vst3\")
        file(INSTALL DESTINATION \"\${folder}\" TYPE DIRECTORY USE_SOURCE_PERMISSIONS FILES \"${VESSIN_VST3_BUNDLE}\")
        vessin_user_install_folder(folder \"${VESSIN_INSTALL_LV2_DIR}/Vessin Filter Set.lv2\")
        file(INSTALL DESTINATION \"\${folder}\" TYPE DIRECTORY USE_SOURCE_PERMISSIONS FILES \"${VESSIN_LV2_BUNDLE}\")")
    if(VESSIN_MANUAL_FILES)
        set(quotedManuals)
        foreach(manual IN LISTS VESSIN_MANUAL_FILES)
            string(APPEND quotedManuals " \"${manual}\"")
        endforeach()
        install(CODE "${resolver}
            vessin_user_install_folder(folder \"${VESSIN_DATA_FOLDER}/User Guide\")
            file(INSTALL DESTINATION \"\${folder}\" TYPE FILE FILES ${quotedManuals})")
    endif()
    # factory presets straight into the user's presets folder, never replacing one already there
    install(CODE "set(VESSIN_PRESETS_SOURCE \"${VESSIN_PRESETS_DIR}\")
        set(VESSIN_PRESETS_TARGET \"${VESSIN_DATA_FOLDER}/Presets\")")
    install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/InstallUserPresets.cmake")
endif()
