# DVD navigation: the navigator over the media graph, its texts and geometry,
# and the DVD menu items it fills.
target_sources(lyra_media PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DvdFormats.h ${CMAKE_CURRENT_LIST_DIR}/DvdFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DvdIfo.h ${CMAKE_CURRENT_LIST_DIR}/DvdIfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DvdNavigator.h ${CMAKE_CURRENT_LIST_DIR}/DvdNavigator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DvdMenus.h ${CMAKE_CURRENT_LIST_DIR}/DvdMenus.cpp
)
target_link_libraries(lyra_media PUBLIC PkgConfig::GST)
