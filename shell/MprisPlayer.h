#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>

class MediaGraph;
class PlayQueue;
class PlayerCommands;
class PositionControl;
class Sequencer;
struct PlayerState;

// The player as a desktop's media controls see it: playback status, the
// playing item, volume and position, and the commands they may send. Every
// command goes through the player's own commands (play/pause, stop, the
// volume bar, play requests, the position bar), so the window shows what a
// remote control did. Needs no bus: MprisService puts it on one.
//
// The player has no change events of its own, so a short poll notices status,
// item, volume and capability changes and emits them once each.
class MprisPlayer : public QObject {
    Q_OBJECT
public:
    enum class Status { Stopped, Paused, Playing };

    static constexpr int PollIntervalMs = 200;
    // The volume bar's range; MPRIS volume 1.0 is its top.
    static constexpr int VolumeBarMax = 65535;

    // raise brings the main window to the front.
    MprisPlayer(PlayerState& state, PlayQueue& queue, MediaGraph& graph, Sequencer& sequencer,
                PositionControl& position, PlayerCommands& commands, std::function<void()> raise,
                QObject* parent = nullptr);

    Status status() const;
    static QString statusName(Status status);
    // The playing (or paused, or stopped but still loaded) item's queue row; 0 when none.
    int currentRow() const;
    // mpris:trackid, xesam:title, xesam:url and mpris:length (when known) of
    // the current item; only a "no track" id when there is none.
    QVariantMap metadata() const;
    // The track id of the current item ("/org/mpris/MediaPlayer2/TrackList/NoTrack" when none).
    QString trackId() const;
    double volume() const;
    // Microseconds, 0 when unknown.
    qint64 positionUs() const;
    qint64 lengthUs() const;
    double rate() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canSeek() const;

    // Commands.
    void raise();
    void quit();
    void playPause();
    void play();
    void pause();
    void stop();
    void next();
    void previous();
    // Relative seek; before the start seeks to 0, past the end acts as next.
    void seek(qint64 offsetUs);
    // Absolute seek on the item with this track id; ignored for another item
    // or a position outside the item.
    void setPosition(const QString& trackId, qint64 positionUs);
    // Clamped to 0..1 and set on the volume bar.
    void setVolume(double volume);

    // Compares with the last state seen and emits what changed; the poll calls it.
    void refresh();

signals:
    void statusChanged(MprisPlayer::Status status);
    void metadataChanged();
    void volumeChanged();
    void capabilitiesChanged();
    // A seek moved the position (microseconds).
    void seeked(qint64 positionUs);

private:
    void seekTo(qint64 positionUs);

    PlayerState& state_;
    PlayQueue& queue_;
    MediaGraph& graph_;
    Sequencer& sequencer_;
    PositionControl& position_;
    PlayerCommands& commands_;
    std::function<void()> raise_;
    QTimer poll_;
    // The last place known: the graph cannot tell it while a seek is settling.
    mutable qint64 knownPositionUs_ = 0;

    struct Seen {
        Status status = Status::Stopped;
        QVariantMap metadata;
        int volumeBar = -1;
        bool canGoNext = false;
        bool canGoPrevious = false;
        bool canSeek = false;
    } seen_;
};
