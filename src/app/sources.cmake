target_sources(seatwatch_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Artwork.h ${CMAKE_CURRENT_LIST_DIR}/Artwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainContext.h
  ${CMAKE_CURRENT_LIST_DIR}/MainLayout.h ${CMAKE_CURRENT_LIST_DIR}/MainLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmMain.h ${CMAKE_CURRENT_LIST_DIR}/frmMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtFileChooser.h ${CMAKE_CURRENT_LIST_DIR}/QtFileChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainModule.h ${CMAKE_CURRENT_LIST_DIR}/mainModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaintProbe.h ${CMAKE_CURRENT_LIST_DIR}/PaintProbe.cpp
)
