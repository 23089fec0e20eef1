# cmake -DEXE=... -DARGS="a;b" -DSTATUS=2 -P ExpectExit.cmake
# Runs EXE with ARGS and fails unless it exits with STATUS and explains itself on stderr.
string(REPLACE "|" ";" arg_list "${ARGS}")
execute_process(COMMAND ${EXE} ${arg_list} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "expected exit status ${STATUS}, got ${status} (stderr: ${err})")
endif()
if(NOT err MATCHES "^tether: .+")
  message(FATAL_ERROR "expected a message on stderr, got: '${err}'")
endif()
