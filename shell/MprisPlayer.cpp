/*
 * Models the player for desktop media controls by reading PlayerState, PlayQueue and MediaGraph to
 * derive status, current row, metadata, position and capabilities. Commands go out through
 * PlayerCommands, Sequencer and PositionControl. A QTimer started in the constructor calls refresh
 * every PollIntervalMs, and refresh compares against seen_ to emit one change signal per group.
 * The graph reports nanoseconds, which are divided down to microseconds. knownPositionUs_ keeps
 * the last position so a seek's target is reported until the graph catches up.
 */
#include "MprisPlayer.h"

#include "MediaGraph.h"
#include "PlayQueue.h"
#include "PlayerCommands.h"
#include "PlayerState.h"
#include "PositionControl.h"
#include "Sequencer.h"

#include <QDBusObjectPath>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 NsPerUs = 1000;
// The MPRIS path reserved for "no current track".
const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
}  // namespace

MprisPlayer::MprisPlayer(PlayerState& state, PlayQueue& queue, MediaGraph& graph, Sequencer& sequencer,
                         PositionControl& position, PlayerCommands& commands, std::function<void()> raise,
                         QObject* parent)
    : QObject(parent),
      state_(state),
      queue_(queue),
      graph_(graph),
      sequencer_(sequencer),
      position_(position),
      commands_(commands),
      raise_(std::move(raise)) {
    poll_.setInterval(PollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &MprisPlayer::refresh);
    poll_.start();
    // Seeding metadata and volume keeps the first poll from announcing them as changes; status and
    // capabilities start from Stopped/false, so a running player is announced on the first poll.
    seen_.metadata = metadata();
    seen_.volumeBar = commands_.TrackBarVolumePosition();
}

MprisPlayer::Status MprisPlayer::status() const {
    // While a graph exists its own state decides; any state other than Running or Paused counts as
    // Stopped.
    if (graph_.active()) {
        switch (graph_.state()) {
        case MediaGraph::State::Running: return Status::Playing;
        case MediaGraph::State::Paused: return Status::Paused;
        default: return Status::Stopped;
        }
    }
    // Between two items the graph is gone for a moment while the queue runs on.
    return state_.Stopped || state_.QueueEnd <= 1 ? Status::Stopped : Status::Playing;
}

// The strings are the PlaybackStatus values MPRIS defines; Stopped falls out of the switch so
// every value returns a string.
QString MprisPlayer::statusName(Status status) {
    switch (status) {
    case Status::Playing: return QStringLiteral("Playing");
    case Status::Paused: return QStringLiteral("Paused");
    case Status::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

int MprisPlayer::currentRow() const {
    // While the queue runs the item started last is the row before the cursor;
    // after the end of the queue nothing is loaded any more.
    if (!graph_.active() && state_.Stopped) return 0;
    // Example: QueueCursor 4 gives row 3, kept only if 1 <= 3 < QueueEnd and row 3 has a path.
    const int row = state_.QueueCursor - 1;
    // Row 0 is not a queue row, so 0 doubles as "none".
    if (row < 1 || row >= state_.QueueEnd) return 0;
    return queue_.hiddenCell(row, PlayQueue::PathColumn).isEmpty() ? 0 : row;
}

// Example: row 3 at generation 7 ends the path in "3_7".
QString MprisPlayer::trackId() const {
    const int row = currentRow();
    if (row == 0) return NoTrack;
    // The graph's generation grows with every item started, so a row played
    // again (or a queue edited meanwhile) gets a new id.
    return QStringLiteral("/org/lyrabox/Lyrabox/Track/%1_%2").arg(row).arg(graph_.generation());
}

// The track id is always present, so a client can tell "no track" from a missing answer.
QVariantMap MprisPlayer::metadata() const {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    const int row = currentRow();
    if (row == 0) return map;
    const QString path = queue_.hiddenCell(row, PlayQueue::PathColumn);
    QString title = queue_.hiddenCell(row, PlayQueue::TitleColumn);
    // An empty title column falls back to a title derived from the path.
    if (title.isEmpty()) title = PlayQueue::titleOf(path);
    map.insert(QStringLiteral("xesam:title"), title);
    // A local path becomes a file URL, fully percent-encoded.
    map.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    if (const qint64 length = lengthUs(); length > 0) map.insert(QStringLiteral("mpris:length"), length);
    return map;
}

// Example: bar position 32768 gives 32768 / 65535, about 0.5.
double MprisPlayer::volume() const { return double(commands_.TrackBarVolumePosition()) / VolumeBarMax; }

// No graph resets the cache to 0; a negative reading (unknown) keeps the last known place.
// Example: 1,500,000,000 ns gives 1,500,000 us.
qint64 MprisPlayer::positionUs() const {
    if (!graph_.active()) return knownPositionUs_ = 0;
    if (const qint64 ns = graph_.positionNs(); ns >= 0) knownPositionUs_ = ns / NsPerUs;
    return knownPositionUs_;
}

qint64 MprisPlayer::lengthUs() const {
    if (!graph_.active()) return 0;
    // A negative duration from the graph is clamped to 0, which canSeek and metadata read as
    // unknown.
    return std::max<qint64>(graph_.durationNs() / NsPerUs, 0);
}

double MprisPlayer::rate() const { return graph_.rate(); }

// With no current row, the candidate is the cursor (at least 1); otherwise it is the next row.
// Example: QueueEnd 5, row 4 gives 5, which is not below 5, so false.
bool MprisPlayer::canGoNext() const {
    const int row = currentRow();
    return (row == 0 ? std::max(state_.QueueCursor, 1) : row + 1) < state_.QueueEnd;
}

// Row 1 is the first queue row, so it has no previous one.
bool MprisPlayer::canGoPrevious() const { return currentRow() > 1; }

bool MprisPlayer::canSeek() const {
    // Karaoke items are not sought (their pictures follow the song's own clock).
    return currentRow() != 0 && lengthUs() > 0 && !state_.CdgMode && !state_.LrcMode && !state_.KarMode;
}

// An empty function is skipped.
void MprisPlayer::raise() {
    if (raise_) raise_();
}

void MprisPlayer::quit() { commands_.CloseMainWindow(); }

void MprisPlayer::playPause() { commands_.Btn_PlayClick(); }

// The play button toggles, so it is only clicked when not already playing.
void MprisPlayer::play() {
    if (status() != Status::Playing) commands_.Btn_PlayClick();
}

// At most two clicks; the loop ends as soon as the status leaves Playing or the graph goes away.
void MprisPlayer::pause() {
    // At slow or fast speed the play button first goes back to normal speed.
    for (int tries = 0; tries < 2 && status() == Status::Playing && graph_.active(); ++tries)
        commands_.Btn_PlayClick();
}

void MprisPlayer::stop() { commands_.MMStopClick(); }

void MprisPlayer::next() {
    if (!canGoNext()) return;
    const int row = currentRow();
    // The same target row canGoNext tested.
    sequencer_.playRequest(Sequencer::PlayRequestKind::List, row == 0 ? std::max(state_.QueueCursor, 1) : row + 1);
}

void MprisPlayer::previous() {
    if (!canGoPrevious()) return;
    sequencer_.playRequest(Sequencer::PlayRequestKind::List, currentRow() - 1);
}

// Example: at 10 s with offset -15 s the target is -5,000,000 us, clamped to 0; a target beyond
// the length skips to the next item instead.
void MprisPlayer::seek(qint64 offsetUs) {
    if (!canSeek()) return;
    const qint64 target = positionUs() + offsetUs;
    if (target > lengthUs()) {
        next();
        return;
    }
    seekTo(std::max<qint64>(target, 0));
}

void MprisPlayer::setPosition(const QString& id, qint64 positionUs) {
    // A track id from an earlier item or generation no longer matches, so stale requests are
    // dropped.
    if (!canSeek() || id != trackId() || positionUs < 0 || positionUs > lengthUs()) return;
    seekTo(positionUs);
}

// Through the position bar, as if the user had dragged it there.
void MprisPlayer::seekTo(qint64 positionUs) {
    // Callers pass canSeek first, so length is positive and the division is defined. Example: a
    // quarter of the length maps to BarMax/4, rounded and clamped to 0..BarMax.
    const qint64 length = lengthUs();
    const int bar = std::clamp(int(std::lround(double(positionUs) / double(length) * PositionControl::BarMax)), 0,
                               int(PositionControl::BarMax));
    // A press followed by a release at the bar value goes through the same path as a user drag.
    position_.TrackBar_MainMouseDown();
    position_.TrackBar_MainMouseUp(bar);
    // Where the bar sent the graph; a query right after a flushing seek may
    // not know the new place yet.
    const qint64 reached = qint64(std::llround(double(bar) / PositionControl::BarMax * double(length)));
    knownPositionUs_ = reached;
    emit seeked(reached);
}

void MprisPlayer::setVolume(double volume) {
    // NaN is dropped since clamp cannot place it. Example: 0.5 gives lround(32767.5) = 32768.
    if (std::isnan(volume)) return;
    commands_.SetTrackBarVolumePosition(int(std::lround(std::clamp(volume, 0.0, 1.0) * VolumeBarMax)));
    // Refreshing now announces the change without waiting for the poll, and updates seen_ so the
    // next poll does not repeat it.
    refresh();
}

void MprisPlayer::refresh() {
    const Status now = status();
    if (now != seen_.status) {
        seen_.status = now;
        emit statusChanged(now);
    }
    // Metadata differs when the row, generation, title or length changes.
    QVariantMap map = metadata();
    if (map != seen_.metadata) {
        seen_.metadata = std::move(map);
        emit metadataChanged();
    }
    if (const int bar = commands_.TrackBarVolumePosition(); bar != seen_.volumeBar) {
        seen_.volumeBar = bar;
        emit volumeChanged();
    }
    // All three are compared together, and one signal covers any change among them.
    const bool next = canGoNext(), previous = canGoPrevious(), seekable = canSeek();
    if (next != seen_.canGoNext || previous != seen_.canGoPrevious || seekable != seen_.canSeek) {
        seen_.canGoNext = next;
        seen_.canGoPrevious = previous;
        seen_.canSeek = seekable;
        emit capabilitiesChanged();
    }
}
