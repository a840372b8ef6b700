# Packages made by cpack from an installation of a build. cpack installs what was built and builds
# nothing itself (see CMAKE_SKIP_INSTALL_ALL_DEPENDENCY below): build the programs first.
#
#   Linux, Debian packages (configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian's layout; build
#   lumobar.dmreader, dmread, WexaImage, wexa-execute and lumobar_dmreader_module), cpack -G DEB:
#     liblumobar-dmreader1      component reader: the library and its two links
#     liblumobar-dmreader-dev   component reader_dev: header, CMake package, pkg-config file
#     dmread                    component dmread
#     wexaimage                 component workstation
#     python3-lumobar-dmreader  component python: the Python package and its bulk command
#   32-bit Windows (reader-only mingw build; build lumobar.dmreader), cpack -G ZIP:
#     lumobar-dmreader-<version>-win32.zip
#
# Dependencies on Debian's packages come from dpkg-shlibdeps over each package's programs and
# libraries, plus those no linker can see (language data, Qt's platform plugins).

get_target_property(wexa_reader_version lumobar.dmreader VERSION)
get_target_property(wexa_reader_build_dir lumobar.dmreader BINARY_DIR)

# "install" and cpack would otherwise build every target of the tree, tests and benchmarks
# included, before installing a few programs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_VENDOR "Brantmoor LLC")
set(CPACK_PACKAGE_CONTACT "Brantmoor LLC <packages@brantmoor.invalid>")
set(CPACK_PACKAGE_VERSION ${wexa_reader_version})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Court forms scanning workstation and DataMatrix reader")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME lumobar-dmreader)
  set(CPACK_PACKAGE_FILE_NAME lumobar-dmreader-${wexa_reader_version}-win32)
  set(CPACK_COMPONENTS_ALL reader)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wexaimage)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL reader reader_dev)
if(TARGET dmread)
  list(APPEND CPACK_COMPONENTS_ALL dmread)
endif()
if(TARGET WexaImage)
  list(APPEND CPACK_COMPONENTS_ALL workstation)
endif()
if(TARGET lumobar_dmreader_module)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
# Installed with DESTDIR under the configured prefix, so that the pkg-config file, written while
# installing, names /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dmread needs the reader library of this build, which no installed package provides yet: its
# dependency is named below instead.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${wexa_reader_build_dir})
# A shlibs file and the ldconfig trigger in the library's package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(wexa_reader_package liblumobar-dmreader1)

set(CPACK_DEBIAN_READER_PACKAGE_NAME ${wexa_reader_package})
set(CPACK_DEBIAN_READER_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_READER_DESCRIPTION "DataMatrix (ECC200) symbol reader library
 lumobar.dmreader finds and decodes DataMatrix symbols in a device-independent bitmap held in
 memory and returns each symbol's text, corners and size through a flat C interface. Callers
 link against it or open it by its plain name, lumobar.dmreader.so.")

set(CPACK_DEBIAN_READER_DEV_PACKAGE_NAME liblumobar-dmreader-dev)
set(CPACK_DEBIAN_READER_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_READER_DEV_PACKAGE_DEPENDS "${wexa_reader_package} (= ${wexa_reader_version})")
set(CPACK_COMPONENT_READER_DEV_DESCRIPTION "DataMatrix symbol reader library - development files
 The C header lumobar_dmreader.h, the CMake package LumobarDmreader (imported target
 LumobarDmreader::dmreader) and the pkg-config file lumobar-dmreader.pc.")

set(CPACK_DEBIAN_DMREAD_PACKAGE_NAME dmread)
set(CPACK_DEBIAN_DMREAD_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DMREAD_PACKAGE_DEPENDS "${wexa_reader_package} (= ${wexa_reader_version})")
set(CPACK_COMPONENT_DMREAD_DESCRIPTION "read DataMatrix symbols from image files
 dmread reads DataMatrix (ECC200) symbols from PNG, JPEG, TIFF, BMP, PBM/PGM/PPM, GIF and WebP files
 (decoded through Leptonica) with the lumobar.dmreader library and prints their text, size and
 corners, as text or JSON.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-lumobar-dmreader)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The module is built for the python3 of this release (3.11 in Debian 12); the library comes from
# this build, and numpy is what read() is written against. Pillow opens the bulk command's picture
# files and Dask runs it: recommended, since the module alone reads arrays without them.
list(GET LUMOBAR_DMREADER_PYTHON_VERSIONS 0 wexa_python_version)
list(GET LUMOBAR_DMREADER_PYTHON_VERSIONS 1 wexa_python_excluded)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${wexa_reader_package} (= ${wexa_reader_version}), \
python3 (>= ${wexa_python_version}), python3 (<< ${wexa_python_excluded}), python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-pil, python3-dask, python3-distributed")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "DataMatrix symbol reader for Python
 The module lumobar_dmreader reads DataMatrix (ECC200) symbols from numpy arrays and Pillow
 images through the lumobar.dmreader library, with the GIL released while it scans. Its bulk
 command, python3 -m lumobar_dmreader.bulk, reads every page of folders of picture files on a
 local or remote Dask cluster into JSON lines.")

set(CPACK_DEBIAN_WORKSTATION_PACKAGE_NAME wexaimage)
set(CPACK_DEBIAN_WORKSTATION_PACKAGE_SECTION graphics)
# Language data for the identifier's OCR, the window system plugins Qt only recommends, and the
# DataMatrix reader, which the program opens by name (no linker sees it) for zones that read
# identifier symbols.
set(CPACK_DEBIAN_WORKSTATION_PACKAGE_DEPENDS
  "${wexa_reader_package} (= ${wexa_reader_version}), tesseract-ocr-eng, qt6-qpa-plugins")
set(CPACK_DEBIAN_WORKSTATION_PACKAGE_RECOMMENDS "fonts-urw-base35")
set(CPACK_DEBIAN_WORKSTATION_PACKAGE_SUGGESTS "sane-utils")
set(CPACK_COMPONENT_WORKSTATION_DESCRIPTION "scanning workstation for court forms
 WexaImage scans two-page forms from a sheet-fed scanner (SANE) or a folder, reads each first
 page's identifier by OCR (and, where switched on, from a DataMatrix symbol through
 lumobar.dmreader), saves the pages as TIFF and PDF files named by it and uploads them by
 FTP with a local backup. wexa-execute starts a hand-off from a calling program.")

include(CPack)
