/*
 * Declares the two D-Bus adaptors for the root and player interfaces of MPRIS. Q_CLASSINFO names
 * each interface, and each Q_PROPERTY and public slot becomes a bus property or method once the
 * carrying object is registered with its adaptors exported. Fixed answers are inlined here, while
 * live values are read from MprisPlayer in the source file. Each adaptor holds a reference to the
 * player, so the player must outlive both adaptors.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class MprisPlayer;

// org.mpris.MediaPlayer2: the application itself (raise, quit, its names).
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // Object is the exported QObject the adaptor attaches to; the adaptor becomes its child and is
    // deleted with it.
    MprisRootAdaptor(QObject* object, MprisPlayer& player);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // No track-list interface is exported, so clients only see the current item.
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Lyrabox"); }
    QString desktopEntry() const { return QStringLiteral("lyrabox"); }
    // Both lists are empty, which matches OpenUri below doing nothing.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    // A reference, not owned: the player must outlive the adaptor.
    MprisPlayer& player_;
};

// org.mpris.MediaPlayer2.Player: playback control and what is playing.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject* object, MprisPlayer& player);

    QString playbackStatus() const;
    double rate() const;
    // The speed is the slow/fast buttons' business; a remote cannot set it.
    void setRate(double) {}
    // Only advertised bounds; Rate itself reports the graph's current rate and writes to it are
    // dropped.
    double minimumRate() const { return 0.5; }
    double maximumRate() const { return 2.0; }
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const { return true; }
    bool canPause() const { return true; }
    bool canSeek() const;
    // Always true, so clients do not treat the player as read-only; the individual Can* properties
    // still gate what works.
    bool canControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    // Accepted and ignored; no URI schemes are advertised.
    void OpenUri(const QString&) {}

signals:
    // Emitted through the relay set up in the constructor, carrying the new position in
    // microseconds.
    void Seeked(qlonglong position);

private:
    MprisPlayer& player_;
};
