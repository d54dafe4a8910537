#pragma once

// Sync profiles: one background synchronisation the user has set up (kind, server, login, item
// kinds, direction, when it runs). The sync framework runs one thread per profile; the options
// dialog and the set-up wizards edit them. Stored in Threads through ThreadView, the current
// user's rows. The database keeps the item account of the same id in step (renamed with the
// profile, deleted with it).
//
// The password is held in clear in memory only: the Login column keeps "login|" and the password
// enciphered with the stored-login cipher.
//
// A list and its profiles belong to the thread of their connection.

#include "app/core/datetime.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TThreadParamList;

enum TSyncDirection { sd2Way, sdFromQRVL, sdToQRVL };
enum TThreadRun { trOnStart, trOnExit };
// Stored as a small integer: bit 0 run at start, bit 1 run at exit.
using TThreadRuns = quint8;
inline constexpr TThreadRuns ThreadRunBit(TThreadRun Run)
{
    return TThreadRuns(1u << Run);
}

// Asks every running thread of the profile to stop, without waiting; nothing when no sync thread
// was ever started. The sync framework installs it.
void SetStopSyncThreadHook(std::function<void(int ProfileID)> Hook);
void StopSyncThread(int ProfileID);

// Lines "name=value". Replacing a line with the text it already has reports no change, so setting
// a value to what it is leaves its profile unmodified.
class TStringList_
{
public:
    int Count() const { return int(m_lines.size()); }
    const QString &Get(int Index) const { return m_lines[Index]; }
    void Put(int Index, const QString &Value);
    void Add(const QString &Line);
    void Clear();
    const QStringList &Lines() const { return m_lines; }
    // Lines joined by CR LF, as stored; setting splits at any line break.
    QString Text() const;
    void SetText(const QString &Value);
    // The value of the first line "Name=..."; empty when there is none.
    QString Value(const QString &Name) const;
    // Replaces the value of Name, or appends "Name=Value"; an empty value removes the line.
    void SetValue(const QString &Name, const QString &Value);

    std::function<void()> OnChange;

private:
    int indexOfName(const QString &Name) const;
    void changed();
    QStringList m_lines;
};

class TThreadParam
{
public:
    explicit TThreadParam(TThreadParamList *List);

    TThreadParamList *List() const { return FList; }
    qint32 idThreadParam() const { return FidThreadParam; }
    TDateTime LastChanged() const { return FLastChanged; }
    bool Modified() const { return FModified; }

    TSyncType SyncType() const { return FSyncType; }
    void SetSyncType(TSyncType Value);
    const QString &Name() const { return FName; }
    void SetName(const QString &Value);
    const QString &URL() const { return FURL; }
    void SetURL(const QString &Value);
    // The kinds of enabled modules only; the stored value keeps the others.
    TItemTypes ItemTypes() const;
    TItemTypes StoredItemTypes() const { return FItemTypes; }
    void SetItemTypes(TItemTypes Value);
    const QString &Login() const { return FLogin; }
    void SetLogin(const QString &Value);
    const QString &Password() const { return FPassword; }
    void SetPassword(const QString &Value);
    TStringList_ &Params() { return FParams; }
    const TStringList_ &Params() const { return FParams; }
    TThreadRuns Run() const { return FRun; }
    void SetRun(TThreadRuns Value);
    qint32 RunEvery() const { return FRunEvery; }
    void SetRunEvery(qint32 Value);
    TSyncDirection Direction() const { return FDirection; }
    void SetDirection(TSyncDirection Value);
    bool DeleteItems() const { return FDeleteItems; }
    void SetDeleteItems(bool Value);

    // Updates the row, or inserts it when there is none; nothing unless modified. Write
    // transaction 1 of its own unless InTransaction.
    void Store(bool InTransaction);
    void LoadFromSQL(TIBSQL &Query);
    void StoreToSQL(TIBSQL &Query);

private:
    friend class TThreadParamList;
    void touch();
    void bindParams(TIBSQL &Query) const;

    TThreadParamList *FList;
    qint32 FidThreadParam;
    TDateTime FLastChanged;
    bool FModified = false;
    TSyncType FSyncType = stUnknown;
    QString FName;
    QString FURL;
    TItemTypes FItemTypes;
    QString FLogin;
    QString FPassword;
    TStringList_ FParams;
    TThreadRuns FRun = 0;
    qint32 FRunEvery = 0;
    TSyncDirection FDirection = sd2Way;
    bool FDeleteItems = true;
};

// The Login column: the login, "|", a U+0001 mark and the password enciphered with the stored-login
// cipher. Reading a column without "|" leaves both as they were; a password part without the mark
// (a row written before passwords were enciphered) is taken as it stands, hex digits or not.
QString JoinSyncLogin(const QString &Login, const QString &Password);
void SplitSyncLogin(const QString &Column, QString &Login, QString &Password);

// The Params that hold secrets ("Password", "DataPassword", "MasterPass", "AccessToken",
// "RefreshToken") are kept as the same mark and the stored-login cipher, so a row of Threads never
// shows them. Reading takes a value without the mark (written before they were enciphered) as it
// stands; setting an empty value removes the line. Other names read and write as they are.
bool IsSecretSyncParam(const QString &Name);
// The phones scramble their fields with counters of 8 bits: a master password ("MasterPass") of
// more UTF-8 bytes than this would be read differently there, so it is refused where it is typed.
constexpr int PhoneMasterPassMaxBytes = 255;
QString SecretSyncParam(const TStringList_ &Params, const QString &Name);
void SetSecretSyncParam(TStringList_ &Params, const QString &Name, const QString &Value);

class TThreadParamList
{
public:
    explicit TThreadParamList(TDB *DB) : FDB(DB) {}
    ~TThreadParamList();
    TThreadParamList(const TThreadParamList &) = delete;
    TThreadParamList &operator=(const TThreadParamList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TThreadParam *Get(int Index) const { return m_items[size_t(Index)].get(); }
    TThreadParam *AddNew();
    void Clear() { m_items.clear(); }

    int IndexOfParam(qint32 ID) const;
    TThreadParam *FindParam(qint32 ID) const;

    // Every profile except those of kind stUnknown.
    void LoadAll();
    void Load(qint32 ID);
    // Every profile with Store(true), in one write transaction unless InTransaction.
    void Store(bool InTransaction);
    // Stops the profile's threads and deletes its row with what it created: its calendar, its
    // category with the events and to-dos in it, its to-do list, and its feed mappings. False when
    // the list has no such profile. On a database error the profile stays in the list.
    bool DeleteParam(qint32 ID);
    void LoadFromSQL(TIBSQL &Query);

private:
    TDB *FDB;
    std::vector<std::unique_ptr<TThreadParam>> m_items;
};
