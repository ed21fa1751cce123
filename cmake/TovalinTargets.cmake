# Shared settings for every target of ours.
function(tovalin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TOVALIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The app's own code (not the tests, where string literals as paths are the
# norm): no silent conversions between QString and 8-bit strings, string
# concatenation through QStringBuilder, and the warnings that catch C casts,
# lost constness, hidden virtual overloads and missing virtual destructors.
function(tovalin_strict target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
  target_compile_options(${target} PRIVATE
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual)
  set_target_properties(${target} PROPERTIES TOVALIN_STRICT ON)
endfunction()

# One layer = one library whose sources are every .cpp/.h below its folder, so
# adding a file needs no edit here; EXCLUDE names subfolders that are targets
# of their own; PCH names the precompiled headers' kind (core, the default, or
# widgets). The layer links exactly what LINKS names; which headers each
# folder may include is checked by scripts/check_layers.sh (a test), since
# Qt's headers share one include folder.
function(tovalin_layer name)
  cmake_parse_arguments(ARG "" "PCH" "LINKS;PRIVATE_LINKS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    tovalin_warnings(${name})
    tovalin_strict(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    if(NOT ARG_PCH)
      set(ARG_PCH core)
    endif()
    tovalin_precompile(${name} ${ARG_PCH})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

# Precompiled headers: the Qt and standard headers most of a target's files
# include, parsed once instead of once per file. KIND names the layers the
# target may see: core (Qt Core only), widgets (Qt Widgets), and TEST adds
# GoogleTest and Qt Test. A header here is no excuse to leave an include out:
# scripts/check_layers.sh still reads each file's own includes.
#
# Every target of one kind uses the same precompiled header, built once by a
# small anchor target (tovalin_pch_<kind>[_test][_strict]): the strict
# settings and Qt Test's module switches change what the headers mean, the
# rest of a target's flags don't. A sanitized header is about 200 MB, so one
# per target filled gigabytes and spent a minute of a core on each. GCC checks
# that a header still fits the file that uses it, and -Winvalid-pch with
# -Werror makes a mismatch stop the build.
option(TOVALIN_PCH "Precompile the common Qt and standard headers" ON)
set(TOVALIN_PCH_CORE
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QHash> <QtCore/QList> <QtCore/QObject> <QtCore/QSet> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QtGlobal>)
set(TOVALIN_PCH_WIDGETS ${TOVALIN_PCH_CORE}
  <cmath> <QtCore/QPointer> <QtCore/QTimer> <QtGui/QColor> <QtGui/QFontMetricsF> <QtGui/QPainter>
  <QtGui/QPainterPath> <QtGui/QPixmap> <QtWidgets/QApplication> <QtWidgets/QBoxLayout>
  <QtWidgets/QLabel> <QtWidgets/QWidget>)
# A core test may link Qt Gui or Qt Network, which switch on parts of <QTest>;
# its header keeps to the part of Qt Test that no module switch changes.
set(TOVALIN_PCH_TEST <gtest/gtest.h> <QtCore/QTemporaryDir>)
set(TOVALIN_PCH_TEST_CORE <QtTest/qtestcase.h> <QtCore/QCoreApplication> <QtCore/QVariant>)
set(TOVALIN_PCH_TEST_WIDGETS <QtTest/QTest>)
function(tovalin_precompile target kind)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(NOT TOVALIN_PCH)
    return()
  endif()
  if(kind STREQUAL "widgets")
    set(headers ${TOVALIN_PCH_WIDGETS})
    set(links Qt6::Widgets)
  else()
    set(headers ${TOVALIN_PCH_CORE})
    set(links Qt6::Core)
  endif()
  set(anchor tovalin_pch_${kind})
  if(ARG_TEST)
    list(APPEND headers ${TOVALIN_PCH_TEST})
    if(kind STREQUAL "widgets")
      list(APPEND headers ${TOVALIN_PCH_TEST_WIDGETS})
    else()
      list(APPEND headers ${TOVALIN_PCH_TEST_CORE})
    endif()
    list(APPEND links GTest::gtest Qt6::Test)
    string(APPEND anchor _test)
  endif()
  get_target_property(strict ${target} TOVALIN_STRICT)
  if(strict)
    string(APPEND anchor _strict)
  endif()
  if(NOT TARGET ${anchor})
    set(source ${PROJECT_BINARY_DIR}/pch/${anchor}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers of ${anchor}.\n")
    add_library(${anchor} OBJECT ${source})
    tovalin_warnings(${anchor})
    if(strict)
      tovalin_strict(${anchor})
    endif()
    target_link_libraries(${anchor} PRIVATE ${links})
    target_precompile_headers(${anchor} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${anchor})
endfunction()
