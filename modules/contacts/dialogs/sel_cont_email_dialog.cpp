#include "modules/contacts/dialogs/sel_cont_email_dialog.h"

#include "modules/contacts/dialogs/contact_pickers.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/tree_views.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    emlTxtOK = 10,
    emlTxtCancel = 11,
    emlTxtWarning = 81,
    emlTxtConfirm = 82,
    emlTxtEdit = 102,
    emlTxtSelectAll = 116,
    emlTxtAdd = 134,
    emlTxtSearch = 200,
    emlTxtAddrBook = 201,
    emlTxtDeleteContact = 203,
    emlTxtReadOnly = 215,
    emlTxtDelete = 221,
    emlTxtDeleteGroup = 235,
    emlTxtEmail = 255,
    emlTxtName = 405,
    emlTxtParticipantsList = 1080,
    emlTxtParticipants = 1082,
    emlTxtCaption = 6250,
    emlTxtCc = 6251,
    emlTxtBcc = 6252,
    emlTxtContacts = 6253,
    emlTxtTo = 6254,
    emlTxtBook = 6255,
};

constexpr int emlMinSize = 510;
constexpr int emlPaneMin = 100;

void emlSortByFirstField(std::vector<TContact *> &Contacts)
{
    if (Contacts.empty())
        return;
    const int index = Contacts.front()->Fields().IndexOfField(ContactField::FirstName, true);
    if (index < 0)
        return;
    std::vector<std::pair<QString, TContact *>> keyed;
    keyed.reserve(Contacts.size());
    QString converted;
    for (TContact *contact : Contacts)
        keyed.emplace_back(contact->ShownField(index, converted), contact);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &A, const auto &B) {
        return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        Contacts[i] = keyed[i].second;
}

std::vector<TContact *> emlAll(TContactList &List)
{
    std::vector<TContact *> all;
    all.reserve(size_t(List.Count()));
    for (int i = 0; i < List.Count(); ++i)
        all.push_back(List.Get(i));
    return all;
}

} // namespace

void TRecipientTreeModel::setRows(const TRecipientBook *Book, std::vector<TRecipientNode> Rows)
{
    beginResetModel();
    m_book = Book;
    m_rows = std::move(Rows);
    endResetModel();
}

int TRecipientTreeModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_rows.size());
}

int TRecipientTreeModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : 2;
}

QVariant TRecipientTreeModel::data(const QModelIndex &Index, int Role) const
{
    if (!m_book || !Index.isValid() || size_t(Index.row()) >= m_rows.size())
        return {};
    const TRecipientNode &node = m_rows[size_t(Index.row())];
    const TContact *item = nullptr;
    switch (node.Kind) {
    case TRecipientKind::Contact:
        item = m_book->Contacts[size_t(node.ItemIndex)];
        break;
    case TRecipientKind::Group:
        item = m_book->Groups[size_t(node.ItemIndex)];
        break;
    case TRecipientKind::Collected:
        item = m_book->Collected[size_t(node.ItemIndex)];
        break;
    }
    if (Role == Qt::FontRole && node.Kind == TRecipientKind::Group) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole && Role != Qt::ToolTipRole)
        return {};
    if (Index.column() == 0)
        return item->Subject();
    if (node.Kind == TRecipientKind::Group) {
        // The group's rows name a field of the contacts' definitions, not of the group's.
        const TContact *member = m_book->Contacts.empty() ? nullptr : m_book->Contacts.front();
        return member ? member->Fields().Get(node.FieldIndex)->Name() : QString();
    }
    QString converted;
    return item->ShownField(node.FieldIndex, converted);
}

QVariant TRecipientTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    return LangText(Section == 0 ? emlTxtName : emlTxtEmail);
}

TSelContEmailDialog::TSelContEmailDialog(QWidget *Owner, TDB &DB, bool SingleList)
    : TParentModalForm(Owner), FDB(DB), FSingleList(SingleList)
{
    setObjectName(QStringLiteral("TSelContEmailDialog"));
    setWindowTitle(LangText(FSingleList ? emlTxtParticipants : emlTxtCaption));
    setMinimumSize(emlMinSize, emlMinSize);
    const auto button = [this](const char *Name, const QString &Text, const QString &Accessible) {
        auto *made = new QPushButton(Text, this);
        made->setObjectName(QString::fromLatin1(Name));
        made->setAccessibleName(AccessibleCaption(Accessible));
        return made;
    };

    auto *label6 = new QLabel(LangText(emlTxtBook), this);
    AddrBookCB = new QComboBox(this);
    AddrBookCB->setObjectName(QStringLiteral("AddrBookCB"));
    AddrBookCB->setAccessibleName(AccessibleCaption(label6->text()));
    label6->setBuddy(AddrBookCB);
    auto *label1 = new QLabel(LangText(emlTxtSearch), this);
    FindEd = new QLineEdit(this);
    FindEd->setObjectName(QStringLiteral("FindEd"));
    FindEd->setAccessibleName(AccessibleCaption(label1->text()));
    label1->setBuddy(FindEd);
    auto *top = new QHBoxLayout;
    top->addWidget(label6);
    top->addSpacing(8);
    top->addWidget(AddrBookCB, 1);
    top->addSpacing(8);
    top->addWidget(label1);
    top->addWidget(FindEd, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);
    Panel5 = new QWidget(Splitter1);
    Panel5->setMinimumWidth(emlPaneMin);
    auto *label5 = new QLabel(LangText(emlTxtContacts), Panel5);
    ContactsVT = new TListTreeView(Panel5);
    ContactsVT->setObjectName(QStringLiteral("ContactsVT"));
    ContactsVT->setAccessibleName(AccessibleCaption(label5->text()));
    label5->setBuddy(ContactsVT);
    ContactsModel = new TRecipientTreeModel(ContactsVT);
    ContactsVT->setModel(ContactsModel);
    ContactsVT->setRootIsDecorated(false);
    ContactsVT->setUniformRowHeights(true);
    ContactsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ContactsVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    ContactsVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ContactsVT->header()->setSectionResizeMode(QHeaderView::Interactive);
    ContactsVT->setColumnWidth(0, 150);
    ContactsVT->setColumnWidth(1, 120);
    ContactsVT->installEventFilter(this);
    ContactsVT->viewport()->installEventFilter(this);
    auto *left = new QVBoxLayout(Panel5);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(label5);
    left->addWidget(ContactsVT, 1);

    auto *panel4 = new QWidget(Splitter1);
    panel4->setMinimumWidth(emlPaneMin);
    auto *right = new QGridLayout(panel4);
    right->setContentsMargins(0, 0, 0, 0);
    QPushButton *sel[3];
    QPushButton *unsel[3];
    QListWidget *lists[3];
    const char *names[3][3] = {{"ToLB", "SelToBtn", "UnselToBtn"},
                               {"CcLB", "SelCcBtn", "UnselCcBtn"},
                               {"BccLB", "SelBccBtn", "UnselBccBtn"}};
    const int captions[3] = {FSingleList ? emlTxtParticipantsList : emlTxtTo, emlTxtCc, emlTxtBcc};
    QLabel *labels[3];
    for (int i = 0; i < 3; ++i) {
        const QString caption = LangText(captions[i]);
        labels[i] = new QLabel(caption, panel4);
        lists[i] = new QListWidget(panel4);
        lists[i]->setObjectName(QString::fromLatin1(names[i][0]));
        lists[i]->setAccessibleName(AccessibleCaption(caption));
        lists[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lists[i]->installEventFilter(this);
        labels[i]->setBuddy(lists[i]);
        sel[i] = button(names[i][1], QStringLiteral("->"), caption);
        unsel[i] = button(names[i][2], QStringLiteral("<-"), caption);
        auto *arrows = new QVBoxLayout;
        arrows->addStretch(1);
        arrows->addWidget(sel[i]);
        arrows->addWidget(unsel[i]);
        arrows->addStretch(1);
        right->addWidget(labels[i], 2 * i, 1);
        right->addLayout(arrows, 2 * i + 1, 0);
        right->addWidget(lists[i], 2 * i + 1, 1);
        right->setRowStretch(2 * i + 1, 1);
        const int tag = i + 1;
        connect(sel[i], &QPushButton::clicked, this, [this, tag] { SelBtnClick(tag); });
        connect(unsel[i], &QPushButton::clicked, this, [this, tag] { UnselBtnClick(tag); });
    }
    ToLB = lists[0];
    CcLB = lists[1];
    BccLB = lists[2];
    Label2 = labels[0];
    SelToBtn = sel[0];
    SelCcBtn = sel[1];
    SelBccBtn = sel[2];
    UnselToBtn = unsel[0];
    UnselCcBtn = unsel[1];
    UnselBccBtn = unsel[2];
    if (FSingleList)
        for (int i = 1; i < 3; ++i)
            for (QWidget *hidden : std::initializer_list<QWidget *>{labels[i], lists[i], sel[i], unsel[i]})
                hidden->hide();
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this](int) { setMinimumWidth(std::max(emlMinSize, Panel5->width() + emlPaneMin)); });

    OKBtn = button("OKBtn", LangText(emlTxtOK), LangText(emlTxtOK));
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", LangText(emlTxtCancel), LangText(emlTxtCancel));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Splitter1, 1);
    layout->addLayout(bottom);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    ContactPM = new QMenu(this);
    AddMI = ContactPM->addAction(LangText(emlTxtAdd), this, &TSelContEmailDialog::AddMIClick);
    AddMI->setShortcut(Qt::Key_Insert);
    EditMI = ContactPM->addAction(LangText(emlTxtEdit), this, &TSelContEmailDialog::EditMIClick);
    DeleteMI = ContactPM->addAction(LangText(emlTxtDelete), this, &TSelContEmailDialog::DeleteMIClick);
    DeleteMI->setShortcut(Qt::Key_Delete);
    ContactPM->addSeparator();
    SelectAllMI =
        ContactPM->addAction(LangText(emlTxtSelectAll), this, &TSelContEmailDialog::SelectAllMIClick);
    SelectAllMI->setShortcut(QKeySequence::SelectAll);
    connect(ContactsVT, &QAbstractItemView::doubleClicked, this, [this] { SelBtnClick(1); });

    QRect rect = Settings::MainForm.MailSelContRect;
    if (rect.width() <= 0 || rect.height() <= 0)
        rect = QRect(0, 0, 620, 600);
    const QRect fitted = FitRectToDesktop(rect);
    resize(fitted.size().expandedTo(minimumSize()));
    if (!rect.topLeft().isNull())
        move(fitted.topLeft());
    const int paneWidth = Settings::MainForm.MailSelContWidth > 0 ? Settings::MainForm.MailSelContWidth : 305;
    Splitter1->setSizes({paneWidth, std::max(emlPaneMin, width() - paneWidth)});

    fillAddrBookBox();
    FillContacts(true);
    connect(AddrBookCB, &QComboBox::currentIndexChanged, this, [this] { FillContacts(false); });
    connect(FindEd, &QLineEdit::textChanged, this, [this] { FillContacts(false); });
}

TSelContEmailDialog::~TSelContEmailDialog()
{
    // The rows name the lists' items: they go first.
    ContactsModel->setRows(nullptr, {});
}

void TSelContEmailDialog::fillAddrBookBox()
{
    const QSignalBlocker blocker(AddrBookCB);
    AddrBookCB->clear();
    AddrBookCB->addItem(LangTextPart(emlTxtAddrBook, 0), int(TAddrBookChoice::Everything));
    AddrBookCB->addItem(LangTextPart(emlTxtAddrBook, 1), int(TAddrBookChoice::GroupsAndContacts));
    AddrBookCB->addItem(LangTextPart(emlTxtAddrBook, 2), int(TAddrBookChoice::Collected));
    AddrBookCB->setCurrentIndex(0);
}

void TSelContEmailDialog::loadBook()
{
    ++m_loads;
    ContactsModel->setRows(nullptr, {});
    FGroupView = std::make_unique<TGroupView>(&FDB);
    FGroupView->Load(0);
    FGroupView->DataList().LoadAll();
    FGroupView->Sort();
    FContacts = std::make_unique<TContactList>(&FDB, false, false, false);
    FContacts->LoadAll();
    FCollected = std::make_unique<TContactList>(&FDB, false, true, false);
    FCollected->LoadAll();
    m_book.Groups.clear();
    TQRVLItemList &groups = FGroupView->DataList();
    for (int i = 0; i < groups.Count(); ++i)
        m_book.Groups.push_back(static_cast<TContactGroup *>(groups.Get(i)));
    m_book.Contacts = emlAll(*FContacts);
    emlSortByFirstField(m_book.Contacts);
    m_book.Collected = emlAll(*FCollected);
    emlSortByFirstField(m_book.Collected);
}

void TSelContEmailDialog::FillContacts(bool FirstTime)
{
    if (FirstTime) {
        loadBook();
        // The group entries stand before the last entry; the choice survives when its group does.
        const QSignalBlocker blocker(AddrBookCB);
        const int chosen = AddrBookCB->currentIndex();
        const QVariant chosenGroup = AddrBookCB->itemData(chosen, Qt::UserRole + 1);
        while (AddrBookCB->count() > 3)
            AddrBookCB->removeItem(2);
        for (size_t g = 0; g < m_book.Groups.size(); ++g) {
            TContactGroup *group = m_book.Groups[g];
            const int at = AddrBookCB->count() - 1;
            AddrBookCB->insertItem(at, QString(4 * group->Level() + 4, u' ') + group->Subject(),
                                   int(TAddrBookChoice::Group));
            AddrBookCB->setItemData(at, group->idItem(), Qt::UserRole + 1);
        }
        int restore = chosen < 2 ? chosen : AddrBookCB->count() - 1;
        if (chosenGroup.isValid())
            restore = std::max(0, AddrBookCB->findData(chosenGroup, Qt::UserRole + 1));
        AddrBookCB->setCurrentIndex(restore);
    }
    const auto choice = TAddrBookChoice(AddrBookCB->currentData().toInt());
    int group = -1;
    if (choice == TAddrBookChoice::Group) {
        const qint64 id = AddrBookCB->currentData(Qt::UserRole + 1).toLongLong();
        for (size_t g = 0; g < m_book.Groups.size(); ++g)
            if (m_book.Groups[g]->idItem() == id)
                group = int(g);
    }
    ContactsModel->setRows(&m_book, FillRecipientNodes(m_book, choice, group, FindEd->text().toUpper()));
    if (ContactsModel->rowCount() > 0)
        ContactsVT->selectionModel()->setCurrentIndex(
            ContactsModel->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QListWidget *TSelContEmailDialog::TargetList(int Tag) const
{
    return Tag == 2 ? CcLB : Tag == 3 ? BccLB : ToLB;
}

void TSelContEmailDialog::SetList(int Tag, const QString &Text)
{
    QListWidget *list = TargetList(Tag);
    list->clear();
    list->addItems(ReadRecipientEntries(Text));
}

QString TSelContEmailDialog::ListText(int Tag) const
{
    QListWidget *list = TargetList(Tag);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries.join(QStringLiteral(", "));
}

void TSelContEmailDialog::SelBtnClick(int Tag)
{
    for (QListWidget *list : {ToLB, CcLB, BccLB})
        list->clearSelection();
    QListWidget *target = TargetList(Tag);
    QModelIndexList chosen = ContactsVT->selectionModel()->selectedRows();
    std::sort(chosen.begin(), chosen.end());
    for (const QModelIndex &index : chosen)
        for (const QString &entry : RecipientEntriesOf(m_book, ContactsModel->rows()[size_t(index.row())])) {
            const QList<QListWidgetItem *> found = target->findItems(entry, Qt::MatchExactly);
            QListWidgetItem *item = found.isEmpty() ? nullptr : found.front();
            if (!item) {
                item = new QListWidgetItem(entry);
                target->addItem(item);
            }
            item->setSelected(true);
        }
}

void TSelContEmailDialog::UnselBtnClick(int Tag)
{
    qDeleteAll(TargetList(Tag)->selectedItems());
}

TContact *TSelContEmailDialog::itemOf(const TRecipientNode &Node) const
{
    switch (Node.Kind) {
    case TRecipientKind::Contact:
        return m_book.Contacts[size_t(Node.ItemIndex)];
    case TRecipientKind::Group:
        return m_book.Groups[size_t(Node.ItemIndex)];
    case TRecipientKind::Collected:
        return m_book.Collected[size_t(Node.ItemIndex)];
    }
    return nullptr;
}

void TSelContEmailDialog::ContactPMPopup()
{
    const bool focused = ContactsVT->currentIndex().isValid();
    AddMI->setEnabled(bool(ContactPickerServices().NewContact));
    EditMI->setEnabled(focused && bool(ContactPickerServices().EditContact));
    DeleteMI->setEnabled(focused);
    SelectAllMI->setEnabled(ContactsModel->rowCount() > 0);
}

void TSelContEmailDialog::AddMIClick()
{
    const auto &add = ContactPickerServices().NewContact;
    qint64 id = 0;
    if (add && add(this, FDB, id))
        FillContacts(true);
}

void TSelContEmailDialog::EditMIClick()
{
    const auto &edit = ContactPickerServices().EditContact;
    const QModelIndex current = ContactsVT->currentIndex();
    if (!edit || !current.isValid())
        return;
    const TRecipientNode node = ContactsModel->rows()[size_t(current.row())];
    if (edit(this, FDB, itemOf(node)->idItem(), node.Kind == TRecipientKind::Collected))
        FillContacts(true);
}

void TSelContEmailDialog::refillKeepingScroll()
{
    const int scroll = ContactsVT->verticalScrollBar()->value();
    FillContacts(true);
    ContactsVT->verticalScrollBar()->setValue(scroll);
}

void TSelContEmailDialog::DeleteMIClick()
{
    const QModelIndex current = ContactsVT->currentIndex();
    if (!current.isValid())
        return;
    const TRecipientNode node = ContactsModel->rows()[size_t(current.row())];
    TContact *item = itemOf(node);
    if (item->ReadOnly()) {
        QMessageBox::warning(this, LangText(emlTxtWarning), LangText(emlTxtReadOnly));
        return;
    }
    const int question = node.Kind == TRecipientKind::Group ? emlTxtDeleteGroup : emlTxtDeleteContact;
    if (QMessageBox::question(this, LangText(emlTxtConfirm), LangText(question),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TQRVLItemList &list = node.Kind == TRecipientKind::Group       ? FGroupView->DataList()
                          : node.Kind == TRecipientKind::Collected ? static_cast<TQRVLItemList &>(*FCollected)
                                                                   : static_cast<TQRVLItemList &>(*FContacts);
    list.DeleteItem(item, true, false);
    refillKeepingScroll();
}

void TSelContEmailDialog::SelectAllMIClick()
{
    ContactsVT->selectAll();
}

void TSelContEmailDialog::SaveWindowSettings()
{
    Settings::MainForm.MailSelContRect = geometry();
    Settings::MainForm.MailSelContWidth = Panel5->width();
}

bool TSelContEmailDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::ContextMenu && Watched == ContactsVT->viewport()) {
        ContactPMPopup();
        ContactPM->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
        return true;
    }
    if (Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        for (int tag = 1; tag <= 3; ++tag)
            if (Watched == TargetList(tag) && key->key() == Qt::Key_Delete &&
                key->modifiers() == Qt::NoModifier) {
                UnselBtnClick(tag);
                return true;
            }
        if (Watched == ContactsVT) {
            ContactPMPopup();
            for (QAction *action : {AddMI, DeleteMI, SelectAllMI})
                if (action->isEnabled() && QKeySequence(key->keyCombination()) == action->shortcut()) {
                    action->trigger();
                    return true;
                }
        }
    }
    return TParentModalForm::eventFilter(Watched, Event);
}

bool ChooseRecipientsFromContacts(QWidget *Owner, TDB &DB, QString &ToList, QString &CcList, QString &BccList,
                                  bool SingleList)
{
    TSelContEmailDialog dialog(Owner, DB, SingleList);
    dialog.SetList(1, ToList);
    if (!SingleList) {
        dialog.SetList(2, CcList);
        dialog.SetList(3, BccList);
    }
    const int result = dialog.ShowParentModal(true);
    dialog.SaveWindowSettings();
    if (result != QDialog::Accepted)
        return false;
    ToList = dialog.ListText(1);
    if (!SingleList) {
        CcList = dialog.ListText(2);
        BccList = dialog.ListText(3);
    }
    return true;
}
