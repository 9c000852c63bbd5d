/*
 * Inhibits the desktop screen saver through the freedesktop ScreenSaver D-Bus interface with
 * asynchronous calls, tracking the cookie that Inhibit returns. switchOff and switchOn may arrive
 * in any order: a switchOn that comes while the Inhibit reply is pending is remembered in
 * wantedOn_ and carried out when the reply arrives. The destructor releases an inhibition already
 * granted.
 */
#include "ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

namespace {
const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");
}  // namespace

ScreenSaver::ScreenSaver(QObject* parent) : QObject(parent) {}

ScreenSaver::~ScreenSaver() { switchOn(); }

bool ScreenSaver::sessionBusExists() {
    // Checks the standard bus address variable first, then the bus socket under the runtime
    // directory.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

void ScreenSaver::switchOff() {
    wantedOn_ = false;
    // Does nothing while an inhibition is held or in flight, or once the bus or service has
    // failed; unavailable_ is never cleared, so a failure is not retried.
    if (cookie_ != 0 || pending_ || unavailable_) return;
    if (!sessionBusExists()) {
        unavailable_ = true;
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        unavailable_ = true;
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Lyrabox") << QStringLiteral("Playing media");
    pending_ = true;
    // Asynchronous: a slow or absent service must not block the player.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        finished->deleteLater();
        pending_ = false;
        // A zero cookie is treated as an error, since cookie_ == 0 means "not inhibited"
        // throughout.
        if (reply.isError() || reply.value() == 0) {
            unavailable_ = true;
            return;
        }
        cookie_ = reply.value();
        // A switchOn that arrived while the call was pending releases the new cookie at once.
        if (wantedOn_) switchOn();
    });
}

void ScreenSaver::switchOn() {
    if (pending_) {
        wantedOn_ = true;
        return;
    }
    if (cookie_ == 0) return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("UnInhibit"));
    call << cookie_;
    // Cleared before sending, so a second switchOn does nothing; the UnInhibit reply is not
    // awaited.
    cookie_ = 0;
    QDBusConnection::sessionBus().asyncCall(call);
}
