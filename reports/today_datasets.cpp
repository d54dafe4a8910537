// The data sets of the Today report that list contact dates and mail folders: ContactDates over
// the day's contact dates, Accounts over the mail accounts of a folder view, Folders over the
// folders of the current account.

#include "items/modules/contact_dates.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "reports/reports_dm.h"

namespace {

// The match ignores case, so "name" and "Name" in a layout both reach the same value.
bool todayIs(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// The cursor of the Accounts data set serves as the index into the view's account list. The result
// is null without a view or with the cursor outside the list, and the callers here test for that.
TMailAccount *TReportsDM::CurrentReportAccount() const
{
    if (!FAccountsView || Accounts.RecNo() < 0 || Accounts.RecNo() >= FAccountsView->Accounts().Count())
        return nullptr;
    return FAccountsView->Accounts().Get(Accounts.RecNo());
}

// The handlers read FContactDates and FAccountsView when a value is asked for, not when they are
// installed, so BuildTodayReport can set those pointers later. A name they don't know gives an
// invalid QVariant, which converts to 0, false or an empty text.
void TReportsDM::InitTodayDataSets()
{
    ContactDates.OnGetValue = [this](const QString &name) -> QVariant {
        if (!FContactDates || ContactDates.RecNo() < 0 || ContactDates.RecNo() >= FContactDates->Count())
            return {};
        const TContactDate *date = FContactDates->Get(ContactDates.RecNo());
        if (todayIs(name, "Text"))
            return date->Text;
        if (todayIs(name, "idContact"))
            return date->idContact;
        return {};
    };
    Accounts.OnGetValue = [this](const QString &name) -> QVariant {
        TMailAccount *account = CurrentReportAccount();
        if (!account)
            return {};
        if (todayIs(name, "idAccount"))
            return account->idAccount();
        if (todayIs(name, "Name"))
            return account->Name();
        return {};
    };
    // The number of folders changes with the current account, so the end is tested against that
    // account instead of a fixed count. With 3 folders, rows 0 to 2 print and row 3 ends the set;
    // without an account it ends at once.
    Folders.OnCheckEOF = [this] {
        TMailAccount *account = CurrentReportAccount();
        return !account || Folders.RecNo() >= account->Folders().Count();
    };
    Folders.OnGetValue = [this](const QString &name) -> QVariant {
        TMailAccount *account = CurrentReportAccount();
        if (!account || Folders.RecNo() < 0 || Folders.RecNo() >= account->Folders().Count())
            return {};
        TMailFolder *folder = account->Folders().Get(Folders.RecNo());
        if (todayIs(name, "idFolder"))
            return folder->idItem();
        if (todayIs(name, "Name"))
            return folder->Name();
        if (todayIs(name, "UnreadCount"))
            return folder->UnreadCount();
        if (todayIs(name, "Level"))
            return folder->Level();
        if (todayIs(name, "InToday"))
            return folder->InToday();
        return {};
    };
}
