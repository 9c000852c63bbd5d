# The media properties window (uses the probe's libmediainfo reader).
target_sources(lyra_media PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MediaProperties.h ${CMAKE_CURRENT_LIST_DIR}/MediaProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnitMediaInfo.h ${CMAKE_CURRENT_LIST_DIR}/UnitMediaInfo.cpp
)
