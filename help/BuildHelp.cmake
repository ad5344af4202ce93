# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Builds Tavlo.chm from the UTF-8 sources of this folder, and copies the same
# pages as plain HTML for browsers. Help viewers for .chm files expect the
# pages, the project and the contents in Windows-1251, so those are
# converted first. The index stays UTF-8: chmcmd reads it as UTF-8 when it
# writes the keywords into the file's own (UTF-16) index.
#   cmake -DSOURCE=... -DWORK=... -DOUTPUT=... -DCHMCMD=... -P BuildHelp.cmake
foreach(var SOURCE WORK OUTPUT CHMCMD)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "BuildHelp.cmake needs -D${var}=")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${OUTPUT}/help")

file(GLOB pages RELATIVE "${SOURCE}" "${SOURCE}/*.html")
foreach(name IN LISTS pages ITEMS Tavlo.hhp Tavlo.hhc)
    file(READ "${SOURCE}/${name}" text)
    string(REPLACE "<meta charset=\"utf-8\">"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">" text "${text}")
    file(WRITE "${WORK}/${name}.utf8" "${text}")
    execute_process(COMMAND iconv -f UTF-8 -t CP1251 "${WORK}/${name}.utf8" -o "${WORK}/${name}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${name} has characters that Windows-1251 cannot hold")
    endif()
    file(REMOVE "${WORK}/${name}.utf8")
endforeach()
file(COPY "${SOURCE}/style.css" "${SOURCE}/Tavlo.hhk" DESTINATION "${WORK}")

execute_process(COMMAND "${CHMCMD}" Tavlo.hhp WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE failed
                OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed OR NOT EXISTS "${WORK}/Tavlo.chm")
    message(FATAL_ERROR "chmcmd failed:\n${log}")
endif()
file(COPY "${WORK}/Tavlo.chm" DESTINATION "${OUTPUT}")

foreach(name IN LISTS pages ITEMS style.css)
    file(COPY "${SOURCE}/${name}" DESTINATION "${OUTPUT}/help")
endforeach()
