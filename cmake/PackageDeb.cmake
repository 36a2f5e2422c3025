# The Debian packages of the Linux program, laid out as lintian, the desktop
# and AppStream expect them: vardelin, the program, whose Depends come from
# dpkg-shlibdeps reading the binary, so they follow whatever the program links
# on the release it is built on; and vardelin-uinput, the udev rule that opens
# /dev/uinput to the user at the seat, which only desktops without a
# permission of their own for synthetic input need, and which grants more
# than this program: so it is a package of its own that the program only
# suggests.
set(VARDELIN_APP_ID com.quillmere.Vardelin)

# A package built on a later Debian release than 12, the first the program
# supports, carries that release in its version (~deb13u1 on Debian 13), as
# its Depends hold only there: the packages of two releases keep apart, and
# the earlier release's sorts first.
set(vardelin_debian_release "")
if(EXISTS /etc/debian_version AND EXISTS /etc/os-release)
  file(STRINGS /etc/os-release vardelin_os_version REGEX "^VERSION_ID=")
  string(REGEX REPLACE "^VERSION_ID=\"?([0-9]+)\"?$" "\\1" vardelin_debian_release
    "${vardelin_os_version}")
endif()
set(vardelin_suffix "")
if(vardelin_debian_release MATCHES "^[0-9]+$" AND vardelin_debian_release GREATER 12)
  set(vardelin_suffix "~deb${vardelin_debian_release}u1")
endif()
set(VARDELIN_DEB_VERSION_SUFFIX "${vardelin_suffix}" CACHE STRING
  "Appended to the Debian packages' version, naming the Debian release they were built on")
set(VARDELIN_DEB_VERSION "${VARDELIN_VERSION}${VARDELIN_DEB_VERSION_SUFFIX}")

# The maintainers are reached on the site's domain.
string(REGEX REPLACE "^[A-Za-z]+://(www\\.)?([^/:]+).*$" "\\2" VARDELIN_SITE_DOMAIN
  "${VARDELIN_SITE_ADDRESS}")
set(VARDELIN_MAINTAINER_ADDRESS "maintainers@${VARDELIN_SITE_DOMAIN}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vardelin authors <${VARDELIN_MAINTAINER_ADDRESS}>")
# AppStream takes screenshots by address only: docs/screenshot-x11.png belongs at
# this path on the site.
set(VARDELIN_SCREENSHOT_ADDRESS "${VARDELIN_SITE_ADDRESS}/vardelin/screenshot-x11.png")

install(TARGETS vardelin RUNTIME DESTINATION bin COMPONENT program)
install(FILES "${VARDELIN_PACKAGING}/${VARDELIN_APP_ID}.desktop" DESTINATION share/applications
  COMPONENT program)
foreach(size 16 32 48 64 128 256)
  install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/${VARDELIN_APP_ID}-${size}.png"
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VARDELIN_APP_ID}.png
    COMPONENT program)
endforeach()

configure_file("${VARDELIN_PACKAGING}/${VARDELIN_APP_ID}.metainfo.xml.in"
  "${VARDELIN_PACKAGING_OUT}/${VARDELIN_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${VARDELIN_PACKAGING_OUT}/${VARDELIN_APP_ID}.metainfo.xml" DESTINATION share/metainfo
  COMPONENT program)

# gzip -n leaves out the name and the time, so the same sources give the same package.
function(vardelin_gzip_configured source output)
  configure_file("${source}" "${output}" @ONLY)
  execute_process(COMMAND gzip -9nf "${output}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
vardelin_gzip_configured("${VARDELIN_PACKAGING}/vardelin.1.in" "${VARDELIN_PACKAGING_OUT}/vardelin.1")
install(FILES "${VARDELIN_PACKAGING_OUT}/vardelin.1.gz" DESTINATION share/man/man1 COMPONENT program)
# On Wayland desktops without a permission for synthetic input of their own,
# the clicks go through /dev/uinput, which only root may open unless this rule
# lets the user at the seat. Under the prefix's lib/udev/rules.d, which udev
# reads for /usr and /usr/local alike.
install(FILES "${VARDELIN_PACKAGING}/60-vardelin-uinput.rules" DESTINATION lib/udev/rules.d
  COMPONENT uinput)
# The changelog names the version of the package it ships in.
set(CPACK_DEBIAN_PACKAGE_VERSION "${VARDELIN_DEB_VERSION}")
vardelin_gzip_configured("${VARDELIN_PACKAGING}/changelog.in" "${VARDELIN_PACKAGING_OUT}/changelog")
configure_file("${VARDELIN_PACKAGING}/copyright" "${VARDELIN_PACKAGING_OUT}/copyright" @ONLY)
set(VARDELIN_DEB_COMPONENTS program uinput)
set(VARDELIN_DEB_PACKAGES vardelin vardelin-uinput)
foreach(component package IN ZIP_LISTS VARDELIN_DEB_COMPONENTS VARDELIN_DEB_PACKAGES)
  install(FILES "${VARDELIN_PACKAGING_OUT}/copyright" "${VARDELIN_PACKAGING_OUT}/changelog.gz"
    DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()
install(FILES "${VARDELIN_PACKAGING}/lintian-overrides" DESTINATION share/lintian/overrides
  RENAME vardelin COMPONENT program)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardelin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VARDELIN_DEB_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARDELIN_SITE_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each package's description starts with its own synopsis line, which CPack
# takes as it is while no summary of the whole project is set.

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME vardelin)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
# qt6-wayland is loaded by Qt at run time on Wayland desktops, so
# dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "qt6-wayland")
# The window speaks Chinese: without a CJK face its texts show as boxes.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "vardelin-uinput")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION [=[auto clicker that clicks the mouse at listed points again and again
Vardelin clicks the mouse for you. You build a list of points on the
screen, each with one action (left click, left double click, right click,
or only moving the pointer there), and start it: the whole list is walked
again every period you type in milliseconds, until you stop it.
.
F8 starts it from anywhere, F9 or Ctrl+A stops it, and Ctrl+S holds the
pointer position the window shows. The list is kept in the user's data
folder. The window is in Chinese. It works on X11 desktops (XTest) and on
Wayland desktops. On Wayland desktops that give no permission for
synthetic input of their own (sway, weston, and every Wayland desktop of
Debian 12) it clicks through a virtual pointer (uinput), which needs the
package vardelin-uinput.]=])

set(CPACK_DEBIAN_UINPUT_PACKAGE_NAME vardelin-uinput)
# Only a rule and two scripts: the same on every architecture.
set(CPACK_DEBIAN_UINPUT_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_UINPUT_PACKAGE_SOURCE vardelin)
set(CPACK_DEBIAN_UINPUT_PACKAGE_SHLIBDEPS OFF)
# acl's setfacl is what the postrm takes the uinput access back with, which
# nothing a minimal system has can do.
set(CPACK_DEBIAN_UINPUT_PACKAGE_DEPENDS "acl")
set(CPACK_DEBIAN_UINPUT_PACKAGE_RECOMMENDS "")
set(CPACK_DEBIAN_UINPUT_PACKAGE_ENHANCES "vardelin")
# The postinst applies the uinput rule at once; the postrm takes it back.
set(CPACK_DEBIAN_UINPUT_PACKAGE_CONTROL_EXTRA "${VARDELIN_PACKAGING}/postinst;${VARDELIN_PACKAGING}/postrm")
set(CPACK_DEBIAN_UINPUT_DESCRIPTION [=[lets the user at the seat make input devices, for Vardelin's clicks
Vardelin clicks on Wayland desktops that give no permission for synthetic
input of their own (sway, weston, and every Wayland desktop of Debian 12)
through a virtual pointer made with /dev/uinput, which only root may open.
This package installs a udev rule that opens /dev/uinput to the user at
the seat, and applies it at once; removing the package takes the access
back at once, unless another package's rule (a game controller package's,
say) gives the same access.
.
Know what it grants: every program the user at the seat runs may then make
input devices, and so type and click as that user in any window. GNOME 48
and KDE Plasma 6 let Vardelin's Debian 13 package click through their own
permission dialog instead and need no rule.]=])
