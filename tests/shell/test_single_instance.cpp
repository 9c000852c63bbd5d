// The single-instance hand-over between two real processes: this test process
// is the running instance, the real program binary is the later start.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "HandOverMessage.h"
#include "LyrafilmMain.h"
#include "PlayQueue.h"
#include "SingleInstance.h"

namespace {

// Points XDG_RUNTIME_DIR at a fresh temporary directory for this process and for the later start
// alike, then claims and listens, so this test process holds the role of the running instance.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        instance_ = std::make_unique<SingleInstance>();
        // claim comes before listen; the last test shows a holder that claims without listening.
        ASSERT_TRUE(instance_->claim());
        ASSERT_TRUE(instance_->listen());
    }

    // Starts the program as a later start and waits, with our event loop
    // running, until it has ended. Returns its exit code and run time.
    std::pair<int, qint64> startAgain(const QStringList& args) {
        QProcess second;
        // The child gets the same runtime directory, so it finds this process's claim and server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        second.setProcessEnvironment(env);
        // QSignalSpy::wait runs this thread's event loop, which lets the server here accept and
        // read the child's frames while waiting.
        QSignalSpy finished(&second, &QProcess::finished);
        QElapsedTimer clock;
        clock.start();
        // The program binary is taken from LYRABOX_APP_DIR, which the test environment must set.
        second.start(qEnvironmentVariable("LYRABOX_APP_DIR") + QStringLiteral("/lyraplay"), args);
        EXPECT_TRUE(finished.wait(15000)) << "the later start did not end";
        return {second.exitCode(), clock.elapsed()};
    }

    QTemporaryDir runtime_;
    std::unique_ptr<SingleInstance> instance_;
};

}  // namespace

TEST_F(SingleInstanceTest, SecondStartWithoutFileOnlyBringsTheWindowToTheFront) {
    QSignalSpy front(instance_.get(), &SingleInstance::comeToFront);
    QSignalSpy data(instance_.get(), &SingleInstance::copyData);
    auto [code, ms] = startAgain({});
    EXPECT_EQ(code, 0);
    // The come-to-front signal may be seen before or after the process end, so either an earlier
    // count of 1 or a later arrival passes.
    EXPECT_TRUE(front.count() == 1 || front.wait(3000));
    EXPECT_EQ(data.count(), 0);
}

TEST_F(SingleInstanceTest, SecondStartHandsOverOnlyItsFirstFile) {
    TForm_Main form({});
    QObject::connect(instance_.get(), &SingleInstance::comeToFront, &form, &TForm_Main::ComeToFront);
    QObject::connect(instance_.get(), &SingleInstance::copyData, &form, &TForm_Main::CopyData);
    form.show();

    // The hand-over is read while startAgain waits, so the row is already in the queue when it
    // returns.
    startAgain({QStringLiteral("/music/one.mp3")});
    EXPECT_EQ(form.state.QueueEnd, 2);
    EXPECT_EQ(form.queue->hiddenCell(1, PlayQueue::PathColumn), QStringLiteral("/music/one.mp3"));

    // Only the first of three paths is sent; the queued path has its surrounding spaces trimmed,
    // and the title column holds the name without folder and extension.
    startAgain({QStringLiteral("  /music/两个.mp3  "), QStringLiteral("/music/b.mp3"), QStringLiteral("/music/c.mp3")});
    EXPECT_EQ(form.state.QueueEnd, 3) << "only the first of three files is handed over";
    EXPECT_EQ(form.queue->hiddenCell(2, PlayQueue::PathColumn), QStringLiteral("/music/两个.mp3"));
    EXPECT_EQ(form.queue->hiddenCell(2, PlayQueue::TitleColumn), QStringLiteral("两个"));
}

TEST_F(SingleInstanceTest, AMinimisedWindowIsRestored) {
    TForm_Main form({});
    QObject::connect(instance_.get(), &SingleInstance::comeToFront, &form, &TForm_Main::ComeToFront);
    QObject::connect(instance_.get(), &SingleInstance::copyData, &form, &TForm_Main::CopyData);
    form.show();
    // Minimised first, so the hand-over has a minimised state to undo.
    form.showMinimized();
    QTRY_VERIFY(form.isMinimized());
    startAgain({QStringLiteral("/music/x.mp3")});
    QTRY_VERIFY(!form.isMinimized());
    EXPECT_EQ(form.state.QueueEnd, 2);
}

TEST_F(SingleInstanceTest, MalformedMessagesAreRefusedAndTheNextSenderStillHeard) {
    QSignalSpy data(instance_.get(), &SingleInstance::copyData);
    const QByteArray garbage[] = {
        QByteArray("\x4a\0\0\0\xff\xff\xff\x7f", 8),          // oversized count
        QByteArray("\x4a\0\0\0\x06\0\0\0a\0b\0c\0", 14),      // no zero code unit
        QByteArray("\x99\x99\0\0", 4),                        // unknown message
        QByteArray("\x4a\0\0\0\x40\0\0\0abc", 11),            // truncated, sender goes away
    };
    // Each malformed frame goes over its own connection, which is then dropped; the 50 ms pause
    // gives the server time to read and refuse it.
    for (const QByteArray& bytes : garbage) {
        QLocalSocket raw;
        raw.connectToServer(SingleInstance::serverPath(QStringLiteral("Lyrabox")));
        ASSERT_TRUE(raw.waitForConnected(3000));
        raw.write(bytes);
        raw.waitForBytesWritten(3000);
        QTest::qWait(50);
        raw.abort();
    }
    QTest::qWait(100);
    // None of the frames may raise copyData.
    EXPECT_EQ(data.count(), 0);
    // A proper later start afterwards is still heard, so the server keeps accepting after refusing
    // bad senders.
    auto [code, ms] = startAgain({QStringLiteral("/music/ok.mp3")});
    EXPECT_EQ(code, 0);
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data.at(0).at(0).toString(), QStringLiteral("/music/ok.mp3"));
}

TEST_F(SingleInstanceTest, SecondStartEndsSilentlyWhenTheFirstHasNoServerYet) {
    instance_.reset();  // the lock is gone too: take it again without a server
    // The holder claims the lock but never listens, so the later start finds a claim and no server
    // to talk to.
    SingleInstance holder;
    ASSERT_TRUE(holder.claim());
    auto [code, ms] = startAgain({QStringLiteral("/music/x.mp3")});
    // The later start must still end with exit code 0 within the wait.
    EXPECT_EQ(code, 0);
}
