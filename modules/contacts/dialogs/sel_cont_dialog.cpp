#include "modules/contacts/dialogs/sel_cont_dialog.h"

#include "modules/contacts/dialogs/contact_picker_rules.h"
#include "modules/contacts/dialogs/contact_pickers.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "db/database.h"
#include "items/modules/contacts.h"
#include "items/views/tree_views.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    selTxtOK = 10,
    selTxtCancel = 11,
    selTxtEdit = 102,
    selTxtAdd = 134,
    selTxtSearch = 200,
    selTxtCollected = 207,
    selTxtDelete = 221,
    selTxtAllContacts = 237,
    selTxtLeft = 641,
    selTxtRight = 642,
    selTxtGroup = 1924,
};

// The group box's entry of the collected addresses carries no group id.
constexpr qint64 selCollectedEntry = -1;

// Contacts without an e-mail address in red, selected or not, so the user sees them before
// choosing; the rest as the style draws them.
class TSelContRedDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (Index.data(TSelContDialog::HasEmailRole).toBool())
            return;
        const bool dark = Option->palette.color(QPalette::Window).lightness() < 128;
        const QColor red = dark ? QColor(0xFF, 0x8E, 0x8E) : QColor(Qt::red);
        Option->palette.setColor(QPalette::Text, red);
        Option->palette.setColor(QPalette::HighlightedText, red);
    }
};

void selContSort(std::vector<TContact *> &Contacts)
{
    std::stable_sort(Contacts.begin(), Contacts.end(), [](const TContact *A, const TContact *B) {
        return A->Subject().compare(B->Subject(), Qt::CaseInsensitive) < 0;
    });
}

QListWidgetItem *selContEntry(TContact &Contact, bool Collected)
{
    auto *item = new QListWidgetItem(Contact.Subject());
    item->setData(TSelContDialog::IdRole, Contact.idItem());
    item->setData(TSelContDialog::CollectedRole, Collected);
    item->setData(TSelContDialog::HasEmailRole, ContactHasEmail(Contact));
    return item;
}

} // namespace

TSelContDialog::TSelContDialog(QWidget *Owner, TDB &DB, bool IncludeCollected, bool RedWithoutEmail)
    : QDialog(Owner), FDatabase(DB), FIncludeCollected(IncludeCollected), FRedWithoutEmail(RedWithoutEmail)
{
    setObjectName(QStringLiteral("TSelContDialog"));
    const auto list = [this](const char *Name) {
        auto *made = new QListWidget(this);
        made->setObjectName(QString::fromLatin1(Name));
        made->setSelectionMode(QAbstractItemView::ExtendedSelection);
        made->setUniformItemSizes(true);
        made->setContextMenuPolicy(Qt::DefaultContextMenu);
        made->installEventFilter(this);
        made->viewport()->installEventFilter(this);
        if (FRedWithoutEmail)
            made->setItemDelegate(new TSelContRedDelegate(made));
        return made;
    };
    const auto button = [this](const char *Name, const QString &Text) {
        auto *made = new QPushButton(Text, this);
        made->setObjectName(QString::fromLatin1(Name));
        made->setAccessibleName(AccessibleCaption(Text));
        return made;
    };
    AllContactsLB = list("AllContactsLB");
    SelContactsLB = list("SelContactsLB");
    SelectBtn = button("SelectBtn", QStringLiteral("->"));
    UnselBtn = button("UnselBtn", QStringLiteral("<-"));
    OKBtn = button("OKBtn", LangText(selTxtOK));
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", LangText(selTxtCancel));
    FindEd = new QLineEdit(this);
    FindEd->setObjectName(QStringLiteral("FindEd"));
    GroupCB = new QComboBox(this);
    GroupCB->setObjectName(QStringLiteral("GroupCB"));
    auto *label1 = new QLabel(LangText(selTxtLeft), this);
    auto *label2 = new QLabel(LangText(selTxtRight), this);
    auto *label3 = new QLabel(LangText(selTxtSearch), this);
    auto *label4 = new QLabel(LangText(selTxtGroup) + u':', this);
    label1->setBuddy(AllContactsLB);
    label2->setBuddy(SelContactsLB);
    label3->setBuddy(FindEd);
    label4->setBuddy(GroupCB);
    AllContactsLB->setAccessibleName(AccessibleCaption(label1->text()));
    SelContactsLB->setAccessibleName(AccessibleCaption(label2->text()));
    FindEd->setAccessibleName(AccessibleCaption(label3->text()));
    GroupCB->setAccessibleName(AccessibleCaption(LangText(selTxtGroup)));

    SelContPM = new QMenu(this);
    EditMI = SelContPM->addAction(LangText(selTxtEdit), this, &TSelContDialog::EditMIClick);
    AddMI = SelContPM->addAction(LangText(selTxtAdd), this, &TSelContDialog::AddMIClick);
    DeleteMI = SelContPM->addAction(LangText(selTxtDelete), this, &TSelContDialog::DeleteMIClick);

    auto *filters = new QHBoxLayout;
    filters->addWidget(label3);
    filters->addWidget(FindEd, 1);
    filters->addSpacing(8);
    filters->addWidget(label4);
    filters->addSpacing(8);
    filters->addWidget(GroupCB, 1);
    auto *arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(SelectBtn);
    arrows->addWidget(UnselBtn);
    arrows->addStretch(1);
    auto *lists = new QGridLayout;
    lists->addWidget(label1, 0, 0);
    lists->addWidget(label2, 0, 2);
    lists->addWidget(AllContactsLB, 1, 0);
    lists->addLayout(arrows, 1, 1);
    lists->addWidget(SelContactsLB, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(560, 420);

    connect(SelectBtn, &QPushButton::clicked, this, &TSelContDialog::SelectBtnClick);
    connect(UnselBtn, &QPushButton::clicked, this, &TSelContDialog::UnselBtnClick);
    connect(AllContactsLB, &QListWidget::itemDoubleClicked, this, &TSelContDialog::SelectBtnClick);
    connect(SelContactsLB, &QListWidget::itemDoubleClicked, this, &TSelContDialog::UnselBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    FGroupView = std::make_unique<TGroupView>(&FDatabase);
    FGroupView->Load(0);
    FGroupView->DataList().LoadAll();
    FGroupView->Sort();
    fillGroupBox();
    loadContacts();
    connect(FindEd, &QLineEdit::textChanged, this, &TSelContDialog::FillLists);
    connect(GroupCB, &QComboBox::currentIndexChanged, this, &TSelContDialog::FillLists);
}

TSelContDialog::~TSelContDialog() = default;

void TSelContDialog::fillGroupBox()
{
    GroupCB->clear();
    GroupCB->addItem(LangText(selTxtAllContacts), qint64(0));
    TQRVLItemList &groups = FGroupView->DataList();
    for (int i = 0; i < groups.Count(); ++i) {
        TQRVLItem *group = groups.Get(i);
        GroupCB->addItem(QString(4 * group->Level() + 4, u' ') + group->Subject(), group->idItem());
    }
    if (FIncludeCollected)
        GroupCB->addItem(LangText(selTxtCollected), selCollectedEntry);
}

// Every contact (and collected address) once; the search and the group box only filter these.
void TSelContDialog::loadContacts()
{
    ++m_loads;
    FContacts = std::make_unique<TContactList>(&FDatabase, false, false, false);
    FContacts->LoadAll();
    m_sorted.clear();
    m_contactById.clear();
    for (int i = 0; i < FContacts->Count(); ++i) {
        m_sorted.push_back(FContacts->Get(i));
        m_contactById.insert(FContacts->Get(i)->idItem(), FContacts->Get(i));
    }
    selContSort(m_sorted);
    m_sortedCollected.clear();
    m_collectedById.clear();
    if (FIncludeCollected) {
        FCollected = std::make_unique<TContactList>(&FDatabase, false, true, false);
        FCollected->LoadAll();
        for (int i = 0; i < FCollected->Count(); ++i) {
            m_sortedCollected.push_back(FCollected->Get(i));
            m_collectedById.insert(FCollected->Get(i)->idItem(), FCollected->Get(i));
        }
        selContSort(m_sortedCollected);
    }
}

TContact *TSelContDialog::findContact(qint64 ID, bool *Collected) const
{
    if (TContact *contact = m_contactById.value(ID, nullptr)) {
        if (Collected)
            *Collected = false;
        return contact;
    }
    if (Collected)
        *Collected = true;
    return m_collectedById.value(ID, nullptr);
}

void TSelContDialog::FillLists()
{
    const qint64 entry = GroupCB->currentIndex() < 0 ? 0 : GroupCB->currentData().toLongLong();
    const QString filter = FindEd->text().toUpper();
    AllContactsLB->setUpdatesEnabled(false);
    AllContactsLB->clear();
    const auto offer = [&](const std::vector<TContact *> &Contacts, bool Collected,
                           const QSet<QString> *Members) {
        for (TContact *contact : Contacts)
            if (!contact->Subject().isEmpty() &&
                (!Members || Members->contains(QString::number(contact->idItem()))) &&
                ContactMatchesFilter(*contact, filter))
                AllContactsLB->addItem(selContEntry(*contact, Collected));
    };
    if (entry == selCollectedEntry) {
        offer(m_sortedCollected, true, nullptr);
    } else if (entry > 0) {
        auto *group = static_cast<TContactGroup *>(FGroupView->DataList().FindItem(entry));
        const QStringList ids = group ? group->Contacts() : QStringList();
        const QSet<QString> members(ids.begin(), ids.end());
        offer(m_sorted, false, &members);
    } else {
        offer(m_sorted, false, nullptr);
    }
    AllContactsLB->setUpdatesEnabled(true);

    SelContactsLB->clear();
    for (const QString &id : FChosenIDs) {
        bool collected = false;
        if (TContact *contact = findContact(id.toLongLong(), &collected))
            SelContactsLB->addItem(selContEntry(*contact, collected));
    }
}

void TSelContDialog::SelectBtnClick()
{
    QSet<qint64> chosen;
    for (int i = 0; i < SelContactsLB->count(); ++i)
        chosen.insert(SelContactsLB->item(i)->data(IdRole).toLongLong());
    for (int i = 0; i < AllContactsLB->count(); ++i) {
        QListWidgetItem *item = AllContactsLB->item(i);
        const qint64 id = item->data(IdRole).toLongLong();
        if (item->isSelected() && !chosen.contains(id)) {
            chosen.insert(id);
            SelContactsLB->addItem(item->clone());
        }
    }
    OKBtnClick();
}

void TSelContDialog::UnselBtnClick()
{
    qDeleteAll(SelContactsLB->selectedItems());
    OKBtnClick();
}

void TSelContDialog::OKBtnClick()
{
    FChosenIDs.clear();
    for (int i = 0; i < SelContactsLB->count(); ++i)
        FChosenIDs << QString::number(SelContactsLB->item(i)->data(IdRole).toLongLong());
}

void TSelContDialog::SelContPMPopup(QListWidget *List)
{
    m_menuList = List;
    const bool left = List == AllContactsLB;
    EditMI->setEnabled(List->count() > 0 && List->selectedItems().size() == 1 &&
                       bool(ContactPickerServices().EditContact));
    AddMI->setVisible(left);
    AddMI->setEnabled(bool(ContactPickerServices().NewContact));
    DeleteMI->setVisible(left);
    DeleteMI->setEnabled(List->count() > 0);
}

void TSelContDialog::selectOnLeft(qint64 ID)
{
    AllContactsLB->clearSelection();
    for (int i = 0; i < AllContactsLB->count(); ++i)
        if (AllContactsLB->item(i)->data(IdRole).toLongLong() == ID) {
            AllContactsLB->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return;
        }
}

void TSelContDialog::EditMIClick()
{
    QListWidget *list = m_menuList ? m_menuList : AllContactsLB;
    const auto &edit = ContactPickerServices().EditContact;
    QListWidgetItem *item = list->currentItem();
    if (!edit || !item)
        return;
    const qint64 id = item->data(IdRole).toLongLong();
    if (!edit(this, FDatabase, id, false))
        return;
    loadContacts();
    FillLists();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(IdRole).toLongLong() == id)
            list->setCurrentRow(i);
}

void TSelContDialog::AddMIClick()
{
    const auto &add = ContactPickerServices().NewContact;
    qint64 id = 0;
    if (!add || !add(this, FDatabase, id))
        return;
    loadContacts();
    FillLists();
    selectOnLeft(id);
}

void TSelContDialog::DeleteMIClick()
{
    QStringList ids;
    for (QListWidgetItem *item : AllContactsLB->selectedItems())
        if (!item->data(CollectedRole).toBool())
            ids << QString::number(item->data(IdRole).toLongLong());
    QStringList collected;
    for (QListWidgetItem *item : AllContactsLB->selectedItems())
        if (item->data(CollectedRole).toBool())
            collected << QString::number(item->data(IdRole).toLongLong());
    if (ids.isEmpty() && collected.isEmpty())
        return;
    if (!ids.isEmpty())
        FContacts->DeleteItems(ids.join(u','), Settings::Trash.Enabled, false);
    if (!collected.isEmpty() && FCollected)
        FCollected->DeleteItems(collected.join(u','), Settings::Trash.Enabled, false);
    loadContacts();
    FillLists();
}

bool TSelContDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    for (QListWidget *list : {AllContactsLB, SelContactsLB}) {
        if (Event->type() == QEvent::ContextMenu && Watched == list->viewport()) {
            SelContPMPopup(list);
            SelContPM->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
            return true;
        }
        // The whole contact under the mouse, unless the user switched hints off.
        if (Event->type() == QEvent::ToolTip && Watched == list->viewport()) {
            auto *help = static_cast<QHelpEvent *>(Event);
            QListWidgetItem *item = list->itemAt(help->pos());
            TContact *contact = item ? findContact(item->data(IdRole).toLongLong()) : nullptr;
            if (contact && !Settings::Options.DisableTooltips)
                QToolTip::showText(help->globalPos() + QPoint(8, 16), contact->FullText(), list);
            else
                QToolTip::hideText();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

bool PickContacts(QWidget *Owner, TDB &DB, const QString &Caption, QString &IDs, bool IncludeCollected,
                  bool RedWithoutEmail)
{
    TSelContDialog dialog(Owner, DB, IncludeCollected, RedWithoutEmail);
    dialog.setWindowTitle(Caption);
    dialog.FChosenIDs = IDs.split(u',', Qt::SkipEmptyParts);
    for (QString &id : dialog.FChosenIDs)
        id = id.trimmed();
    dialog.FillLists();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    IDs = dialog.FChosenIDs.join(u',');
    return true;
}

TContactPickerServices &ContactPickerServices()
{
    static TContactPickerServices services;
    return services;
}
