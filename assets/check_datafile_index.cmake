# Reads a generated datafile back with Allegro's `dat -h` and compares the indices, names and
# types it finds with the ones datafiles.h gives under the same prefix. A datafile that differs
# is removed, so the build stays failed until the generator and the table agree.
#   cmake -DDAT=dat -DDATAFILE=tarv2.dat -DPREFIX=TARV2 -DINDEX_HEADER=datafiles.h
#         -DREAD_BACK=tarv2_read_back.h -P check_datafile_index.cmake
cmake_minimum_required(VERSION 3.18)

function(fail message)
  file(REMOVE ${DATAFILE})
  message(FATAL_ERROR "${DATAFILE}: ${message}")
endfunction()

# The #define lines of one prefix, blanks runs made one blank (dat aligns its columns).
function(defines_of header out)
  file(STRINGS ${header} lines REGEX "^#define ${PREFIX}_")
  string(REGEX REPLACE "[ \t]+" " " lines "${lines}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${DAT} -h ${READ_BACK} -p ${PREFIX} ${DATAFILE}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("dat -h failed: ${errors}")
endif()
defines_of(${READ_BACK} found)
defines_of(${INDEX_HEADER} named)
if(NOT found STREQUAL named)
  foreach(line IN LISTS found)
    if(NOT line IN_LIST named)
      list(APPEND unnamed "  ${line}\n")
    endif()
  endforeach()
  foreach(line IN LISTS named)
    if(NOT line IN_LIST found)
      list(APPEND missing "  ${line}\n")
    endif()
  endforeach()
  string(REPLACE ";" "" unnamed "${unnamed}")
  string(REPLACE ";" "" missing "${missing}")
  fail("holds objects other than datafiles.h names.\nIn the file, not in the table:\n${unnamed}\
In the table, not in the file:\n${missing}")
endif()
