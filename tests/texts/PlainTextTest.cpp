// Texts enciphered at build time (sample.texts, second.texts) read back through Plain().
#include "Cipher.h"
#include "PlainText.h"
#include "TextKeys.h"
#include "sample_texts.h"
#include "second_texts.h"

#include <gtest/gtest.h>

namespace {

// One generated constant: its test name, its upper-case hex cipher text and the plain text it must
// read back as.
struct GeneratedCase {
    const char* name;
    const char* cipherHex;
    QString plain;
};

class GeneratedTexts : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedTexts, DecipherBackToTheirPlainText) {
    const GeneratedCase& c = GetParam();
    EXPECT_EQ(Plain(c.cipherHex), c.plain);
    // Stored form: upper-case digits, whole 8-byte blocks.
    const QByteArray hex(c.cipherHex);
    // Each byte is two digits and each block eight bytes, so whole blocks mean a digit count
    // divisible by 16.
    EXPECT_EQ(hex.size() % 16, 0);
    EXPECT_EQ(hex, hex.toUpper());
}

// The last argument names each instance after the case's name field, so a failure reports "Ascii"
// or "Chinese" rather than an index.
INSTANTIATE_TEST_SUITE_P(
    SampleTexts, GeneratedTexts,
    ::testing::Values(
        GeneratedCase{"Ascii", SampleTexts::Ascii, QStringLiteral("SELECT * FROM Genre")},
        GeneratedCase{"Chinese", SampleTexts::Chinese, QStringLiteral("已停止")},
        GeneratedCase{"Indented", SampleTexts::Indented, QStringLiteral("blanks around are dropped")},
        GeneratedCase{"Quoted", SampleTexts::Quoted, QStringLiteral("  kept blanks  ")},
        GeneratedCase{"Escapes", SampleTexts::Escapes, QStringLiteral("line1\nline2\t\\end\r")},
        GeneratedCase{"QuotedWithQuote", SampleTexts::QuotedWithQuote, QStringLiteral("say \"hi\" ")},
        GeneratedCase{"Empty", SampleTexts::Empty, QString()},
        GeneratedCase{"EqualsInside", SampleTexts::EqualsInside, QStringLiteral("a = b")}),
    [](const ::testing::TestParamInfo<GeneratedCase>& info) { return std::string(info.param.name); });

// A text enciphered with the second key reads back only through PlainWithSecondKey; deciphering it
// with the first key must give a different text.
TEST(GeneratedTexts, SecondKeyTextsNeedTheSecondKey) {
    EXPECT_EQ(PlainWithSecondKey(SecondTexts::FilterName), QStringLiteral("LAV Audio Decoder"));
    EXPECT_NE(Plain(SecondTexts::FilterName), QStringLiteral("LAV Audio Decoder"));
}

// KeyFromText keeps only the first eight key bytes, so passing just those yields the same plain
// bytes as the full key.
TEST(GeneratedTexts, OnlyTheFirstEightKeyCharactersAct) {
    const QByteArray firstEight = QByteArray(TextKeys::TextKey).left(8);
    EXPECT_EQ(DecipherText(SampleTexts::Ascii, firstEight), QByteArray("SELECT * FROM Genre"));
}

// The last digit pair "GG" throws from HexToByte before any deciphering; empty input has no blocks
// and gives an empty text.
TEST(Plain, BadCipherTextRaisesTheError) {
    EXPECT_THROW(Plain("00112233445566GG"), NotHexStringError);
    EXPECT_EQ(Plain(""), QString());
}

}  // namespace
