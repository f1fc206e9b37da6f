# Qt's headers take a large share of every file's compile time. Each target reuses one of two
# precompiled sets instead of parsing them again: the core rooms' (Qt Core and Sql) and the
# widget rooms' (Gui and Widgets as well). A set serves only targets built with its flags;
# every target here links Qt and so gets -fPIC, and the sanitizer flags are global.
# QtTest stays out: its headers look at the test's folder (QT_TESTCASE_BUILDDIR), which differs
# from folder to folder and would make a shared set invalid. -Winvalid-pch names a set that a
# target cannot use.
option(SEATWATCH_PCH "Precompile Qt's headers" ON)

# A test's own file is compiled without optimisation: it only drives the libraries, which are
# built as the build type says, and optimising its tables and checks took half of each test's
# compile. Its sets are made the same way (GCC refuses a set made at another -O level).
set(SEATWATCH_TEST_COMPILE_OPTIONS -O0)

set(SEATWATCH_PCH_CORE_HEADERS
  <algorithm> <functional> <memory> <vector> <optional>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
  <QHash> <QList> <QMap> <QObject> <QProcess> <QRegularExpression> <QSet> <QString> <QStringList>
  <QTemporaryDir> <QTextStream> <QTime> <QTimer> <QVariant> <QVector>
  <QSqlDatabase> <QSqlError> <QSqlQuery>)
set(SEATWATCH_PCH_GUI_HEADERS
  <QColor> <QFont> <QFontMetrics> <QImage> <QPainter> <QPixmap>
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QLabel> <QMainWindow> <QMenuBar> <QPlainTextEdit>
  <QPushButton> <QTableWidget> <QVBoxLayout> <QWidget>)

if(SEATWATCH_PCH)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  set(pch_source ${CMAKE_CURRENT_BINARY_DIR}/seatwatch_pch.cpp)
  file(WRITE ${pch_source} "// The precompiled headers' own compile.\n")
  # Only Qt Core's definitions: GCC takes a set only where every macro defined when it was made
  # is defined again, and a core room defines no QT_SQL_LIB, a renderer test no QT_WIDGETS_LIB.
  # The other modules' headers come by their folders alone.
  foreach(kind core gui core_test gui_test)
    add_library(seatwatch_pch_${kind} STATIC ${pch_source})
    target_link_libraries(seatwatch_pch_${kind} PRIVATE Qt6::Core)
  endforeach()
  foreach(kind core core_test)
    target_include_directories(seatwatch_pch_${kind} PRIVATE $<TARGET_PROPERTY:Qt6::Sql,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(seatwatch_pch_${kind} PRIVATE ${SEATWATCH_PCH_CORE_HEADERS})
  endforeach()
  foreach(kind gui gui_test)
    foreach(module Sql Gui Widgets)
      target_include_directories(seatwatch_pch_${kind} PRIVATE $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_precompile_headers(seatwatch_pch_${kind} PRIVATE ${SEATWATCH_PCH_CORE_HEADERS} ${SEATWATCH_PCH_GUI_HEADERS})
  endforeach()
  target_compile_options(seatwatch_pch_core_test PRIVATE ${SEATWATCH_TEST_COMPILE_OPTIONS})
  target_compile_options(seatwatch_pch_gui_test PRIVATE ${SEATWATCH_TEST_COMPILE_OPTIONS})
endif()

# seatwatch_use_pch(<target> core|gui|core_test|gui_test)
function(seatwatch_use_pch target kind)
  if(SEATWATCH_PCH)
    # The property rather than target_precompile_headers(REUSE_FROM): a later call may change
    # the set (a test that links the widgets after its helper made it).
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM seatwatch_pch_${kind})
    add_dependencies(${target} seatwatch_pch_${kind})
  endif()
endfunction()
