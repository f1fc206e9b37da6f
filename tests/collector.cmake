# The collector getLicData and its core parts.
seatwatch_add_test(tst_licreportparser SOURCES tst_licreportparser.cpp LIBS seatwatch_core)
seatwatch_add_test(tst_liclinewriter SOURCES tst_liclinewriter.cpp LIBS seatwatch_core)
seatwatch_add_test(tst_collectorsettings SOURCES tst_collectorsettings.cpp LIBS seatwatch_core)
seatwatch_add_test(tst_monthfile SOURCES tst_monthfile.cpp LIBS seatwatch_core)
seatwatch_add_test(tst_usagesimulator SOURCES tst_usagesimulator.cpp LIBS seatwatch_core)
seatwatch_add_test(tst_collector SOURCES tst_collector.cpp LIBS seatwatch_core)

# End to end: a copy of the built program with a fake licence command (a shell script).
if(TARGET getLicData AND UNIX)
  seatwatch_add_test(tst_collectorprocess SOURCES tst_collectorprocess.cpp LIBS seatwatch_core)
  target_compile_definitions(tst_collectorprocess PRIVATE GETLICDATA_PATH="$<TARGET_FILE:getLicData>")
  add_dependencies(tst_collectorprocess getLicData)
  seatwatch_add_test(tst_collectorfaults SOURCES tst_collectorfaults.cpp LIBS seatwatch_core)
  target_compile_definitions(tst_collectorfaults PRIVATE GETLICDATA_PATH="$<TARGET_FILE:getLicData>")
  add_dependencies(tst_collectorfaults getLicData)
endif()
