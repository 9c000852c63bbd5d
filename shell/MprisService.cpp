/*
 * Exports one object carrying both adaptors at ObjectPath on the session bus and takes a bus name
 * for it. Player change signals become PropertiesChanged signals on the player interface, with the
 * new values read back from the adaptor's properties. Nothing is sent until registerOnSessionBus
 * has succeeded (serviceName_ non-empty), and the destructor undoes the registration.
 */
#include "MprisService.h"

#include "MprisAdaptors.h"
#include "MprisPlayer.h"
#include "ScreenSaver.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
}  // namespace

MprisService::MprisService(MprisPlayer& player, QObject* parent) : QObject(parent), player_(player) {
    // Owned by this service; the adaptors become its children and are deleted with it.
    object_ = new QObject(this);
    new MprisRootAdaptor(object_, player_);
    playerAdaptor_ = new MprisPlayerAdaptor(object_, player_);
    connect(&player_, &MprisPlayer::statusChanged, this, [this] {
        // A status change can change what the controls may do as well.
        announcePlayer({QStringLiteral("PlaybackStatus"), QStringLiteral("CanGoNext"),
                        QStringLiteral("CanGoPrevious"), QStringLiteral("CanSeek")});
    });
    connect(&player_, &MprisPlayer::metadataChanged, this, [this] {
        // Rate is only announced here, together with Metadata, so a rate change alone reaches
        // clients with the next metadata change.
        announcePlayer({QStringLiteral("Metadata"), QStringLiteral("Rate")});
    });
    connect(&player_, &MprisPlayer::volumeChanged, this, [this] { announcePlayer({QStringLiteral("Volume")}); });
    connect(&player_, &MprisPlayer::capabilitiesChanged, this, [this] {
        announcePlayer({QStringLiteral("CanGoNext"), QStringLiteral("CanGoPrevious"), QStringLiteral("CanSeek")});
    });
}

MprisService::~MprisService() {
    // Nothing was registered, so there is nothing to undo.
    if (serviceName_.isEmpty()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QLatin1String(ObjectPath));
    bus.unregisterService(serviceName_);
}

QString MprisService::preferredServiceName() { return QStringLiteral("org.mpris.MediaPlayer2.lyrabox"); }

bool MprisService::registerOnSessionBus() {
    // Already registered: repeated calls keep the held name.
    if (!serviceName_.isEmpty()) return true;
    if (!ScreenSaver::sessionBusExists()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The object is registered before any name, so it already answers when a client sees the name
    // appear.
    if (!bus.registerObject(QLatin1String(ObjectPath), object_, QDBusConnection::ExportAdaptors)) return false;
    // The plain name is tried first; if it is taken, the process id makes a second name unique to
    // this process.
    for (const QString& name :
         {preferredServiceName(),
          preferredServiceName() + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())}) {
        if (bus.registerService(name)) {
            serviceName_ = name;
            return true;
        }
    }
    // No name was obtained, so the object is withdrawn as well, leaving nothing registered.
    bus.unregisterObject(QLatin1String(ObjectPath));
    return false;
}

void MprisService::announcePlayer(const QStringList& properties) {
    if (serviceName_.isEmpty()) return;
    QVariantMap changed;
    // Values are read by property name through Qt's meta-object; a name not matching a Q_PROPERTY
    // yields an invalid QVariant.
    for (const QString& name : properties) changed.insert(name, playerAdaptor_->property(name.toLatin1().constData()));
    QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(ObjectPath), PropertiesInterface, QStringLiteral("PropertiesChanged"));
    // Arguments follow the PropertiesChanged signature: interface name, changed values, and an
    // empty list of invalidated properties.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
