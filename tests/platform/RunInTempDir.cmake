# Runs a program in a fresh folder of its own and checks its exit code and
# output. -DPROGRAM=... "-DARGS=a b" -DEXPECT_CODE=0 [-DEXPECT_OUTPUT=regex]
# ["-DLAUNCHER=program that runs it"] [-DCOPY_FROM=game folder copied in first]
# [-DEXPECT_FILE=name -DEXPECT_FILE_MATCH=regex the file left behind must match]
# ["-DCHECK=program and arguments" run in the folder afterwards; it must succeed]
# [-DAPPEND_FROM=file -DAPPEND_TO=file "-DAPPEND_TEXT=text": a copy of a file
#  with a line added, made in the folder before the run]
# [-DREPLACE_IN=file "-DREPLACE_FROM=text" "-DREPLACE_TO=text": a text of a
#  file replaced before the run]
separate_arguments(args UNIX_COMMAND "${ARGS}")
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
if(DEFINED TMP_BASE)
  set(base "${TMP_BASE}")
elseif(DEFINED ENV{TMPDIR})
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
if(DEFINED APPEND_TO)
  file(READ "${dir}/${APPEND_FROM}" appended)
  file(WRITE "${dir}/${APPEND_TO}" "${appended}\n${APPEND_TEXT}\n")
endif()
if(DEFINED REPLACE_IN)
  # file(READ) drops the CR of CR LF line ends; they are put back.
  file(READ "${dir}/${REPLACE_IN}" hex HEX)
  file(READ "${dir}/${REPLACE_IN}" replaced)
  string(REPLACE "${REPLACE_FROM}" "${REPLACE_TO}" replaced "${replaced}")
  string(FIND "${hex}" "0d0a" crlf)
  if(NOT crlf EQUAL -1)
    string(REPLACE "\n" "\r\n" replaced "${replaced}")
  endif()
  file(WRITE "${dir}/${REPLACE_IN}" "${replaced}")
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
set(check_rc 0)
if(DEFINED CHECK)
  separate_arguments(check UNIX_COMMAND "${CHECK}")
  execute_process(COMMAND ${check} WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE check_rc OUTPUT_VARIABLE check_out ERROR_VARIABLE check_err TIMEOUT 240)
endif()
file(REMOVE_RECURSE "${dir}")
message("${out}${err}")
if(DEFINED CHECK)
  message("${check_out}${check_err}")
endif()
if(NOT check_rc STREQUAL "0")
  message(FATAL_ERROR "the check failed (${check_rc})")
endif()
if(NOT rc STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "exit code '${rc}', expected ${EXPECT_CODE}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT out MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match '${EXPECT_OUTPUT}'")
endif()
if(DEFINED EXPECT_FILE AND NOT file_text MATCHES "${EXPECT_FILE_MATCH}")
  message(FATAL_ERROR "${EXPECT_FILE} holds:\n${file_text}\nwhich does not match '${EXPECT_FILE_MATCH}'")
endif()
