# sources_named.cmake -- fails when a source of the tests, fuzzers or
# benchmarks is named by no CMakeLists.txt, and so is never built.
#   cmake -DROOT=<source folder> -P sources_named.cmake
# A source counts as named when a CMakeLists.txt in one of the folders above
# it names its path from that folder, outside comments.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P sources_named.cmake")
endif()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/tests/*.cpp ${ROOT}/tests/*.c
  ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.c ${ROOT}/bench/*.cpp ${ROOT}/bench/*.c)
set(unnamed "")
foreach(source ${sources})
  set(named FALSE)
  get_filename_component(dir ${source} DIRECTORY)
  get_filename_component(name ${source} NAME)
  set(path ${name})
  while(NOT named)
    if(EXISTS ${ROOT}/${dir}/CMakeLists.txt)
      file(STRINGS ${ROOT}/${dir}/CMakeLists.txt lines)
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        # The path as a word of its own: alone, in quotes or parentheses,
        # or after a folder variable.
        string(REGEX REPLACE "\\$\\{[A-Z_]+\\}/" " " line "${line}")
        string(REPLACE "." "\\." pattern "${path}")
        if(line MATCHES "(^|[ \t(\"])${pattern}($|[ \t)\"])")
          set(named TRUE)
        endif()
      endforeach()
    endif()
    if(dir STREQUAL "")
      break()
    endif()
    get_filename_component(last ${dir} NAME)
    get_filename_component(dir ${dir} DIRECTORY)
    set(path ${last}/${path})
  endwhile()
  if(NOT named)
    list(APPEND unnamed ${source})
  endif()
endforeach()

if(unnamed)
  string(REPLACE ";" "\n  " unnamed "${unnamed}")
  message(FATAL_ERROR "named by no CMakeLists.txt, so never built:\n  ${unnamed}")
endif()
list(LENGTH sources count)
message(STATUS "all ${count} sources of the tests, fuzzers and benchmarks are built")
