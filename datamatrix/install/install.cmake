# What an installation of the reader holds. Included by datamatrix/CMakeLists.txt after the
# library target and its per-platform settings.
#
# Linux, GNU/Debian layout (prefix /usr on amd64: <libdir> = lib/x86_64-linux-gnu):
#   <libdir>/lumobar.dmreader.so.1.0.0   the library, SONAME lumobar.dmreader.so.1
#   <libdir>/lumobar.dmreader.so.1       -> the library: what programs linked against it load
#   <libdir>/lumobar.dmreader.so         -> lumobar.dmreader.so.1: what a caller opening the library
#                                           by its plain name loads, and what the linker finds
#   include/lumobar_dmreader.h
#   <libdir>/cmake/LumobarDmreader/      find_package(LumobarDmreader) -> LumobarDmreader::dmreader
#   <libdir>/pkgconfig/lumobar-dmreader.pc
# Component "reader" holds the library and both links, "reader_dev" the rest. Unlike the usual
# split, the unversioned link ships with the library: the imaging component opens the library by
# its plain name at run time, so a machine without the development files still needs it.
#
# 32-bit Windows: the archive's component "reader" holds, in one folder, the DLL, its
# module-definition file, the import library for stdcall callers, the header and README.txt.

set(dm_install_dir ${CMAKE_CURRENT_LIST_DIR})

if(WIN32)
  # Named as Windows toolchains expect an import library, made by dlltool in platform.cmake.
  set_target_properties(lumobar.dmreader PROPERTIES IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  install(TARGETS lumobar.dmreader
    RUNTIME DESTINATION . COMPONENT reader
    ARCHIVE DESTINATION . COMPONENT reader)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/lumobar_dmreader.h
                ${CMAKE_CURRENT_SOURCE_DIR}/api/lumobar.dmreader.def
    DESTINATION . COMPONENT reader)
  # README.txt is what a Windows user opens first; the source keeps the platform in its name.
  install(FILES ${dm_install_dir}/README-windows.txt DESTINATION . RENAME README.txt COMPONENT reader)
  return()
endif()

include(CMakePackageConfigHelpers)
set(dm_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/LumobarDmreader)

install(TARGETS lumobar.dmreader EXPORT LumobarDmreaderTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT reader
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/include/lumobar_dmreader.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT reader_dev)

install(EXPORT LumobarDmreaderTargets NAMESPACE LumobarDmreader::
  DESTINATION ${dm_cmake_dir} COMPONENT reader_dev)
configure_package_config_file(${dm_install_dir}/LumobarDmreaderConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/LumobarDmreaderConfig.cmake
  INSTALL_DESTINATION ${dm_cmake_dir})
# The same major version is compatible; the file also refuses a library of another word size.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/LumobarDmreaderConfigVersion.cmake
  VERSION ${LUMOBAR_DMREADER_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LumobarDmreaderConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/LumobarDmreaderConfigVersion.cmake
  DESTINATION ${dm_cmake_dir} COMPONENT reader_dev)

# The pkg-config file names its prefix, which is only known when installing: the one given to
# cmake --install --prefix, or /usr in the packages (cpack installs with DESTDIR, see
# cmake/packaging.cmake). It is therefore written by the installation itself.
install(CODE "
  set(dm_pc_version \"${LUMOBAR_DMREADER_VERSION}\")
  set(dm_pc_libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(dm_pc_includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(dm_pc_template \"${dm_install_dir}/lumobar-dmreader.pc.in\")
  include(\"${dm_install_dir}/write_pkg_config.cmake\")
" COMPONENT reader_dev)
