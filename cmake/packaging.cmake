# What `cmake --install` puts where, and the packages CPack makes of it.
#
# On Linux (any prefix, /usr/local by default):
#   bin/jksysop, share/man/man1/jksysop.1, the systemd template units
#   jksysop@.service and jksysop@.timer (lib/systemd/system, where systemd looks
#   under /usr and /usr/local), README.md and copyright in share/doc/jksysop.
#   `cpack -G DEB` makes the Debian package of them, prefix /usr, with the
#   manual page compressed and the Debian changelog added (package_staging.cmake).
# On Windows (the MinGW build):
#   jksysop.exe, README.txt, the manual as jksysop.txt and the Task Scheduler
#   example jksysop-nightly.xml, all at the top, every text file in CR LF.
#   `cpack -G ZIP` makes the zip of them.
# CPack strips the program in both.

set(jk_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(jk_generated ${PROJECT_BINARY_DIR}/packaging)

if(WIN32)
  install(TARGETS jksysop RUNTIME DESTINATION .)

  # The texts of the zip, made at build time so that they follow their sources.
  set(jk_text_script ${PROJECT_SOURCE_DIR}/cmake/text_file.cmake)
  add_custom_command(
    OUTPUT ${jk_generated}/README.txt
    COMMAND ${CMAKE_COMMAND} -DMODE=crlf -DIN=${PROJECT_SOURCE_DIR}/README.md
            -DOUT=${jk_generated}/README.txt -P ${jk_text_script}
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${jk_text_script}
    COMMENT "README.txt, in CR LF")
  add_custom_command(
    OUTPUT ${jk_generated}/jksysop-nightly.xml
    COMMAND ${CMAKE_COMMAND} -DMODE=utf16 -DIN=${jk_packaging}/windows/jksysop-nightly.xml
            -DOUT=${jk_generated}/jksysop-nightly.xml -P ${jk_text_script}
    DEPENDS ${jk_packaging}/windows/jksysop-nightly.xml ${jk_text_script}
    COMMENT "jksysop-nightly.xml, in UTF-16 as the Task Scheduler writes it")
  set(jk_texts ${jk_generated}/README.txt ${jk_generated}/jksysop-nightly.xml)
  find_program(JKSYSOP_GROFF groff)
  if(JKSYSOP_GROFF)
    add_custom_command(
      OUTPUT ${jk_generated}/jksysop.txt
      COMMAND ${CMAKE_COMMAND} -DMODE=manual -DGROFF=${JKSYSOP_GROFF}
              -DIN=${PROJECT_SOURCE_DIR}/doc/jksysop.1 -DOUT=${jk_generated}/jksysop.txt
              -P ${jk_text_script}
      DEPENDS ${PROJECT_SOURCE_DIR}/doc/jksysop.1 ${jk_text_script}
      COMMENT "jksysop.txt, the manual as plain text in CR LF")
    list(APPEND jk_texts ${jk_generated}/jksysop.txt)
  else()
    message(WARNING "groff not found: the Windows zip will lack the manual (jksysop.txt)")
  endif()
  add_custom_target(jksysop_texts ALL DEPENDS ${jk_texts})
  install(FILES ${jk_texts} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS jksysop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/jksysop.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md ${jk_packaging}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # The service names the program by its installed path, so it is written at
  # install time, for the prefix of that installation (`cmake --install
  # --prefix`, or /usr in the Debian package), straight into its place: a
  # file in the build directory would be shared by installations running at
  # once.
  set(JKSYSOP_SYSTEMD_UNIT_DIR lib/systemd/system
      CACHE STRING "Where the systemd units are installed (under the prefix unless absolute)")
  install(FILES ${jk_packaging}/systemd/jksysop@.timer DESTINATION ${JKSYSOP_SYSTEMD_UNIT_DIR})
  install(CODE "
    set(jk_bindir [[${CMAKE_INSTALL_BINDIR}]])
    if(NOT IS_ABSOLUTE \"\${jk_bindir}\")
      set(jk_bindir \"\${CMAKE_INSTALL_PREFIX}/\${jk_bindir}\")
    endif()
    set(jk_unitdir [[${JKSYSOP_SYSTEMD_UNIT_DIR}]])
    if(NOT IS_ABSOLUTE \"\${jk_unitdir}\")
      set(jk_unitdir \"\${CMAKE_INSTALL_PREFIX}/\${jk_unitdir}\")
    endif()
    set(jk_unit \"\$ENV{DESTDIR}\${jk_unitdir}/jksysop@.service\")
    message(STATUS \"Installing: \${jk_unit}\")
    set(JKSYSOP_UNIT_BINDIR \"\${jk_bindir}\")
    configure_file([[${jk_packaging}/systemd/jksysop@.service.in]] \"\${jk_unit}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${jk_unit}\")
  ")

  set(CPACK_GENERATOR DEB)
endif()

# The packages.
set(JKSYSOP_PACKAGE_MAINTAINER "jksysop maintainers <maintainers@jksysop.example>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
set(CPACK_PACKAGE_NAME jksysop)
set(CPACK_PACKAGE_VENDOR "jksysop maintainers")
set(CPACK_PACKAGE_CONTACT "${JKSYSOP_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nightly maintenance for the Jumpking BBS draughts door")
# The package's long description, read here: CPack would escape it for XML
# ("&apos;") if it read the file itself.
file(READ ${jk_packaging}/debian/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${JKSYSOP_PACKAGE_MAINTAINER}")

# package_staging.cmake, run by CPack on the staged tree, finishes the Debian
# layout and refuses a program that carries the C++ runtime inside.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staging.cmake)
set(CPACK_JKSYSOP_CHANGELOG ${jk_packaging}/debian/changelog.in)
set(CPACK_JKSYSOP_DEBIAN_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(CPACK_JKSYSOP_LINTIAN_OVERRIDES ${jk_packaging}/debian/lintian-overrides)
set(CPACK_JKSYSOP_STRIP "${CMAKE_STRIP}")
if(jk_static_runtime)
  set(CPACK_JKSYSOP_STATIC_RUNTIME ON)
endif()
include(CPack)
