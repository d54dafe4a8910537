// The body of the message window: filled a moment after a load, zoomed, copied, searched and read
// in another character set.

#include "modules/message/message_form.h"

struct TMessageForm::TBodyState
{
};

void TMessageForm::createBodyControls()
{
}

void TMessageForm::bodyLanguageChanged()
{
}

void TMessageForm::ShowBodyTimerTimer()
{
}

void TMessageForm::ApplyZoom()
{
}

void TMessageForm::ZoomInMIClick()
{
}

void TMessageForm::ZoomOutMIClick()
{
}

void TMessageForm::ZoomResetMIClick()
{
}

void TMessageForm::CopyExecute()
{
}

bool TMessageForm::CopyUpdate()
{
    return false;
}

void TMessageForm::SelectAllMIClick()
{
}

void TMessageForm::FindMIClick()
{
}

void TMessageForm::EncodingMIPopup(QMenu *)
{
}

void TMessageForm::EncodingMIClick(const QString &)
{
}
