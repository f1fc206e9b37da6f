# The usage chart widget and what draws the sample table into it.
target_sources(seatwatch_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartGrid.h ${CMAKE_CURRENT_LIST_DIR}/ChartGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValueAxis.h ${CMAKE_CURRENT_LIST_DIR}/ValueAxis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartLayout.h ${CMAKE_CURRENT_LIST_DIR}/ChartLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartPainter.h ${CMAKE_CURRENT_LIST_DIR}/ChartPainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LicChart.h ${CMAKE_CURRENT_LIST_DIR}/LicChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsageChartDrawer.h ${CMAKE_CURRENT_LIST_DIR}/UsageChartDrawer.cpp
)
