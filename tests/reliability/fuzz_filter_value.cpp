// libFuzzer target: the builder's extension filter as stored in its settings
// file. Any bytes as the value and as the whole file; the list read from the
// file must be written back and read again as the same entries, cleaned.
#include "FilterSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString scratchFile() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("filter.ini"));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The value parser alone: entries are never empty and never hold the separator,
    // and joining them gives a value that splits into the same entries, cleaned.
    const QString value = QString::fromUtf8(bytes);
    const QStringList entries = FilterSettings::Split(value);
    QStringList cleaned;
    for (const QString& entry : entries) {
        if (entry.isEmpty() || entry.contains(u'|')) std::abort();
        if (!entry.trimmed().isEmpty()) cleaned << entry.trimmed().toUpper();
    }
    const QString joined = FilterSettings::Join(entries);
    if (FilterSettings::Split(joined) != cleaned) std::abort();

    // The same bytes as the whole settings file.
    const QString path = scratchFile();
    writeFile(path, bytes);
    const QStringList loaded = FilterSettings::Load(path);
    if (!FilterSettings::Save(path, loaded)) std::abort();
    QStringList expected;
    for (const QString& entry : loaded)
        if (!entry.trimmed().isEmpty()) expected << entry.trimmed().toUpper();
    if (FilterSettings::Load(path) != expected) std::abort();
    return 0;
}
