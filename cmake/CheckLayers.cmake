# Fails when a source file includes a header of a layer at its own level or above (other
# than its own), or when core code includes Qt or SDL. Run as a script:
#   cmake -DSOURCE_DIR=<folder holding the layer folders> -P CheckLayers.cmake
# Each folder under SOURCE_DIR is one layer; a folder missing from the table is an error,
# so a new layer has to take its place here first.

# Layers by level, lowest first; a layer may include its own headers and those of any
# layer on a lower level.
set(level_0 util)
set(level_1 song machine assembler)
set(level_2 engines)
set(level_3 compile playback import)
set(level_4 audio midi editing)
set(level_5 cli ui)
set(top_level 5)
# Levels up to this one are plain C++: no Qt, no SDL.
set(plain_level 3)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<src folder>")
endif()

foreach(level RANGE ${top_level})
  foreach(layer IN LISTS level_${level})
    set(level_of_${layer} ${level})
  endforeach()
endforeach()

set(violations "")
file(GLOB layers RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    continue()
  endif()
  if(NOT DEFINED level_of_${layer})
    string(APPEND violations "  ${layer}/ is not a known layer (add it to cmake/CheckLayers.cmake)\n")
    continue()
  endif()
  set(own_level ${level_of_${layer}})
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
      if(header MATCHES "^([A-Za-z0-9_]+)/")
        set(target ${CMAKE_MATCH_1})
        if(DEFINED level_of_${target} AND NOT target STREQUAL layer
           AND NOT level_of_${target} LESS own_level)
          string(APPEND violations "  ${source} includes ${header}: ${target} is not below ${layer}\n")
        endif()
      endif()
      if(own_level LESS_EQUAL plain_level AND header MATCHES "^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|SDL.*)$")
        string(APPEND violations "  ${source} includes ${header}: ${layer} is plain C++\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes must point down the layers:\n${violations}")
endif()
