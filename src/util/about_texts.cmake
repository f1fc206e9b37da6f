# The About box's and help window's texts belong to the core so they are tested without a screen.
target_sources(seatwatch_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/AboutTexts.cpp
)
