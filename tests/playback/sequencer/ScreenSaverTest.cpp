// The screen-saver switch against a real private session bus with a stand-in
// screen-saver service on its own connection.
#include "ScreenSaver.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

namespace {

class FakeScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList inhibitedBy;
    QList<uint> lifted;
public slots:
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString&) {
        inhibitedBy << application;
        return 42;
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie) { lifted << cookie; }
};

TEST(ScreenSaverTest, InhibitsOnceAndLiftsItOverTheSessionBus) {
    QProcess daemon;
    // Starts a private session bus; --print-address=1 writes its address to standard output.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QByteArray address = daemon.readLine().trimmed();
    // Before anything in this process asks for the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    // The fake service uses its own named connection, separate from the session connection that
    // ScreenSaver opens.
    QDBusConnection serviceBus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fake"));
    ASSERT_TRUE(serviceBus.isConnected());
    FakeScreenSaverService service;
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                          QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    {
        ScreenSaver saver;
        // Three switchOff calls, one while the first is still pending and one after the saver is
        // inhibited, must reach the service as a single Inhibit from "Lyrabox".
        saver.switchOff();
        saver.switchOff();  // while the first call is pending
        ASSERT_TRUE(QTest::qWaitFor([&] { return saver.isInhibited(); }, 5000));
        saver.switchOff();  // already off
        QTest::qWait(100);
        EXPECT_EQ(service.inhibitedBy, QStringList{QStringLiteral("Lyrabox")});
        // switchOn clears isInhibited at once, while the UnInhibit call carrying cookie 42 arrives
        // later over the bus.
        saver.switchOn();
        EXPECT_FALSE(saver.isInhibited());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !service.lifted.isEmpty(); }, 5000));
        EXPECT_EQ(service.lifted, QList<uint>{42});
    }
    // Drops the service connection before the daemon is killed.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    daemon.kill();
    daemon.waitForFinished(5000);
}

}  // namespace

#include "ScreenSaverTest.moc"
