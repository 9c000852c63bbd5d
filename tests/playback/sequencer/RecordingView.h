#pragma once

// A stand-in for the main window that records what the window would show and
// which subsystems the sequencer called.
#include "SequencerView.h"

#include <QMap>
#include <QStringList>

#include <utility>
#include <vector>

class RecordingView : public SequencerView {
public:
    QMap<int, QString> panels;
    // Every status word with the path panel 1 showed at that moment.
    std::vector<std::pair<QString, QString>> statusWords;
    QString title;
    Qt::Alignment titleAlignment;
    QStringList titles;
    QString channelMark;
    bool fullScreen = false;
    int volumeBar = 32750;
    int positionBar = 0;
    QList<int> appliedVolumes;
    QStringList probes;  // the path panel at each probe
    QStringList cueSheets;
    QStringList dvds;
    int beeps = 0;
    int stream1Clicks = 0;
    int dvdPopups = 0;
    int fastForwards = 0;
    int rewinds = 0;
    std::vector<DvdTimeCode> dvdJumps;

    // The word the status panel showed when the item's start was reported
    // (the first word beside its path, the missing-file notice aside).
    QString wordFor(const QString& path) const {
        for (const auto& [word, shownPath] : statusWords)
            if (shownPath == path && word != QStringLiteral("invalid  file")) return word;
        return {};
    }

    void setStatusText(int panel, const QString& text) override {
        panels[panel] = text;
        if (panel == 0) statusWords.emplace_back(text, panels.value(1));
    }
    void setTitleLabel(const QString& caption, Qt::Alignment alignment) override {
        title = caption;
        titleAlignment = alignment;
        titles << caption;
    }
    void setChannelMark(const QString& mark) override { channelMark = mark; }
    void showVideoPage() override {}
    void leaveFullScreen() override { fullScreen = false; }
    void hideExtraStreamItems() override {}
    void hideDvdTrackItems() override {}
    void setPositionBar(int position) override { positionBar = position; }
    int volumeBarPosition() const override { return volumeBar; }
    QWidget* messageBoxParent() override { return nullptr; }
    void beep() override { ++beeps; }
    void ShowFolderPictures(const QString&, bool) override {}
    void ProbePlayingItem() override { probes << panels.value(1); }
    void ShowCueSheet(const QString& path) override { cueSheets << path; }
    void PlayDVD(const QString& path) override { dvds << path; }
    void MenuStream1Click() override { ++stream1Clicks; }
    void PopupMenu_DVDPopup() override { ++dvdPopups; }
    void ApplyVolume(int level) override { appliedVolumes << level; }
    void Menu_Fast_ForwardClick() override { ++fastForwards; }
    void Menu_RewindClick() override { ++rewinds; }
    void dvdPlayAtTime(const DvdTimeCode& time) override { dvdJumps.push_back(time); }
};
