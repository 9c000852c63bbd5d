/*
 * Keeps the DVD audio and subtitle menu items in step with the disc: the pop-up menu's items are
 * updated first, and the menu bar's items copy them. A chapter start rebuilds the pop-up items
 * from the navigator's stream info; choosing an item selects the stream through the navigator,
 * then sets the checks in the pop-up and copies them to the menu bar. mirrorToMenuBar copies
 * visibility, caption and check mark before the menu bar drops down. Every helper skips null
 * actions, so either menu may leave slots empty.
 */
#include "DvdMenus.h"

#include "DvdNavigator.h"

#include <QAction>

namespace DvdMenus {

namespace {

template <size_t N>
void uncheck(const std::array<QAction*, N>& actions) {
    for (QAction* action : actions)
        if (action) action->setChecked(false);
}

template <size_t N>
void check(const std::array<QAction*, N>& actions, int tag) {
    // A tag outside the array, such as −1 for no current stream, checks nothing.
    if (tag >= 0 && size_t(tag) < N && actions[size_t(tag)]) actions[size_t(tag)]->setChecked(true);
}

template <size_t N>
void copyChecks(const std::array<QAction*, N>& from, const std::array<QAction*, N>& to) {
    // Copies only the check marks, index by index; slots empty in either menu are skipped.
    for (size_t i = 0; i < N; ++i)
        if (from[i] && to[i]) to[i]->setChecked(from[i]->isChecked());
}

template <size_t N>
void fill(const std::array<QAction*, N>& actions, const std::array<QString, N>& captions) {
    for (size_t i = 0; i < N; ++i) {
        // Items with an empty caption are left as they are rather than hidden, so a rebuild hides
        // all items first.
        if (!actions[i] || captions[i].isEmpty()) continue;
        actions[i]->setText(captions[i]);
        actions[i]->setVisible(true);
    }
}

void setCheckedSafe(QAction* action, bool checked) {
    if (action) action->setChecked(checked);
}

}  // namespace

void hideTrackItems(const DvdTrackItems& items) {
    for (QAction* action : items.audio)
        if (action) action->setVisible(false);
    for (QAction* action : items.subtitles)
        if (action) action->setVisible(false);
}

void rebuildOnChapterStart(DvdNavigator& navigator, const DvdTrackItems& popup) {
    // Hiding first means streams the disc lacks stay hidden, since fill only shows items with
    // captions.
    hideTrackItems(popup);
    if (!navigator.hasDisc()) return;
    const DvdStreamInfo& streams = navigator.streams();
    fill(popup.audio, streams.audioCaptions);
    fill(popup.subtitles, streams.subtitleCaptions);
    uncheck(popup.audio);
    check(popup.audio, streams.currentAudio);
    uncheck(popup.subtitles);
    // "Subtitle Off" is cleared before the current subpicture is checked; when subpictures are off
    // it is checked again below through chooseSubtitleOff.
    setCheckedSafe(popup.subtitleOff, false);
    check(popup.subtitles, streams.currentSubpicture);
    if (streams.subpicturesOff) chooseSubtitleOff(navigator, popup);
}

void chooseAudio(DvdNavigator& navigator, int tag, const DvdTrackItems& popup, const DvdTrackItems& menuBar) {
    if (!navigator.hasDisc()) return;
    // The stream is selected before the checks change, and the menu-bar checks are copied from the
    // pop-up rather than set on their own.
    navigator.selectAudioStream(tag);
    uncheck(popup.audio);
    uncheck(menuBar.audio);
    check(popup.audio, tag);
    copyChecks(popup.audio, menuBar.audio);
}

void chooseSubtitle(DvdNavigator& navigator, int tag, const DvdTrackItems& popup, const DvdTrackItems& menuBar) {
    if (!navigator.hasDisc()) return;
    navigator.selectSubpictureStream(tag);
    // Both menus lose their "Subtitle Off" check here; the pop-up then gets the new tag checked
    // and the menu bar copies it.
    for (const DvdTrackItems* items : {&popup, &menuBar}) {
        uncheck(items->subtitles);
        setCheckedSafe(items->subtitleOff, false);
    }
    check(popup.subtitles, tag);
    copyChecks(popup.subtitles, menuBar.subtitles);
}

void chooseSubtitleOff(DvdNavigator& navigator, const DvdTrackItems& popup) {
    // No hasDisc test is made here; the check marks change in any case, in the pop-up only.
    navigator.setSubpicturesOff();
    uncheck(popup.subtitles);
    setCheckedSafe(popup.subtitleOff, true);
}

void mirrorToMenuBar(const DvdTrackItems& popup, const DvdTrackItems& menuBar) {
    auto mirror = [](QAction* from, QAction* to) {
        if (!from || !to) return;
        to->setVisible(from->isVisible());
        to->setText(from->text());
        to->setChecked(from->isChecked());
    };
    // Both menus share the DvdTrackItems array sizes, so index i is always valid in the menu bar
    // too.
    for (size_t i = 0; i < popup.audio.size(); ++i) mirror(popup.audio[i], menuBar.audio[i]);
    for (size_t i = 0; i < popup.subtitles.size(); ++i) mirror(popup.subtitles[i], menuBar.subtitles[i]);
    if (popup.subtitleOff && menuBar.subtitleOff) menuBar.subtitleOff->setChecked(popup.subtitleOff->isChecked());
}

void enableEntries(const QList<QAction*>& entries, bool dvdMode) {
    // Null entries are skipped; every other entry is enabled when dvdMode is true and disabled
    // otherwise.
    for (QAction* action : entries)
        if (action) action->setEnabled(dvdMode);
}

}  // namespace DvdMenus
