find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
find_package(Freetype REQUIRED)
target_link_libraries(${WEXA_TEST_TARGET} PRIVATE wexa_ui_channel wexa_ui wexa_ui_driver Qt6::Widgets Qt6::Test
  Freetype::Freetype)
target_compile_definitions(${WEXA_TEST_TARGET} PRIVATE WEXA_EXECUTE_PATH="$<TARGET_FILE:wexa-execute>")
add_dependencies(${WEXA_TEST_TARGET} wexa-execute)
# The workstation's windows scan forms drawn the way the adapter tests draw theirs.
target_sources(${WEXA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/adapters/form_page_drawing.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/adapters/identifier_symbol_drawing.cpp)
target_include_directories(${WEXA_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/adapters)
