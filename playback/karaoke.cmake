# The karaoke renderers: CD+G graphics and timed lyrics (LRC, and the lyric
# events of KAR songs), drawn beside the song's audio by the media graph.
set(LYRA_KARAOKE_PARSER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/CdgDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/LrcLyrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/KarLyrics.cpp
  CACHE INTERNAL "Karaoke file parsers (also built into their fuzz targets)")
target_sources(lyra_playback PRIVATE
  ${LYRA_KARAOKE_PARSER_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/CdgDecoder.h
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/CdgScreen.h
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/LyricLines.h
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/LyricScreen.h ${CMAKE_CURRENT_LIST_DIR}/karaoke/LyricScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeScreen.h
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeVisualizer.h ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeVisualizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeItem.h ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeFont.h ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeDisplaySettings.h ${CMAKE_CURRENT_LIST_DIR}/karaoke/KaraokeDisplaySettings.cpp
)
target_include_directories(lyra_playback PUBLIC ${CMAKE_CURRENT_LIST_DIR}/karaoke)
target_link_libraries(lyra_playback PUBLIC lyra_texts)
