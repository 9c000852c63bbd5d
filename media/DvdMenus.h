#pragma once

#include <QList>

#include <array>

class QAction;
class DvdNavigator;
struct DvdStreamInfo;

// The DVD audio-language and subtitle-language items of one menu: the pop-up
// menu's items are the master copy, the menu bar's a mirror.
struct DvdTrackItems {
    std::array<QAction*, 8> audio{};        // tags 0..7
    std::array<QAction*, 20> subtitles{};   // tags 0..19
    QAction* subtitleOff = nullptr;         // "Subtitle Off"
};

namespace DvdMenus {

// Hides the audio and subtitle items (before a DVD starts).
void hideTrackItems(const DvdTrackItems& items);

// The chapter-start rebuild of the pop-up items: captions and visibility of
// the streams the disc has, the current audio and subtitle stream checked.
// When the disc's subpictures are off, turns them off again through the
// navigator and checks "Subtitle Off" (as choosing that item does).
void rebuildOnChapterStart(DvdNavigator& navigator, const DvdTrackItems& popup);

// Choosing audio item `tag`: the stream is selected and heard at once, and
// only that item is checked, in both menus. Nothing happens without a disc.
void chooseAudio(DvdNavigator& navigator, int tag, const DvdTrackItems& popup, const DvdTrackItems& menuBar);

// Choosing subtitle item `tag`: the subpicture stream is selected and shown;
// only that item is checked, "Subtitle Off" cleared, in both menus. Nothing
// happens without a disc.
void chooseSubtitle(DvdNavigator& navigator, int tag, const DvdTrackItems& popup, const DvdTrackItems& menuBar);

// "Subtitle Off": subpictures off (when a disc plays), and in any case the
// pop-up subtitle items cleared and the pop-up "Subtitle Off" checked.
void chooseSubtitleOff(DvdNavigator& navigator, const DvdTrackItems& popup);

// Play1BeforeDropDown: each menu-bar item takes visibility, caption and check
// mark of its pop-up item; "Subtitle Off" its check mark.
void mirrorToMenuBar(const DvdTrackItems& popup, const DvdTrackItems& menuBar);

// PopupMenu_DVDPopup: the DVD entries are enabled exactly while a DVD plays.
void enableEntries(const QList<QAction*>& entries, bool dvdMode);

}  // namespace DvdMenus
