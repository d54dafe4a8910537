#include "modules/message/message_header_panel.h"

#include <QLineEdit>

TMessageHeaderPanel::TMessageHeaderPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("AllHeadersPan"));
    SubjectEd = new QLineEdit(this);
    SubjectEd->setObjectName(QStringLiteral("SubjectEd"));
}

TMessageHeaderPanel::~TMessageHeaderPanel() = default;

void TMessageHeaderPanel::ShowMessage(TMessage &, bool)
{
}

void TMessageHeaderPanel::Clear()
{
}
