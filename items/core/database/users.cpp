/*
 * Keeps a database's user accounts in memory and writes changed ones back. Loading copies rows
 * straight into the fields; after that the setters stamp and mark a user only on a real change,
 * and Store skips users without a mark. Each new user gets one bit of a 64-bit mask, handed out
 * through FUsedMask, so TUserList::Load has to run before new users are stored.
 */
#include "items/core/users.h"

#include "items/core/item_types.h"
#include "items/core/last_index.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/db_users.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// "All 64 user slots of the database are in use."
constexpr int TextNoFreeUserMask = 30064;

// An equal value leaves the time stamp and the modified mark alone, so writing back unchanged
// values causes no update in Store.
template <class T> void setChecked(TUser &user, T &field, const T &value, void (TUser::*touch)())
{
    if (field != value) {
        field = value;
        (user.*touch)();
    }
}

} // namespace

void TUserInfoList::Load(TDB *DB)
{
    Clear();
    TSQL *sql = DB->ExecReadSQL(
        QStringLiteral("select Name,UserMask,FullName from UserView where UserMask<>1 /*$NoCr*/"));
    while (!sql->Eof()) {
        auto info = std::make_unique<TUserInfo>();
        info->Name = sql->Fields(0).AsTrimString();
        info->Mask = quint64(sql->Fields(1).AsInt64());
        info->FullName = sql->Fields(2).AsUTF8String();
        if (info->FullName.isEmpty())
            info->FullName = info->Name;
        Add(std::move(info));
        sql->Next();
    }
    sql->Close();
}

// --- TUser ---

void TUser::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

void TUser::SetReadAccessMask(qint64 Value)
{
    setChecked(*this, FReadAccessMask, Value, &TUser::touch);
}
void TUser::SetWriteAccessMask(qint64 Value)
{
    setChecked(*this, FWriteAccessMask, Value, &TUser::touch);
}
void TUser::SetName(const QString &Value)
{
    setChecked(*this, FName, Value, &TUser::touch);
}
void TUser::SetEditCategory(bool Value)
{
    setChecked(*this, FEditCategory, Value, &TUser::touch);
}
void TUser::SetEditContField(bool Value)
{
    setChecked(*this, FEditContField, Value, &TUser::touch);
}
void TUser::SetEditNoteIcon(bool Value)
{
    setChecked(*this, FEditNoteIcon, Value, &TUser::touch);
}
void TUser::SetFullAccess(bool Value)
{
    setChecked(*this, FFullAccess, Value, &TUser::touch);
}
void TUser::SetActive(qint32 Value)
{
    setChecked(*this, FActive, Value, &TUser::touch);
}
void TUser::SetFullName(const QString &Value)
{
    setChecked(*this, FFullName, Value, &TUser::touch);
}

// Write access becomes either nothing or exactly the read mask: with a read mask of 6, false gives
// 6 and true gives 0. Set the read mask first.
void TUser::SetReadOnly(bool Value)
{
    SetWriteAccessMask(Value ? 0 : FReadAccessMask);
}

// The column numbers follow the select in TUserList::Load, so both must change together. Fields
// are set directly, since the setters would replace the LastChanged just read with the current
// time.
void TUser::LoadFromSQL(TIBSQL &Query)
{
    FidUser = Query.Fields(0).AsInteger();
    FLastChanged = Query.Fields(1).AsDateTime();
    FMask = Query.Fields(2).AsInt64();
    FReadAccessMask = Query.Fields(3).AsInt64();
    FWriteAccessMask = Query.Fields(4).AsInt64();
    FName = Query.Fields(5).AsTrimString();
    FEditCategory = Query.Fields(6).AsInteger() == 1;
    FEditContField = Query.Fields(7).AsInteger() == 1;
    FEditNoteIcon = Query.Fields(8).AsInteger() == 1;
    FFullAccess = Query.Fields(9).AsInteger() == 1;
    FActive = Query.Fields(10).AsInteger();
    FFullName = Query.Fields(11).AsUTF8String();
    FModified = false;
}

// P0 to P9 mean the same in both statements that Store prepares. P10 is the row's id for an update
// and the user's mask for an insert, so an update never rewrites the mask.
void TUser::StoreToSQL(TIBSQL &Query)
{
    TIBXSQLDA &p = Query.Params();
    p[0].SetAsDateTime(FLastChanged);
    p[1].SetAsInt64(FReadAccessMask);
    p[2].SetAsInt64(FWriteAccessMask);
    p[3].SetAsString(FName);
    p[4].SetAsShort(FEditCategory ? 1 : 0);
    p[5].SetAsShort(FEditContField ? 1 : 0);
    p[6].SetAsShort(FEditNoteIcon ? 1 : 0);
    p[7].SetAsShort(FFullAccess ? 1 : 0);
    p[8].SetAsShort(short(FActive));
    p[9].SetAsUTF8String(FFullName);
    if (FidUser != 0)
        p[10].SetAsInteger(FidUser);
    else
        p[10].SetAsInt64(FMask);
    Query.ExecQuery();
    FModified = false;
}

void TUser::Store(bool InTransaction)
{
    // Neither id nor mask means a new user: it takes the lowest free bit as its mask and as its
    // read access.
    if (FidUser == 0 && FMask == 0) {
        const qint64 mask = FList->NextFreeMask();
        if (mask == 0)
            throw Exception(LangText(TextNoFreeUserMask));
        FMask = mask;
        SetReadAccessMask(mask);
    }
    // A loaded row with read mask 6 and write mask 2 is brought to 6 and 6 here, unless the user
    // is read-only. That alone marks it as modified, hence the place before the test.
    SetWriteAccessMask(ReadOnly() ? 0 : FReadAccessMask);
    if (!FModified)
        return;
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    TSQL *sql = db->PrepareWriteSQL(
        1, FidUser != 0
               ? QStringLiteral("update Users set LastChanged=:P0,ReadAccessMask=:P1,WriteAccessMask=:P2,"
                                "Name=:P3,EditCategory=:P4,EditContField=:P5,EditNoteIcon=:P6,"
                                "FullAccess=:P7,UserActive=:P8,FullName=:P9 where idUser=:P10 /*$NoCr*/")
               : QStringLiteral("insert into Users (LastChanged,ReadAccessMask,WriteAccessMask,Name,"
                                "EditCategory,EditContField,EditNoteIcon,FullAccess,UserActive,FullName,"
                                "UserMask) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10) /*$NoCr*/"));
    StoreToSQL(*sql);
    transaction.Commit();
}

// --- TUserList ---

TUserList::~TUserList() = default;

TUser *TUserList::AddNew()
{
    m_items.push_back(std::make_unique<TUser>(this));
    return m_items.back().get();
}

int TUserList::IndexOfUser(qint32 ID) const
{
    return LastIndexWhere(m_items, [ID](const TUser &u) { return u.FidUser == ID; });
}

TUser *TUserList::FindUser(qint32 idUser) const
{
    const int i = IndexOfUser(idUser);
    return i < 0 ? nullptr : Get(i);
}

TUser *TUserList::FindUserByName(const QString &Name) const
{
    const int i = LastIndexWhere(m_items, [&Name](const TUser &u) { return u.FName == Name; });
    return i < 0 ? nullptr : Get(i);
}

// Compares the whole mask, not single bits: 6 does not find the users owning 2 and 4.
TUser *TUserList::FindUserByMask(qint64 Mask) const
{
    const int i = LastIndexWhere(m_items, [Mask](const TUser &u) { return u.FMask == Mask; });
    return i < 0 ? nullptr : Get(i);
}

// Reserves the lowest bit missing from FUsedMask: with 11 (bits 0, 1 and 3) it returns 4 and
// leaves 15. Bit 63 comes back as a negative number, so callers must test for 0, which means none
// is free, and not for a positive result.
qint64 TUserList::NextFreeMask()
{
    for (int bit = 0; bit < 64; ++bit) {
        const quint64 mask = quint64(1) << bit;
        if (!(FUsedMask & mask)) {
            FUsedMask |= mask;
            return qint64(mask);
        }
    }
    return 0;
}

void TUserList::Load()
{
    FUsedMask = 0;
    m_items.clear();
    TSQL *sql = FDB->ExecReadSQL(
        QStringLiteral("select idUser,LastChanged,UserMask,ReadAccessMask,WriteAccessMask,Name,EditCategory,"
                       "EditContField,EditNoteIcon,FullAccess,UserActive,FullName from Users /*$NoCr*/"));
    while (!sql->Eof()) {
        TUser *user = AddNew();
        user->LoadFromSQL(*sql);
        FUsedMask |= quint64(user->FMask);
        sql->Next();
    }
    sql->Close();
}

void TUserList::Store()
{
    if (m_items.empty())
        return;
    TWriteTransaction transaction(*FDB, 1);
    for (const auto &user : m_items)
        user->Store(true);
    transaction.Commit();
}

// User 1 and unknown ids are left alone. The entry is erased only after the commit, because the
// statements need its id and mask and an exception before that point leaves the list unchanged.
// Erasing frees the object, so earlier pointers to it become invalid.
void TUserList::DeleteUser(qint32 ID)
{
    const int index = IndexOfUser(ID);
    if (ID == 1 || index < 0)
        return;
    const TUser *user = Get(index);
    TWriteTransaction transaction(*FDB, 1);
    for (const QString &statement : DeleteUserStatements(user->FidUser, user->FMask))
        FDB->ExecWriteSQL(1, statement, true);
    transaction.Commit();
    m_items.erase(m_items.begin() + index);
}
