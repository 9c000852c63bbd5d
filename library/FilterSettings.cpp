/*
 * Keeps the builder's extension filter as one "|"-terminated value in an ini file that must
 * already exist. Find locates the file, Load and Split read the list, and Join and Save write it
 * back.
 */
#include "FilterSettings.h"

#include "FileNames.h"
#include "IniText.h"
#include "PlainText.h"
#include "library_texts.h"

namespace FilterSettings {

QString Find(const QString& appFolder) {
    const QString path = appFolder + Plain(LibraryTexts::FilterFileName);
    return FileNames::isExistingFile(path) ? path : QString();
}

QStringList Split(const QString& value) {
    QStringList pieces = value.trimmed().split(QLatin1Char('|'));
    // Example: "VOB|DAT|" splits into VOB, DAT and "", and the last piece is dropped; "VOB|DA"
    // keeps only VOB.
    pieces.removeLast();  // the text after the last "|" (empty when the value ends with "|")
    pieces.removeAll(QString());
    return pieces;
}

QString Join(const QStringList& entries) {
    QString value;
    // Example: " vob" and "mkv" give "VOB|MKV|".
    for (const QString& entry : entries) value += entry.trimmed().toUpper() + QLatin1Char('|');
    return value;
}

QStringList Load(const QString& path) {
    IniText ini;
    if (path.isEmpty() || !ini.Load(path)) return {};
    return Split(ini.Value(Plain(LibraryTexts::FilterSection), Plain(LibraryTexts::FilterKey)));
}

bool Save(const QString& path, const QStringList& entries) {
    IniText ini;
    if (path.isEmpty() || !FileNames::isExistingFile(path) || !ini.Load(path)) return false;
    ini.SetValue(Plain(LibraryTexts::FilterSection), Plain(LibraryTexts::FilterKey), Join(entries));
    return ini.Save(path);
}

}  // namespace FilterSettings
