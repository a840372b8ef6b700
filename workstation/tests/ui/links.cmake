find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
target_link_libraries(${WEXA_TEST_TARGET} PRIVATE wexa_ui_channel Qt6::Widgets Qt6::Test)
target_compile_definitions(${WEXA_TEST_TARGET} PRIVATE WEXA_EXECUTE_PATH="$<TARGET_FILE:wexa-execute>")
add_dependencies(${WEXA_TEST_TARGET} wexa-execute)
