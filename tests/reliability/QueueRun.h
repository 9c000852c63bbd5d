#pragma once

// A play queue driven by the real sequencer on the real media graph, with the
// main window stood in for by the recording view of the sequencer tests.
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "PlayQueue.h"
#include "PlayerState.h"
#include "RecordingView.h"
#include "Sequencer.h"

#include <QTest>

#include <memory>
#include <vector>

struct QueueRun {
    PlayerState state;
    RecordingView view;
    PlayQueue queue{state};
    std::unique_ptr<MediaGraph> graph;
    std::unique_ptr<Sequencer> sequencer;
    std::vector<MessageBoxes::Shown> boxes;

    // The sinks are chosen before the graph exists.
    explicit QueueRun(const QString& audioSink) {
        qputenv("LYRABOX_AUDIO_SINK", audioSink.toUtf8());
        qputenv("LYRABOX_VIDEO_SINK", "fakesink");
        graph = std::make_unique<MediaGraph>();
        sequencer = std::make_unique<Sequencer>(state, queue, *graph, view);
        state.Stopped = true;  // as after the main window is shown
        MessageBoxes::setResponder([this](const MessageBoxes::Shown& box) {
            boxes.push_back(box);
            return QMessageBox::Ok;
        });
    }
    ~QueueRun() {
        MessageBoxes::setResponder({});
        sequencer.reset();
        graph.reset();
    }

    void enqueue(const QStringList& paths) {
        for (const QString& path : paths) queue.ADDtoList(path, true);
    }
    void playFromRowOne() { sequencer->playRequest(Sequencer::PlayRequestKind::List, 1); }
    bool ended() const { return state.Stopped && view.panels.value(0) == QStringLiteral("已停止"); }
    // Runs the event loop until the queue has ended (false on timeout).
    bool waitForEnd(int timeoutMs) {
        return QTest::qWaitFor([this] { return ended(); }, timeoutMs);
    }
};
