# Writes OUT, a C++ source holding the built-in icons: the files NAMES
# (IBMDOS;OS2;...) of the folder DIR, each a 766-byte icon file, as the rows
# of BuiltinIconData in that order.
#   cmake -DDIR=... -DNAMES=... -DOUT=... -P embedicons.cmake
set(text "// Made from the installation's icon files by resources/icons/embedicons.cmake.\n")
string(APPEND text "#include <cstdint>\n\nextern const uint8_t BuiltinIconData[][766];\n")
string(APPEND text "const uint8_t BuiltinIconData[][766] = {\n")
foreach(name IN LISTS NAMES)
  set(file "${DIR}/${name}.ICO")
  file(SIZE "${file}" size)
  if(NOT size EQUAL 766)
    message(FATAL_ERROR "${file}: ${size} bytes, an icon file of 766 bytes expected")
  endif()
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "    {${bytes}},  // ${name}.ICO\n")
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUT}" "${text}")
