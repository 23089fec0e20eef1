# cmake -DEXE=... -DLEVELS=30 -DMIN_WON=28 -DDATA=folder -P ExpectSoak.cmake
# Plays LEVELS levels in one soak and fails unless the run exits 0, every check is clean and at
# least MIN_WON levels were won.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${EXE} --headless --soak ${LEVELS} --data-dir ${DATA}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "soak: [^\n]*" summary "${out}")
set(wanted "soak: ${LEVELS} levels, at least ${MIN_WON} won, 0 NaN, 0 pools not idle, ")
set(won 0)
if(summary MATCHES "^soak: ${LEVELS} levels, ([0-9]+) won, [0-9]+ failed, [0-9]+ out of time, 0 NaN, 0 pools not idle, ")
  set(won ${CMAKE_MATCH_1})
endif()
if(NOT status EQUAL 0 OR won LESS MIN_WON)
  string(REGEX MATCHALL "\\[error\\][^\n]*" errors "${out}${err}")
  list(JOIN errors "\n" errors)
  message(FATAL_ERROR "expected exit 0 and '${wanted}...', got status ${status} and '${summary}'\n${errors}")
endif()
message(STATUS "${summary}")
