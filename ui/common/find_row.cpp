#include "ui/common/find_row.h"

#include "ui/common/search_edit.h"

#include "app/utils/list_find_texts.h"
#include "app/utils/text_utils.h"
#include "app/widgets/colors.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolBar>

TFindRow CreateFindRow(QWidget *Parent, QStringList &History)
{
    TFindRow row;
    row.Pan = new QWidget(Parent);
    row.Pan->setObjectName(QStringLiteral("TopPan"));
    auto *top = new QHBoxLayout(row.Pan);
    top->setContentsMargins(ScaleToDPI(4), ScaleToDPI(2), ScaleToDPI(4), ScaleToDPI(2));
    row.TB = new QToolBar(row.Pan);
    row.TB->setObjectName(QStringLiteral("TopTB"));
    top->addWidget(row.TB);
    top->addStretch(1);
    row.Lbl = new QLabel(row.Pan);
    row.Lbl->setObjectName(QStringLiteral("FindLbl"));
    row.Lbl->hide();
    top->addWidget(row.Lbl);
    row.Edit = new TMySearchEdit(row.Pan);
    row.Edit->setObjectName(QStringLiteral("FindCB"));
    row.Edit->SetButtonToTheRight(true);
    row.Edit->SetHasTextBorderColor(FromQColor(Parent->palette().color(QPalette::Highlight)));
    row.Edit->SetListItems(History);
    row.Edit->setMinimumWidth(ScaleToDPI(220));
    top->addWidget(row.Edit);
    TMySearchEdit *edit = row.Edit;
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, &History] {
        // A search the user left stands first among the recent ones.
        PushHistoryItem(History, edit->text());
        edit->SetListItems(History);
    });
    return row;
}

void ShowFindLabel(QLabel &Label, const TFindLabel &Found)
{
    Label.setVisible(Found.Visible);
    if (Found.Visible) {
        Label.setText(Found.Text);
        Label.setStyleSheet(Found.NotFound ? QStringLiteral("color: #FF0000;")
                                           : QStringLiteral("color: #008000;"));
    }
}

void MarkSearchNotFound(TMySearchEdit &Box, bool NothingFound)
{
    QPalette look = Box.palette();
    look.setColor(QPalette::Text,
                  NothingFound ? QColor(0xFF, 0, 0) : QApplication::palette().color(QPalette::Text));
    Box.setPalette(look);
}
