/*
 * Exposes the player on D-Bus through two Qt adaptors whose property getters and method slots hand
 * each call straight to the shared MprisPlayer. The adaptors keep no state of their own, so every
 * value read over the bus is computed fresh by the player. The player adaptor also relays the
 * player's seeked signal as the interface's Seeked signal.
 */
#include "MprisAdaptors.h"

#include "MprisPlayer.h"

MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisPlayer& player)
    : QDBusAbstractAdaptor(object), player_(player) {}

void MprisRootAdaptor::Raise() { player_.raise(); }

void MprisRootAdaptor::Quit() { player_.quit(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisPlayer& player)
    : QDBusAbstractAdaptor(object), player_(player) {
    // Because the adaptor is the connection context, the relay ends when the adaptor is destroyed.
    connect(&player_, &MprisPlayer::seeked, this, [this](qint64 position) { emit Seeked(position); });
}

QString MprisPlayerAdaptor::playbackStatus() const { return MprisPlayer::statusName(player_.status()); }

double MprisPlayerAdaptor::rate() const { return player_.rate(); }

QVariantMap MprisPlayerAdaptor::metadata() const { return player_.metadata(); }

double MprisPlayerAdaptor::volume() const { return player_.volume(); }

void MprisPlayerAdaptor::setVolume(double volume) { player_.setVolume(volume); }

// The value is in microseconds, the unit MPRIS uses for positions.
qlonglong MprisPlayerAdaptor::position() const { return player_.positionUs(); }

bool MprisPlayerAdaptor::canGoNext() const { return player_.canGoNext(); }

bool MprisPlayerAdaptor::canGoPrevious() const { return player_.canGoPrevious(); }

bool MprisPlayerAdaptor::canSeek() const { return player_.canSeek(); }

void MprisPlayerAdaptor::Next() { player_.next(); }

void MprisPlayerAdaptor::Previous() { player_.previous(); }

void MprisPlayerAdaptor::Pause() { player_.pause(); }

void MprisPlayerAdaptor::PlayPause() { player_.playPause(); }

void MprisPlayerAdaptor::Stop() { player_.stop(); }

void MprisPlayerAdaptor::Play() { player_.play(); }

void MprisPlayerAdaptor::Seek(qlonglong offset) { player_.seek(offset); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    // Only the object path's text is passed on; the player ignores the call when it does not equal
    // the current track id.
    player_.setPosition(trackId.path(), position);
}
