# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUTPUT, the body of a C++ array of {radical, ideograph} pairs in code
# point order, one for each CJK radical or stroke that Unicode's
# EquivalentUnifiedIdeograph.txt (INPUT) gives a unified ideograph for.
# Usage: cmake -DINPUT=EquivalentUnifiedIdeograph.txt -DOUTPUT=FILE -P equivalent_ideographs.cmake
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-Fa-f]")
set(pairs "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9A-Fa-f]+)(\\.\\.([0-9A-Fa-f]+))?[ \t]*;[ \t]*([0-9A-Fa-f]+)")
    message(FATAL_ERROR "${INPUT}: a line not understood: ${line}")
  endif()
  set(last "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_3)
    set(last "${CMAKE_MATCH_3}")
  endif()
  math(EXPR first "0x${CMAKE_MATCH_1}")
  math(EXPR last "0x${last}")
  set(ideograph "${CMAKE_MATCH_4}")
  foreach(radical RANGE ${first} ${last})
    math(EXPR radical "${radical}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND pairs "    {${radical}, 0x${ideograph}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no pairs")
endif()
file(WRITE "${OUTPUT}.new" "// Made from ${INPUT} by equivalent_ideographs.cmake: ${count} pairs.\n${pairs}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
