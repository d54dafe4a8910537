#include "app/start/startup.h"

#include "app/core/program_folders.h"
#include "app/utils/file_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString GeoCacheFileName;
QString WeatherFileName;
TDateTime ProgramFileDate = 0;

namespace {

void createPrivateFolder(const QString &folder)
{
    if (QFileInfo::exists(folder))
        return;
    QDir().mkpath(folder);
    // The settings and the database are the user's alone, as the per-user data folder is elsewhere.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

void InitProgramIdentity()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (program.exists())
        ProgramFileDate = qrvl::QDateTimeToDateTime(program.lastModified());
    BuildNumber = 0;         // the executable carries no version resource
    PackagedInstall = false; // there is no store package that would change the program's ways
    PortableMode = QFileInfo::exists(ProgramFolder() + QStringLiteral("QRVL.ini"));
}

void InitDataFolders()
{
    if (PortableMode) {
        DataFolder = ProgramFolder();
        DatabaseFolder = DataFolder + QStringLiteral("Database/");
        TempFolder = DataFolder + QStringLiteral("Temp/");
        DeleteMatchingFiles(TempFolder, QStringLiteral("*.*"));
    } else {
        DataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/Quorvantelix Mail/");
        DatabaseFolder = DataFolder;
        TempFolder = QDir::tempPath() + u'/';
        // The system's data folder may not exist yet on a fresh account.
        createPrivateFolder(DataFolder);
    }
    LogsFolder = DataFolder + QStringLiteral("Logs/");
    IniFileName = DataFolder + QStringLiteral("QRVL.ini");
    GeoCacheFileName = DataFolder + QStringLiteral("GeoCache.dat");
    WeatherFileName = DataFolder + QStringLiteral("Weather.dat");
    QDir().mkdir(DatabaseFolder);
    QDir().mkdir(TempFolder);
}
