// The switch between an HTML and a plain-text body, and the plain editor's typing aids.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateModeActions()
{
}
void TMessageEditForm::TextModeClick(bool)
{
}
bool TMessageEditForm::TextEdKeyDown(QKeyEvent *)
{
    return false;
}
bool TMessageEditForm::TextEdKeyPress(QKeyEvent *)
{
    return false;
}
void TMessageEditForm::TextEdKeyUp(QKeyEvent *)
{
}
void TMessageEditForm::TextEdJump(const QString &)
{
}
