#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class MprisPlayer;
class MprisPlayerAdaptor;

// Puts the player on the session bus as org.mpris.MediaPlayer2.lyrabox at
// /org/mpris/MediaPlayer2 (the desktop's media keys, sound applet and phone
// remotes find it there) and announces its property changes. Without a
// session bus it does nothing.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr char ObjectPath[] = "/org/mpris/MediaPlayer2";

    explicit MprisService(MprisPlayer& player, QObject* parent = nullptr);
    ~MprisService() override;

    // Registers on the session bus; false (and nothing registered) when there
    // is no bus. When the name is taken, a per-process name
    // org.mpris.MediaPlayer2.lyrabox.instance<pid> is used, as the
    // MPRIS convention for several instances of one player allows.
    bool registerOnSessionBus();
    // The name held on the bus; empty when not registered.
    QString serviceName() const { return serviceName_; }

    static QString preferredServiceName();

private:
    // org.freedesktop.DBus.Properties.PropertiesChanged of the player interface.
    void announcePlayer(const QStringList& properties);

    MprisPlayer& player_;
    QObject* object_ = nullptr;  // the exported object carrying both adaptors
    MprisPlayerAdaptor* playerAdaptor_ = nullptr;
    QString serviceName_;
};
