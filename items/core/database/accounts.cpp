/*
 * Loads accounts and writes their changes back, with a separate flag for each place a change goes
 * to. Name and change time go to Accounts, the collapsed state to AccountUserDataView and the
 * position to IndexView. The setters raise the flags; Store writes the first two kinds, and a
 * changed position waits for StoreIndex. Storing a whole list puts its rows into one write
 * transaction.
 */
#include "items/core/accounts.h"

#include "items/core/row_store.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

QString TAccount::Name() const
{
    if (FidAccount != LocalAccountID)
        return FName;
    // The local account never shows FName. Without a list it is treated as itTask, which has no
    // case here and takes the default text.
    switch (FList ? FList->ItemType() : itTask) {
    case itContact:
        return LangText(237);
    case itNote:
        return LangText(492);
    case itToDo:
        return LangText(3954);
    default:
        return LangText(3950);
    }
}

void TAccount::SetName(const QString &Value)
{
    // Compared with the name field, not with Name(), which gives a language text for the local
    // account.
    if (Value == FName)
        return;
    FName = Value;
    FLastChanged = NowDateTime();
    FModified = true;
}

void TAccount::SetIndex(qint32 Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    // Unlike a new name, a new position or collapsed state leaves the change time alone.
    FIndexModified = true;
}

void TAccount::SetCollapsed(bool Value)
{
    if (Value == FCollapsed)
        return;
    FCollapsed = Value;
    FUserDataModified = true;
}

void TAccount::Store(bool InTransaction)
{
    TDB *db = FList ? FList->DB() : nullptr;
    if (!db || (!FModified && !FUserDataModified))
        return;
    TWriteTransaction transaction(*db, 1, InTransaction);
    if (FModified) {
        // Both statements number their parameters alike, so one binder serves the update and the
        // insert. A new column must take the same place in both.
        UpdateElseInsert(
            *db, QStringLiteral("update Accounts set LastChanged=:P0,Name=:P1 where idAccount=:P2"),
            QStringLiteral("insert into Accounts (LastChanged,Name,idAccount) values(:P0,:P1,:P2)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsDateTime(FLastChanged);
                sql.Params()[1].SetAsUTF8String(FName);
                sql.Params()[2].SetAsInteger(FidAccount);
            });
        FModified = false;
    }
    if (FUserDataModified) {
        UpdateElseInsert(
            *db, QStringLiteral("update AccountUserDataView set Collapsed=:P0 where idAccount=:P1"),
            QStringLiteral("insert into AccountUserDataView (Collapsed,idAccount) values(:P0,:P1)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsShort(FCollapsed ? 1 : 0);
                sql.Params()[1].SetAsInteger(FidAccount);
            });
        FUserDataModified = false;
    }
    transaction.Commit();
}

void TAccount::StoreIndexRow(TDB &DB)
{
    // Only top-level rows: an item elsewhere in a tree that happens to carry the same number keeps its own.
    UpdateElseInsert(DB, QStringLiteral("update IndexView set ItemIndex=:P0 where idItem=:P1 and idParent=0"),
                     QStringLiteral("insert into IndexView (ItemIndex,idItem,idParent) values(:P0,:P1,0)"),
                     [&](TSQL &sql) {
                         // Cast to 16 bits, so only positions from -32768 to 32767 are stored
                         // unchanged.
                         sql.Params()[0].SetAsShort(qint16(FIndex));
                         sql.Params()[1].SetAsInt64(FidAccount);
                     });
    FIndexModified = false;
}

TAccount *TAccountList::AddNew()
{
    FItems.push_back(std::make_unique<TAccount>(this));
    return FItems.back().get();
}

int TAccountList::IndexOfAccount(qint32 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idAccount() == ID)
            return i;
    return -1;
}

TAccount *TAccountList::FindAccount(qint32 ID) const
{
    const int at = IndexOfAccount(ID);
    return at < 0 ? nullptr : Get(at);
}

void TAccountList::Load()
{
    FItems.clear();
    // The left join keeps accounts that have no position row. Equal positions are ordered by
    // change time.
    TSQL *sql = FDB->ExecReadSQL(
        QStringLiteral("select idAccount,LastChanged,Name,ItemIndex,Collapsed from AccountFullView left join "
                       "IndexView on idItem=idAccount and idParent=0 order by ItemIndex,LastChanged"));
    try {
        while (!sql->Eof()) {
            TAccount *account = AddNew();
            // The fields are set directly because the setters would raise the change flags and
            // SetName would replace the loaded change time.
            account->FidAccount = sql->Fields(0).AsInteger();
            account->FLastChanged = sql->Fields(1).AsDateTime();
            account->FName = sql->Fields(2).AsUTF8String();
            account->FIndex = sql->Fields(3).AsInteger();
            account->FCollapsed = sql->Fields(4).AsInteger() == 1;
            sql->Next();
        }
    } catch (...) {
        // Closes the select before the exception goes on, so a failed read does not leave it open.
        sql->Close();
        throw;
    }
    sql->Close();
}

void TAccountList::Store(bool InTransaction)
{
    if (FItems.empty())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    // Passes true because the transaction above already covers every account of the list.
    for (const auto &account : FItems)
        account->Store(true);
    transaction.Commit();
}

void TAccountList::StoreIndex()
{
    if (FItems.empty())
        return;
    TWriteTransaction transaction(*FDB, 1);
    for (const auto &account : FItems)
        if (account->FIndexModified)
            account->StoreIndexRow(*FDB);
    transaction.Commit();
}
