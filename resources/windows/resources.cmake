# The Windows executable's icon and manifest, beside the version record: a
# second resource script for the same executable (GLYPHANE_RC becomes a list).
find_program(GLYPHANE_ICOTOOL icotool REQUIRED)
set(GLYPHANE_ICO "${CMAKE_CURRENT_BINARY_DIR}/glyphane.ico")
set(ico_sizes 16 32 48 64 128)
set(ico_pngs "")
foreach(size IN LISTS ico_sizes)
  list(APPEND ico_pngs "${CMAKE_CURRENT_SOURCE_DIR}/icons/${GLYPHANE_APP_ID}-${size}.png")
endforeach()
# The 256-pixel image is stored as PNG inside the icon, as Windows expects.
set(ico_large "${CMAKE_CURRENT_SOURCE_DIR}/icons/${GLYPHANE_APP_ID}-256.png")
add_custom_command(
  OUTPUT "${GLYPHANE_ICO}"
  COMMAND "${GLYPHANE_ICOTOOL}" --create --output "${GLYPHANE_ICO}" ${ico_pngs} --raw "${ico_large}"
  DEPENDS ${ico_pngs} "${ico_large}"
  COMMENT "Making the Windows icon"
  VERBATIM)
add_custom_target(windows_icon DEPENDS "${GLYPHANE_ICO}")

set(GLYPHANE_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/glyphane.manifest")
configure_file(windows/glyphane.manifest "${GLYPHANE_MANIFEST}" @ONLY)
configure_file(windows/glyphane-app.rc.in "${CMAKE_CURRENT_BINARY_DIR}/glyphane-app.rc" @ONLY)
list(APPEND GLYPHANE_RC "${CMAKE_CURRENT_BINARY_DIR}/glyphane-app.rc")
# The resource compiler reads the icon and manifest, which CMake's scanner does
# not see: the executable's directory makes the dependency explicit.
set(GLYPHANE_RC_DEPENDS "${GLYPHANE_ICO};${GLYPHANE_MANIFEST}")
