#pragma once

// Users of a shared database. Every user owns one bit of the 64-bit access masks (its Mask); an
// item's ReadAccess and WriteAccess hold the bits of the users who may read and write it (-1
// everybody, 0 private). TUserList loads, stores and deletes the Users rows (carried from one
// database to another, edited in the user administration); TUserInfoList is the light list of
// active users other code builds names from.
//
// Statements on Users carry the no-cipher comment: its text columns are stored plain.
// Lists belong to the thread of their connection.

#include "app/core/datetime.h"
#include "items/core/mem_list.h"

#include <QString>

#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TUserList;

struct TUserInfo
{
    QString Name;
    quint64 Mask = 0;
    QString FullName;
};

class TUserInfoList : public TMemList<TUserInfo>
{
public:
    // The active users except the one of mask 1; a user without full name shows its login name.
    void Load(TDB *DB);
};

class TUser
{
public:
    explicit TUser(TUserList *List) : FList(List) {}

    TUserList *List() const { return FList; }
    qint32 idUser() const { return FidUser; }
    TDateTime LastChanged() const { return FLastChanged; }
    bool Modified() const { return FModified; }
    qint64 Mask() const { return FMask; }
    qint64 ReadAccessMask() const { return FReadAccessMask; }
    void SetReadAccessMask(qint64 Value);
    qint64 WriteAccessMask() const { return FWriteAccessMask; }
    void SetWriteAccessMask(qint64 Value);
    const QString &Name() const { return FName; }
    void SetName(const QString &Value);
    bool EditCategory() const { return FEditCategory; }
    void SetEditCategory(bool Value);
    bool EditContField() const { return FEditContField; }
    void SetEditContField(bool Value);
    bool EditNoteIcon() const { return FEditNoteIcon; }
    void SetEditNoteIcon(bool Value);
    bool FullAccess() const { return FFullAccess; }
    void SetFullAccess(bool Value);
    qint32 Active() const { return FActive; }
    void SetActive(qint32 Value);
    const QString &FullName() const { return FFullName; }
    void SetFullName(const QString &Value);
    // A read-only user has no write bits; clearing it gives the read bits back as write bits.
    bool ReadOnly() const { return FWriteAccessMask == 0; }
    void SetReadOnly(bool Value);

    // Held for callers (the engine login of a server user); never read or written here.
    QString FBName;
    QString Password;

    // A new user gets the next free bit as its mask and read mask; then, when modified, the row is
    // written (write transaction 1 unless InTransaction). Raises when all 64 bits are taken.
    // The new row's id is given by the database: reload the list before storing again.
    void Store(bool InTransaction);
    void LoadFromSQL(TIBSQL &Query);
    void StoreToSQL(TIBSQL &Query);

private:
    friend class TUserList;
    void touch();

    TUserList *FList;
    qint32 FidUser = 0;
    bool FModified = false;
    TDateTime FLastChanged = 0;
    qint64 FMask = 0;
    qint64 FReadAccessMask = 1;
    qint64 FWriteAccessMask = 1;
    QString FName;
    bool FEditCategory = false;
    bool FEditContField = false;
    bool FEditNoteIcon = false;
    bool FFullAccess = false;
    qint32 FActive = 0;
    QString FFullName;
};

class TUserList
{
public:
    explicit TUserList(TDB *DB) : FDB(DB) {}
    ~TUserList();
    TUserList(const TUserList &) = delete;
    TUserList &operator=(const TUserList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TUser *Get(int Index) const { return m_items[size_t(Index)].get(); }
    TUser *AddNew();

    int IndexOfUser(qint32 ID) const;
    TUser *FindUser(qint32 idUser) const;
    TUser *FindUserByName(const QString &Name) const;
    TUser *FindUserByMask(qint64 Mask) const;

    // The lowest bit no loaded user holds and none handed out since; it counts as used from now
    // on. 0 when all 64 bits are taken: a bit is never shared by two users.
    qint64 NextFreeMask();

    void Load();
    // Every user with Store(true), in one write transaction.
    void Store();
    // Removes the user's row and traces (its rows, its bit in every mask) in one write transaction,
    // then the list entry. User 1 and ids not in the list are left alone.
    void DeleteUser(qint32 ID);

private:
    TDB *FDB;
    quint64 FUsedMask = 0;
    std::vector<std::unique_ptr<TUser>> m_items;
};
