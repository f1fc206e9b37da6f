# The About box and the help window, with their drawn artwork.
target_sources(seatwatch_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmAbout.h ${CMAKE_CURRENT_LIST_DIR}/frmAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmGettingHelp.h ${CMAKE_CURRENT_LIST_DIR}/frmGettingHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutWindows.h ${CMAKE_CURRENT_LIST_DIR}/AboutWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecondaryWindow.h ${CMAKE_CURRENT_LIST_DIR}/SecondaryWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutArt.h ${CMAKE_CURRENT_LIST_DIR}/AboutArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormLook.h ${CMAKE_CURRENT_LIST_DIR}/FormLook.cpp
)
