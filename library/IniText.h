#pragma once

#include <QString>
#include <QStringList>

// A small ini-style text file edited in place: sections "[name]" and lines
// "key=value" (names compared without regard to case). Lines it does not
// touch are kept as they were. Read as ANSI text, written as UTF-8.
class IniText {
public:
    // Reads path; false when it cannot be read (the text then starts empty).
    bool Load(const QString& path);
    // The value of key in section, trimmed; empty when absent.
    QString Value(const QString& section, const QString& key) const;
    bool Contains(const QString& section, const QString& key) const;
    // Replaces the key's line, or adds it at the end of its section (made if missing).
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Writes beside the file and renames it over: never half a file. False on failure.
    bool Save(const QString& path, QString* error = nullptr) const;

private:
    struct KeyPlace {
        int sectionLast = -1;
        int keyLine = -1;
    };
    KeyPlace Find(const QString& section, const QString& key) const;

    QStringList lines_;
    QString lineEnd_ = QStringLiteral("\n");
};
