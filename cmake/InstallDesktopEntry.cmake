# Run by `cmake --install` (resources/desktop/CMakeLists.txt sets the QUIZMERE_DESKTOP_* variables
# before): writes the menu entry with the installed program's full path straight to its place, in
# the DESTDIR under the prefix of this install, and records it in install_manifest.txt.
foreach(dir QUIZMERE_DESKTOP_BINDIR QUIZMERE_DESKTOP_DATADIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(QUIZMERE_EXEC "${QUIZMERE_DESKTOP_BINDIR}/quizmere")
set(entry "${QUIZMERE_DESKTOP_DATADIR}/applications/quizmere.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${QUIZMERE_DESKTOP_TEMPLATE}" "$ENV{DESTDIR}${entry}" @ONLY)
# The manifest names the installed files as the prefix has them, without the DESTDIR.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
