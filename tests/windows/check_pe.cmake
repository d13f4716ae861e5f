# Reads a PE file's tables with objdump -p and compares them with what the
# build promises. Run as
#   cmake -DOBJDUMP=... -DPE=file [-DEXPORTS=a,b] [-DIMPORTS=x.dll,y.dll]
#         [-DSTACK_RESERVE=hex] -P check_pe.cmake
# (lists separated by commas: ctest would split them at semicolons).
# EXPORTS: the exact set of exported names (plain names: no leading
# underscore, no @n). IMPORTS: the exact set of DLLs it may load (compared
# without regard to case). STACK_RESERVE: the main thread's stack size.
execute_process(COMMAND ${OBJDUMP} -p ${PE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PE} failed")
endif()

string(REPLACE "," ";" EXPORTS "${EXPORTS}")
string(REPLACE "," ";" IMPORTS "${IMPORTS}")
set(failures "")
function(compare what actual expected)
  list(SORT actual)
  list(SORT expected)
  if(NOT actual STREQUAL expected)
    set(failures "${failures}${what}: got [${actual}], expected [${expected}]\n" PARENT_SCOPE)
  endif()
endfunction()

if(DEFINED EXPORTS)
  # Lines "\t[   0] RE_Close" under the name pointer table's heading.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]*\n)*" table "${dump}")
  string(REPLACE "[Ordinal/Name Pointer] Table\n" "" table "${table}")
  string(REGEX REPLACE "\t\\[ *[0-9]+\\] ([^\n]*)\n" "\\1;" names "${table}")
  string(REGEX REPLACE ";$" "" names "${names}")
  compare("exports" "${names}" "${EXPORTS}")
endif()

if(DEFINED IMPORTS)
  string(REGEX MATCHALL "DLL Name: [^\n]+" entries "${dump}")
  set(dlls "")
  foreach(entry ${entries})
    string(SUBSTRING "${entry}" 10 -1 dll)
    string(TOLOWER "${dll}" dll)
    list(APPEND dlls "${dll}")
  endforeach()
  string(TOLOWER "${IMPORTS}" expected)
  compare("imported DLLs" "${dlls}" "${expected}")
endif()

if(DEFINED STACK_RESERVE)
  string(REGEX MATCH "SizeOfStackReserve\t([0-9a-fA-F]+)" line "${dump}")
  compare("stack reserve" "${CMAKE_MATCH_1}" "${STACK_RESERVE}")
endif()

if(failures)
  message(FATAL_ERROR "${PE}:\n${failures}")
endif()
message(STATUS "${PE}: as expected")
