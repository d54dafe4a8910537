// The composer's Edit and Insert commands: pastes, find, tables, pictures, links, dates and
// symbols, and files dragged onto the body.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateEditActions()
{
}
void TMessageEditForm::UpdateEditStates()
{
}
void TMessageEditForm::PasteAsQuote()
{
}
void TMessageEditForm::InsTableClick()
{
}
void TMessageEditForm::InsImageClick()
{
}
void TMessageEditForm::InsDateTimeClick(bool)
{
}
void TMessageEditForm::InsSymbolClick()
{
}
void TMessageEditForm::FindClick()
{
}
void TMessageEditForm::InsertPictureFiles(const QStringList &)
{
}
void TMessageEditForm::EditorDragEnter(const QMimeData *, const QPoint &)
{
}
void TMessageEditForm::EditorDragOver(const QPoint &)
{
}
void TMessageEditForm::EditorDragLeave(const QPoint &)
{
}
int TMessageEditForm::EditorDrop(const QMimeData *, const QPoint &)
{
    return -1;
}
