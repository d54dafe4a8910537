#include "modules/notes/notes_form.h"

#include "ui/common/dropper.h"

QStringList TNotesForm::DropperGetFiles()
{
    return {};
}

void TNotesForm::DropperEndDrag()
{
}

void TNotesForm::ImportDroppedFiles(const QStringList &Files, qint64 TargetID, int DropMode)
{
    Q_UNUSED(Files);
    Q_UNUSED(TargetID);
    Q_UNUSED(DropMode);
}

void TNotesForm::setupDrops()
{
}
