/*
 * Moves playback through the play queue's hidden grid with two timers. The one-shot timer1_ tears
 * down the current graph, starts the row at QueueCursor and advances the cursor. The watchdog
 * timerError_ restarts timer1_ when the graph has gone inactive or reported a stream error.
 * Playend, called on graph completion and from the position control, either stops or fires timer1_
 * for the next item. PlayerState carries the shared flags: QueueCursor, QueueEnd, Stopped,
 * StreamFailed and the per-item modes set from each file's extension.
 */
#include "Sequencer.h"

#include "FileNames.h"
#include "MediaGraph.h"
#include "MessageBoxes.h"
#include "PlayQueue.h"
#include "PlayerState.h"
#include "SequencerView.h"

#include <QCoreApplication>
#include <QThread>

#include <malloc.h>

namespace {
const QString Playing = QStringLiteral("正在播放");
const QString Paused = QStringLiteral("暂停");
const QString StoppedWord = QStringLiteral("已停止");
const QString Ready = QStringLiteral("准备");
const QString BrokenFile = QStringLiteral("残废文件");
const QString InvalidFile = QStringLiteral("invalid  file");
const QString MissingFileCaption = QStringLiteral("错误 - 源文件不存在！");

constexpr int StatusWordPanel = 0;
constexpr int PathPanel = 1;

// Extension of the path's file name from its last dot, upper-cased.
QString extensionOf(const QString& path) {
    // For example, "/m/song.flac" gives ".FLAC". A dot in a folder name is ignored because only
    // the part after the last slash is searched, and a name without a dot gives empty.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool isPlainAudio(const QString& extension) {
    static const QStringList audio = {QStringLiteral(".APE"), QStringLiteral(".FLAC"), QStringLiteral(".WAV"),
                                      QStringLiteral(".AAC"), QStringLiteral(".MP3")};
    return audio.contains(extension);
}
}  // namespace

Sequencer::Sequencer(PlayerState& state, PlayQueue& queue, MediaGraph& graph, SequencerView& view, QObject* parent)
    : QObject(parent), state_(state), queue_(queue), graph_(graph), view_(view) {
    timer1_.setSingleShot(true);
    timer1_.setInterval(TickIntervalMs);
    timerError_.setInterval(WatchdogFirstIntervalMs);
    // Both timer handlers run inside guarded, so a std::exception shows an error box instead of
    // escaping the timer slot.
    connect(&timer1_, &QTimer::timeout, this, [this] { guarded(&Sequencer::Timer1Timer); });
    connect(&timerError_, &QTimer::timeout, this, [this] { guarded(&Sequencer::Timer_errorTimer); });
    connect(&graph_, &MediaGraph::graphComplete, this, &Sequencer::MsPlayer1GraphComplete);
    connect(&graph_, &MediaGraph::streamErrorStopped, this, &Sequencer::MsPlayer1GraphStreamErrorStopped);
    connect(&queue_, &PlayQueue::listPlayRequested, this,
            [this](int row) { playRequest(PlayRequestKind::List, row); });
}

void Sequencer::setFilterSlots(GraphFilter* ftest, GraphFilter* filter2, GraphFilter* filter3) {
    ftest_ = ftest;
    filter2_ = filter2;
    filter3_ = filter3;
}

void Sequencer::setBalancer(GraphFilter* balancer) { balancer_ = balancer; }

void Sequencer::guarded(void (Sequencer::*handler)()) {
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        MessageBoxes::showError(view_.messageBoxParent(), QString::fromUtf8(error.what()));
    }
}

void Sequencer::detachIfAttached(GraphFilter* filter) {
    if (filter) graph_.detach(filter);
}

// At most one of the four mode flags ends up set. Plain audio files are also probed and their cue
// sheet shown.
void Sequencer::setItemKind(const QString& path) {
    const QString extension = extensionOf(path);
    state_.DvdMode = extension == QStringLiteral(".IFO");
    state_.CdgMode = extension == QStringLiteral(".CDG");
    state_.LrcMode = extension == QStringLiteral(".LRC");
    state_.KarMode = extension == QStringLiteral(".KAR");
    if (isPlainAudio(extension)) {
        view_.ProbePlayingItem();
        view_.ShowCueSheet(path);
    }
}

// Builds and runs the graph for an existing file; false when it failed.
bool Sequencer::startItem(const QString& path) {
    // Any std::exception during graph setup counts as a failed start, with a beep; Timer1Timer
    // then shows the broken-file status and fires timer1_ again.
    try {
        if (state_.DvdMode) {
            view_.hideDvdTrackItems();
            view_.setPositionBar(0);
            graph_.setMode(MediaGraph::Mode::Dvd);
            view_.PlayDVD(path);
        } else if (state_.StreamSelectMode) {
            graph_.setMode(MediaGraph::Mode::Normal);
            // Only the stream-select filter slots that have been set are attached before
            // rendering.
            for (GraphFilter* slot : {ftest_, filter2_, filter3_})
                if (slot) graph_.attach(slot);
            graph_.setActive(true);
            graph_.renderFile(path);
            graph_.run();
            QCoreApplication::processEvents();
        } else {
            graph_.setMode(MediaGraph::Mode::Normal);
            if (balancer_) {
                graph_.attach(balancer_);
                // For karaoke items the balancer is attached and then detached again, so they
                // render without it.
                if (state_.CdgMode || state_.LrcMode || state_.KarMode) graph_.detach(balancer_);
            }
            graph_.setActive(true);
            graph_.renderFile(path);
            graph_.run();
            QCoreApplication::processEvents();
        }
    } catch (const std::exception&) {
        view_.beep();
        return false;
    }
    return true;
}

void Sequencer::Timer1Timer() {
    // Both timers stop first, so the watchdog cannot fire during teardown. The graph is stopped
    // and deactivated, its optional filters are detached, and the rate and every mode flag are
    // reset before the next row is looked at.
    timer1_.stop();
    timerError_.stop();
    bool failed = false;
    graph_.stop();
    view_.showVideoPage();
    view_.ShowFolderPictures(QString(), false);
    graph_.setActive(false);
    QCoreApplication::processEvents();
    // The previous graph lets go of its devices before the next one is built.
    QThread::msleep(TeardownWaitMs);
    for (GraphFilter* filter : {filter2_, filter3_, ftest_, balancer_}) detachIfAttached(filter);
    state_.StreamSelectMode = false;
    graph_.setRate(1.0);
    state_.DvdMode = state_.CdgMode = state_.SeekDragging = state_.LrcMode = state_.KarMode = false;
    view_.hideExtraStreamItems();
    QCoreApplication::processEvents();

    // Past the last filled row the queue is done: Stopped is set and timer1_ is not restarted, so
    // playback stays idle until a new request.
    if (state_.QueueCursor >= state_.QueueEnd) {
        state_.FoundPath.clear();
        state_.Stopped = true;
        view_.setStatusText(StatusWordPanel, StoppedWord);
        view_.leaveFullScreen();
        return;
    }

    QCoreApplication::processEvents();
    state_.FoundPath.clear();
    const QString path = queue_.hiddenCell(state_.QueueCursor, PlayQueue::PathColumn);
    if (path.isEmpty()) {
        // Nothing to start: the watchdog moves on since the graph is inactive.
    } else if (!FileNames::isExistingFile(path)) {
        // A missing file counts as failed, so timer1_ is started again at the end and the next row
        // is tried.
        failed = true;
        timerError_.stop();
        view_.setStatusText(StatusWordPanel, InvalidFile);
        view_.setStatusText(PathPanel, path);
        queue_.selectRow(state_.QueueCursor);
        MessageBoxes::show(view_.messageBoxParent(), InvalidFile + QStringLiteral(" \r\n") + path, MissingFileCaption,
                           QMessageBox::Warning);
    } else {
        setItemKind(path);
        view_.ProbePlayingItem();
        QCoreApplication::processEvents();
        failed = !startItem(path);
        QCoreApplication::processEvents();
        view_.ApplyVolume(view_.volumeBarPosition());
    }

    state_.StreamFailed = false;
    // The first row keeps the watchdog's first interval; later rows switch to WatchdogIntervalMs.
    if (state_.QueueCursor > 1) timerError_.setInterval(WatchdogIntervalMs);
    timerError_.start();
    queue_.selectRow(state_.QueueCursor);
    // The cursor advances whether or not the start succeeded, so a failed row is not retried; item
    // is the row just handled.
    state_.QueueCursor += 1;
    if (!failed) view_.MenuStream1Click();
    view_.PopupMenu_DVDPopup();
    view_.setChannelMark(QStringLiteral("S"));
    const int item = state_.QueueCursor - 1;
    view_.setStatusText(PathPanel, queue_.hiddenCell(item, PlayQueue::PathColumn));
    view_.setStatusText(StatusWordPanel, failed ? BrokenFile : Playing);
    const QString title = queue_.hiddenCell(item, PlayQueue::TitleColumn);
    view_.setTitleLabel(title, title.size() <= CentredTitleMax ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (failed) timer1_.start();
}

void Sequencer::shrinkWorkingSet() {
    // Hands freed heap pages back to the system between items.
    malloc_trim(0);
}

// With Stopped set, the graph is only stopped. Otherwise the one-shot timer1_ moves on to the row
// at QueueCursor.
void Sequencer::Playend() {
    if (state_.Stopped) {
        graph_.stop();
        view_.setStatusText(StatusWordPanel, StoppedWord);
    } else {
        view_.setStatusText(StatusWordPanel, Ready);
        timer1_.start();
    }
    shrinkWorkingSet();
    QCoreApplication::processEvents();
}

void Sequencer::MsPlayer1GraphComplete() { Playend(); }

void Sequencer::MsPlayer1GraphStreamErrorStopped() {
    // A stream error while stopped is ignored; otherwise the watchdog's next tick moves on.
    if (!state_.Stopped) state_.StreamFailed = true;
}

void Sequencer::Timer_errorTimer() {
    // Every watchdog tick also asks again for the screen saver to be off and sets the status word
    // to playing, even on the tick that schedules the next item.
    if (state_.StreamFailed || !graph_.active()) {
        timerError_.stop();
        timer1_.start();
    }
    state_.StreamFailed = false;
    screenSaver_.switchOff();
    view_.setStatusText(StatusWordPanel, Playing);
}

// The cases are checked in order. A DVD with an active graph pauses or resumes through the view. A
// half or double rate returns to normal. Any other active graph pauses or resumes, going on only
// when Stopped is set. The queue then restarts from row 1 only if it is stopped and not empty
// (QueueEnd above 1).
void Sequencer::Btn_PlayClick() {
    const auto pauseOrResume = [this](bool resumeDvd) {
        if (graph_.state() == MediaGraph::State::Running) {
            graph_.pause();
            timerError_.stop();
            view_.setStatusText(StatusWordPanel, Paused);
        } else {
            if (resumeDvd) view_.PlayDVD(QString());
            else graph_.run();
            timerError_.start();
            view_.setStatusText(StatusWordPanel, Playing);
        }
    };
    if (state_.DvdMode && graph_.active()) {
        pauseOrResume(true);
        return;
    }
    if (graph_.active() && (graph_.rate() == 0.5 || graph_.rate() == 2.0)) {
        graph_.setRate(1.0);
        return;
    }
    if (graph_.active()) {
        pauseOrResume(false);
        if (!state_.Stopped) return;
    }
    if (state_.QueueEnd <= 1 || !state_.Stopped) return;
    state_.Stopped = false;
    state_.QueueCursor = 1;
    timer1_.start();
    state_.StreamFailed = false;
    timerError_.start();
}

void Sequencer::MMStopClick() {
    // Stops only the graph and the watchdog; Stopped and timer1_ are left as they are.
    if (!graph_.active() || graph_.state() == MediaGraph::State::Stopped) return;
    timerError_.stop();
    graph_.stop();
    view_.setStatusText(StatusWordPanel, StoppedWord);
}

void Sequencer::playRequest(PlayRequestKind kind, int row) {
    timerError_.stop();
    // Row 0 is the header, so a request for it starts at row 1.
    state_.QueueCursor = std::max(row, 1);
    switch (kind) {
    // Open tears the graph down here, and timer1_ then builds the new one; List and Tree only wait
    // RequestWaitMs.
    case PlayRequestKind::Open:
        try {
            graph_.stop();
            graph_.setActive(false);
        } catch (const std::exception&) {
            // The graph goes anyway; the tick builds a new one.
        }
        QCoreApplication::processEvents();
        break;
    case PlayRequestKind::List:
        QCoreApplication::processEvents();
        QThread::msleep(RequestWaitMs);
        break;
    case PlayRequestKind::Tree:
        QThread::msleep(RequestWaitMs);
        break;
    }
    state_.Stopped = false;
    timer1_.start();
    state_.StreamFailed = false;
    timerError_.start();
}

void Sequencer::Menu_OpenfileClick(const QStringList& chosenFiles) {
    if (chosenFiles.isEmpty()) return;
    // The first chosen file lands at the old QueueEnd, and playback starts there. For example,
    // with QueueEnd 4 and two files chosen, they become rows 4 and 5, QueueEnd becomes 6, and row
    // 4 plays.
    const int firstRow = state_.QueueEnd;
    QString lines;
    for (const QString& file : chosenFiles) lines += file + QStringLiteral("\r\n");
    queue_.ADDtoList(lines, false);
    state_.QueueCursor = firstRow;
    if (state_.QueueEnd > 1) playRequest(PlayRequestKind::Open, firstRow);
}
