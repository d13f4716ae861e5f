# The MinGW runtime in a Windows build: which of its DLLs ship beside
# regexp.dll, and how the build's own programs (test and example hosts) link
# it. The two DLL builds need hosts linked to match (docs/windows.md): the
# default regexp.dll links libgcc and libstdc++ in, and so must its hosts
# (-static); the shared-libgcc one loads libgcc_s_dw2-1.dll, and so must its
# hosts (-shared-libgcc). Included by the top-level CMakeLists.txt when
# building for Windows; tested by every Windows test, which run these hosts.

# The compiler's thread model, win32 or posix (Debian's i686-w64-mingw32-g++
# is win32, i686-w64-mingw32-g++-posix posix). Under posix the runtime DLLs
# need libwinpthread-1.dll, and GCC 12's std::thread exists only there.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v ERROR_VARIABLE regexp_compiler_version OUTPUT_QUIET)
if(NOT regexp_compiler_version MATCHES "Thread model: ([a-z0-9]+)")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} -v names no thread model")
endif()
set(REGEXP_MINGW_THREAD_MODEL ${CMAKE_MATCH_1})

# The DLLs of the runtime that the shared-libgcc regexp.dll loads: they are
# copied beside it and installed with it. None for the default DLL.
set(REGEXP_RUNTIME_DLLS "")
if(REGEXP_WINDOWS_SHARED_LIBGCC)
  set(regexp_runtime_names libgcc_s_dw2-1.dll)
  if(REGEXP_MINGW_THREAD_MODEL STREQUAL "posix")
    list(APPEND regexp_runtime_names libwinpthread-1.dll)  # which libgcc_s_dw2-1.dll imports
  endif()
  foreach(name ${regexp_runtime_names})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${name}")
    endif()
    get_filename_component(path ${path} REALPATH)
    list(APPEND REGEXP_RUNTIME_DLLS ${path})
  endforeach()
endif()

# Every program of this build (the test and example hosts) links the runtime
# the way its DLL build requires: all of it linked in, or libgcc shared (the
# C++ library stays linked in, so only the DLLs beside regexp.dll are needed).
if(REGEXP_WINDOWS_SHARED_LIBGCC)
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -shared-libgcc -static-libstdc++")
else()
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
endif()
