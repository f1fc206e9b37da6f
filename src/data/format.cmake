# The collector's core: the sample line writer, the licence report parser, the settings
# file, the simulator, the day and month file store and the run itself. Widget-free.
target_sources(seatwatch_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LicLineWriter.h ${CMAKE_CURRENT_LIST_DIR}/LicLineWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LicReportParser.h ${CMAKE_CURRENT_LIST_DIR}/LicReportParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CollectorSettings.h ${CMAKE_CURRENT_LIST_DIR}/CollectorSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonthFile.h ${CMAKE_CURRENT_LIST_DIR}/MonthFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SampleStore.h ${CMAKE_CURRENT_LIST_DIR}/SampleStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsageSimulator.h ${CMAKE_CURRENT_LIST_DIR}/UsageSimulator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LicCommand.h ${CMAKE_CURRENT_LIST_DIR}/LicCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Collector.h ${CMAKE_CURRENT_LIST_DIR}/Collector.cpp
)
