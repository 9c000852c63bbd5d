target_sources(lyra_playback PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MediaGraph.h ${CMAKE_CURRENT_LIST_DIR}/MediaGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphErrorCodes.h
  ${CMAKE_CURRENT_LIST_DIR}/FilterSlot.h ${CMAKE_CURRENT_LIST_DIR}/FilterSlot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemVolume.h ${CMAKE_CURRENT_LIST_DIR}/SystemVolume.cpp
)
