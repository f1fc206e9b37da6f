# Database access: connection, statement and the usage-table insert.
target_sources(seatwatch_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DriverChoice.h ${CMAKE_CURRENT_LIST_DIR}/DriverChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DbConnection.h ${CMAKE_CURRENT_LIST_DIR}/DbConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DbRecordset.h ${CMAKE_CURRENT_LIST_DIR}/DbRecordset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zenDatabase.h ${CMAKE_CURRENT_LIST_DIR}/zenDatabase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsageTable.h ${CMAKE_CURRENT_LIST_DIR}/UsageTable.cpp
)
