# regexp_build_machine_program(NAME SOURCE): a program that the build runs
# to make a file (the manual page's md_to_man), from one C++17 source that
# needs the standard library alone. A native build makes it as any target.
# A cross build's compiler makes programs for another system, so there it is
# a small project of its own (cmake/build-machine/), configured and built
# with the build machine's C++ compiler, REGEXP_BUILD_MACHINE_CXX (c++ on
# the PATH unless set). Either way NAME is the target to depend on and
# NAME_PROGRAM the program's path, for add_custom_command. Tested by every
# build that makes the manual page, the Windows one included.
include(ExternalProject)

function(regexp_build_machine_program name source)
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} ${source})
    set(${name}_PROGRAM $<TARGET_FILE:${name}> PARENT_SCOPE)
    return()
  endif()
  find_program(REGEXP_BUILD_MACHINE_CXX NAMES c++ g++ clang++
               DOC "C++ compiler for the programs that a cross build runs while it builds")
  if(NOT REGEXP_BUILD_MACHINE_CXX)
    message(FATAL_ERROR "A cross build runs ${name} while it builds: it needs a C++ compiler for this machine "
                        "(set REGEXP_BUILD_MACHINE_CXX)")
  endif()
  set(binary_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-build-machine)
  set(program ${binary_dir}/${name}${CMAKE_HOST_EXECUTABLE_SUFFIX})
  # Its build runs at every build (a quick no-op when nothing changed), since
  # the source lies outside the project the sub-build knows.
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/build-machine
    BINARY_DIR ${binary_dir}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${REGEXP_BUILD_MACHINE_CXX} -DCMAKE_BUILD_TYPE=Release
               -DPROGRAM_NAME=${name} -DPROGRAM_SOURCE=${source}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${program}
    INSTALL_COMMAND "")
  set(${name}_PROGRAM ${program} PARENT_SCOPE)
endfunction()
