target_sources(lyra_playback PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MediaGraph.h ${CMAKE_CURRENT_LIST_DIR}/MediaGraph.cpp
)
