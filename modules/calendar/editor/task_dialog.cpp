#include "modules/calendar/editor/task_dialog.h"

#include "items/core/categories.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>

// Window life cycle: closing with its question, bounds, language, tags, category combo.

TTaskDialog::~TTaskDialog()
{
    FormDestroy();
}

void TTaskDialog::AddTag(const QString &TagName)
{
    Q_UNUSED(TagName);
}

void TTaskDialog::UpdateColors()
{
}

void TTaskDialog::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
}

void TTaskDialog::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    if (!FLoaded)
        FormShow();
}

void TTaskDialog::closeEvent(QCloseEvent *Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    TAppWindowForm::closeEvent(Event);
}

void TTaskDialog::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    FormCanResize(Event->size().width(), Event->size().height());
}

bool TTaskDialog::FormCloseQuery()
{
    return true;
}

void TTaskDialog::FormClose()
{
}

void TTaskDialog::FormDestroy()
{
}

void TTaskDialog::FormCanResize(int NewWidth, int NewHeight)
{
    Q_UNUSED(NewWidth);
    Q_UNUSED(NewHeight);
}

void TTaskDialog::UpdateMoreOptionsButton()
{
}

void TTaskDialog::MoreOptBtnClick()
{
}

void TTaskDialog::CategoryCBClick()
{
}

void TTaskDialog::CategoryCBChange()
{
}

void TTaskDialog::FillCategories(bool WithEditEntry)
{
    Q_UNUSED(WithEditEntry);
}

void TTaskDialog::AddTypedTag(const QString &TagName)
{
    Q_UNUSED(TagName);
}

void TTaskDialog::TaskListTagsChange()
{
}

void TTaskDialog::ReadOnlyCBClick()
{
}

void TTaskDialog::TaskChange()
{
    if (!FUpdating)
        FModified = true;
}
