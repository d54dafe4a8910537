/*
 * Edits one action of a mail rule: a combo picks the kind, and the one editor that suits it is
 * shown beside it. LoadAction fills the row from an action and SaveAction writes it back; in
 * between, the kind, folder id and category id are kept in fields, while the other values live in
 * the widgets. FLoading is up while code fills the widgets, so their signals neither overwrite
 * those fields nor report a change. Folders are picked in a popup that is created on first use and
 * has its tree rebuilt at each opening and each change of the filter.
 */
#include "modules/mailrules/mail_rule_action_frame.h"

#include "app/core/language.h"
#include "items/core/categories.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"
#include "modules/mailrules/mail_rules_logic.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_frame.h"

#include <QComboBox>
#include <QFrame>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// Held in a replaceable function, so the dialog can be swapped. An empty result means the user
// cancelled, and FoldersBTClick then keeps the old path.
std::function<QString(QWidget *, const QString &)> TMailRuleActionFrame::SelectFolderDialog =
    [](QWidget *Parent, const QString &Caption) {
        return QFileDialog::getExistingDirectory(Parent, Caption);
    };

// --- the drop-down ---

TFilterListForm::TFilterListForm(QWidget *Parent) : QWidget(Parent, Qt::Popup)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    FilterEd = new QLineEdit(this);
    FilterEd->setPlaceholderText(LangText(6625));
    FilterEd->setClearButtonEnabled(true);
    ListVT = new QTreeView(this);
    ListVT->setHeaderHidden(true);
    ListVT->setFrameShape(QFrame::NoFrame);
    ListVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view sends entered only with mouse tracking on; without it the highlight would not
    // follow the pointer.
    ListVT->setMouseTracking(true);
    Model = new QStandardItemModel(this);
    ListVT->setModel(Model);
    layout->addWidget(FilterEd);
    layout->addWidget(ListVT);
    // The role holds the folder's id, and 0 marks an account's heading, which can't be chosen by
    // mouse or key.
    connect(ListVT, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        QStandardItem *item = Model->itemFromIndex(index);
        if (item && item->data(FolderRowRole).toLongLong() != 0 && OnChoose)
            OnChoose(item);
    });
    connect(ListVT, &QTreeView::entered, this, [this](const QModelIndex &index) {
        QStandardItem *item = Model->itemFromIndex(index);
        if (item && item->data(FolderRowRole).toLongLong() != 0)
            ListVT->setCurrentIndex(index);
    });
}

// Lays the tree out as a flat list in the order it is seen and walks it past the account headings.
// With heading, Inbox, Sent and no current row, a step of 1 starts from 0 and lands on Inbox,
// while -1 starts from 3 and lands on Sent. There is no wrapping: at either end the current row
// stays.
void TFilterListForm::MoveFocus(int Step)
{
    std::vector<QModelIndex> rows;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < Model->rowCount(parent); ++r) {
            const QModelIndex index = Model->index(r, 0, parent);
            rows.push_back(index);
            walk(index);
        }
    };
    walk(QModelIndex());
    const auto current = std::find(rows.begin(), rows.end(), ListVT->currentIndex());
    int pos = current == rows.end() ? (Step > 0 ? 0 : int(rows.size())) : int(current - rows.begin());
    for (int p = pos + Step; p >= 0 && p < int(rows.size()); p += Step)
        if (Model->itemFromIndex(rows[size_t(p)])->data(FolderRowRole).toLongLong() != 0) {
            ListVT->setCurrentIndex(rows[size_t(p)]);
            return;
        }
}

// The filter line has the focus while the popup is open; the arrow keys it has no use for come up
// to here, so the list can be walked while typing.
void TFilterListForm::keyPressEvent(QKeyEvent *Event)
{
    switch (Event->key()) {
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QStandardItem *item = Model->itemFromIndex(ListVT->currentIndex()))
            if (item->data(FolderRowRole).toLongLong() != 0 && OnChoose)
                OnChoose(item);
        return;
    case Qt::Key_Down:
        MoveFocus(1);
        return;
    case Qt::Key_Up:
        MoveFocus(-1);
        return;
    default:
        QWidget::keyPressEvent(Event);
    }
}

void TFilterListForm::hideEvent(QHideEvent *Event)
{
    // Every way of closing passes through here, be it Escape, a choice or a click outside, so the
    // owner needs just this signal to take the focus back.
    QWidget::hideEvent(Event);
    emit closed();
}

// Filter must be in lower case already, as only the folder's name is lowered. Children are handled
// first, so a folder is judged by what is left below it: with "inv", Work stays for its subfolder
// Invoices although its own name doesn't match, and its subfolder Old goes.
void RemoveUnmatchedFolders(QStandardItem *Node, const QString &Filter)
{
    if (!Node || Node->rowCount() == 0)
        return;
    for (int r = 0; r < Node->rowCount(); ++r)
        RemoveUnmatchedFolders(Node->child(r), Filter);
    // Runs backwards because removing a row shifts the ones after it.
    for (int r = Node->rowCount() - 1; r >= 0; --r) {
        QStandardItem *child = Node->child(r);
        if (child->rowCount() > 0)
            continue;
        // An account heading with nothing left below it goes even if its own name matches the
        // filter.
        const bool account = child->data(FolderRowRole).toLongLong() == 0;
        if (account || !child->text().toLower().contains(Filter))
            Node->removeRow(r);
    }
}

// --- the row ---

TMailRuleActionFrame::TMailRuleActionFrame(QWidget *Parent, TDB &DB, TMailAccountList &Accounts)
    : QWidget(Parent), FDB(DB), FAccounts(Accounts)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    ActionsCB = new QComboBox(this);
    ActionsCB->setMaxVisibleItems(10);
    ActionsCB->setFixedWidth(153);
    TextEd = new QLineEdit(this);
    RulesTagsPan = new QWidget(this);
    RulesTagsPan->setObjectName(QStringLiteral("RulesTagsPan"));
    RulesTagsPan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *tagsLayout = new QVBoxLayout(RulesTagsPan);
    tagsLayout->setContentsMargins(0, 0, 0, 0);
    TagsTF = new TTagsFrame(RulesTagsPan);
    tagsLayout->addWidget(TagsTF);
    tagsLayout->addStretch(1);
    TagsTF->Label1->hide();
    TagsTF->Shape1->hide();
    TagsTF->HideBtn->hide();
    // Adding the button to this layout takes it out of its former place, so it stays usable beside
    // the tags.
    TagsTF->TagsFPan->layout()->addWidget(TagsTF->SelectBtn);
    TagsTF->SelectBtn->show();
    TagsTF->Init(nullptr, false);
    TagsTF->TagEd->setAccessibleName(LangText(225));
    TagsTF->OnChange = [this](TTagsFrame *) { Changed(); };
    FoldersBT = new QToolButton(this);
    FoldersBT->setPopupMode(QToolButton::InstantPopup);
    FoldersBT->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FoldersBT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FoldersBT->setArrowType(Qt::NoArrow);
    PriorityCB = new QComboBox(this);
    PriorityCB->setMaximumWidth(137);
    CategoryCB = new QComboBox(this);
    CategoryCB->setMaximumWidth(149);
    AddBtn = new QToolButton(this);
    AddBtn->setText(QStringLiteral("+"));
    DeleteBtn = new QToolButton(this);
    DeleteBtn->setText(QStringLiteral("-"));
    for (QWidget *w : {static_cast<QWidget *>(ActionsCB), static_cast<QWidget *>(FoldersBT),
                       static_cast<QWidget *>(TextEd), static_cast<QWidget *>(RulesTagsPan),
                       static_cast<QWidget *>(PriorityCB), static_cast<QWidget *>(CategoryCB)})
        layout->addWidget(w);
    layout->addStretch(0);
    layout->addWidget(AddBtn);
    layout->addWidget(DeleteBtn);
    // The text box's height gives the side of both buttons, which keeps them square and in line
    // with the row.
    const int side = TextEd->sizeHint().height();
    AddBtn->setFixedSize(side, side);
    DeleteBtn->setFixedSize(side, side);

    // Priorities: lines 0, 1, 3, 4, 5 of text 865, the middle one named by text 861.
    QString normal = LangText(861);
    // Takes out the first mnemonic mark: "&Normal" becomes "Normal". Without a mark the count is 0
    // and nothing is removed.
    normal.remove(normal.indexOf(u'&'), normal.contains(u'&') ? 1 : 0);
    for (int line : {0, 1, 3, 4, 5})
        PriorityCB->addItem(line == 3 && !normal.isEmpty() ? normal : LangText(865).split(u'\r').value(line));
    PriorityCB->setCurrentIndex(2);

    connect(ActionsCB, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            ActionsCBChange();
    });
    connect(TextEd, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(PriorityCB, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    // Clearing the combo also signals a change. Without the guard FCategoryId would turn 0 before
    // FillCategories could look it up.
    connect(CategoryCB, &QComboBox::currentIndexChanged, this, [this] {
        if (FLoading)
            return;
        FCategoryId = CategoryCB->currentData().toInt();
        Changed();
    });
    connect(FoldersBT, &QToolButton::clicked, this, [this] { FoldersBTClick(); });
}

TMailRuleActionFrame::~TMailRuleActionFrame() = default;

void TMailRuleActionFrame::Changed()
{
    if (!FLoading && OnChanged)
        OnChanged();
}

// Leaves out the kinds ActionUnused refuses, but keeps the row's own kind so that it can still be
// selected. The names are indexed by kind while the items follow MasterActionOrder, so the kind is
// read from an item's data and never from its position.
void TMailRuleActionFrame::UpdateActionList()
{
    // The former value is put back at the end rather than false, since LoadAction calls this while
    // it is loading itself.
    const bool loading = FLoading;
    FLoading = true;
    ActionsCB->clear();
    const QStringList names = LangText(6605).split(u'\r');
    for (int kind : MasterActionOrder()) {
        if (kind != FKind && ActionUnused && !ActionUnused(kind, this))
            continue;
        ActionsCB->addItem(names.value(kind), kind);
    }
    ActionsCB->setCurrentIndex(ActionsCB->findData(FKind));
    FLoading = loading;
}

void TMailRuleActionFrame::ActionsCBChange()
{
    FKind = ActionsCB->currentData().toInt();
    // For attachments this caption also stands for "no path yet": IsActionValid compares the
    // button's text with it.
    FoldersBT->setText(LangText(FKind == raSaveAttachments ? 6629 : 6624));
    FoldersBT->setVisible(FKind == raMove || FKind == raCopy || FKind == raSaveAttachments);
    TextEd->setVisible(FKind == raSubjectPrefix || FKind == raForward);
    RulesTagsPan->setVisible(FKind == raAddTags);
    TagsTF->FrameResize();
    PriorityCB->setVisible(FKind == raPriority);
    CategoryCB->setVisible(FKind == raCategory);
    if (FKind != raMove && FKind != raCopy)
        FFolderId = 0;
    Changed();
}

// Reads the categories anew from the database. The first entry has id 0 and stands for none; if
// the remembered category no longer exists, findData gives -1, that entry is selected and
// FCategoryId becomes 0.
void TMailRuleActionFrame::FillCategories()
{
    const bool loading = FLoading;
    FLoading = true;
    CategoryCB->clear();
    CategoryCB->addItem(LangTextPart(875, 0), 0);
    TCategoryList categories(&FDB);
    categories.Load();
    for (int i = 0; i < categories.Count(); ++i)
        CategoryCB->addItem(categories.Get(i)->Name(), categories.Get(i)->idCategory());
    const int at = CategoryCB->findData(FCategoryId);
    CategoryCB->setCurrentIndex(at < 0 ? 0 : at);
    FCategoryId = CategoryCB->currentData().toInt();
    FLoading = loading;
}

// The order matters: FKind has to be set before the list is built, as the list keeps and selects
// it, and ActionsCBChange resets the button's caption and may clear the folder id, so both are
// filled in after it.
void TMailRuleActionFrame::LoadAction(const TMailRuleAction &Action)
{
    FLoading = true;
    FKind = Action.Action;
    UpdateActionList();
    ActionsCBChange();
    FFolderId = Action.idFolder;
    // An attachments action keeps its path in the text; for the others the name is looked up by
    // id, and a folder that isn't found leaves the caption in place.
    if (FKind == raSaveAttachments && !Action.Text.isEmpty())
        FoldersBT->setText(Action.Text);
    else if (TMailFolder *folder = FAccounts.FindFolder(Action.idFolder))
        FoldersBT->setText(folder->Name());
    if (FKind == raAddTags)
        TagsTF->SetText(Action.Text);
    if (FKind == raSubjectPrefix || FKind == raForward)
        TextEd->setText(Action.Text);
    if (FKind == raPriority) {
        bool ok = false;
        const int value = Action.Text.toInt(&ok);
        // A stored "7" selects index 4 and "-1" index 0, while text that is no number selects the
        // middle one.
        PriorityCB->setCurrentIndex(ok ? std::clamp(value, 0, 4) : 2);
    }
    if (FKind == raCategory) {
        // Must come before the fill, which looks for this id. Empty text reads as 0, the entry for
        // none.
        FCategoryId = Action.Text.toInt();
        FillCategories();
    }
    FLoading = false;
}

// Writes the kind and folder id in any case, but the text only for kinds that have one: for a move
// or copy the text already in Action stays.
void TMailRuleActionFrame::SaveAction(TMailRuleAction &Action) const
{
    Action.Action = FKind;
    Action.idFolder = FFolderId;
    switch (FKind) {
    case raAddTags:
        // Typed text not yet cut into a tag counts too.
        TagsTF->Commit();
        Action.Text = TagsTF->Text();
        break;
    case raSubjectPrefix:
    case raForward:
        Action.Text = TextEd->text();
        break;
    case raPriority:
        Action.Text = QString::number(PriorityCB->currentIndex());
        break;
    case raSaveAttachments:
        // The chosen path is kept nowhere but in the button's text.
        Action.Text = FoldersBT->text();
        break;
    case raCategory:
        // No category is written as empty text and not as "0"; LoadAction reads both as 0.
        Action.Text = FCategoryId == 0 ? QString() : QString::number(FCategoryId);
        break;
    default:
        break;
    }
}

// Tells whether the action has the value its kind needs. Kinds without a case, priority among
// them, need no further input.
bool TMailRuleActionFrame::IsActionValid() const
{
    switch (FKind) {
    case raMove:
    case raCopy:
        return FFolderId != 0;
    case raAddTags:
        return !TagsTF->Text().isEmpty();
    case raSubjectPrefix:
        return !TextEd->text().isEmpty();
    case raForward:
        return IsAddressList(TextEd->text());
    case raSaveAttachments:
        return FoldersBT->text() != LangText(6629);
    case raCategory:
        // The entry for none is at index 0 and counts as a valid choice.
        return CategoryCB->currentIndex() >= 0;
    default:
        return true;
    }
}

void TMailRuleActionFrame::FoldersBTClick()
{
    FoldersBT->setFocus();
    if (FKind == raSaveAttachments) {
        QString path = SelectFolderDialog(this, LangText(1716));
        if (path.isEmpty())
            return;
        // Keeps the path ending in exactly one added slash at most: "/home/docs" becomes
        // "/home/docs/", and the root "/" stays as it is.
        if (!path.endsWith(u'/'))
            path += u'/';
        FoldersBT->setText(path);
        Changed();
        return;
    }
    // Created once and reused, so its signals are connected a single time.
    if (!FDropDown) {
        FDropDown = new TFilterListForm(this);
        connect(FDropDown->FilterEd, &QLineEdit::textChanged, this, [this] { FillFolderList(); });
        FDropDown->OnChoose = [this](QStandardItem *item) {
            FFolderId = qint32(item->data(FolderRowRole).toLongLong());
            FoldersBT->setText(item->text());
            FDropDown->hide();
            Changed();
        };
        connect(FDropDown, &TFilterListForm::closed, this, [this] { FoldersBT->setFocus(); });
    }
    FDropDown->FilterEd->clear();
    FDropDown->resize(FoldersBT->width() - 2, 300);
    QPoint at = FoldersBT->mapToGlobal(QPoint(0, FoldersBT->height() - 2));
    const QRect screen = FoldersBT->screen() ? FoldersBT->screen()->availableGeometry() : QRect();
    at.setX(std::max(at.x(), screen.left()));
    // Opens the list above the button if it would run off the screen. With a button 30 high at y
    // 700 and a screen ending at 799, the list would start at 728 and reach 1028, so it moves to
    // 728 - 300 - 30 + 5 = 403 and ends at 703, just over the button's top edge. Without a known
    // screen it stays below.
    if (screen.isValid() && at.y() + FDropDown->height() > screen.bottom())
        at.setY(at.y() - FDropDown->height() - FoldersBT->height() + 5);
    FDropDown->move(at);
    FDropDown->show();
    // Clearing the filter refills the list only if there was text in it, so this call covers the
    // field that was empty already. It also picks up folders and a choice changed since the last
    // opening.
    FillFolderList();
    FDropDown->FilterEd->setFocus();
}

void TMailRuleActionFrame::FillFolderList()
{
    QStandardItemModel *model = FDropDown->Model;
    // Deletes all items of the last fill, so no pointer to a row may be kept across this call.
    model->clear();
    QStandardItem *focused = nullptr;
    for (int a = 0; a < FAccounts.Count(); ++a) {
        TMailAccount *account = FAccounts.Get(a);
        if (account->UseGlobalFolders())
            continue;
        auto *accountRow = new QStandardItem(account->Name());
        accountRow->setData(0, FolderRowRole);
        accountRow->setForeground(QColor(0x80, 0x80, 0x80));
        model->appendRow(accountRow);
        std::map<TMailFolder *, QStandardItem *> rows;
        TMailFolderList &folders = account->Folders();
        for (int f = 0; f < folders.Count(); ++f) {
            TMailFolder *folder = folders.Get(f);
            // Folders left out here get no entry in the map either, so their subfolders hang
            // directly under the account.
            if (folder->SyncType() < 0 || folder->IsGmailFolder())
                continue;
            QString name = folder->Name();
            if (name == u"INBOX")
                name = QStringLiteral("Inbox");
            auto *row = new QStandardItem(name);
            row->setData(folder->idItem(), FolderRowRole);
            // A parent is found only if its row was made earlier in this loop; a folder listed
            // before its parent lands under the account heading.
            const auto parent = rows.find(folder->ParentFolder());
            (parent == rows.end() ? accountRow : parent->second)->appendRow(row);
            rows[folder] = row;
            if (folder->idItem() == FFolderId && !focused)
                focused = row;
        }
    }
    const QString filter = FDropDown->FilterEd->text().toLower();
    if (!filter.isEmpty()) {
        RemoveUnmatchedFolders(model->invisibleRootItem(), filter);
        // The filter may have deleted this row, so the pointer is dropped before it can be used.
        // While filtering no row is preselected, and the Down key goes to the first folder left.
        focused = nullptr;
    }
    FDropDown->ListVT->expandAll();
    if (focused)
        FDropDown->ListVT->setCurrentIndex(focused->index());
}
