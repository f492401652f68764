# Writes OUT, a C++ source holding every file under ROOT (shipped data) as bytes, with its path relative
# to ROOT. Run as: cmake -DROOT=… -DOUT=… -P embed_data.cmake
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.json")
list(SORT files)
set(arrays "")
set(rows "")
set(index 0)
foreach(name IN LISTS files)
  file(READ "${ROOT}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}0};\n")
  string(APPEND rows "    {\"${name}\", std::string_view(reinterpret_cast<const char*>(kFile${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(text "// Generated from cloud/data by cmake/embed_data.cmake; do not edit.
#include \"core/shipped.h\"

namespace vemo::cloud {

namespace {
${arrays}
const ShippedFile kFiles[] = {
${rows}};
}  // namespace

std::span<const ShippedFile> shipped_files() { return kFiles; }

}  // namespace vemo::cloud
")
# Rewrite only on change, so an unchanged data folder does not rebuild the library.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
