#include "UserDataFolder.h"

#include "PlayerState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString InstalledSubfolder = QStringLiteral("../share/lyrabox/");
// A file that only a folder of the program's own files holds.
const QString HelpPage = QStringLiteral("Index.htm");

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool holdsProgramFiles(const QString& folder) { return QFileInfo(folder + HelpPage).isFile(); }
}  // namespace

namespace UserDataFolder {

QString databaseFileName() { return QStringLiteral("MovieDataBaseEN.db"); }

QString programFilesFolder(const QString& appFolder) {
    const QString app = withSlash(appFolder);
    if (holdsProgramFiles(app)) return app;
    const QString installed = QDir::cleanPath(app + InstalledSubfolder) + QLatin1Char('/');
    if (holdsProgramFiles(installed)) return installed;
    return app;
}

QString desktopDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Lyrabox/");
}

QString prepare(const QString& appFolder, QString* error) {
    const QString app = withSlash(appFolder);
    const QString own = programFilesFolder(app);
    // An installed program never writes beside its executable, even when it
    // could (run by root, or from a prefix the user owns).
    if (own == app && QFileInfo(app).isWritable()) return app;

    const QString folder = desktopDataFolder();
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return folder;
    };
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("Cannot create the data folder %1").arg(folder));
    const QString database = folder + databaseFileName();
    if (QFileInfo::exists(database)) return folder;
    // Copied under a temporary name and renamed, so an interrupted first start
    // leaves no half library behind.
    const QString partial = database + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(own + databaseFileName(), partial))
        return fail(QStringLiteral("Cannot copy the empty library %1 to %2").arg(own + databaseFileName(), folder));
    // The installed template is read-only; the user's copy must not be.
    QFile::setPermissions(partial, QFile::permissions(partial) | QFile::ReadOwner | QFile::WriteOwner);
    if (!QFile::rename(partial, database)) {
        QFile::remove(partial);
        return fail(QStringLiteral("Cannot create the library %1").arg(database));
    }
    return folder;
}

QString of(const PlayerState& state) {
    return state.UserDataFolder.isEmpty() ? state.AppFolder : state.UserDataFolder;
}

}  // namespace UserDataFolder
