#include "program/attachments_setup.h"

#include "ui/common/attachments_frame.h"
#include "ui/common/file_run_thread.h"

#include <QCoreApplication>

void InstallAttachmentServices()
{
    RegisterAttachmentWatcherEvents();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
        StopAttachmentWatchers();
        DeleteTempFilesToDelete();
    });
}
