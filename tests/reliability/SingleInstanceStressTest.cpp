// The single-instance hand-over under stress, between real processes: this
// test process is the running instance with its main window, the real
// program binary is every later start.
#include "HandOverMessage.h"
#include "LyrafilmMain.h"
#include "PlayQueue.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The binary that each later start runs, taken from the folder named by LYRABOX_APP_DIR.
QString program() { return qEnvironmentVariable("LYRABOX_APP_DIR") + QStringLiteral("/lyraplay"); }

// Each test gets a fresh runtime folder, makes this process the running instance with a shown main
// window, and starts real program processes that share the folder. Those processes find this
// instance's server and hand their arguments over to it.
class SingleInstanceStress : public ::testing::Test {
protected:
    QTemporaryDir runtime;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<TForm_Main> form;

    // XDG_RUNTIME_DIR is set before the SingleInstance is made, and startAgain passes the same
    // folder to each child. claim runs before listen. Both signals are wired to the window, so a
    // come-to-front or copy-data hand-over reaches TForm_Main and its queue.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        instance = std::make_unique<SingleInstance>();
        ASSERT_TRUE(instance->claim());
        ASSERT_TRUE(instance->listen());
        form = std::make_unique<TForm_Main>(QStringList{});
        QObject::connect(instance.get(), &SingleInstance::comeToFront, form.get(), &TForm_Main::ComeToFront);
        QObject::connect(instance.get(), &SingleInstance::copyData, form.get(), &TForm_Main::CopyData);
        form->show();
    }
    // The window is destroyed first, then the instance, which is the reverse of the order SetUp
    // built them in.
    void TearDown() override {
        form.reset();
        instance.reset();
    }

    // A later start of the real program, sharing our runtime folder.
    std::unique_ptr<QProcess> startAgain(const QStringList& args) {
        // The child gets a copy of the system environment with only the runtime folder replaced.
        // Its stderr is forwarded into the test output.
        auto second = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        second->setProcessEnvironment(env);
        second->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second->start(program(), args);
        return second;
    }
    // Waits with our event loop running, as the running instance must answer.
    static bool waitForEnd(QProcess& process, int timeoutMs = 30000) {
        // qWaitFor keeps this process's event loop turning while it polls. A blocking
        // waitForFinished would leave the server unable to answer the child. Returns false if the
        // child still runs after timeoutMs.
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }

    QStringList queuedPaths() const {
        QStringList paths;
        // Reads queue rows 1 up to QueueEnd - 1. After fifty hand-overs the test expects QueueEnd
        // to be 51.
        for (int row = 1; row < form->state.QueueEnd; ++row) paths << form->queue->hiddenCell(row, PlayQueue::PathColumn);
        return paths;
    }

    // Processes other than this one that still run with our runtime folder.
    QList<qint64> processesBehind() const {
        // /proc/<pid>/environ holds NUL-separated entries, so an exact entry match is needed.
        // Names that are not numbers are skipped. So are processes whose environ cannot be opened,
        // and this process, which set the same variable.
        const QByteArray mark = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime.path());
        QList<qint64> found;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || pid == ::getpid()) continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark)) found << pid;
        }
        return found;
    }
};

// Each start is waited out before the next begins, so the queue must match the start order
// exactly.
TEST_F(SingleInstanceStress, FiftyStartsOneAfterAnotherQueueTheirFilesInOrder) {
    QStringList expected;
    for (int i = 1; i <= 50; ++i) {
        // Numbers are zero-padded to two digits (7 gives "07") in a non-ASCII name. The second
        // argument is never expected in the queue.
        const QString file = QStringLiteral("/music/第%1首 song.mp3").arg(i, 2, 10, QLatin1Char('0'));
        expected << file;
        auto second = startAgain({file, QStringLiteral("/music/not handed over.mp3")});
        ASSERT_TRUE(waitForEnd(*second)) << "start " << i << " did not end";
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit) << "start " << i;
        EXPECT_EQ(second->exitCode(), 0) << "start " << i;
    }
    EXPECT_EQ(queuedPaths(), expected);
    EXPECT_TRUE(processesBehind().isEmpty());
}

// All twelve are launched before any is waited for, so their connections race. Arrival order is
// free, which is why both lists are sorted before comparing.
TEST_F(SingleInstanceStress, StartsAtTheSameMomentAllArrive) {
    constexpr int kStarts = 12;
    std::vector<std::unique_ptr<QProcess>> starts;
    QStringList expected;
    for (int i = 0; i < kStarts; ++i) {
        expected << QStringLiteral("/music/together%1.mp3").arg(i);
        starts.push_back(startAgain({expected.back()}));
    }
    for (auto& second : starts) {
        ASSERT_TRUE(waitForEnd(*second, 60000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
    }
    QStringList queued = queuedPaths();
    queued.sort();
    expected.sort();
    EXPECT_EQ(queued, expected) << "no hand-over is lost or doubled";
    EXPECT_TRUE(processesBehind().isEmpty());
}

TEST_F(SingleInstanceStress, BadSendersHangingOnDoNotStopTheNextStart) {
    const QString server = SingleInstance::serverPath(QStringLiteral("Lyrabox"));
    struct Sender {
        const char* what;
        QByteArray bytes;
    };
    // The first eight bytes of a real copy-data frame, sent without the text that should follow.
    const QByteArray header = HandOver::encodeCopyData(QStringLiteral("/music/x.mp3")).left(8);
    const Sender senders[] = {
        {"half a message number", QByteArray("\x4a\0", 2)},
        {"a header whose text never comes", header},
        {"a text cut short", HandOver::encodeCopyData(QStringLiteral("/music/cut.mp3")).chopped(6)},
        {"a flood of noise", QByteArray(4 * 1024 * 1024, '\x5a')},
        {"a count far over the limit, then its bytes", QByteArray("\x4a\0\0\0\0\0\x10\0", 8) + QByteArray(1 << 20, 'a')},
    };
    // The sockets are kept here so that every bad sender stays connected while the good start
    // runs.
    std::vector<std::unique_ptr<QLocalSocket>> open;
    for (const Sender& sender : senders) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(server);
        ASSERT_TRUE(socket->waitForConnected(3000)) << sender.what;
        socket->write(sender.bytes);
        open.push_back(std::move(socket));
    }
    QTest::qWait(200);  // they stay connected, or the instance has dropped them

    auto second = startAgain({QStringLiteral("/music/good.mp3")});
    ASSERT_TRUE(waitForEnd(*second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(queuedPaths(), QStringList{QStringLiteral("/music/good.mp3")}) << "only the good start is queued";
    // Clearing closes every bad connection. The short wait lets the instance see the disconnects
    // before a third start checks that hand-overs still arrive.
    open.clear();
    QTest::qWait(100);
    auto third = startAgain({QStringLiteral("/music/after.mp3")});
    ASSERT_TRUE(waitForEnd(*third));
    EXPECT_EQ(queuedPaths(), (QStringList{QStringLiteral("/music/good.mp3"), QStringLiteral("/music/after.mp3")}));
}

TEST_F(SingleInstanceStress, AnotherUserCannotConnect) {
    const QString server = SingleInstance::serverPath(QStringLiteral("Lyrabox"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(server).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // 077 masks the group and other bits: mode 0600 gives 0.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the socket is private to its user: mode " << std::oct << (info.st_mode & 0777);
    // Even with the folder around it opened up, the socket itself refuses others.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0755), 0);

    // Without root the user cannot be switched, so only the mode bits are checked.
    if (geteuid() != 0) {
        std::cout << "not root: another user's connection checked by the mode bits only\n";
        return;
    }
    // Root: try it as nobody (root itself connects to anything).
    QProcess probe;
    // setpriv runs the probe as uid and gid 65534 with no supplementary groups. The folder was
    // just opened to 0755, so a refusal comes from the socket itself.
    probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral(LOCAL_CONNECT_PROBE), server});
    ASSERT_TRUE(probe.waitForFinished(10000));
    // If setpriv cannot start or cannot run the probe here, the test is skipped rather than
    // failed. Probe exit 1 means connect was refused.
    if (probe.exitCode() == 127 || probe.error() == QProcess::FailedToStart) GTEST_SKIP() << "setpriv cannot switch users here";
    EXPECT_EQ(probe.exitCode(), 1) << "nobody connected: " << probe.readAllStandardError().toStdString();
    // The same probe as ourselves does connect, so the refusal is the user's.
    QProcess self;
    // The control case: the same probe run as this user must connect and exit 0.
    self.start(QStringLiteral(LOCAL_CONNECT_PROBE), {server});
    ASSERT_TRUE(self.waitForFinished(10000));
    EXPECT_EQ(self.exitCode(), 0) << self.readAllStandardError().toStdString();
}

}  // namespace
