# The sheet reader: the parser over bytes (no widgets, also built into the
# fuzz target) and the sheet page of the play area.
set(LYRA_CUESHEET_PARSER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SheetText.h ${CMAKE_CURRENT_LIST_DIR}/SheetText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CueSheet.h ${CMAKE_CURRENT_LIST_DIR}/CueSheet.cpp
  CACHE INTERNAL "Sources of the CUE sheet parser")
target_sources(lyra_media PRIVATE
  ${LYRA_CUESHEET_PARSER_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/CueSheetPage.h ${CMAKE_CURRENT_LIST_DIR}/CueSheetPage.cpp
)
