# Turns a binary file into a C++ source that defines one function returning
# its bytes. Run as a script:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=unit.h -DFUNCTION=ns::Name -P EmbedFile.cmake
# HEADER declares FUNCTION as std::span<const uint8_t> FUNCTION().
foreach(var INPUT OUTPUT HEADER FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "EmbedFile.cmake: ${INPUT} is empty")
endif()

# Sixteen bytes (32 hex digits) a line.
string(REGEX REPLACE "(................................)" "\\1\n    " lines "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${lines}")
string(REGEX REPLACE "\n    $" "" bytes "${bytes}")

get_filename_component(source_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
"// Generated from ${source_name} by EmbedFile.cmake; do not edit.
#include \"${HEADER}\"

namespace {
constexpr std::uint8_t kBytes[${size}] = {
    ${bytes}
};
}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return kBytes; }
")
