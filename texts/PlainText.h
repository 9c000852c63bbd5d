#pragma once

#include <QString>

// Reading the program's own enciphered texts (the constants of the generated
// <name>_texts.h headers). Each call deciphers anew: nothing is cached, so a
// plain text lives in memory only while it is used.

// Deciphers with the built-in TextKey (trimmed) and decodes the bytes as ANSI text.
QString Plain(const char* cipherHex);

// The same with the built-in second key.
QString PlainWithSecondKey(const char* cipherHex);
