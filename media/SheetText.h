#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a sheet file: its bytes decoded as ANSI text (byte-order mark,
// else UTF-8 when valid, else GB18030), then split into lines.
QStringList SheetTextLines(const QByteArray& bytes);

// Splits a text into lines the way a text list does: CR, LF and CR LF each end
// a line, and a line end at the very end adds no empty line.
QStringList SplitSheetLines(const QString& text);
