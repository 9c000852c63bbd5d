#pragma once

#include <QString>

// What the key dispatch drives. The main window implements it with its own
// handlers (named alike); tests implement it with a recorder.
class PlayerCommands {
public:
    virtual ~PlayerCommands() = default;

    virtual void VideoBoxDblClick() = 0;   // full screen on or off
    virtual void MMStopClick() = 0;        // stop
    virtual void Btn_PlayClick() = 0;      // play or pause
    virtual void Btn_LowplayClick() = 0;   // slow play
    virtual void Btn_FastplayClick() = 0;  // fast play
    // Audio-stream items 1, 2, 3, called as if the pop-up items MenuStream1..3 were clicked.
    virtual void MenuStream1Click() = 0;
    virtual void MenuStream2Click() = 0;
    virtual void MenuStream3Click() = 0;
    virtual void Menu_listClick() = 0;     // play list shown or hidden
    virtual void MMenu_HelpClick() = 0;    // help page
    virtual void CloseMainWindow() = 0;    // closes the main window (it may refuse)

    // Position of the volume bar TrackBar_Volume (0..65535); setting it applies the volume.
    virtual int TrackBarVolumePosition() const = 0;
    virtual void SetTrackBarVolumePosition(int position) = 0;

    // The karaoke channel in use, "S", "L" or "R" (the hint of the title label Lab_Name2).
    virtual QString ChannelMark() const = 0;
    virtual void SetChannelMark(const QString& mark) = 0;
};
