#pragma once

#include "PositionMath.h"

#include <Qt>
#include <QString>

class QWidget;

// What the sequencer and the position, volume and speed controls need of the
// main window: its controls and the subsystems that the window wires in.
// TForm_Main implements it.
class SequencerView {
public:
    virtual ~SequencerView() = default;

    // Status bar panels: 0 the status word, 1 the item's path, 3 the time.
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The title label Lab_Name2: caption and alignment.
    virtual void setTitleLabel(const QString& caption, Qt::Alignment alignment) = 0;
    // The karaoke channel mark ("S", "L", "R"), kept in the title label's hint.
    virtual void setChannelMark(const QString& mark) = 0;
    // NotebookPlay shows page 0, the video page.
    virtual void showVideoPage() = 0;
    // Leaves full screen when the video window is full screen; nothing otherwise.
    virtual void leaveFullScreen() = 0;
    // Hides "Stream 04" to "Stream 06" of both stream menus.
    virtual void hideExtraStreamItems() = 0;
    // Hides the DVD audio-track items 1 to 8 and subtitle items 1 to 20.
    virtual void hideDvdTrackItems() = 0;
    // TrackBar_Main's position (0..10000).
    virtual void setPositionBar(int position) = 0;
    // TrackBar_Volume's position (0..65535).
    virtual int volumeBarPosition() const = 0;
    // Parent of the modal message boxes.
    virtual QWidget* messageBoxParent() = 0;
    // The default beep (QApplication::beep) of an item that failed to start.
    virtual void beep() = 0;

    // Calls into the other subsystems.
    virtual void ShowFolderPictures(const QString& folder, bool start) = 0;
    virtual void ProbePlayingItem() = 0;
    virtual void ShowCueSheet(const QString& path) = 0;
    virtual void PlayDVD(const QString& path) = 0;
    virtual void MenuStream1Click() = 0;
    virtual void PopupMenu_DVDPopup() = 0;
    virtual void ApplyVolume(int level) = 0;
    // DVD scanning forwards and backwards at 8.0, and the jump to a title time.
    virtual void Menu_Fast_ForwardClick() = 0;
    virtual void Menu_RewindClick() = 0;
    virtual void dvdPlayAtTime(const DvdTimeCode& time) = 0;
};
