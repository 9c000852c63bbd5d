/*
 * Reads the program's hex cipher constants in two stages: DecipherText yields the plain bytes, and
 * DecodeAnsiText turns them into a QString. The two public functions differ only in the key text
 * they pass.
 */
#include "PlainText.h"

#include "AnsiText.h"
#include "Cipher.h"
#include "TextKeys.h"

namespace {

QString PlainWithKey(const char* cipherHex, QByteArrayView keyText) {
    return DecodeAnsiText(DecipherText(QByteArrayView(cipherHex), keyText));
}

}  // namespace

QString Plain(const char* cipherHex) {
    return PlainWithKey(cipherHex, QByteArrayView(TextKeys::TextKey).trimmed());
}

QString PlainWithSecondKey(const char* cipherHex) {
    return PlainWithKey(cipherHex, QByteArrayView(TextKeys::SecondKey));
}
