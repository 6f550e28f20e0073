# Turns one groff text into a PDF: cmake -DGROFF=... -DSOURCE=... -DOUTPUT=... -DMACROS=... -P MakeManual.cmake
execute_process(COMMAND "${GROFF}" ${MACROS} -Kutf8 -Tpdf "${SOURCE}"
    OUTPUT_FILE "${OUTPUT}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "groff failed on ${SOURCE}: ${errors}")
endif()
