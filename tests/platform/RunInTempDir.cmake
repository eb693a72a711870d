# Runs a program in a fresh folder of its own and checks its exit code and
# output. -DPROGRAM=... "-DARGS=a b" -DEXPECT_CODE=0 [-DEXPECT_OUTPUT=regex]
# ["-DLAUNCHER=program that runs it"] [-DCOPY_FROM=game folder copied in first]
# [-DEXPECT_FILE=name -DEXPECT_FILE_MATCH=regex the file left behind must match]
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
if(DEFINED COPY_FROM)
  file(COPY "${COPY_FROM}/" DESTINATION "${dir}")
endif()
execute_process(COMMAND ${launcher} "${PROGRAM}" ${args}
  WORKING_DIRECTORY "${dir}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
file(GLOB left RELATIVE "${dir}" "${dir}/*")
set(file_text "")
if(DEFINED EXPECT_FILE AND EXISTS "${dir}/${EXPECT_FILE}")
  file(READ "${dir}/${EXPECT_FILE}" file_text)
endif()
file(REMOVE_RECURSE "${dir}")
message("${out}${err}")
if(NOT rc STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit code '${rc}', expected ${EXPECT_CODE}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT out MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match '${EXPECT_OUTPUT}'")
endif()
if(DEFINED EXPECT_FILE AND NOT file_text MATCHES "${EXPECT_FILE_MATCH}")
  message(FATAL_ERROR "${EXPECT_FILE} holds:\n${file_text}\nwhich does not match '${EXPECT_FILE_MATCH}'")
endif()
