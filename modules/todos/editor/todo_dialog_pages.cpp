// The to-do editor's tag bar beside the title and the page buttons of the top bar.

#include "modules/todos/editor/todo_dialog.h"

#include <QToolBar>

void TToDoDialog::createTagBar()
{
}

void TToDoDialog::createPages(QToolBar *Bar)
{
    Q_UNUSED(Bar);
}

void TToDoDialog::UpdateTagBar()
{
}

void TToDoDialog::UpdateTabButtons()
{
}

void TToDoDialog::HomeBtnClick()
{
}

void TToDoDialog::AttachmentsBtnClick()
{
}

void TToDoDialog::RelatedBtnClick()
{
}

void TToDoDialog::CustomBtnClick()
{
}
