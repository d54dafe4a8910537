#pragma once

// What the item properties box reads and writes of a mail folder or a mail account, and the worker
// that counts their messages. The mail windows hand the box their folder or account through
// TMailPropertiesObject; the counting runs on a connection of its own so that the box stays
// responsive over a large folder and stops at the next row when the box closes.

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class TDB;

class TMailPropertiesObject
{
public:
    virtual ~TMailPropertiesObject() = default;

    // The database the folder or account lives in (user-interface thread's connection).
    virtual TDB *DB() const = 0;
    virtual bool IsAccount() const = 0;
    virtual qint64 Id() const = 0;
    virtual QString Name() const = 0;
    // Server quota in kilobytes; no quota when the limit is 0.
    virtual qint64 QuotaUsage() const { return 0; }
    virtual qint64 QuotaLimit() const { return 0; }

    // Folders only. The kind (MailFolderInbox … MailFolderArchive, -1 or -2 for other folders).
    virtual int FolderType() const { return -1; }
    // Keep days of the auto-archive (the account's spam keep days for the Spam folder).
    virtual int DeleteDays() const { return 0; }
    virtual void SetDeleteDays(int) {}
    // True: old messages move to the archive; false: they are deleted.
    virtual bool AutoArchive() const { return false; }
    virtual void SetAutoArchive(bool) {}
    virtual bool ShowUnread() const { return false; }
    // Sets the folder and all its subfolders.
    virtual void SetShowUnread(bool) {}
    // The values of the direct subfolders.
    virtual QList<bool> ChildrenShowUnread() const { return {}; }
    // Every folder below this one.
    virtual QList<qint64> SubfolderIds() const { return {}; }
    // Stores the folder's account (it keeps the Spam folder's keep days).
    virtual void StoreAccount() {}
    // Stores the folder list in one transaction.
    virtual void StoreFolders() {}
};

// Running totals of a count. Written by the worker, read by the user-interface thread at any time.
struct TMailCountTotals
{
    std::atomic<qint64> OwnCount{0};
    std::atomic<qint64> OwnSize{0};
    std::atomic<qint64> SubCount{0};
    std::atomic<qint64> SubSize{0};
};

// Counts the messages of a folder (then of each folder below it) or of an account: per message
// 2000 bytes plus the length of its headers and bodies, then the attachments' data. Runs on a
// clone of the source connection. The owner keeps the thread until it ended: destroying it stops
// the count at the next row and waits.
class TMailCountThread : public QThread
{
    Q_OBJECT
public:
    TMailCountThread(const TDB &Source, bool Account, qint64 Id, QList<qint64> Subfolders,
                     QObject *parent = nullptr);
    ~TMailCountThread() override;

    const TMailCountTotals &Totals() const { return m_totals; }
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }
    // The failure text of a count that ended on an error, empty otherwise (read after finished()).
    const QString &Error() const { return m_error; }

protected:
    void run() override;

private:
    void countFolder(TDB &DB, const QString &MessageSQL, const QString &AttachmentSQL, qint64 Id,
                     std::atomic<qint64> &Count, std::atomic<qint64> &Size);

    std::unique_ptr<TDB> m_clone;
    const TDB &m_source;
    const bool m_account;
    const qint64 m_id;
    const QList<qint64> m_subfolders;
    TMailCountTotals m_totals;
    std::atomic<bool> m_cancelled{false};
    QString m_error;
};
