/*
 * Offers the kinds of account from one static table as a list and starts the set-up that fits the
 * chosen entry. Each entry row carries its index in that table, and the index leads back from a
 * selected row to its kind, group and set-up. The selection drives the Continue button, while a
 * click on the header row only folds or unfolds the last group. The hooks must be filled before
 * the dialog is constructed, because rows are enabled or disabled at that moment and not looked at
 * again.
 */
#include "options/add_accounts_dialog.h"

#include "app/core/language.h"
#include "items/core/item_types.h"
#include "items/core/sync_captions.h"
#include "modules/mailsetup/account_wizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum : int {
    txtCancel = 11,
    txtContinue = 24,
    txtCaption = 1250,
    txtChoose = 1251,
    txtMailAccount = 1252,
    txtMoreKinds = 1253,
};

// Role of a row's entry index; the folded group's header has none.
constexpr int EntryRole = Qt::UserRole + 1;

struct TEntryRow
{
    TSyncType Kind;
    const char *Caption; // null: the kind's display name (or the mail account text)
    int Group;
    bool Calendar, ToDos, Contacts;
};
// A row's position here is its entry index, so the mail account must stay at 4 and stQRVLCloud at
// 5, where MailAccountEntry and CloudEntry expect them. The rows of group 4 must stay together,
// since their header is inserted where that group begins. The index 4 and the group 4 are
// unrelated numbers that happen to be equal.
const TEntryRow EntryRows[] = {
    {stGoogle, nullptr, 0, true, true, true},
    {stOutlookCom, "Outlook.com", 0, true, true, true},
    {stExchange, "Office 365, Exchange", 0, true, true, true},
    {stiCloud, nullptr, 0, true, false, true},
    {stUnknown, nullptr, 0, false, false, false},
    {stQRVLCloud, nullptr, 1, true, true, true},
    {stQRVLServer, nullptr, 1, true, true, true},
    {stOwnCloud, "ownCloud", 2, true, true, true},
    {stOwnCloud, "NextCloud", 2, true, true, true},
    {stAndroid, nullptr, 3, true, true, true},
    {stiPhone, nullptr, 3, true, true, true},
    {stCalDav, nullptr, 4, true, true, false},
    {stCardDav, nullptr, 4, false, false, true},
    {stToodledo, nullptr, 4, false, true, false},
    {stOutlook, nullptr, 4, true, true, true},
};

QString entryCaption(const TEntryRow &row, int index)
{
    // Tested first because the mail account's row has neither a caption nor a real kind to take a
    // name from.
    if (index == MailAccountEntry)
        return LangText(txtMailAccount);
    return row.Caption ? QString::fromUtf8(row.Caption) : SyncTypeCaption(row.Kind);
}

// An entry whose set-up is not installed yet stays visible but cannot be chosen.
bool entryAvailable(const TAddAccountEntry &entry)
{
    if (entry.Index == MailAccountEntry)
        return true;
    if (entry.Index == CloudEntry)
        return bool(AddAccountsHooks().SignInToCloud);
    return bool(AddAccountsHooks().RunSyncWizard);
}

} // namespace

TAddAccountsHooks &AddAccountsHooks()
{
    static TAddAccountsHooks hooks;
    return hooks;
}

const std::vector<TAddAccountEntry> &AddAccountEntries()
{
    // Built at the first call, so the language must be loaded by then: the captions keep the text
    // of that moment.
    static const std::vector<TAddAccountEntry> entries = [] {
        std::vector<TAddAccountEntry> list;
        int index = 0;
        for (const TEntryRow &row : EntryRows) {
            list.push_back({index, row.Kind, entryCaption(row, index), row.Group, row.Calendar, row.ToDos,
                            row.Contacts});
            ++index;
        }
        return list;
    }();
    return entries;
}

std::vector<TAddAccountEntry> AddAccountEntriesFor(int filter)
{
    std::vector<TAddAccountEntry> list;
    for (const TAddAccountEntry &entry : AddAccountEntries()) {
        // The mail account has all three flags off and is listed for -1 alone. With itToDo, for
        // example, iCloud and CardDAV drop out as well.
        const bool wanted = filter == -1 || (filter == itTask && entry.Calendar) ||
                            (filter == itToDo && entry.ToDos) || (filter == itContact && entry.Contacts);
        if (wanted)
            list.push_back(entry);
    }
    return list;
}

TAddAccountsDialog::TAddAccountsDialog(TDB *Database, int Filter, QWidget *parent)
    : QDialog(parent), FDB(Database), FFilter(Filter)
{
    setObjectName(QStringLiteral("TAddAccountsDialog"));
    setWindowTitle(LangText(txtCaption));
    Label1 = new QLabel(LangText(txtChoose), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ItemsLV = new QListWidget(this);
    ItemsLV->setObjectName(QStringLiteral("ItemsLV"));
    ItemsLV->setMinimumSize(460, 330);
    Label1->setBuddy(ItemsLV);
    ContinueBtn = new QPushButton(LangText(txtContinue), this);
    ContinueBtn->setObjectName(QStringLiteral("ContinueBtn"));
    ContinueBtn->setDefault(true);
    ContinueBtn->setEnabled(false);
    CancelBtn = new QPushButton(LangText(txtCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ContinueBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ItemsLV);
    layout->addLayout(buttons);

    int group = -1;
    for (const TAddAccountEntry &entry : AddAccountEntriesFor(Filter)) {
        // True once, at the first folded entry, because group still holds the group of the row
        // before. When the filter lists nothing, no header is made and FFoldedHeader stays null.
        if (entry.Group == FoldedAddAccountGroup && group != FoldedAddAccountGroup) {
            FFoldedHeader = new QListWidgetItem(QStringLiteral("\u25B8 ") + LangText(txtMoreKinds), ItemsLV);
            QFont bold = FFoldedHeader->font();
            bold.setBold(true);
            FFoldedHeader->setFont(bold);
        }
        group = entry.Group;
        auto *item = new QListWidgetItem(entry.Caption, ItemsLV);
        // The table index is kept because the row number differs from it: unfiltered, the header
        // takes row 11, so CalDAV with index 11 sits in row 12. A filter shifts the rows further.
        item->setData(EntryRole, entry.Index);
        if (!entryAvailable(entry))
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        item->setHidden(entry.Group == FoldedAddAccountGroup);
    }
    // The first tile is chosen at first, as long as it can be.
    for (int i = 0; i < ItemsLV->count(); ++i)
        if (ItemsLV->item(i)->flags() & Qt::ItemIsSelectable && ItemsLV->item(i) != FFoldedHeader) {
            ItemsLV->setCurrentRow(i);
            break;
        }
    // Called by hand, as the signals are connected only below and the choice just made has told
    // nobody.
    ItemsLVChange();

    // A click makes the row current before it selects it: Continue follows the selection too.
    connect(ItemsLV, &QListWidget::currentItemChanged, this, &TAddAccountsDialog::ItemsLVChange);
    connect(ItemsLV, &QListWidget::itemSelectionChanged, this, &TAddAccountsDialog::ItemsLVChange);
    connect(ItemsLV, &QListWidget::itemClicked, this, &TAddAccountsDialog::headerClicked);
    connect(ItemsLV, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item == FFoldedHeader)
            headerClicked(item);
        else if (SelectedEntry() >= 0)
            ContinueBtnClick();
    });
    connect(ContinueBtn, &QPushButton::clicked, this, &TAddAccountsDialog::ContinueBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int TAddAccountsDialog::SelectedEntry() const
{
    // The selection, not the current row: a screen reader selects a row without moving the current one.
    const QList<QListWidgetItem *> selected = ItemsLV->selectedItems();
    // value(0) gives null for an empty selection, where an index access would be out of range.
    const QListWidgetItem *item = selected.value(0);
    if (!item || item == FFoldedHeader || !(item->flags() & Qt::ItemIsEnabled))
        return -1;
    return item->data(EntryRole).toInt();
}

void TAddAccountsDialog::ItemsLVChange()
{
    ContinueBtn->setEnabled(SelectedEntry() >= 0);
}

void TAddAccountsDialog::headerClicked(QListWidgetItem *Item)
{
    if (Item != FFoldedHeader)
        return;
    bool unfold = false;
    for (int i = 0; i < ItemsLV->count(); ++i) {
        QListWidgetItem *item = ItemsLV->item(i);
        if (item != FFoldedHeader && item->data(EntryRole).isValid() &&
            AddAccountEntries()[size_t(item->data(EntryRole).toInt())].Group == FoldedAddAccountGroup) {
            // The entries of this group are hidden and shown together, so each gives the same
            // answer, and unfold ends as the new state for the header's arrow.
            unfold = item->isHidden();
            item->setHidden(!unfold);
        }
    }
    FFoldedHeader->setText((unfold ? QStringLiteral("\u25BE ") : QStringLiteral("\u25B8 ")) +
                           LangText(txtMoreKinds));
}

void TAddAccountsDialog::ContinueBtnClick()
{
    const int index = SelectedEntry();
    if (index < 0)
        return;
    // The reference points into the static list, so it stays valid after the dialog has closed.
    const TAddAccountEntry &entry = AddAccountEntries()[size_t(index)];
    // This hides the chooser, but exec() returns only after this handler does, so the set-up
    // started below runs before ShowAddAccountDialog gives its answer. That is also why the wizard
    // gets the parent as its owner and not this hidden dialog.
    accept();
    if (index == MailAccountEntry) {
        RunNewAccountWizard(FDB, parentWidget());
    } else if (index == CloudEntry) {
        hide();
        if (AddAccountsHooks().SignInToCloud)
            AddAccountsHooks().SignInToCloud();
    } else if (AddAccountsHooks().RunSyncWizard) {
        AddAccountsHooks().RunSyncWizard(entry.Kind, FFilter);
    }
}

bool ShowAddAccountDialog(TDB *Database, int Filter, QWidget *Owner)
{
    TAddAccountsDialog dialog(Database, Filter, Owner);
    // True says that an entry was continued with; whether the set-up led to an account is not
    // reported here.
    return dialog.exec() == QDialog::Accepted;
}
