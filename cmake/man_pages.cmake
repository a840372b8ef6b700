# wexa_man_page(<program target> <page source> <component>)
# Installs a manual page written in man(7) source beside the program it describes, compressed as
# Debian keeps them (gzip -9n: no file name or time stamp, so the package is reproducible). The
# compressed page is built together with the program.
function(wexa_man_page target source component)
  get_filename_component(page_name ${source} NAME)
  string(REGEX MATCH "[0-9]$" section "${page_name}")
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${page_name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Manual page ${page_name}"
    VERBATIM)
  add_custom_target(${target}_man_page DEPENDS ${compressed})
  add_dependencies(${target} ${target}_man_page)
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
