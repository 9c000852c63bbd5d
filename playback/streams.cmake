# The audio-stream and karaoke-channel items.
target_sources(lyra_playback PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioStreams.h ${CMAKE_CURRENT_LIST_DIR}/AudioStreams.cpp
)
