# Per-platform settings of the reader library, included by datamatrix/CMakeLists.txt after the
# library targets and before the test programs.

if(NOT WIN32)
  return()
endif()

# The 32-bit Windows DLL. Callers load it by name and look its functions up by their plain names,
# and it must run on a bare Windows installation, so:
#  - the module-definition file lists every export; --kill-at drops the "@<argument bytes>"
#    suffix of the stdcall names in the export table;
#  - the C and C++ runtimes and winpthread are linked in statically, leaving only system DLLs
#    as imports;
#  - the bitmap-handle image exports call GDI (gdi32) and take the screen context from user32.
set(dm_module_definition ${CMAKE_CURRENT_SOURCE_DIR}/api/lumobar.dmreader.def)
target_sources(lumobar.dmreader PRIVATE ${dm_module_definition})
# --disable-stdcall-fixup turns a function compiled with the wrong convention into a link error
# instead of a warning and a silently mismatched export.
target_link_options(lumobar.dmreader PRIVATE
  -Wl,--kill-at -Wl,--disable-stdcall-fixup -static-libgcc -static-libstdc++ -static)
target_link_libraries(lumobar.dmreader PRIVATE gdi32 user32)
target_link_libraries(dmreader_core PUBLIC gdi32 user32)

# The linker writes an import library with the killed (plain) names, which stdcall callers cannot
# resolve: they reference _Name@<bytes>. dlltool -k builds one from the decorated names in the
# module-definition file that binds those references to the plain exports; it replaces the
# linker's, so targets linking lumobar.dmreader get the usable one.
if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES ${CMAKE_C_COMPILER_TARGET}-dlltool i686-w64-mingw32-dlltool dlltool REQUIRED)
endif()
add_custom_command(TARGET lumobar.dmreader POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} -k -d ${dm_module_definition} -D lumobar.dmreader.dll
          -l $<TARGET_LINKER_FILE:lumobar.dmreader>
  COMMENT "Import library for stdcall callers of lumobar.dmreader.dll"
  VERBATIM)

# Test programs are run under wine from the build folder: link them fully static so that they
# need no mingw runtime DLLs beside them.
add_link_options(-static-libgcc -static-libstdc++ -static)

# Checks of the DLL itself: its calling conventions through LoadLibrary/GetProcAddress, and a
# program linked against its import library the way a stdcall caller is.
add_executable(dm_dll_loader_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/dll/call_probe.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/dll/loader_test.cpp)
target_link_libraries(dm_dll_loader_tests PRIVATE GTest::gtest_main)
target_include_directories(dm_dll_loader_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
add_dependencies(dm_dll_loader_tests lumobar.dmreader)

add_executable(dm_dll_import_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/dll/import_library_test.cpp)
target_link_libraries(dm_dll_import_tests PRIVATE lumobar.dmreader gdi32 user32 GTest::gtest_main)

# The interface tests that use only the public header run a second time against the DLL itself,
# through its import library, instead of the statically linked objects.
file(GLOB dm_api_test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/api/*.cpp)
set(dm_public_api_tests "")
foreach(test_file IN LISTS dm_api_test_files)
  file(STRINGS ${test_file} internal_includes REGEX "#include \"(api|image|locate|decode|thorough)/")
  if(NOT internal_includes)
    list(APPEND dm_public_api_tests ${test_file})
  endif()
endforeach()
set(dm_dll_tests dm_dll_loader_tests dm_dll_import_tests)
if(dm_public_api_tests)
  # Only the support files that stay behind the public header build against the DLL.
  file(GLOB dm_support_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  set(dm_dll_test_support "")
  foreach(support_file IN LISTS dm_support_files)
    string(REGEX REPLACE "\\.cpp$" ".h" support_header ${support_file})
    file(STRINGS ${support_file} internal_includes REGEX "#include \"(api|image|locate|decode|thorough)/")
    if(EXISTS ${support_header})
      file(STRINGS ${support_header} header_includes REGEX "#include \"(api|image|locate|decode|thorough)/")
      list(APPEND internal_includes ${header_includes})
    endif()
    if(NOT internal_includes)
      list(APPEND dm_dll_test_support ${support_file})
    endif()
  endforeach()
  add_executable(dm_api_dll_tests ${dm_public_api_tests} ${dm_dll_test_support})
  target_link_libraries(dm_api_dll_tests PRIVATE lumobar.dmreader GTest::gtest_main GTest::gmock)
  target_include_directories(dm_api_dll_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  list(APPEND dm_dll_tests dm_api_dll_tests)
endif()

foreach(dll_test IN LISTS dm_dll_tests)
  add_test(NAME ${dll_test} COMMAND ${dll_test})
  set_tests_properties(${dll_test} PROPERTIES LABELS "datamatrix")
endforeach()
