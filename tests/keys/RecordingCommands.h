/*
 * A PlayerCommands double that records each command call, by handler name, in calls, so a test can
 * compare the whole sequence with a list. The volume and the channel mark live in plain fields a
 * test sets before a key and reads after; only a volume set is recorded, as "volume" with the new
 * value, such as "volume 4000".
 */
#pragma once

#include "PlayerCommands.h"

#include <QString>
#include <QStringList>

// Records every command the key dispatch runs, by handler name.
class RecordingCommands : public PlayerCommands {
public:
    QStringList calls;
    // Starts at 32768, so one step of 1000 up gives 33768.
    int volume = 32768;
    QString mark = QStringLiteral("S");

    void VideoBoxDblClick() override { calls << QStringLiteral("VideoBoxDblClick"); }
    void MMStopClick() override { calls << QStringLiteral("MMStopClick"); }
    void Btn_PlayClick() override { calls << QStringLiteral("Btn_PlayClick"); }
    void Btn_LowplayClick() override { calls << QStringLiteral("Btn_LowplayClick"); }
    void Btn_FastplayClick() override { calls << QStringLiteral("Btn_FastplayClick"); }
    void MenuStream1Click() override { calls << QStringLiteral("MenuStream1Click"); }
    void MenuStream2Click() override { calls << QStringLiteral("MenuStream2Click"); }
    void MenuStream3Click() override { calls << QStringLiteral("MenuStream3Click"); }
    void Menu_listClick() override { calls << QStringLiteral("Menu_listClick"); }
    void MMenu_HelpClick() override { calls << QStringLiteral("MMenu_HelpClick"); }
    void CloseMainWindow() override { calls << QStringLiteral("CloseMainWindow"); }
    int TrackBarVolumePosition() const override { return volume; }
    void SetTrackBarVolumePosition(int position) override {
        volume = position;
        calls << QStringLiteral("volume %1").arg(position);
    }
    QString ChannelMark() const override { return mark; }
    // Stores the mark without recording a call, so tests check mark itself.
    void SetChannelMark(const QString& m) override { mark = m; }
};
