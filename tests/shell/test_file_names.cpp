/*
 * Checks that FileNames turns raw file-name bytes into a QString and back without loss, including
 * byte sequences that are not valid UTF-8, and that the decoded name still finds the file on disk
 * and gives a percent-encoded URI.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include "FileNames.h"

TEST(FileNames, RoundTripsEveryByteSequence) {
    const QByteArray cases[] = {
        QByteArray("/music/plain.mp3"),
        QByteArray("/音乐/歌.mp3"),
        QByteArray("/gbk/\xd6\xd0\xce\xc4.mp3"),   // GBK bytes, not UTF-8
        QByteArray("/bad/\xff\xfe\x80.mp3"),
        QByteArray("/cut/\xe4\xb8"),               // a sequence cut short
        QByteArray("/surrogate/\xed\xa0\x80"),     // an encoded surrogate
    };
    for (const QByteArray& bytes : cases) {
        const QString name = FileNames::decode(bytes);
        // Each byte string must come back unchanged from encode(decode(bytes)); the hex dump in
        // the message names the failing case.
        EXPECT_EQ(FileNames::encode(name), bytes) << bytes.toHex().constData();
    }
    // Valid UTF-8 decodes to the same text a QString literal holds, so ordinary names read
    // normally and are not altered by the lossless scheme.
    EXPECT_EQ(FileNames::decode("/音乐/歌.mp3"), QStringLiteral("/音乐/歌.mp3"));
}

TEST(FileNames, FindsAFileWhoseNameIsNotUtf8) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/\xd6\xd0\xce\xc4.mp3";
    // The file is created through the raw open call with the exact bytes, so its name on disk does
    // not pass through Qt's own file-name encoding.
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString name = FileNames::decode(path);
    EXPECT_TRUE(FileNames::isExistingFile(name));
    // The directory exists but is not a regular file, so isExistingFile must reject it.
    EXPECT_FALSE(FileNames::isExistingFile(FileNames::decode(QFile::encodeName(dir.path()))));
    // The non-UTF-8 bytes must appear in the URI percent-encoded byte by byte, not replaced.
    EXPECT_TRUE(FileNames::toUri(name).endsWith("/%D6%D0%CE%C4.mp3"));
}
