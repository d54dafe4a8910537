#include "app/core/program_folders.h"

#include <QCoreApplication>

QString DataFolder;
QString DatabaseFolder;
QString TempFolder;
QString LogsFolder;
QString IniFileName;
bool PortableMode = false;
bool PackagedInstall = false;
bool SettingsLoaded = false;
QString ProgramTitle = QStringLiteral("Quorvantelix Mail");
QString ProgramVersionText = QStringLiteral("12.5");
int BuildNumber = 0;

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

bool BetaBuild()
{
    return ProgramVersionText.contains(QLatin1String("Beta")) || ProgramVersionText.contains(QLatin1String("RC"));
}
