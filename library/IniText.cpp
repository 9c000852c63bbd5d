/*
 * Keeps an ini file as its list of text lines, so that Save writes back every untouched line as it
 * was, with the file's own line ending. Find locates a key and the end of its section by scanning
 * the lines, matching section and key names without regard to case; Value, Contains and SetValue
 * all build on it.
 */
#include "IniText.h"

#include "AnsiText.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool IsSection(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

}  // namespace

bool IniText::Load(const QString& path) {
    lines_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = DecodeAnsiText(file.readAll());
    // A file that uses CRLF anywhere is saved with CRLF.
    if (text.contains(QLatin1String("\r\n"))) lineEnd_ = QStringLiteral("\r\n");
    lines_ = text.split(QLatin1Char('\n'));
    for (QString& line : lines_) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    // A closing line end leaves an empty last piece; it is dropped here, and Save adds the line
    // end back.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
    return true;
}

// sectionLast ends as the last non-blank line of the last section with this name, or that
// section's header, so a new key goes after the content rather than after trailing blank lines.
// keyLine is the first matching key in any such section. A line counts as a key only when it has
// text before its "=".
IniText::KeyPlace IniText::Find(const QString& section, const QString& key) const {
    KeyPlace place;
    bool inSection = false;
    for (int i = 0; i < lines_.size(); ++i) {
        QString name;
        if (IsSection(lines_.at(i), &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) place.sectionLast = i;
            continue;
        }
        if (!inSection) continue;
        if (!lines_.at(i).trimmed().isEmpty()) place.sectionLast = i;
        const qsizetype eq = lines_.at(i).indexOf(QLatin1Char('='));
        if (eq > 0 && place.keyLine < 0 && lines_.at(i).left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            place.keyLine = i;
    }
    return place;
}

bool IniText::Contains(const QString& section, const QString& key) const { return Find(section, key).keyLine >= 0; }

QString IniText::Value(const QString& section, const QString& key) const {
    const KeyPlace place = Find(section, key);
    if (place.keyLine < 0) return {};
    const QString& line = lines_.at(place.keyLine);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void IniText::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString line = key + QLatin1Char('=') + value;
    const KeyPlace place = Find(section, key);
    if (place.keyLine >= 0) {
        // The whole line is replaced, so spacing around "=" is not kept.
        lines_[place.keyLine] = line;
    } else if (place.sectionLast >= 0) {
        lines_.insert(place.sectionLast + 1, line);
    } else {
        // With no such section, a blank line separates the new "[section]" and "key=value" lines
        // from any non-blank text before them.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_ << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
}

bool IniText::Save(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = EncodeAnsiText(lines_.join(lineEnd_) + lineEnd_);
        // commit() alone renames a file whose buffered write was cut short (a
        // full disk); flush() reports it, and the old file then stays.
        if (file.write(bytes) == bytes.size() && file.flush() && file.commit()) return true;
        if (error) *error = file.errorString();
        // Dropping the temporary file keeps the old file unchanged.
        file.cancelWriting();
        return false;
    }
    if (error) *error = file.errorString();
    return false;
}
