# The play queue, the sequencer and position, volume and speed.
target_sources(lyra_playback PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PlayQueue.h ${CMAKE_CURRENT_LIST_DIR}/PlayQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SequencerView.h
  ${CMAKE_CURRENT_LIST_DIR}/Sequencer.h ${CMAKE_CURRENT_LIST_DIR}/Sequencer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenSaver.h ${CMAKE_CURRENT_LIST_DIR}/ScreenSaver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PositionMath.h ${CMAKE_CURRENT_LIST_DIR}/PositionMath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PositionControl.h ${CMAKE_CURRENT_LIST_DIR}/PositionControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VolumeControl.h ${CMAKE_CURRENT_LIST_DIR}/VolumeControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeedControl.h ${CMAKE_CURRENT_LIST_DIR}/SpeedControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenFilesDialog.h ${CMAKE_CURRENT_LIST_DIR}/OpenFilesDialog.cpp
)
target_link_libraries(lyra_playback PUBLIC Qt6::DBus)
