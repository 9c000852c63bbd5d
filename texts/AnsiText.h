#pragma once

#include <QByteArray>
#include <QString>

// Text in the "system code page" of files the program shares with Windows
// (cue sheets, ini values, its own stored texts).
//
// With a byte-order mark the text is read as the mark says (UTF-8, UTF-16 LE or BE).
// Without one it is UTF-8 when the bytes are valid UTF-8, else GB18030, the
// superset of the Chinese Windows code page (GBK).
QString DecodeAnsiText(const QByteArray& bytes);

// Files the program writes are UTF-8, without a byte-order mark.
QByteArray EncodeAnsiText(const QString& text);
