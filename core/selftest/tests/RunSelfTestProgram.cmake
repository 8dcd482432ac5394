# Runs dtm_selftest as a user would and fails unless it exits with
# EXIT_CODE. PROGRAM is the program, ARGUMENTS its arguments (a list);
# FOLDER, when given, is made anew and handed over with --dir.
if(FOLDER)
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
  list(PREPEND ARGUMENTS --dir "${FOLDER}")
endif()
execute_process(COMMAND "${PROGRAM}" ${ARGUMENTS}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL EXIT_CODE)
  message(FATAL_ERROR "dtm_selftest ${ARGUMENTS} exited with ${result}, not ${EXIT_CODE}:\n${errors}")
endif()
