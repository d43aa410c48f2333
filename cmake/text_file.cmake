# The text files of the Windows zip, in CR LF as Windows's own text files:
#   cmake -DMODE=crlf   -DIN=README.md -DOUT=README.txt -P text_file.cmake
#   cmake -DMODE=manual -DGROFF=groff -DIN=jksysop.1 -DOUT=jksysop.txt -P text_file.cmake
#   cmake -DMODE=utf16  -DIN=task.xml -DOUT=task.xml -P text_file.cmake
# manual: the manual page formatted by groff as plain ASCII text, without the
# backspaced bold and underline of a terminal. utf16: UTF-16 with its byte
# order mark, as the Task Scheduler exports a task (by iconv).
if(MODE STREQUAL "manual")
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${IN} OUTPUT_VARIABLE text
                  ERROR_VARIABLE problems RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR problems)
    message(FATAL_ERROR "groff ${IN}: ${status} ${problems}")
  endif()
else()
  file(READ ${IN} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(MODE STREQUAL "utf16")
  string(ASCII 239 187 191 bom)
  file(WRITE ${OUT}.utf8 "${bom}${text}")
  execute_process(COMMAND iconv -f UTF-8 -t UTF-16LE INPUT_FILE ${OUT}.utf8 OUTPUT_FILE ${OUT}
                  RESULT_VARIABLE status)
  file(REMOVE ${OUT}.utf8)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "iconv ${IN}: ${status}")
  endif()
else()
  file(WRITE ${OUT} "${text}")
endif()
