# Puts the page together: its template with the style, the script and the
# modules (base64: the main one and the vector Adler-32) inlined, as one file
# that needs nothing beside it.
#   cmake -DTEMPLATE=... -DSTYLE=... -DSCRIPT=... -DMODULE_BASE64=... -DVECTORS_BASE64=...
#         -DOUTPUT=... -P make_page.cmake
file(READ ${STYLE} STYLE)
file(READ ${SCRIPT} SCRIPT)
file(READ ${MODULE_BASE64} WASM_BASE64)
string(STRIP "${WASM_BASE64}" WASM_BASE64)
file(READ ${VECTORS_BASE64} VECTORS_BASE64)
string(STRIP "${VECTORS_BASE64}" VECTORS_BASE64)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
file(SIZE ${OUTPUT} size)
# 1.5 MiB: the league file's TOML reader (toml++) reads numbers through
# the C++ streams, which the rest of the module does without, and the
# website's renderer (kainjow's Mustache, the site's model and pages) adds
# about 140 KB.
math(EXPR limit "3 * 1024 * 1024 / 2")
if(size GREATER_EQUAL limit)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "the page would be ${size} bytes, more than ${limit}")
endif()
message(STATUS "${OUTPUT}: ${size} bytes")
