# Script mode (cmake -P): install, check what was installed, build and run
# both consumers, compare their output. Every step stops the test on failure.

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_output what expected)
  if(NOT step_output STREQUAL expected)
    message(FATAL_ERROR "${what} printed:\n${step_output}\nexpected:\n${expected}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(installed include/regexp/regexp.h include/regexp/regexp.hpp include/regexp/regexp_casefold.hpp
        ${LIBDIR}/libregexp.so ${LIBDIR}/libregexp.so.${SOVERSION}
        ${LIBDIR}/cmake/regexp/regexpConfig.cmake ${LIBDIR}/cmake/regexp/regexpConfigVersion.cmake
        ${LIBDIR}/pkgconfig/regexp.pc bin/regexp-grep
        ${DOCDIR}/README.md ${DOCDIR}/LICENSE ${DOCDIR}/CHANGELOG.md ${DOCDIR}/docs/api.md
        ${DOCDIR}/docs/cpp.md ${DOCDIR}/docs/syntax.md ${DOCDIR}/docs/matching.md ${DOCDIR}/docs/windows.md
        ${DOCDIR}/docs/benchmarks.md ${DOCDIR}/docs/benchmarks.svg)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
run_step("readelf" readelf -d ${prefix}/${LIBDIR}/libregexp.so)
if(NOT step_output MATCHES "\\(SONAME\\)[^\n]*\\[libregexp\\.so\\.${SOVERSION}\\]")
  message(FATAL_ERROR "no versioned SONAME:\n${step_output}")
endif()

# C++ through find_package(regexp CONFIG) and regexp::regexp.
run_step("configure the C++ consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cpp
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
         "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
set(licence_line "regexp ${VERSION}, licence MIT (${prefix}/${DOCDIR}/LICENSE)")
string(FIND "${step_output}" "${licence_line}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the CMake package does not say \"${licence_line}\":\n${step_output}")
endif()
run_step("build the C++ consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/cpp)
run_step("run the C++ consumer" ${WORK_DIR}/cpp/consumer)
expect_output("the C++ consumer" "user ada at engine\nREE_PAREN: Missing ')'\n")

# C through pkg-config.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${prefix}/${LIBDIR}/pkgconfig)
run_step("pkg-config --modversion" pkg-config --modversion regexp)
expect_output("pkg-config --modversion" "${VERSION}\n")
run_step("pkg-config" pkg-config --cflags --libs regexp)
separate_arguments(flags UNIX_COMMAND "${C_FLAGS} ${step_output} ${LINK_FLAGS}")
run_step("build the C consumer" ${CMAKE_C_COMPILER} -std=c11 -Wall -Wextra -Werror ${CONSUMER_DIR}/consumer.c
         ${flags} -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/c-consumer)
run_step("run the C consumer" ${WORK_DIR}/c-consumer)
expect_output("the C consumer" "regexp ${VERSION}\n<aaa>\n")

# The installed tool runs too.
run_step("run the installed regexp-grep" ${prefix}/bin/regexp-grep --version)
file(REMOVE_RECURSE ${WORK_DIR})
