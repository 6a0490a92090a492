# Writes OUTPUT, a C++ header holding each file of FILES (a ;-list, read from
# FOLDER) as bytes, named by its file name: the site's templates and style
# sheet built into the programs. Run as: cmake -DFOLDER=... -DFILES=...
# -DOUTPUT=... -DNAME=... -P embed_files.cmake
set(text "// Made at build time from ${NAME}'s files; do not edit.\n#pragma once\n\n#include <array>\n#include <string_view>\n\nnamespace quillorn::embedded {\n\n")
set(entries "")
set(index 0)
string(REPLACE "," ";" FILES "${FILES}")
foreach(file IN LISTS FILES)
  file(READ "${FOLDER}/${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND text "inline constexpr char ${NAME}_${index}[] = {${bytes}'\\0'};\n")
  string(APPEND entries "    EmbeddedFile{\"${file}\", std::string_view(${NAME}_${index}, sizeof ${NAME}_${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "\nstruct EmbeddedFile {\n    std::string_view name;\n    std::string_view bytes;\n};\n\n")
string(APPEND text "inline constexpr std::array<EmbeddedFile, ${index}> ${NAME} = {{\n${entries}}};\n\n}  // namespace quillorn::embedded\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
