# What a user installs: a Debian package of the Linux program, a zip of the
# Windows one. scripts/package.sh runs CPack on the release builds.
set(CPACK_PACKAGE_VERSION "${VARDELIN_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Vardelin authors")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# Lintian rejects unstripped binaries; the zip is smaller for it too.
set(CPACK_STRIP_FILES ON)
# The folder a packaging step creates is 0755 whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(VARDELIN_PACKAGING "${PROJECT_SOURCE_DIR}/packaging")
set(VARDELIN_PACKAGING_OUT "${PROJECT_BINARY_DIR}/packaging")

if(WIN32)
  include(cmake/PackageZip.cmake)
elseif(UNIX AND TARGET vardelin)
  include(cmake/PackageDeb.cmake)
endif()

include(CPack)
