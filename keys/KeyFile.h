#pragma once

#include "KeyTable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The fifteen values of the key file in table order, exactly as written
// (blanks kept).
using KeyFileValues = std::array<QString, KeyCommandCount>;

// Path of the key file in the program folder, matched whatever the case of its
// name (the files come from case-ignoring disks); empty when there is none.
QString FindKeyFile(const QString& appFolder);

// Values of section "RemoteKey" in a key file's text; a key absent from the
// section takes its assumed value. Section and key names match whatever their
// case; the first occurrence of a key counts; lines starting with ";" are comments.
KeyFileValues ParseKeyFileText(const QString& text);

// The bytes of a key file as the program reads them (byte-order mark, UTF-8 or
// the Chinese code page), parsed.
KeyFileValues ParseKeyFileBytes(const QByteArray& bytes);

// The key file's values, or nothing when the program folder holds no key file.
std::optional<KeyFileValues> ReadKeyFileValues(const QString& appFolder);

// The text of a key file whose section "RemoteKey" holds the given values:
// existing keys are rewritten in place, missing ones are added in table order,
// and every other line of the old text is kept.
QString MergeKeyFileText(const QString& oldText, const KeyFileValues& values);

// Writes the values into the key file (creating it if needed) atomically: the
// old file stays as it was unless the new one is complete. Returns an error
// message, empty on success.
QString WriteKeyFileValues(const QString& appFolder, const KeyFileValues& values);
