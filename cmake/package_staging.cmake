# Run by CPack on the staged installation, before it is packed
# (CPACK_PRE_BUILD_SCRIPTS): what the Debian package needs beyond a plain
# installation.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# A distribution's package shares the C++ runtime with every other program,
# as its own packages do, and takes it as a dependency (dpkg-shlibdeps).
if(CPACK_JKSYSOP_STATIC_RUNTIME)
  message(FATAL_ERROR "jksysop was linked with the C++ runtime inside: configure the package's "
                      "build with -DJKSYSOP_STATIC_RUNTIME=OFF")
endif()

set(jk_root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(jk_doc "${jk_root}/share/doc/${CPACK_PACKAGE_NAME}")

# CPack has stripped the program of its symbols; the compiler's notes go too,
# as dh_strip takes them from Debian's own programs.
execute_process(COMMAND "${CPACK_JKSYSOP_STRIP}" --remove-section=.comment --remove-section=.note
                        "${jk_root}/bin/jksysop" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strip ${jk_root}/bin/jksysop: ${status}")
endif()

# jk_gzip(FILE OUTPUT): FILE compressed as Debian wants it, at the highest
# level and without a name or a time in the header (gzip -9n).
function(jk_gzip file output)
  execute_process(COMMAND gzip -9nc INPUT_FILE "${file}" OUTPUT_FILE "${output}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${status}")
  endif()
endfunction()

file(GLOB jk_pages "${jk_root}/share/man/man*/*.[1-9]")
foreach(page ${jk_pages})
  jk_gzip("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

set(JKSYSOP_DEBIAN_VERSION "${CPACK_JKSYSOP_DEBIAN_VERSION}")
set(JKSYSOP_PACKAGE_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
configure_file("${CPACK_JKSYSOP_CHANGELOG}" "${CPACK_TEMPORARY_DIRECTORY}.changelog" @ONLY)
jk_gzip("${CPACK_TEMPORARY_DIRECTORY}.changelog" "${jk_doc}/changelog.Debian.gz")
file(REMOVE "${CPACK_TEMPORARY_DIRECTORY}.changelog")

# (file(INSTALL) would put DESTDIR, set by CPack, before the path again.)
file(MAKE_DIRECTORY "${jk_root}/share/lintian/overrides")
file(COPY_FILE "${CPACK_JKSYSOP_LINTIAN_OVERRIDES}"
     "${jk_root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

# The modes Debian wants, whatever the umask of the build: 0755 for the
# directories and the program, 0644 for every other file.
file(GLOB_RECURSE jk_files LIST_DIRECTORIES false "${jk_root}/*")
file(GLOB_RECURSE jk_entries LIST_DIRECTORIES true "${jk_root}/*")
set(jk_directories ${jk_entries})
if(jk_files)
  list(REMOVE_ITEM jk_directories ${jk_files})
endif()
set(jk_read OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(jk_run ${jk_read} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
file(CHMOD "${jk_root}" ${jk_directories} PERMISSIONS ${jk_run})
file(CHMOD ${jk_files} PERMISSIONS ${jk_read})
file(CHMOD "${jk_root}/bin/jksysop" PERMISSIONS ${jk_run})
