# Third-party libraries. wxWidgets is looked up twice so that the headless
# subsystems (core, harness, controller) link against wxBase only.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base net xml)
set(TW_WX_BASE_LIBRARIES ${wxWidgets_LIBRARIES})
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base net html aui adv xml)
set(TW_WX_GUI_LIBRARIES ${wxWidgets_LIBRARIES})
include(${wxWidgets_USE_FILE})

find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
find_package(qpdf QUIET)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
