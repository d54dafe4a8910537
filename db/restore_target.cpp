/*
 * Builds the restore path; a target on a server is returned as is, while a local one needs free
 * space and an unused name.
 */
#include "db/restore_target.h"

#include "app/utils/file_utils.h"
#include "db/db_connection.h"

#include <QFileInfo>

QString RestoreTarget(const QString &BackupFileName, qsizetype SuffixAt)
{
    const QString target = BackupFileName.left(SuffixAt) + QStringLiteral("_restored.qrvl");
    if (!GetDBServerName(UNCToServerFileName(target)).isEmpty())
        return target;
    // The backup's own size serves as the estimate of the room needed.
    if (!EnsureFreeSpace(QFileInfo(target).absolutePath(), QFileInfo(BackupFileName).size()))
        return {};
    return UniqueFileName(target);
}
