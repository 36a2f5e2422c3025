# The Windows program is portable: the exe and a README in one folder, with
# set.dat kept beside the exe.
install(TARGETS Vardelin RUNTIME DESTINATION .)

# CRLF and a byte order mark, so Notepad on any Windows shows the Chinese.
configure_file("${VARDELIN_PACKAGING}/README.txt" "${VARDELIN_PACKAGING_OUT}/README.txt"
  @ONLY NEWLINE_STYLE CRLF)
install(FILES "${VARDELIN_PACKAGING_OUT}/README.txt" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Vardelin)
set(CPACK_PACKAGE_FILE_NAME "Vardelin-${VARDELIN_VERSION}-win64")
