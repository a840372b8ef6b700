# Runs at install time (install(CODE) in install.cmake): writes lumobar-dmreader.pc for the prefix
# being installed into. Expects dm_pc_version, dm_pc_libdir, dm_pc_includedir (relative to the
# prefix, or absolute) and dm_pc_template.

set(prefix "${CMAKE_INSTALL_PREFIX}")
foreach(kind libdir includedir)
  if(IS_ABSOLUTE "${dm_pc_${kind}}")
    set(${kind} "${dm_pc_${kind}}")
  else()
    set(${kind} "\${prefix}/${dm_pc_${kind}}")
  endif()
endforeach()
set(version "${dm_pc_version}")

if(IS_ABSOLUTE "${dm_pc_libdir}")
  set(pc_folder "${dm_pc_libdir}/pkgconfig")
else()
  set(pc_folder "${CMAKE_INSTALL_PREFIX}/${dm_pc_libdir}/pkgconfig")
endif()
set(pc_file "$ENV{DESTDIR}${pc_folder}/lumobar-dmreader.pc")
message(STATUS "Installing: ${pc_file}")
configure_file("${dm_pc_template}" "${pc_file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc_folder}/lumobar-dmreader.pc")
