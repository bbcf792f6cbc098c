# Fails the build when the executable FILE lacks the Terminal-Server-aware flag (0x8000 in the
# optional header's DllCharacteristics). Without it a Remote Desktop Session Host hands the
# program a private per-user Windows folder. GNU ld sets the flag only when asked to.
#   cmake -DFILE=program.exe -P pe_tsaware_check.cmake

# Little-endian unsigned value of LENGTH bytes at OFFSET.
function(read_le out offset length)
  file(READ "${FILE}" hex OFFSET ${offset} LIMIT ${length} HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR want "${length} * 2")
  if(NOT digits EQUAL want)
    message(FATAL_ERROR "${FILE}: too short for a PE header")
  endif()
  set(value 0)
  math(EXPR last "${length} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

read_le(pe_offset 60 4)  # e_lfanew
# "PE\0\0", the 20-byte file header, then DllCharacteristics at 70 into the optional header.
math(EXPR characteristics_offset "${pe_offset} + 4 + 20 + 70")
read_le(characteristics ${characteristics_offset} 2)
math(EXPR tsaware "${characteristics} & 0x8000")
if(tsaware EQUAL 0)
  math(EXPR shown "${characteristics}" OUTPUT_FORMAT HEXADECIMAL)
  message(FATAL_ERROR "${FILE}: DllCharacteristics ${shown} lacks the Terminal-Server-aware flag 0x8000")
endif()
