# cmake -DEXE=... -DLEVEL=2 -DDATA=folder -P ExpectSameAfterOthers.cmake
# Plays LEVEL from a fresh start (--level) and after levels 1..LEVEL-1 in the same process
# (--soak LEVEL), and fails unless both end with the same last line.
foreach(run fresh after)
  file(REMOVE_RECURSE ${DATA}/${run})
endforeach()
execute_process(COMMAND ${EXE} --headless --autoplay --level ${LEVEL} --data-dir ${DATA}/fresh
                RESULT_VARIABLE fresh_status OUTPUT_VARIABLE fresh_out ERROR_QUIET)
execute_process(COMMAND ${EXE} --headless --autoplay --soak ${LEVEL} --data-dir ${DATA}/after
                RESULT_VARIABLE after_status OUTPUT_VARIABLE after_out ERROR_QUIET)
string(REGEX MATCH "level ${LEVEL}: [^\n]*" fresh "${fresh_out}")
string(REGEX MATCH "level ${LEVEL}: [^\n]*" after "${after_out}")
if(fresh STREQUAL "" OR NOT fresh STREQUAL after)
  message(FATAL_ERROR "level ${LEVEL} fresh: '${fresh}' (status ${fresh_status}); after the levels before it: '${after}' "
                      "(status ${after_status})")
endif()
message(STATUS "${fresh}")
