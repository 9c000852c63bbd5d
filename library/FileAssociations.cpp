/*
 * Registers the program as the user's default handler for the types in Associations, in the user's
 * own freedesktop folders. Register first writes the desktop entry, whose Exec line comes from
 * ExecCommand and whose MimeType list comes from Associations. It then merges one default per MIME
 * type into mimeapps.list through IniText, keeping that file's other lines. Only these two steps
 * can make it fail; the icon, the MIME package and the cache tools run afterwards, and their
 * outcome does not change the result.
 */
#include "FileAssociations.h"

#include "IniText.h"
#include "TreeIcons.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace FileAssociations {
namespace {

// Declares only the VOB and DAT types, each as a subtype of video/mpeg that is matched by its
// extension glob.
constexpr char kMimePackage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="video/x-ms-vob">
    <sub-class-of type="video/mpeg"/>
    <comment>DVD video object</comment>
    <glob pattern="*.vob" weight="60"/>
  </mime-type>
  <mime-type type="video/x-vcd-dat">
    <sub-class-of type="video/mpeg"/>
    <comment>Video CD track</comment>
    <glob pattern="*.dat" weight="40"/>
  </mime-type>
</mime-info>
)";

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
QString ConfigHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// On failure the error text is Qt's message followed by the path on a line of its own. The
// uncommitted QSaveFile discards its temporary file, so the target keeps its old contents.
bool WriteFile(const QString& path, const QByteArray& contents, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // flush() reports a write cut short (a full disk), which commit() alone lets through.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush() && file.commit())
        return true;
    *error = QStringLiteral("%1\n%2").arg(file.errorString(), QDir::toNativeSeparators(path));
    return false;
}

// One argument of an Exec line: in double quotes, with ", `, $ and \ escaped,
// then escaped once more as a desktop-entry string value; "%" doubled.
QString QuoteExecArgument(const QString& argument) {
    // Example: /a$b first becomes /a\$b, then /a\\$b once backslashes are doubled, and is returned
    // in double quotes; 50% becomes 50%%.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray DesktopEntry(const QString& appFolder) {
    // Each type is followed by ";", giving "video/x-ms-vob;video/x-vcd-dat;video/x-matroska;".
    QString mimeTypes;
    for (const Association& a : Associations()) mimeTypes += QLatin1String(a.mimeType) + QLatin1Char(';');
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lyrabox\n"
                          "GenericName=Media Player\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "Categories=AudioVideo;Player;\n"
                          "MimeType=%3\n")
        .arg(ExecCommand(appFolder), QLatin1String(kExecutableName), mimeTypes)
        .toUtf8();
}

void WriteIcon() {
    const QString path = DataHome() + QStringLiteral("/icons/hicolor/64x64/apps/") + QLatin1String(kExecutableName) +
                         QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QIcon appIcon = QApplication::windowIcon();
    // Without a window icon, the tree image is scaled to fit 64x64 and keeps its aspect ratio; a
    // failed save simply skips the commit.
    const QPixmap pixmap = appIcon.isNull() ? TreeIcons::Image(3).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                            : appIcon.pixmap(64, 64);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && pixmap.save(&file, "PNG")) file.commit();
}

// The desktop's own caches; a missing tool is no failure.
void NotifyDesktop() {
    QString error;
    // If the package cannot be written, neither tool runs.
    if (!WriteFile(DataHome() + QStringLiteral("/mime/packages/lyraplay.xml"), kMimePackage, &error)) return;
    const QString updateMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // QProcess::execute waits for each tool to finish before returning.
    if (!updateMime.isEmpty()) QProcess::execute(updateMime, {DataHome() + QStringLiteral("/mime")});
    const QString updateDesktop = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!updateDesktop.isEmpty()) QProcess::execute(updateDesktop, {DataHome() + QStringLiteral("/applications")});
}

}  // namespace

const QList<Association>& Associations() {
    static const QList<Association> list = {
        {".VOB", "video/x-ms-vob"},
        {".DAT", "video/x-vcd-dat"},
        {".MKV", "video/x-matroska"},
    };
    return list;
}

// appFolder is joined without a separator, so it must end with "/"; the %f field code passes a
// single file.
QString ExecCommand(const QString& appFolder) {
    return QuoteExecArgument(appFolder + QLatin1String(kExecutableName)) + QStringLiteral(" %f");
}

bool Register(const QString& appFolder, QString* error) {
    const QString desktopPath = DataHome() + QStringLiteral("/applications/") + QLatin1String(kDesktopFileName);
    if (!WriteFile(desktopPath, DesktopEntry(appFolder), error)) return false;

    // Each type is set under "Default Applications", and an earlier default for that type is
    // replaced in place.
    const QString listPath = ConfigHome() + QStringLiteral("/mimeapps.list");
    IniText list;
    list.Load(listPath);  // a missing list starts empty
    for (const Association& a : Associations())
        list.SetValue(QStringLiteral("Default Applications"), QLatin1String(a.mimeType), QLatin1String(kDesktopFileName));
    // The folder must exist before Save, because QSaveFile does not create it.
    QDir().mkpath(ConfigHome());
    QString saveError;
    if (!list.Save(listPath, &saveError)) {
        *error = QStringLiteral("%1\n%2").arg(saveError, QDir::toNativeSeparators(listPath));
        return false;
    }

    WriteIcon();  // a failure here is ignored
    NotifyDesktop();
    return true;
}

}  // namespace FileAssociations
