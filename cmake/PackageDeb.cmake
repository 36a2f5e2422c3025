# The Debian package of the Linux program, laid out as lintian, the desktop
# and AppStream expect it. Its Depends come from dpkg-shlibdeps reading the
# binary, so they follow whatever the program links.
set(VARDELIN_APP_ID com.quillmere.Vardelin)

# The maintainers are reached on the site's domain.
string(REGEX REPLACE "^[A-Za-z]+://(www\\.)?([^/:]+).*$" "\\2" VARDELIN_SITE_DOMAIN
  "${VARDELIN_SITE_ADDRESS}")
set(VARDELIN_MAINTAINER_ADDRESS "maintainers@${VARDELIN_SITE_DOMAIN}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vardelin authors <${VARDELIN_MAINTAINER_ADDRESS}>")
# AppStream takes screenshots by address only: docs/screenshot-x11.png belongs at
# this path on the site.
set(VARDELIN_SCREENSHOT_ADDRESS "${VARDELIN_SITE_ADDRESS}/vardelin/screenshot-x11.png")

install(TARGETS vardelin RUNTIME DESTINATION bin)
install(FILES "${VARDELIN_PACKAGING}/${VARDELIN_APP_ID}.desktop" DESTINATION share/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/${VARDELIN_APP_ID}-${size}.png"
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VARDELIN_APP_ID}.png)
endforeach()

configure_file("${VARDELIN_PACKAGING}/${VARDELIN_APP_ID}.metainfo.xml.in"
  "${VARDELIN_PACKAGING_OUT}/${VARDELIN_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${VARDELIN_PACKAGING_OUT}/${VARDELIN_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

# gzip -n leaves out the name and the time, so the same sources give the same package.
function(vardelin_gzip_configured source output)
  configure_file("${source}" "${output}" @ONLY)
  execute_process(COMMAND gzip -9nf "${output}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
vardelin_gzip_configured("${VARDELIN_PACKAGING}/vardelin.1.in" "${VARDELIN_PACKAGING_OUT}/vardelin.1")
install(FILES "${VARDELIN_PACKAGING_OUT}/vardelin.1.gz" DESTINATION share/man/man1)
# On Wayland the clicks go through /dev/uinput, which only root may open unless
# this rule lets the user at the seat. Under the prefix's lib/udev/rules.d, which
# udev reads for /usr and /usr/local alike.
install(FILES "${VARDELIN_PACKAGING}/60-vardelin-uinput.rules" DESTINATION lib/udev/rules.d)
vardelin_gzip_configured("${VARDELIN_PACKAGING}/changelog.in" "${VARDELIN_PACKAGING_OUT}/changelog")
configure_file("${VARDELIN_PACKAGING}/copyright" "${VARDELIN_PACKAGING_OUT}/copyright" @ONLY)
install(FILES "${VARDELIN_PACKAGING_OUT}/copyright" "${VARDELIN_PACKAGING_OUT}/changelog.gz"
  DESTINATION share/doc/vardelin)
install(FILES "${VARDELIN_PACKAGING}/lintian-overrides" DESTINATION share/lintian/overrides
  RENAME vardelin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardelin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-wayland is loaded by Qt at run time on Wayland desktops, so dpkg-shlibdeps
# cannot see it; acl's setfacl is what the postrm takes the uinput access back
# with, which nothing a minimal system has can do.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, acl")
# The postinst applies the uinput rule at once; the postrm takes it back.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${VARDELIN_PACKAGING}/postinst;${VARDELIN_PACKAGING}/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window speaks Chinese: without a CJK face its texts show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARDELIN_SITE_ADDRESS}")
# CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY before this as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Vardelin clicks the mouse for you. You build a list of points on the
screen, each with one action (left click, left double click, right click,
or only moving the pointer there), and start it: the whole list is walked
again every period you type in milliseconds, until you stop it.
.
F8 starts it from anywhere, F9 or Ctrl+A stops it, and Ctrl+S holds the
pointer position the window shows. The list is kept in the user's data
folder. The window is in Chinese. It works on X11 desktops (XTest) and on
Wayland desktops, where it clicks through a virtual pointer (uinput): the
package installs a udev rule that lets the user at the seat use it.]=])
