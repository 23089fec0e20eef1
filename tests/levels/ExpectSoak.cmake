# cmake -DEXE=... -DLEVELS=20 -DDATA=folder -P ExpectSoak.cmake
# Plays LEVELS levels in one soak and fails unless the run exits 0 and its summary has every
# level won and every check clean.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${EXE} --headless --soak ${LEVELS} --data-dir ${DATA}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "soak: [^\n]*" summary "${out}")
set(wanted "soak: ${LEVELS} levels, ${LEVELS} won, 0 failed, 0 out of time, 0 NaN, 0 pools not idle, ")
string(FIND "${summary}" "${wanted}" at)
if(NOT status EQUAL 0 OR NOT at EQUAL 0)
  string(REGEX MATCHALL "\\[error\\][^\n]*" errors "${out}${err}")
  list(JOIN errors "\n" errors)
  message(FATAL_ERROR "expected exit 0 and '${wanted}...', got status ${status} and '${summary}'\n${errors}")
endif()
message(STATUS "${summary}")
