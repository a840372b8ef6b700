# The adapter tests drive the real libraries; form pages are drawn at test time with FreeType
# and a DejaVu font, and the FTP tests start the loopback server of support/ftp_server.py.
find_package(Freetype REQUIRED)
find_package(TIFF REQUIRED)
target_link_libraries(${WEXA_TEST_TARGET} PRIVATE wexa_adapters Freetype::Freetype TIFF::TIFF)
