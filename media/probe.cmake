# The media probe of the item about to play (libmediainfo, the stream captions).
target_sources(lyra_media PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MediaInfoFields.h ${CMAKE_CURRENT_LIST_DIR}/MediaInfoFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaInfoFile.h ${CMAKE_CURRENT_LIST_DIR}/MediaInfoFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MediaProbe.h ${CMAKE_CURRENT_LIST_DIR}/MediaProbe.cpp
)
target_link_libraries(lyra_media PUBLIC PkgConfig::MEDIAINFO)
