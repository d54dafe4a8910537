// The composer's formatting commands, its two colours and the format bar above the HTML body.

#include "modules/message/message_edit_form.h"

void TMessageEditForm::CreateFormatBar()
{
}
void TMessageEditForm::FontsCBChange()
{
}
void TMessageEditForm::FontSizeCBChange()
{
}
void TMessageEditForm::FontSizeStep(bool)
{
}
void TMessageEditForm::ArrangeFormatBar()
{
}
void TMessageEditForm::FormatBarItemToggled(QAction *, bool)
{
}
void TMessageEditForm::UpdateFormatStates()
{
}
void TMessageEditForm::SetFormatBarEnabled(bool)
{
}
