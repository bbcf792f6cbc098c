# Turns a binary file into a C++ source with a byte array: cmake -DIN= -DOUT= -DNAME= -P embed.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR count "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <cstddef>\n#include <cstdint>\n"
  "extern const std::uint8_t ${NAME}[];\nextern const std::size_t ${NAME}_size;\n"
  "const std::uint8_t ${NAME}[] = {\n${bytes}\n};\nconst std::size_t ${NAME}_size = ${count};\n")
