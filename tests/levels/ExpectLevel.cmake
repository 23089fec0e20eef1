# cmake -DEXE=... -DLEVEL=N -DMODE=autoplay|idle -DSTATUS=0|3 -DDATA=dir [-DCONTENT=dir] -P ExpectLevel.cmake
# Plays level N headless in a fresh data folder and fails unless the run exits with STATUS and
# its last line reports the level's outcome.
file(REMOVE_RECURSE "${DATA}")
set(args --headless --${MODE} --level ${LEVEL} --data-dir ${DATA})
if(CONTENT)
  list(APPEND args --content ${CONTENT})
endif()
execute_process(COMMAND ${EXE} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${out}" out)
string(REGEX MATCH "[^\n]*$" last "${out}")
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "level ${LEVEL} --${MODE}: expected exit status ${STATUS}, got ${status}: '${last}'\n${err}")
endif()
if(NOT last MATCHES "^level ${LEVEL}: (won|failed) after [0-9.]+ s, [0-9]+ kills, [0-9]+ ropes$")
  message(FATAL_ERROR "level ${LEVEL} --${MODE}: unexpected last line '${last}'")
endif()
message(STATUS "${last}")
