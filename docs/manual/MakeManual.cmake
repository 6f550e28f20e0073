# Turns one groff text into a PDF:
#   cmake -DGROFF=... -DSOURCE=... -DOUTPUT=... -DMACROS=... -DFIGURES=... -DPRESET_PLOTS=... -P MakeManual.cmake
# groff runs in FIGURES, where the pictures lie; the response pages of the factory presets are
# copied there from PRESET_PLOTS and listed in responses.ms, which the texts include.
# Every picture a text names must exist: a missing one fails the build.
get_filename_component(sourceDir "${SOURCE}" DIRECTORY)

file(GLOB sheets "${PRESET_PLOTS}/responses-*.pdf")
if(NOT sheets)
    message(FATAL_ERROR "no factory preset response pages in ${PRESET_PLOTS}: the preset plots are missing")
endif()
list(SORT sheets COMPARE NATURAL)
set(listing "")
set(first TRUE)
foreach(sheet IN LISTS sheets)
    get_filename_component(name "${sheet}" NAME)
    file(COPY_FILE "${sheet}" "${FIGURES}/${name}" ONLY_IF_DIFFERENT)
    if(NOT first)
        string(APPEND listing ".bp\n")
    endif()
    # the pages are 432 x 552 points (PresetPlots: three columns of 144, six rows of 92)
    string(APPEND listing ".FIG ${name} 5.8i 7.41i\n")
    set(first FALSE)
endforeach()
file(WRITE "${FIGURES}/responses.ms" "${listing}")

# every .FIG in the text, the macro file and the generated listing names an existing picture
file(STRINGS "${SOURCE}" figureLines REGEX "^\\.FIG ")
file(STRINGS "${FIGURES}/responses.ms" sheetLines REGEX "^\\.FIG ")
foreach(line IN LISTS figureLines sheetLines)
    string(REGEX REPLACE "^\\.FIG +([^ ]+).*$" "\\1" picture "${line}")
    if(NOT EXISTS "${FIGURES}/${picture}")
        message(FATAL_ERROR "${SOURCE} shows ${picture}, which is missing in ${FIGURES}")
    endif()
endforeach()

execute_process(COMMAND "${GROFF}" -s -p -t ${MACROS} -Kutf8 -Tpdf -I "${sourceDir}" -I "${FIGURES}" "${SOURCE}"
    WORKING_DIRECTORY "${FIGURES}"
    OUTPUT_FILE "${OUTPUT}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors MATCHES "(error|cannot|can't)")
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "groff failed on ${SOURCE}: ${errors}")
endif()
