// The canned responses dialog.

#include "modules/message/canned_resp_dialog.h"

TCannedRespDialog::TCannedRespDialog(TDB *DB, QWidget *Owner) : QDialog(Owner), FDB(DB)
{
}

TCannedRespDialog::~TCannedRespDialog() = default;

QString TCannedRespDialog::ResponseTitle(const QString &Html)
{
    return Html;
}

void EditCannedResponses(TDB *, QWidget *, const QString &, TAttachmentList *)
{
}
