// The letters bar left of the contact list: its splitter, the jump of a letter click through the
// list in the view's order, and the View command that shows it.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/core/contacts_layout_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/splitter_handles.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "ui/common/letters_bar.h"
#include "ui/common/letters_bar_logic.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPainter>
#include <QSplitter>

#include <vector>

namespace {

enum : int {
    lettersTxtBar = 6858, // "Letters bar"
};

} // namespace

void TContactsForm::createLettersBar(QWidget *Parent)
{
    Splitter3 = new QSplitter(Qt::Horizontal, Parent);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setChildrenCollapsible(true);
    Splitter3->setHandleWidth(ScaleToDPI(3));
    BtnPan = new TLettersBar(Splitter3);
    BtnPan->SetLettersLangs(Settings::Contacts.LettersLangs);
    Splitter3->addWidget(BtnPan);
    connect(BtnPan, &TLettersBar::letterClicked, this, [this](QChar Letter) { LetterButtonClick(Letter); });
    connect(BtnPan, &TLettersBar::lettersLangsChanged, this,
            [](const QString &Text) { Settings::Contacts.LettersLangs = Text; });
    PaintSplitterHandles(Splitter3, this, [this](QPainter &P, QSplitterHandle *H) { Splitter3Paint(P, H); });

    ViewLetters = AddWindowCommand(this, "ViewLetters", lettersTxtBar);
    ViewLetters->setCheckable(true);
    connect(ViewLetters, &QAction::triggered, this, [this] { ViewLettersExecute(); });
    // The main window shows the command in its own View menu: the tick follows the bar itself.
    connect(BtnPan, &TLettersBar::wantedWidthChanged, this, [this] { ViewLettersUpdate(); });
}

void TContactsForm::Splitter3Paint(QPainter &Painter, QWidget *Handle)
{
    const QPalette &colours = Handle->palette();
    Painter.fillRect(Handle->rect(), colours.color(QPalette::Window));
    // Beside the new-style card the list has no frame of its own, so the splitter joins the list.
    const int left = Settings::Contacts.VerticalSplit2 == Contacts::smNewCard ? 0 : 1;
    Painter.fillRect(Handle->rect().adjusted(left, 0, 0, 0), colours.color(QPalette::Base));
}

void TContactsForm::LetterButtonClick(QChar Letter)
{
    // A value typed on the card counts before the list moves away from its contact.
    StoreFieldRow(-1);
    const Contacts::TLetterJump jump =
        Contacts::LetterJump(Settings::Contacts.VerticalSplit2, FContactView->SortField());
    if (!jump.Jumps)
        return;
    std::vector<TTreeNode *> rows;
    for (int i = 0; i < ContactsModel->root()->childCount(); ++i)
        if (TTreeNode *node = ContactsModel->root()->child(i); node->kind == rkItem && RowContact(node))
            rows.push_back(node);
    const int target = LetterJumpTarget(
        static_cast<int>(rows.size()),
        [&](int Row) { return RowContact(rows[size_t(Row)])->GetFieldByID(jump.KeyField); }, Letter,
        jump.Ascending);
    if (target < 0)
        return;
    const QModelIndex index = ContactsModel->indexOf(rows[size_t(target)]);
    ContactsVT->selectionModel()->clearSelection();
    ContactsVT->setFocus(Qt::OtherFocusReason);
    ContactsVT->scrollTo(index, QAbstractItemView::PositionAtCenter);
    ContactsVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
}

void TContactsForm::ViewLettersExecute()
{
    BtnPan->ViewLettersExecute(Settings::Contacts.ShowLetters);
    ViewLettersUpdate();
}

void TContactsForm::ViewLettersUpdate()
{
    ViewLetters->setChecked(BtnPan->ViewLettersChecked(Settings::Contacts.ShowLetters));
}
