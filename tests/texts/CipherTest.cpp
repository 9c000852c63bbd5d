// The cipher against the published DES answers (with the standard expansion
// table), the text routines' edge cases, and round trips with the program's table.
#include "Cipher.h"
#include "TextKeys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Test vectors are written as hex digits and turned into raw bytes here.
QByteArray Bytes(const char* hex) { return QByteArray::fromHex(hex); }

// Builds a cipher with the standard expansion table and derives its subkeys from the key bytes, so
// the known standard answers apply.
TextCipher StandardDes(const char* keyHex) {
    TextCipher cipher(StandardExpansionTable());
    cipher.MakeSubkeys(Bytes(keyHex));
    return cipher;
}

// ---- Known answers of the DES standard and the NBS validation sets -------------------

struct KnownAnswer {
    // All three fields are 16 upper-case hex digits (8 bytes), since results are compared after
    // toHex().toUpper().
    const char* key;
    const char* plain;
    const char* cipher;
};

class DesKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// The same subkeys must encipher the plain block to the answer and decipher the answer back to the
// plain block.
TEST_P(DesKnownAnswer, EnciphersAndDeciphersBlock) {
    const KnownAnswer& v = GetParam();
    const TextCipher cipher = StandardDes(v.key);
    EXPECT_EQ(cipher.CipherBlock(CipherDirection::Encipher, Bytes(v.plain)).toHex().toUpper(),
              QByteArray(v.cipher));
    EXPECT_EQ(cipher.CipherBlock(CipherDirection::Decipher, Bytes(v.cipher)).toHex().toUpper(),
              QByteArray(v.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, DesKnownAnswer,
    ::testing::Values(KnownAnswer{"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
                      KnownAnswer{"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
                      KnownAnswer{"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
                      KnownAnswer{"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
                      KnownAnswer{"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
                      KnownAnswer{"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
                      KnownAnswer{"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"}));

// The worked example of the standard's key 133457799BBCDFF1: first and last subkey,
// and the first round's f(R0, K1).
TEST(DesSteps, SubkeysAndRoundFunctionOfWorkedExample) {
    const TextCipher cipher = StandardDes("133457799BBCDFF1");
    // Subkeys are 48-bit values kept in integers; the round function maps a 32-bit half and a
    // 48-bit subkey to 32 bits.
    EXPECT_EQ(cipher.subkeys()[0], 0x1B02EFFC7072u);
    EXPECT_EQ(cipher.subkeys()[15], 0xCB3D8B0E17F5u);
    EXPECT_EQ(cipher.RoundFunction(0xF0AAF0AAu, cipher.subkeys()[0]), 0x234AA9BBu);
}

// ---- The program's own expansion table --------------------------------------------

TEST(ProgramExpansion, DiffersFromStandardAndFeedsEveryBit) {
    // The program's table must differ from the standard one yet use each of the 32 input bits,
    // numbered 1 to 32. DecipherText called without a table must not reproduce the standard
    // answer.
    const ExpansionTable& ours = ProgramExpansionTable();
    EXPECT_NE(ours, StandardExpansionTable());
    std::set<int> used;
    for (uint8_t bit : ours) {
        EXPECT_GE(bit, 1);
        EXPECT_LE(bit, 32);
        used.insert(bit);
    }
    // Every entry lies in 1 to 32 and 32 distinct values occur, so every bit is fed.
    EXPECT_EQ(used.size(), 32u);
    const QByteArray key = Bytes("133457799BBCDFF1");
    EXPECT_NE(DecipherText("85E813540F0AB405", key), Bytes("0123456789ABCDEF"));
}

// ---- HexToByte --------------------------------------------------------------------

TEST(HexToByte, ValuesOfDigitStrings) {
    // Digits of either case are accepted, the empty string gives 0, and values beyond one byte
    // come back whole: "1aF" gives 0x1AF.
    const struct {
        const char* digits;
        uint32_t value;
    } cases[] = {{"", 0}, {"0", 0}, {"9", 9}, {"A", 10}, {"f", 15}, {"FF", 255}, {"a0", 160}, {"1aF", 0x1AF}};
    for (const auto& c : cases)
        EXPECT_EQ(HexToByte(c.digits), c.value) << c.digits;
}

TEST(HexToByte, NonDigitRaisesTheError) {
    // A non-hex character anywhere raises NotHexStringError with its fixed message, including a
    // leading space, the "0x" prefix, a minus sign and non-ASCII bytes.
    for (const char* bad : {"G1", "1G", " 1", "0x", "-1", "\xE4\xB8"}) {
        try {
            HexToByte(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const NotHexStringError& e) {
            EXPECT_STREQ(e.what(), "Error: not a Hex String");
        }
    }
}

// ---- DecipherText edge cases (standard DES, answers checked with OpenSSL) -------------

struct DecipherCase {
    const char* name;
    const char* cipherText;
    QByteArray keyText;
    QByteArray plain;
};

class DecipherTextCases : public ::testing::TestWithParam<DecipherCase> {};

TEST_P(DecipherTextCases, GivesPlainBytes) {
    const DecipherCase& c = GetParam();
    // The standard table is passed explicitly, so the answers match the standard cipher.
    EXPECT_EQ(DecipherText(c.cipherText, c.keyText, StandardExpansionTable()), c.plain);
}

const QByteArray kKey = QByteArray::fromHex("133457799BBCDFF1");

// The text is read as digit pairs: an odd last digit is never read, and only whole 8-byte blocks
// are deciphered, so "8" and 14 digits give nothing and 18 digits give one block. Trailing zero
// bytes of the result are removed and inner ones kept. A 3-byte key is padded with zeros to 8
// bytes, and a long key uses only its first 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Edges, DecipherTextCases,
    ::testing::Values(
        DecipherCase{"Empty", "", kKey, {}},
        DecipherCase{"OneDigit", "8", kKey, {}},
        DecipherCase{"SevenBytes", "85E813540F0AB4", kKey, {}},
        DecipherCase{"OneBlock", "85E813540F0AB405", kKey, Bytes("0123456789ABCDEF")},
        DecipherCase{"NineBytesGiveFirstBlock", "85E813540F0AB405FF", kKey, Bytes("0123456789ABCDEF")},
        DecipherCase{"LowerCase", "85e813540f0ab405", kKey, Bytes("0123456789ABCDEF")},
        DecipherCase{"OddTrailingDigitIgnored", "85E813540F0AB4051", kKey, Bytes("0123456789ABCDEF")},
        DecipherCase{"TrailingGIgnored", "85E813540F0AB405G", kKey, Bytes("0123456789ABCDEF")},
        DecipherCase{"BlocksAreIndependent", "85E813540F0AB405701EF923A0072A04", kKey,
                     Bytes("0123456789ABCDEF414243")},
        DecipherCase{"TrailingZeroBytesRemoved", "701EF923A0072A04", kKey, QByteArray("ABC")},
        DecipherCase{"InnerZeroBytesKept", "7DDEB420F35E5AC0", kKey, QByteArray("A\0B", 3)},
        DecipherCase{"ThreeCharacterKeyPaddedWithZeros", "79174FF87FE67A93", QByteArray("abc"),
                     Bytes("0123456789ABCDEF")},
        DecipherCase{"LongKeyUsesFirstEight", "BC7496F06DA760CB",
                     QByteArray("Lyrabox!") + QByteArray(72, 'x'), Bytes("0123456789ABCDEF")}),
    [](const ::testing::TestParamInfo<DecipherCase>& info) { return std::string(info.param.name); });

TEST(DecipherText, BadDigitPairRaisesTheError) {
    // A complete pair with a non-hex character throws, even in a pair after the last whole block,
    // as in " 1". The catch is for std::runtime_error, so this passes only because the thrown
    // error derives from it.
    for (const char* bad : {"G1", "85E813540F0AB4G1", "85E813540F0AB405 1", "1G"}) {
        try {
            DecipherText(bad, kKey);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error: not a Hex String") << bad;
        }
    }
}

// ---- Round trips with the program's table ------------------------------------------

TEST(EncipherText, RoundTripsWithProgramTable) {
    // The key constant is used with surrounding whitespace removed; SecondKey is used as it
    // stands.
    const QByteArray textKey = QByteArray(TextKeys::TextKey).trimmed();
    const QByteArray plains[] = {
        QByteArray(""),
        QByteArray("A"),
        QByteArray("12345678"),  // exactly one block: no padding block is added
        QByteArray("SELECT * FROM Song WHERE Genre = ?"),
        QByteArray("中文歌曲 卡拉OK  "),  // UTF-8, trailing blanks
        QByteArray("a\0b\0c", 5),
    };
    for (const QByteArray& plain : plains) {
        for (QByteArrayView key : {QByteArrayView(textKey), QByteArrayView(TextKeys::SecondKey)}) {
            const QByteArray cipher = EncipherText(plain, key);
            // Two hex digits per byte, padded to whole 8-byte blocks: the 34-byte SQL text takes 5
            // blocks, that is 80 digits. Empty text gives empty output.
            EXPECT_EQ(cipher.size(), (plain.size() + 7) / 8 * 16);
            EXPECT_EQ(cipher, cipher.toUpper());
            // The inner zero bytes of "a\0b\0c" survive, because only trailing zeros are removed.
            EXPECT_EQ(DecipherText(cipher, key), plain) << plain.constData();
        }
    }
}

TEST(EncipherText, TrailingZeroBytesDoNotSurvive) {
    // Trailing zero bytes look like block padding, so deciphering drops them.
    const QByteArray cipher = EncipherText(QByteArray("AB\0\0", 4), "key");
    EXPECT_EQ(DecipherText(cipher, "key"), QByteArray("AB"));
}

TEST(EncipherText, WrongKeyGivesOtherBytes) {
    // Deciphering with a different key must not give back the plain text.
    const QByteArray cipher = EncipherText("Lyrabox", "key one");
    EXPECT_NE(DecipherText(cipher, "key two"), QByteArray("Lyrabox"));
}

}  // namespace
