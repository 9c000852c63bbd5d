// Fifty broken items mixed with good ones play through the real sequencer and
// media graph: every good item plays whole and in order, every broken one is
// reported (a beep and "残废文件", or the missing-file box), and the queue
// always reaches its end. A hang is caught by the test's CTest timeout.
#include "FileNames.h"
#include "MediaFixtures.h"
#include "QueueRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Playing = QStringLiteral("正在播放");
const QString Broken = QStringLiteral("残废文件");

// What the queue must report for an item.
enum class Expect {
    Plays,           // a good item: "正在播放" and its tone in the capture
    FailsToStart,    // a beep and "残废文件"
    MissingBox,      // not a file: the missing-file box and "残废文件"
    PlaysOrFails,    // damaged but partly playable: either, never a stall
};

struct Item {
    QString path;
    Expect expect;
    double toneHz = 0;  // good items only
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes under a name given as raw bytes (names need not be UTF-8).
void writeRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

class BadMediaQueue : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<Item> items;
    QStringList skipped;

    ~BadMediaQueue() override {
        // Removed on the raw bytes: some names are not UTF-8.
        std::error_code ec;
        std::filesystem::remove_all(FileNames::encode(dir.path()).toStdString(), ec);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray rawPath(const QByteArray& name) const { return FileNames::encode(dir.path()) + '/' + name; }
    QByteArray randomBytes(int size, quint32 seed) const {
        return readAll(fixtures::makeRandomBytes(dir.path(), QStringLiteral("noise-source-%1").arg(seed), size, seed));
    }
    void add(const QString& p, Expect expect, double hz = 0) { items.push_back({p, expect, hz}); }
    void addFile(const QString& name, const QByteArray& bytes, Expect expect) {
        writeRaw(FileNames::encode(path(name)), bytes);
        add(path(name), expect);
    }

    // The broken items, of every kind, in a fixed order.
    std::vector<Item> brokenItems() {
        std::vector<Item> all;
        std::swap(items, all);
        const QString srcMp3 = fixtures::makeMp3(dir.path(), "src.mp3", 2600, 2600, 2.0);
        const QString srcFlac = fixtures::makeFlac(dir.path(), "src.flac", 2600, 2600, 2.0);
        const QString srcMkv = fixtures::makeVideo(dir.path(), "src.mkv", 2.0, 2600);
        const QByteArray mp3 = readAll(srcMp3), flac = readAll(srcFlac), mkv = readAll(srcMkv);

        for (const char* ext : {"mp3", "flac", "wav", "mkv", "avi", "ogg", "mp4", "ape"})
            addFile(QStringLiteral("empty.%1").arg(ext), {}, Expect::FailsToStart);
        const struct {
            const char* ext;
            int size;
        } noise[] = {{"mp3", 16384}, {"flac", 16384}, {"wav", 16384}, {"mkv", 16384}, {"avi", 16384},
                     {"mp4", 16384}, {"aac", 4096},   {"ape", 4096},   {"vob", 65536}, {"dat", 65536},
                     {"wav", 1},     {"mkv", 3},      {"flac", 100},   {"mp4", 200000}, {"ogg", 16384}};
        quint32 seed = 1;
        for (const auto& n : noise) {
            const QString name = QStringLiteral("noise%1.%2").arg(seed).arg(n.ext);
            add(fixtures::makeRandomBytes(dir.path(), name, n.size, seed++), Expect::FailsToStart);
        }
        addFile("text.mp3", "this is not a song\n", Expect::FailsToStart);
        addFile("text.mkv", QByteArray(3000, ' '), Expect::FailsToStart);

        // Cut short, or a good start followed by noise: they may play what they hold.
        for (double keep : {0.05, 0.3, 0.7}) addFile(QStringLiteral("cut%1.mp3").arg(keep), mp3.left(qsizetype(mp3.size() * keep)), Expect::PlaysOrFails);
        for (double keep : {0.02, 0.5}) addFile(QStringLiteral("cut%1.flac").arg(keep), flac.left(qsizetype(flac.size() * keep)), Expect::PlaysOrFails);
        for (double keep : {0.01, 0.1, 0.5}) addFile(QStringLiteral("cut%1.mkv").arg(keep), mkv.left(qsizetype(mkv.size() * keep)), Expect::PlaysOrFails);
        addFile("garbled.mp3", mp3.left(4096) + randomBytes(60000, 101), Expect::PlaysOrFails);
        addFile("garbled.flac", flac.left(4096) + randomBytes(60000, 102), Expect::PlaysOrFails);
        addFile("garbled.mkv", mkv.left(4096) + randomBytes(60000, 103), Expect::PlaysOrFails);

        // Not files at all.
        for (const char* name : {"folder.mp3", "folder.flac", "folder.mkv"}) {
            QDir().mkpath(path(name));
            add(path(name), Expect::MissingBox);
        }
        add(path("gone/never.mp3"), Expect::MissingBox);
        add(path("never.wav"), Expect::MissingBox);
        ::symlink("nowhere.mp3", FileNames::encode(path("dangling.mp3")).constData());
        add(path("dangling.mp3"), Expect::MissingBox);
        ::symlink("loop.mp3", FileNames::encode(path("loop.mp3")).constData());
        add(path("loop.mp3"), Expect::MissingBox);

        // Unreadable. Root reads whatever the mode says: those cases are left out then.
        for (const auto& [name, bytes] : {std::pair{"locked.mp3", mp3}, {"locked.flac", flac}, {"locked.mkv", mkv}}) {
            const QString p = path(name);
            writeRaw(FileNames::encode(p), bytes);
            ::chmod(FileNames::encode(p).constData(), 0);
            const int fd = ::open(FileNames::encode(p).constData(), O_RDONLY);
            if (fd >= 0) {
                ::close(fd);
                skipped << p;
                continue;
            }
            add(p, Expect::FailsToStart);
        }

        // Names that are not UTF-8.
        writeRaw(rawPath("noise\xff\xfe.mp3"), randomBytes(16384, 201));
        add(FileNames::decode(rawPath("noise\xff\xfe.mp3")), Expect::FailsToStart);
        writeRaw(rawPath("\xc3\x28\xa0.flac"), randomBytes(16384, 202));
        add(FileNames::decode(rawPath("\xc3\x28\xa0.flac")), Expect::FailsToStart);
        writeRaw(rawPath("empty\xe9.wav"), {});
        add(FileNames::decode(rawPath("empty\xe9.wav")), Expect::FailsToStart);
        ::mkdir(rawPath("dir\xe9.mp3").constData(), 0755);
        add(FileNames::decode(rawPath("dir\xe9.mp3")), Expect::MissingBox);

        std::swap(items, all);
        return all;
    }

    // One-second good items, each of its own tone, of every kind the player meets.
    std::vector<Item> goodItems() {
        std::vector<Item> good;
        auto addGood = [&](const QString& p, double hz) { good.push_back({p, Expect::Plays, hz}); };
        addGood(fixtures::makeStereoWav(dir.path(), "good300.wav", 300, 300), 300);
        addGood(fixtures::makeMp3(dir.path(), "good500.mp3", 500, 500), 500);
        addGood(fixtures::makeFlac(dir.path(), "good700.flac", 700, 700), 700);
        addGood(fixtures::makeVideo(dir.path(), "good900.mkv", 1.0, 900), 900);
        addGood(fixtures::makeMp3(dir.path(), QStringLiteral("好歌 1100.mp3"), 1100, 1100), 1100);
        addGood(fixtures::makeFlac(dir.path(), "it's a \"song\" 1300.flac", 1300, 1300), 1300);
        const QByteArray wav = readAll(fixtures::makeStereoWav(dir.path(), "src1500.wav", 1500, 1500));
        writeRaw(rawPath("good\xff\xfe.wav"), wav);
        addGood(FileNames::decode(rawPath("good\xff\xfe.wav")), 1500);
        addGood(fixtures::makeStereoWav(dir.path(), "good1700.WAV", 1700, 1700), 1700);
        addGood(fixtures::makeMp3(dir.path(), "good1900.Mp3", 1900, 1900), 1900);
        addGood(fixtures::makeVideo(dir.path(), "good2300.mkv", 1.0, 2300), 2300);
        return good;
    }
};

TEST_F(BadMediaQueue, EveryGoodItemPlaysAndEveryBrokenOneIsReported) {
    const std::vector<Item> broken = brokenItems();
    const std::vector<Item> good = goodItems();
    ASSERT_EQ(broken.size() + size_t(skipped.size()), 50u);
    // A good item after every five broken ones, and one first and last.
    std::vector<Item> queue;
    size_t g = 0;
    for (size_t b = 0; b < broken.size(); ++b) {
        if (b % 5 == 0 && g < good.size()) queue.push_back(good[g++]);
        queue.push_back(broken[b]);
    }
    while (g < good.size()) queue.push_back(good[g++]);

    const QString raw = dir.filePath("capture.raw");
    QueueRun run(fixtures::captureSinkDescription(raw, false) + QStringLiteral(" append=true"));
    QStringList paths;
    for (const Item& item : queue) paths << item.path;
    run.enqueue(paths);
    ASSERT_EQ(run.state.QueueEnd, int(queue.size()) + 1);
    run.playFromRowOne();
    ASSERT_TRUE(run.waitForEnd(240000)) << "the queue stalled at row " << run.state.QueueCursor;

    EXPECT_EQ(run.state.QueueCursor, run.state.QueueEnd);
    EXPECT_FALSE(run.graph->active());
    EXPECT_EQ(run.view.titles.size(), qsizetype(queue.size())) << "every row is reported once";
    int failedStarts = 0;
    QStringList boxed;
    for (const Item& item : queue) {
        const QString word = run.view.wordFor(item.path);
        SCOPED_TRACE(item.path.toStdString());
        switch (item.expect) {
        case Expect::Plays: EXPECT_EQ(word, Playing); break;
        case Expect::FailsToStart: EXPECT_EQ(word, Broken); break;
        case Expect::MissingBox:
            EXPECT_EQ(word, Broken);
            boxed << QStringLiteral("invalid  file \r\n") + item.path;
            break;
        case Expect::PlaysOrFails: EXPECT_TRUE(word == Playing || word == Broken) << word.toStdString(); break;
        }
        if (word == Broken && item.expect != Expect::MissingBox) ++failedStarts;
    }
    // One beep for each item that failed to start, none for the boxes.
    EXPECT_EQ(run.view.beeps, failedStarts);
    QStringList shown;
    for (const MessageBoxes::Shown& box : run.boxes) {
        shown << box.text;
        EXPECT_EQ(box.caption, QStringLiteral("错误 - 源文件不存在！"));
    }
    EXPECT_EQ(shown, boxed);

    // The good items played whole and in queue order.
    std::vector<double> expected, heard;
    for (const Item& item : queue)
        if (item.expect == Expect::Plays) expected.push_back(item.toneHz);
    for (const fixtures::ToneSpan& span : fixtures::toneSpans(fixtures::readCapture(raw))) {
        if (span.seconds() < 0.6) continue;
        const bool goodTone = std::any_of(expected.begin(), expected.end(),
                                          [&](double hz) { return fixtures::sameTone(span.leftHz, hz); });
        if (goodTone && (heard.empty() || !fixtures::sameTone(span.leftHz, heard.back()))) heard.push_back(span.leftHz);
    }
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(fixtures::sameTone(heard[i], expected[i])) << i << ": " << heard[i] << " Hz, not " << expected[i];
    if (!skipped.isEmpty()) std::cout << "unreadable files left out (running as root): " << skipped.size() << "\n";
}

}  // namespace
