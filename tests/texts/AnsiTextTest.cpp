// Decoding of texts in the Windows "ANSI" code page: byte-order marks, UTF-8, GBK.
#include "AnsiText.h"

#include <gtest/gtest.h>

namespace {

// name becomes the suffix of the test's name through the name generator, so it must be unique and
// use only letters, digits or underscores.
struct AnsiCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class DecodeAnsiTextCases : public ::testing::TestWithParam<AnsiCase> {};

// Each case compares the whole decoded text with the expected one.
TEST_P(DecodeAnsiTextCases, DecodesAsExpected) {
    EXPECT_EQ(DecodeAnsiText(GetParam().bytes), GetParam().text);
}

// A UTF-8 mark is stripped only once, so a second mark stays as U+FEFF in the text. The UTF-16
// cases give their length, 8, explicitly because they contain zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeAnsiTextCases,
    ::testing::Values(
        AnsiCase{"Empty", {}, QString()},
        AnsiCase{"Ascii", "TRACK 01 AUDIO", QStringLiteral("TRACK 01 AUDIO")},
        AnsiCase{"Utf8WithoutMark", "\xE4\xB8\xAD\xE6\x96\x87", QStringLiteral("中文")},
        AnsiCase{"Utf8WithMark", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87", QStringLiteral("中文")},
        AnsiCase{"OnlyUtf8Mark", "\xEF\xBB\xBF", QString()},
        AnsiCase{"SecondMarkBelongsToText", "\xEF\xBB\xBF\xEF\xBB\xBF" "A", QStringLiteral("\uFEFFA")},
        AnsiCase{"Utf16LittleEndian", QByteArray("\xFF\xFE\x2D\x4E\x87\x65" "A\0", 8),
                 QStringLiteral("中文A")},
        AnsiCase{"Utf16BigEndian", QByteArray("\xFE\xFF\x4E\x2D\x65\x87\0A", 8), QStringLiteral("中文A")},
        AnsiCase{"Gbk", "\xD6\xD0\xCE\xC4", QStringLiteral("中文")},
        AnsiCase{"GbkWithAscii", "TITLE \"\xB8\xE8\xC7\xFA\"", QStringLiteral("TITLE \"歌曲\"")},
        // Starts like a UTF-8 sequence (C4 = two-byte lead) but is not UTF-8.
        AnsiCase{"GbkThatStartsLikeUtf8", "\xC4\xE3\xBA\xC3", QStringLiteral("你好")}),
    [](const ::testing::TestParamInfo<AnsiCase>& info) { return std::string(info.param.name); });

// The encoding writes UTF-8 without a mark and keeps the trailing blanks, and decoding it gives
// back the same text.
TEST(EncodeAnsiText, WritesUtf8WithoutMarkAndReadsBack) {
    const QString text = QStringLiteral("遥控器 Key  ");
    const QByteArray bytes = EncodeAnsiText(text);
    EXPECT_EQ(bytes, QByteArray("\xE9\x81\xA5\xE6\x8E\xA7\xE5\x99\xA8 Key  "));
    EXPECT_EQ(DecodeAnsiText(bytes), text);
}

}  // namespace
