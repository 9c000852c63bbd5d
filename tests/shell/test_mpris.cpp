// The player driven the way a desktop's media controls drive it: over the
// MPRIS interface on a private session bus, from a connection of its own,
// while a real file plays through the real graph. A stand-in screen-saver
// service on the same bus records the inhibit calls.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "LyrafilmMain.h"
#include "MediaFixtures.h"
#include "MprisPlayer.h"
#include "MprisService.h"
#include "PlayerState.h"
#include "StatusPanels.h"

namespace {

const QString Path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString Root = QStringLiteral("org.mpris.MediaPlayer2");
const QString Player = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int inhibits = 0;
    int releases = 0;
    bool inhibited() const { return inhibits > releases; }
public slots:
    Q_SCRIPTABLE uint Inhibit(const QString&, const QString&) { return uint(++inhibits); }
    Q_SCRIPTABLE void UnInhibit(uint) { ++releases; }
};

// Collects the player's PropertiesChanged and Seeked signals as the remote sees them.
class SignalLog : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;
    // The last value announced for a property, or an invalid variant.
    QVariant last(const QString& name) const {
        for (auto it = changes.crbegin(); it != changes.crend(); ++it)
            if (it->contains(name)) return it->value(name);
        return {};
    }
    bool announced(const QString& name, const QVariant& value) const {
        for (const QVariantMap& change : changes)
            if (change.value(name) == value) return true;
        return false;
    }
public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == QStringLiteral("org.mpris.MediaPlayer2.Player")) changes << changed;
    }
    void seeked(qlonglong position) { seeks << position; }
};

// Metadata arrives as a{sv}; unpack it.
QVariantMap asMap(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

class MprisTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        daemon = new QProcess;
        daemon->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon->waitForStarted(5000) || !daemon->waitForReadyRead(5000)) return;
        address = daemon->readLine().trimmed();
        // Before anything in this process asks for the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    static void TearDownTestSuite() {
        daemon->kill();
        daemon->waitForFinished(5000);
        delete daemon;
    }

    void SetUp() override {
        if (address.isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
        screenSaverBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("screensaver")));
        ASSERT_TRUE(screenSaverBus->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                                   QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(screenSaverBus->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        remote = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("remote")));
        ASSERT_TRUE(remote->isConnected());
        ASSERT_TRUE(remote->connect(QString(), Path, Properties, QStringLiteral("PropertiesChanged"), &log,
                                    SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(remote->connect(QString(), Path, Player, QStringLiteral("Seeked"), &log, SLOT(seeked(qlonglong))));
        qputenv("LYRABOX_AUDIO_SINK", "fakesink sync=true");
        qputenv("LYRABOX_VIDEO_SINK", "fakesink");
    }
    void TearDown() override {
        remote.reset();
        screenSaverBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("remote"));
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
    }

    // A call from the remote's connection; the player answers from this
    // thread's event loop, so the call is waited for without blocking it.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, Path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(remote->asyncCall(message, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 6000)) << method.toStdString();
        const QDBusMessage reply = watcher.reply();
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        return reply;
    }
    QVariant get(const QString& interface, const QString& property) {
        const QDBusMessage reply = call(Properties, QStringLiteral("Get"), {interface, property});
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first().value<QDBusVariant>().variant();
    }
    void set(const QString& property, const QVariant& value) {
        call(Properties, QStringLiteral("Set"), {Player, property, QVariant::fromValue(QDBusVariant(value))});
    }
    bool waitForStatus(const QString& status, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return log.last(QStringLiteral("PlaybackStatus")) == status; }, timeoutMs);
    }

    static inline QProcess* daemon = nullptr;
    static inline QByteArray address;
    std::unique_ptr<QDBusConnection> screenSaverBus;
    std::unique_ptr<QDBusConnection> remote;
    FakeScreenSaver screenSaver;
    SignalLog log;
    QString service = MprisService::preferredServiceName();
};

TEST_F(MprisTest, TheApplicationAnswersWithItsNames) {
    TForm_Main form({});
    form.show();
    MprisService mpris(*form.mpris);
    ASSERT_TRUE(mpris.registerOnSessionBus());
    EXPECT_EQ(mpris.serviceName(), service);

    const struct {
        QString property;
        QVariant expected;
    } table[] = {
        {QStringLiteral("Identity"), QStringLiteral("Lyrabox")},
        {QStringLiteral("DesktopEntry"), QStringLiteral("lyrabox")},
        {QStringLiteral("CanQuit"), true},
        {QStringLiteral("CanRaise"), true},
        {QStringLiteral("HasTrackList"), false},
    };
    for (const auto& row : table) EXPECT_EQ(get(Root, row.property), row.expected) << row.property.toStdString();

    EXPECT_EQ(get(Player, QStringLiteral("PlaybackStatus")), QStringLiteral("Stopped"));
    EXPECT_EQ(asMap(get(Player, QStringLiteral("Metadata"))).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_EQ(get(Player, QStringLiteral("CanGoNext")), false) << "an empty queue has no next item";

    // A second player on the same connection is refused and leaves the first one in place.
    TForm_Main other({});
    MprisService second(*other.mpris);
    EXPECT_FALSE(second.registerOnSessionBus());
    EXPECT_TRUE(second.serviceName().isEmpty());
    EXPECT_EQ(get(Root, QStringLiteral("Identity")), QStringLiteral("Lyrabox"));

    // Raise brings a minimised window back, as a second start of the program does.
    form.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isMinimized(); }, 3000));
    call(Root, QStringLiteral("Raise"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isMinimized() && form.isVisible(); }, 3000));

    // Quit closes the window like its own exit command.
    call(Root, QStringLiteral("Quit"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
}

// Play, pause, seek, volume, next, previous and stop through the interface on
// two real files, with the signals a desktop's controls rely on, and the
// screen saver held off only while playing.
TEST_F(MprisTest, RemoteDrivesThePlayerThroughTheQueue) {
    QTemporaryDir dir;
    const QString first = fixtures::makeMp3(dir.path(), QStringLiteral("第一首.mp3"), 440, 880, 8.0);
    const QString second = fixtures::makeMp3(dir.path(), QStringLiteral("second song.mp3"), 660, 660, 3.0);
    TForm_Main form({});
    form.show();
    MprisService mpris(*form.mpris);
    ASSERT_TRUE(mpris.registerOnSessionBus());
    form.ADDtoList(first, true);
    form.ADDtoList(second, true);
    ASSERT_EQ(form.state.QueueEnd, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.last(QStringLiteral("CanGoNext")) == true; }, 3000))
        << "a filled queue can go to its first item";

    // Play starts the queue like the play button.
    call(Player, QStringLiteral("Play"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return asMap(log.last(QStringLiteral("Metadata"))).contains(QStringLiteral("mpris:length")); }, 10000));
    QVariantMap meta = asMap(get(Player, QStringLiteral("Metadata")));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")), QStringLiteral("第一首"));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:url")), QUrl::fromLocalFile(first).toString(QUrl::FullyEncoded));
    EXPECT_NEAR(meta.value(QStringLiteral("mpris:length")).toLongLong(), 8'000'000, 200'000);
    const QString firstTrack = meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    EXPECT_TRUE(firstTrack.startsWith(QStringLiteral("/org/lyrabox/"))) << firstTrack.toStdString();
    EXPECT_EQ(form.StatusBar1->panelText(0), QStringLiteral("正在播放"));
    EXPECT_EQ(get(Player, QStringLiteral("CanSeek")), true);
    EXPECT_EQ(get(Player, QStringLiteral("CanGoPrevious")), false);
    // The watchdog holds the screen saver off while the item plays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenSaver.inhibited(); }, 8000));

    // Pause, then seek while paused: the position bar takes the new place.
    call(Player, QStringLiteral("Pause"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Paused")));
    EXPECT_EQ(form.StatusBar1->panelText(0), QStringLiteral("暂停"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screenSaver.inhibited(); }, 3000)) << "released while paused";
    call(Player, QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(firstTrack)), qlonglong(2'000'000)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.seeks.isEmpty(); }, 3000));
    EXPECT_NEAR(get(Player, QStringLiteral("Position")).toLongLong(), 2'000'000, 150'000);
    EXPECT_NEAR(log.seeks.last(), 2'000'000, 150'000);
    // A relative seek, and positions the interface refuses.
    call(Player, QStringLiteral("Seek"), {qlonglong(1'500'000)});
    EXPECT_NEAR(get(Player, QStringLiteral("Position")).toLongLong(), 3'500'000, 150'000);
    const struct {
        QString track;
        qlonglong position;
    } refused[] = {{QStringLiteral("/org/lyrabox/Lyrabox/Track/other"), 1'000'000},
                   {firstTrack, -1}, {firstTrack, 60'000'000}};
    for (const auto& r : refused) {
        call(Player, QStringLiteral("SetPosition"), {QVariant::fromValue(QDBusObjectPath(r.track)), r.position});
        EXPECT_NEAR(get(Player, QStringLiteral("Position")).toLongLong(), 3'500'000, 150'000) << r.position;
    }
    call(Player, QStringLiteral("Seek"), {qlonglong(-10'000'000)});
    EXPECT_LT(get(Player, QStringLiteral("Position")).toLongLong(), 150'000) << "before the start: the start";
    call(Player, QStringLiteral("PlayPause"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));

    // Volume both ways: the remote moves the bar, the bar is announced.
    set(QStringLiteral("Volume"), 0.25);
    EXPECT_EQ(form.TrackBar_Volume->value(), 16384);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.last(QStringLiteral("Volume")).toDouble() == 16384.0 / 65535; }, 3000));
    form.TrackBar_Volume->setValue(65535);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.last(QStringLiteral("Volume")) == 1.0; }, 3000));
    set(QStringLiteral("Volume"), 7.0);
    EXPECT_EQ(form.TrackBar_Volume->value(), 65535) << "held at the top";
    set(QStringLiteral("Volume"), -1.0);
    EXPECT_EQ(form.TrackBar_Volume->value(), 0);

    // Next plays the following queue row; its metadata is announced.
    call(Player, QStringLiteral("Next"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return asMap(log.last(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")) == QStringLiteral("second song"); },
        10000));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing")));
    EXPECT_EQ(get(Player, QStringLiteral("CanGoNext")), false);
    EXPECT_EQ(get(Player, QStringLiteral("CanGoPrevious")), true);
    EXPECT_EQ(form.state.QueueCursor, 3);

    // Previous goes back to the first row.
    call(Player, QStringLiteral("Previous"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return asMap(log.last(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")) == QStringLiteral("第一首"); },
        10000));
    EXPECT_NE(asMap(get(Player, QStringLiteral("Metadata"))).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              firstTrack) << "a new start of the same row is a new track";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenSaver.inhibited(); }, 8000));

    // Stop stops the graph like the stop command and lets the screen saver go.
    call(Player, QStringLiteral("Stop"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Stopped")));
    EXPECT_EQ(form.StatusBar1->panelText(0), QStringLiteral("已停止"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screenSaver.inhibited(); }, 3000)) << "released at stop";
}

// The queue playing to its end leaves the controls with nothing to show and
// the screen saver free.
TEST_F(MprisTest, TheEndOfTheQueueReleasesTheScreenSaver) {
    QTemporaryDir dir;
    const QString only = fixtures::makeMp3(dir.path(), QStringLiteral("only.mp3"), 440, 440, 5.0);
    TForm_Main form({});
    form.show();
    MprisService mpris(*form.mpris);
    ASSERT_TRUE(mpris.registerOnSessionBus());
    form.ADDtoList(only, true);
    call(Player, QStringLiteral("PlayPause"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    // At slow speed the window's play button first returns to normal speed;
    // Pause still pauses.
    form.Btn_LowplayClick();
    ASSERT_EQ(get(Player, QStringLiteral("Rate")), 0.5);
    call(Player, QStringLiteral("Pause"));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Paused"), 3000));
    call(Player, QStringLiteral("Play"));
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing"), 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenSaver.inhibited(); }, 8000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state.Stopped; }, 15000));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Stopped"), 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screenSaver.inhibited(); }, 3000)) << "released at the end of the queue";
    EXPECT_EQ(asMap(log.last(QStringLiteral("Metadata"))).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_EQ(screenSaver.inhibits, 1) << "held once while it played, not once per watchdog tick";
}

}  // namespace

#include "test_mpris.moc"
