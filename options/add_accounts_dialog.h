#pragma once

// The chooser of the kind of account to add: mail accounts, the calendar and address-book
// services, the program's own cloud and the phone apps. A mail account goes to the account wizard;
// the other kinds go to the sync wizard or the cloud sign-in through AddAccountsHooks(), and their
// entries are disabled while those are not installed. User-interface thread only.

#include "items/core/sync_info.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDB;

struct TAddAccountsHooks
{
    // The sync wizard for a kind of sync, limited to the chooser's filter (-1: every item type).
    std::function<void(TSyncType kind, int filter)> RunSyncWizard;
    // The sign-in to the program's own cloud.
    std::function<void()> SignInToCloud;
};
TAddAccountsHooks &AddAccountsHooks();

// One entry of the chooser, in the order shown.
struct TAddAccountEntry
{
    int Index;
    // stUnknown for the mail account.
    TSyncType Kind;
    QString Caption;
    int Group;
    bool Calendar, ToDos, Contacts;
};
const std::vector<TAddAccountEntry> &AddAccountEntries();
// The entries a filter lists: every one for -1; for events, to-dos and contacts those that sync
// them; none for any other item type.
std::vector<TAddAccountEntry> AddAccountEntriesFor(int filter);

// The group of less common kinds starts folded under a header of its own.
inline constexpr int FoldedAddAccountGroup = 4;
inline constexpr int MailAccountEntry = 4;
inline constexpr int CloudEntry = 5;

class TAddAccountsDialog : public QDialog
{
    Q_OBJECT
public:
    TAddAccountsDialog(TDB *Database, int Filter, QWidget *parent = nullptr);

    QLabel *Label1;
    QListWidget *ItemsLV;
    QPushButton *ContinueBtn, *CancelBtn;

    // The entry index of the selected row, -1 when none (or the folded group's header).
    int SelectedEntry() const;
    void ItemsLVChange();
    void ContinueBtnClick();

private:
    void headerClicked(QListWidgetItem *Item);

    TDB *FDB;
    int FFilter;
    QListWidgetItem *FFoldedHeader = nullptr;
};

// The chooser, modal; true when an entry was continued with.
bool ShowAddAccountDialog(TDB *Database, int Filter, QWidget *Owner = nullptr);
