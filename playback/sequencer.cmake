# The play queue, the sequencer and position, volume and speed.
target_sources(lyra_playback PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlayQueue.h ${CMAKE_CURRENT_LIST_DIR}/PlayQueue.cpp
)
