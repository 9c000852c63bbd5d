#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Writes a key file (or any file) into a test folder; returns its path.
inline QString WriteTestFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

inline QByteArray ReadTestFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program folder as the program keeps it: with a trailing "/".
inline QString AppFolderOf(const QString& path) { return path + u'/'; }

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
