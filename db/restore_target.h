#pragma once

#include <QString>

// The file a backup file is restored to before it is opened: the name before its backup suffix
// (at position SuffixAt) + "_restored.qrvl", numbered when taken. Empty when the drive of a local
// target has too little room and the user gave up.
QString RestoreTarget(const QString &BackupFileName, qsizetype SuffixAt);
