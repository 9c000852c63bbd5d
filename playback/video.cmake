# The video window and its screen modes.
target_sources(lyra_playback PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VideoWindow.h ${CMAKE_CURRENT_LIST_DIR}/VideoWindow.cpp
)
