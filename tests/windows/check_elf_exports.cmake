# Lists the symbols that a shared library defines in its dynamic symbol table
# (nm -D --defined-only) and compares them with the exact set it must export.
# Run as  cmake -DNM=nm -DLIBRARY=file -DEXPORTS=a,b -P check_elf_exports.cmake
# (the list separated by commas: ctest would split it at semicolons).
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed")
endif()
string(REGEX REPLACE "[0-9a-fA-F]* *[A-Za-z] ([^\n]+)\n" "\\1;" names "${symbols}")
string(REGEX REPLACE ";$" "" names "${names}")
list(SORT names)
string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT expected)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports [${names}], expected [${expected}]")
endif()
message(STATUS "${LIBRARY}: exports as expected")
