#pragma once

// The cipher of the program's stored texts: a DES-family block cipher (FIPS 46-3
// tables, 16 Feistel rounds) whose expansion table is the program's own, used in
// electronic-code-book mode over hexadecimal text. With the standard expansion
// table in place of ours the block operation is plain DES.
//
// Bit numbering follows the DES standard: bit 1 of a value is its most
// significant bit. Blocks are 64-bit values, halves 32-bit, subkeys 48-bit.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <stdexcept>

// Raised when a digit pair of a cipher text holds a character that is not a hexadecimal digit.
class NotHexStringError : public std::runtime_error {
public:
    NotHexStringError();
};

enum class CipherDirection { Encipher, Decipher };

// 48 entries, each naming (1..32) the bit of a 32-bit half that feeds one output bit.
using ExpansionTable = std::array<uint8_t, 48>;

// The program's own expansion table (the one every stored text is enciphered with).
const ExpansionTable& ProgramExpansionTable();
// The expansion table of the DES standard (for checking against the published vectors).
const ExpansionTable& StandardExpansionTable();

// One cipher run: the expansion table in use and the sixteen subkeys of the
// current key. Each text operation makes its own, so the routines are reentrant.
class TextCipher {
public:
    using Subkeys = std::array<uint64_t, 16>;  // subkey r (1..16) at index r-1, 48 bits each

    explicit TextCipher(const ExpansionTable& expansion = ProgramExpansionTable());

    // Fills the subkey table from an 8-byte key (PC-1, rotations, PC-2).
    void MakeSubkeys(QByteArrayView key8);
    const Subkeys& subkeys() const { return subkeys_; }

    // One 64-bit block; encipher uses subkeys 1..16, decipher 16..1.
    uint64_t CipherBlock(CipherDirection direction, uint64_t block) const;
    // The same on 8 bytes (first byte = most significant).
    QByteArray CipherBlock(CipherDirection direction, QByteArrayView block8) const;

    // f(R, K): expansion, xor with the subkey, S-boxes, P.
    uint32_t RoundFunction(uint32_t half, uint64_t subkey48) const;

private:
    const ExpansionTable& expansion_;
    Subkeys subkeys_{};
};

// Value of a string of hexadecimal digits (either case), accumulated modulo 2^32;
// its low 8 bits are the byte. Throws NotHexStringError on any other character.
uint32_t HexToByte(QByteArrayView digits);

// Cipher text (two hex digits per byte) -> plain bytes. An odd last digit is
// ignored unexamined; a bad digit in a pair throws NotHexStringError.
QByteArray DecipherText(QByteArrayView cipherHex, QByteArrayView keyText,
                        const ExpansionTable& expansion = ProgramExpansionTable());

// Cipher bytes -> plain bytes: whole 8-byte blocks only (ECB), trailing zero
// bytes of the result removed. The key is the first 8 bytes of keyText, padded with zeros.
QByteArray DecipherBytes(QByteArrayView cipherBytes, QByteArrayView keyText,
                         const ExpansionTable& expansion = ProgramExpansionTable());

// The inverse, for preparing stored texts: plain bytes padded with zero bytes to
// whole blocks, enciphered block by block, written as upper-case hex digits.
// Trailing zero bytes of the plain text do not survive a round trip.
QByteArray EncipherText(QByteArrayView plain, QByteArrayView keyText,
                        const ExpansionTable& expansion = ProgramExpansionTable());
