/*
 * Handles the six audio stream items that appear in both the pop-up menu and the main menu. A
 * click switches audio in one of three ways chosen from PlayerState: a DVD stream through
 * setDvdStream_, a pipeline stream through its audio properties when StreamSelectMode is on, or a
 * channel mode through setChannel_ otherwise. The clicked item is then checked in both menus.
 */
#include "AudioStreams.h"

#include <gst/gst.h>

#include <QAction>
#include <QCoreApplication>

#include "MediaGraph.h"
#include "PlayerState.h"

namespace {
// Channel modes handed to setChannel_.
constexpr int kStereo = 0, kLeft = 1, kRight = 2;
}

AudioStreams::AudioStreams(PlayerState& state, MediaGraph& graph, Items popup, Items menuBar, QObject* parent)
    : QObject(parent), state_(state), graph_(graph), popup_(popup), menuBar_(menuBar) {
    for (int i = 0; i < 6; ++i) {
        // The items at the same position in both menus share one handler; positions 3 to 5 all go
        // to MenuStream4Click, which reads the stream from the item's data.
        for (QAction* item : {popup_[i], menuBar_[i]}) {
            connect(item, &QAction::triggered, this, [this, i, item] {
                switch (i) {
                    case 0: MenuStream1Click(item); break;
                    case 1: MenuStream2Click(item); break;
                    case 2: MenuStream3Click(item); break;
                    default: MenuStream4Click(item); break;
                }
            });
        }
    }
}

void AudioStreams::MenuStream1Click(QAction* sender) { fixedItem(1, sender); }
void AudioStreams::MenuStream2Click(QAction* sender) { fixedItem(2, sender); }
void AudioStreams::MenuStream3Click(QAction* sender) { fixedItem(3, sender); }

void AudioStreams::fixedItem(int k, QAction* sender) {
    // Pending events are handled before the switch begins.
    QCoreApplication::processEvents();
    if (state_.DvdMode) {
        DVDChlSet(uint16_t(k - 1));
    } else if (graph_.active()) {
        if (state_.StreamSelectMode) {
            const int n = splitterStreamCount();
            // n is the stream count plus one, so n > k means stream k exists: with three streams n
            // is 4 and items 1 to 3 qualify.
            if (n > k) {
                // The last stream first, then stream k: on every choice.
                enableSplitterStream(n - 1);
                QCoreApplication::processEvents();
                enableSplitterStream(k);
                // An item from 4 to 6 is shown once the file has at least that many streams: with
                // four streams only item 4 appears.
                for (int number = 4; number <= 6; ++number) {
                    if (n > number) {
                        popup_[number - 1]->setVisible(true);
                        menuBar_[number - 1]->setVisible(true);
                    }
                }
            }
        } else if (setChannel_) {
            // Item 2 plays the left channel on both speakers, item 3 the right one.
            setChannel_(k == 1 ? kStereo : k == 2 ? kRight : kLeft);
        }
    }
    // Runs even when nothing was switched, so the clicked item is checked regardless.
    MenuCheckedGN(sender);
}

void AudioStreams::MenuStream4Click(QAction* sender) {
    // The item's data is taken as its 1-based stream number.
    if (state_.StreamSelectMode && sender) enableSplitterStream(sender->data().toInt());
    MenuCheckedGN(sender);
}

void AudioStreams::MenuCheckedGN(QAction* sender) {
    for (int i = 0; i < 6; ++i) {
        popup_[i]->setChecked(false);
        menuBar_[i]->setChecked(false);
    }
    const int tag = sender ? sender->data().toInt() : 0;
    // Data outside 1 to 6 leaves every item unchecked.
    if (tag >= 1 && tag <= 6) {
        popup_[tag - 1]->setChecked(true);
        menuBar_[tag - 1]->setChecked(true);
    }
}

void AudioStreams::DVDChlSet(uint16_t channel) {
    // Nothing happens without an active graph or a DVD callback.
    if (graph_.active() && setDvdStream_) setDvdStream_(uint32_t(channel));
}

int AudioStreams::splitterStreamCount() const {
    GstElement* pipeline = graph_.pipeline();
    if (!pipeline) return 0;
    gint audio = 0;
    g_object_get(pipeline, "n-audio", &audio, nullptr);
    // Reports the count plus one so 1-based stream numbers compare directly against it; no audio
    // gives 0.
    return audio > 0 ? audio + 1 : 0;
}

void AudioStreams::enableSplitterStream(int index) {
    GstElement* pipeline = graph_.pipeline();
    if (!pipeline || index < 1) return;
    gint audio = 0;
    g_object_get(pipeline, "n-audio", &audio, nullptr);
    if (index > audio) return;
    // Maps the 1-based index to the 0-based "current-audio" value: index 2 selects stream 1.
    g_object_set(pipeline, "current-audio", index - 1, nullptr);
}
