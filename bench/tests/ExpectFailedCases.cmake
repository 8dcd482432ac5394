# Runs the benchmark program PROGRAM on each case of FailingCasesBench.cpp
# alone and checks its exit code and error output: a measured case exits 0,
# a case that reports an error and a case whose device library is missing
# exit 1 (not a crash) and say why.
function(expect_run filter exit_code error_text)
  execute_process(COMMAND ${PROGRAM} --benchmark_filter=${filter}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL exit_code)
    message(SEND_ERROR "case ${filter}: exit ${result}, expected ${exit_code}\n${out}${err}")
  endif()
  if(error_text AND NOT err MATCHES "${error_text}")
    message(SEND_ERROR "case ${filter}: no \"${error_text}\" on stderr\n${err}")
  endif()
endfunction()

expect_run(BM_Measures 0 "")
expect_run(BM_ReportsAnError 1 "1 benchmark case\\(s\\) reported an error")
expect_run(BM_NeedsAMissingDeviceLibrary 1 "the device library no_such_device_library did not load")
expect_run(. 1 "the device library no_such_device_library did not load")
