#pragma once

#include "ScreenSaver.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class GraphFilter;
class MediaGraph;
class PlayQueue;
class SequencerView;
struct PlayerState;

// Plays the play queue row after row on the media graph. Driven by its two
// timers (the tick Timer1 and the watchdog Timer_error) and by the graph's
// completion and stream-error events; it talks to the main window only
// through SequencerView.
class Sequencer : public QObject {
    Q_OBJECT
public:
    // The ways a command starts the queue at a row.
    enum class PlayRequestKind {
        Open,  // files just opened: the graph is released first
        List,  // a row of the play list: a short pause first
        Tree,  // a song from the library tree: a short pause first
    };

    static constexpr int TickIntervalMs = 50;
    static constexpr int WatchdogFirstIntervalMs = 4000;
    static constexpr int WatchdogIntervalMs = 2000;
    static constexpr int TeardownWaitMs = 800;
    static constexpr int RequestWaitMs = 250;
    // Titles up to this many UTF-16 code units are centred, longer ones left-justified.
    static constexpr int CentredTitleMax = 40;

    // Connects itself to the graph's two events and to the queue's play-from-row request.
    Sequencer(PlayerState& state, PlayQueue& queue, MediaGraph& graph, SequencerView& view,
              QObject* parent = nullptr);

    // The decoder slots Ftest, Filter2, Filter3 and the channel balancer
    // Bal_KTV1; any may be null (an absent component is left out).
    void setFilterSlots(GraphFilter* ftest, GraphFilter* filter2, GraphFilter* filter3);
    void setBalancer(GraphFilter* balancer);

    // The tick: tears down the previous item and starts row QueueCursor, or
    // ends the queue.
    void Timer1Timer();
    // The current item has ended: the next one follows 50 ms later.
    void Playend();
    void MsPlayer1GraphComplete();
    void MsPlayer1GraphStreamErrorStopped();
    // The watchdog: moves on after a stream error or when the graph is gone.
    void Timer_errorTimer();

    // Play/pause, back to normal speed, restart of an ended queue.
    void Btn_PlayClick();
    // Stops the graph without moving on.
    void MMStopClick();

    // Starts the queue at `row` (at least 1); the first tick follows 50 ms later.
    void playRequest(PlayRequestKind kind, int row);
    // "打开文件": queues the chosen files (the dialog's result, in its order)
    // and plays the first of them. An empty list (cancelled) changes nothing.
    void Menu_OpenfileClick(const QStringList& chosenFiles);

    QTimer& Timer1() { return timer1_; }
    QTimer& Timer_error() { return timerError_; }
    // Switched on again by the main window when it closes.
    ScreenSaver& screenSaver() { return screenSaver_; }

private:
    // Timer slots: an error escaping a tick is shown in the general error box.
    void guarded(void (Sequencer::*handler)());
    void detachIfAttached(GraphFilter* filter);
    bool startItem(const QString& path);
    void setItemKind(const QString& path);
    static void shrinkWorkingSet();

    PlayerState& state_;
    PlayQueue& queue_;
    MediaGraph& graph_;
    SequencerView& view_;
    GraphFilter* ftest_ = nullptr;
    GraphFilter* filter2_ = nullptr;
    GraphFilter* filter3_ = nullptr;
    GraphFilter* balancer_ = nullptr;
    QTimer timer1_;
    QTimer timerError_;
    ScreenSaver screenSaver_;
};
