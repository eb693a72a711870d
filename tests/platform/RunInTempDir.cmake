# Runs a program in a fresh folder of its own and checks its exit code and
# output. -DPROGRAM=... "-DARGS=a b" -DEXPECT_CODE=0 [-DEXPECT_OUTPUT=regex]
# ["-DLAUNCHER=program that runs it"]
separate_arguments(args UNIX_COMMAND "${ARGS}")
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
if(DEFINED ENV{TMPDIR})
  set(base "$ENV{TMPDIR}")
else()
  set(base "/tmp")
endif()
string(RANDOM LENGTH 16 suffix)
set(dir "${base}/halbrent-run-${suffix}")
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND ${launcher} "${PROGRAM}" ${args}
  WORKING_DIRECTORY "${dir}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
file(GLOB left RELATIVE "${dir}" "${dir}/*")
file(REMOVE_RECURSE "${dir}")
message("${out}${err}")
if(NOT rc STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit code '${rc}', expected ${EXPECT_CODE}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT out MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match '${EXPECT_OUTPUT}'")
endif()
