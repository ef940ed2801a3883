# SPDX-License-Identifier: MIT
# Read by cpack: a Debian package names a maintainer who can be reached.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGE_CONTACT)
  message(FATAL_ERROR
    "The Debian package needs a maintainer: configure with "
    "-DTORVANE_PACKAGE_MAINTAINER=\"Name <address>\" and run cpack again.")
endif()
