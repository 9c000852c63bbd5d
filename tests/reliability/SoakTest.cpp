// Two hundred short items in a row through the real sequencer and media graph:
// none is skipped, and the resident memory after the last one is within a
// small bound of that after the twentieth (nothing leaks per item).
#include "MediaFixtures.h"
#include "QueueRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define LYRA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LYRA_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int kDefaultItems = 200;
constexpr int kWarmItems = 20;
constexpr int kReportEvery = 50;
// Growth allowed over the last 180 items, under 100 KiB an item: one graph
// kept alive per item would cost megabytes each.
constexpr qint64 kGrowthBoundKiB = 16 * 1024;

// VmRSS of this process in KiB, from /proc/self/status.
qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

TEST(Soak, TwoHundredItemsPlayWithoutSkipsOrGrowth) {
    // LYRABOX_SOAK_ITEMS runs a longer soak by hand.
    const int byHand = qEnvironmentVariableIntValue("LYRABOX_SOAK_ITEMS");
    const int items = byHand > kWarmItems ? byHand : kDefaultItems;
    QTemporaryDir dir;
    // Four short sources of the kinds the player meets, copied under a name per row.
    const QStringList sources = {
        fixtures::makeStereoWav(dir.path(), "s.wav", 440, 440, 0.3),
        fixtures::makeMp3(dir.path(), "s.mp3", 550, 550, 0.3),
        fixtures::makeFlac(dir.path(), "s.flac", 660, 660, 0.3),
        fixtures::makeVideo(dir.path(), "s.mkv", 0.3, 770),
    };
    QStringList paths;
    for (int i = 0; i < items; ++i) {
        const QString& source = sources[i % sources.size()];
        const QString path = dir.filePath(QStringLiteral("item%1.%2").arg(i + 1, 3, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix()));
        ASSERT_TRUE(QFile::copy(source, path));
        paths << path;
    }

    QueueRun run(QStringLiteral("fakesink sync=false"));
    run.enqueue(paths);
    run.playFromRowOne();
    qint64 afterWarmItems = -1;
    int reported = 0;
    // Sampled once row 21 has started: twenty items have been played and torn down.
    const bool ended = QTest::qWaitFor([&] {
        const int played = run.state.QueueCursor - 2;
        if (afterWarmItems < 0 && played >= kWarmItems) afterWarmItems = residentKiB();
        if (played >= reported + kReportEvery) {
            reported = played;
            std::cout << "resident memory after item " << played << ": " << residentKiB() << " KiB\n";
        }
        return run.ended();
    }, 150 * 1000 + items * 3000);
    ASSERT_TRUE(ended) << "the queue stalled at row " << run.state.QueueCursor;
    const qint64 afterLast = residentKiB();

    EXPECT_EQ(run.state.QueueCursor, items + 1);
    ASSERT_EQ(run.view.titles.size(), items);
    for (int i = 0; i < items; ++i) {
        EXPECT_EQ(run.view.wordFor(paths[i]), QStringLiteral("正在播放")) << paths[i].toStdString();
        EXPECT_EQ(run.view.titles[i], QFileInfo(paths[i]).completeBaseName());
    }
    EXPECT_EQ(run.view.beeps, 0);
    EXPECT_TRUE(run.boxes.empty());

    std::cout << "resident memory after item " << kWarmItems << ": " << afterWarmItems << " KiB, after item "
              << items << ": " << afterLast << " KiB\n";
#ifdef LYRA_UNDER_ASAN
    std::cout << "memory bound not checked: the sanitizer keeps freed memory in quarantine\n";
#else
    ASSERT_GT(afterWarmItems, 0);
    EXPECT_LE(afterLast - afterWarmItems, kGrowthBoundKiB);
#endif
}

}  // namespace
