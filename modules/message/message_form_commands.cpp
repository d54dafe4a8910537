// The message window's menus, buttons and actions on its message.

#include "modules/message/message_form.h"

struct TMessageForm::TCommandState
{
};

void TMessageForm::createCommands()
{
}

void TMessageForm::commandsLanguageChanged()
{
}

void TMessageForm::FileNewClick()
{
}

void TMessageForm::FilePrintMIClick()
{
}

void TMessageForm::PrintBtnClick()
{
}

void TMessageForm::SaveAsFileMIClick()
{
}

void TMessageForm::SaveAsTemplateMIClick()
{
}

void TMessageForm::FileSaveAttachmMIClick()
{
}

void TMessageForm::FileCloseMIClick()
{
}

void TMessageForm::DeleteMIClick()
{
}

void TMessageForm::ViewNextExecute(bool)
{
}

bool TMessageForm::ViewNextUpdate(bool)
{
    return false;
}

void TMessageForm::SourceMIClick()
{
}

void TMessageForm::SaveExecute()
{
}

bool TMessageForm::SaveUpdate()
{
    return false;
}

void TMessageForm::MarkStarExecute()
{
}

void TMessageForm::AddToContSenderMIClick()
{
}

void TMessageForm::AddToContAllMIClick()
{
}

void TMessageForm::ShowButtonsMIClick()
{
}

void TMessageForm::CategoryCBChange(int)
{
}

void TMessageForm::UpdateActions()
{
}

QAction *TMessageForm::Action(const char *) const
{
    return nullptr;
}
