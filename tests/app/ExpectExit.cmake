# cmake -DEXE=... -DARGS="a|b" -DSTATUS=2 [-DMATCH=text] -P ExpectExit.cmake
# Runs EXE with ARGS and fails unless it exits with STATUS and explains itself on stderr (with
# MATCH in the message, when given).
string(REPLACE "|" ";" arg_list "${ARGS}")
execute_process(COMMAND ${EXE} ${arg_list} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "expected exit status ${STATUS}, got ${status} (stderr: ${err})")
endif()
if(NOT err MATCHES "^tether: .+")
  message(FATAL_ERROR "expected a message on stderr, got: '${err}'")
endif()
if(MATCH)
  string(FIND "${err}" "${MATCH}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected the message to say '${MATCH}', got: '${err}'")
  endif()
endif()
