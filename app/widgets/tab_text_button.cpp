/*
 * Makes a page button as a child of Bar, which thereby owns it, and appends it to Row, so buttons
 * stand in the order of the calls.
 */
#include "app/widgets/tab_text_button.h"

#include <QBoxLayout>

TTabTextButton *AddPreviewPageButton(QWidget *Bar, QBoxLayout *Row, const char *Name)
{
    auto *button = new TTabTextButton(Bar);
    button->setObjectName(QString::fromLatin1(Name));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(ScaleToDPI(24));
    Row->addWidget(button);
    return button;
}
