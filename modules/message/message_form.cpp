#include "modules/message/message_form.h"

#include "items/core/categories.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

struct TMessageForm::TWindowState
{
};

TMessageForm::TMessageForm(TDB *DB, QWidget *Owner) : TAppWindowForm(Owner), FDB(DB)
{
    createControls();
    createBodyControls();
    createCommands();
}

TMessageForm::~TMessageForm() = default;

void TMessageForm::createControls()
{
}

qint32 TMessageForm::AccountId()
{
    return FidAccount;
}

TMailAccount *TMessageForm::Account()
{
    return nullptr;
}

void TMessageForm::LoadMessage()
{
}

void TMessageForm::UpdateFollowUpBanner()
{
}

void TMessageForm::UpdateFollowUpMenuChecks(QMenu *)
{
}

void TMessageForm::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    bodyLanguageChanged();
    commandsLanguageChanged();
}

void TMessageForm::UpdateColors()
{
}

void TMessageForm::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
}

void TMessageForm::closeEvent(QCloseEvent *Event)
{
    TAppWindowForm::closeEvent(Event);
}

void TMessageForm::keyPressEvent(QKeyEvent *Event)
{
    TAppWindowForm::keyPressEvent(Event);
}

void TMessageForm::wheelEvent(QWheelEvent *Event)
{
    TAppWindowForm::wheelEvent(Event);
}

void TMessageForm::changeEvent(QEvent *Event)
{
    TAppWindowForm::changeEvent(Event);
}

void TMessageForm::moveEvent(QMoveEvent *Event)
{
    TAppWindowForm::moveEvent(Event);
}

void TMessageForm::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
}
