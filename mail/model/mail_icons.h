#pragma once

// Sender pictures: one TMailIcon per sender address, stored in MailIconView. An entry carries its
// picture as PNG bytes (the drawing, in mail/widgets, decodes it) or, without one, the initials
// on a coloured circle. TMailIconUpdateThread looks for a picture in the background, at most once
// every three days per address: the avatar service (only when its host is set), else, for role
// addresses and companies, the icon of the sender's web site.
//
// Downloads never let a message choose where the program connects to: https only, each redirect
// checked again, no host that resolves to a loopback, private or link-local address, answers
// capped, pictures decoded with an allocation limit. Offline, nothing is fetched.
//
// The list, its entries and the threads' hand-over belong to the user-interface thread. A
// download thread touches only its own copies; an entry that goes away detaches its thread, so a
// finishing thread never reaches a freed entry.

#include "app/core/datetime.h"
#include "app/utils/web_download.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TMailIconList;
class TMailIconUpdateThread;

// Where sender pictures may come from. Filled by the program at start-up.
struct TMailIconSettings
{
    // Host (and port) of the avatar service; empty: no address digest ever leaves the machine.
    QString AvatarHost;
    // Large free-mail domains whose site icon says nothing about the sender.
    QStringList FreeMailDomains{QStringLiteral("gmail.com"), QStringLiteral("outlook.com"),
                                QStringLiteral("yahoo.com")};
    // The offline switch and proxy at the moment of a download; unset counts as offline.
    std::function<TWebAccess()> WebAccess;
    // Answers larger than this are refused.
    qint64 MaxResponseSize = 256 * 1024;
    // Turns downloaded bytes of any picture format into PNG bytes; empty when they are no usable
    // picture. mail/widgets registers a decoder with an allocation limit; unset, only PNG files
    // with a plausible size pass unchanged.
    std::function<QByteArray(const QByteArray &Bytes)> DecodeToPNG;
    // For tests only: allow loopback and private hosts, trust this CA file, and reach web sites
    // on this port.
    bool AllowPrivateHosts = false;
    QString CAFile;
    int SitePort = 0;
};
TMailIconSettings &MailIconSettings();

class TMailIcon
{
public:
    // A random id and colour; new and modified.
    explicit TMailIcon(TMailIconList *List);
    // Detaches a running download (its result is dropped) and frees one that has not started.
    ~TMailIcon();
    TMailIcon(const TMailIcon &) = delete;
    TMailIcon &operator=(const TMailIcon &) = delete;

    TMailIconList *List() const { return FList; }
    qint32 idMailIcon() const { return FidMailIcon; }
    TDateTime LastChanged() const { return FLastChanged; }
    void SetLastChanged(TDateTime Value) { FLastChanged = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // The picture as PNG bytes; empty without one.
    const QByteArray &Icon() const { return FIcon; }
    bool HasIcon() const { return !FIcon.isEmpty(); }
    // Replaces the picture (PNG bytes) and clears the drawing's cache; no change stamp.
    void SetIcon(const QByteArray &PNG);
    const QString &EMail() const { return FEMail; }
    void SetEMail(const QString &Value) { FEMail = Value; }
    // The sender's name, lower-cased, words joined by single blanks; the address without a name.
    const QString &Source() const { return FSource; }
    void SetSource(const QString &Value) { FSource = Value; }
    // 0xRRGGBB, each component 25 to 224.
    qint32 Color() const { return FColor; }
    void SetColor(qint32 Value) { FColor = Value; }
    TMailIconUpdateThread *UpdateThread() const { return FUpdateThread; }
    // The drawing keeps its decoded picture here; cleared with every picture change.
    std::any &DrawCache() { return FDrawCache; }

    // Columns idMailIcon,LastChanged,Icon,EMail,Source,Color.
    void LoadFromSQL(TIBSQL &Query);
    // Update by id, else insert; nothing unless modified. Write transaction 1 of its own unless
    // InTransaction.
    void Store(bool InTransaction);
    // What follows each drawing: unless NoImage, a download is started when online, more than
    // three days have passed since the last attempt and none is attached.
    void AfterDraw(bool NoImage, TDateTime Now);
    void AfterDraw(bool NoImage);

private:
    friend class TMailIconList;
    friend class TMailIconUpdateThread;

    TMailIconList *FList;
    qint32 FidMailIcon = 0;
    TDateTime FLastChanged = 0;
    bool FModified = true;
    QByteArray FIcon;
    QString FEMail;
    QString FSource;
    qint32 FColor = 0;
    TMailIconUpdateThread *FUpdateThread = nullptr;
    std::any FDrawCache;
};

class TMailIconList
{
public:
    // Loads every stored entry.
    explicit TMailIconList(TDB *DB);
    // Stores the modified entries in one transaction, then frees them (their downloads detach).
    ~TMailIconList();
    TMailIconList(const TMailIconList &) = delete;
    TMailIconList &operator=(const TMailIconList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TMailIcon *Get(int Index) const { return m_items[size_t(Index)].get(); }
    TMailIcon *AddNew();
    void Clear();
    // From the last entry down; -1 when absent. EMail is compared as given (lower case).
    int IndexOfEMail(const QString &EMail) const;
    // The entry of that address (a new one when absent), its name text set from Name.
    TMailIcon *FindIcon(const QString &EMail, const QString &Name);
    void Load();
    // Every entry in one write transaction 1 (of its own unless InTransaction).
    void Store(bool InTransaction);

    // Starts the waiting ones among the first ten download threads.
    void StartLoaders();
    // Waiting and running downloads of this list.
    int LoaderCount() const { return int(m_loaders.size()); }

    // An entry's picture arrived and was stored.
    std::function<void(TMailIcon *Icon)> OnIconLoaded;

private:
    friend class TMailIcon;
    void startDownload(TMailIcon &Icon, TDateTime Now);
    void detach(TMailIcon &Icon);
    void loaderFinished(TMailIconUpdateThread *Thread);

    TDB *FDB;
    std::vector<std::unique_ptr<TMailIcon>> m_items;
    std::vector<TMailIconUpdateThread *> m_loaders;
    // Receives the threads' finish notices; gone with the list, so late notices are dropped.
    std::unique_ptr<QObject> m_context;
    bool m_destroying = false;
};

// One download for one entry. Freed on the user-interface thread after it ends.
class TMailIconUpdateThread : public QThread
{
public:
    TMailIconUpdateThread(const QString &EMail, const QString &Source);
    ~TMailIconUpdateThread() override;

    // The picture bytes found (not yet decoded); read after the thread ended.
    const QByteArray &Result() const { return FResult; }
    // Download threads alive in the process (tests and shutdown wait for 0).
    static int LiveCount();

    // Role addresses ("noreply", "support", "info@" …) and addresses whose user part occurs in
    // their domain.
    static bool IsGenericAddress(const QString &EMail);

protected:
    void run() override;

private:
    friend class TMailIconList;
    friend class TMailIcon;
    bool loadAvatar();
    void loadSiteIcon();

    TMailIcon *FMailIcon = nullptr; // user-interface thread only
    bool FStarted = false;          // user-interface thread only
    const QString FEMail;
    const QString FSource;
    const TMailIconSettings FSettings;
    TWebAccess FAccess;
    QByteArray FResult;
    static std::atomic<int> s_live;
};

// The sender's name as an entry keeps it: words split at blanks and control characters (double
// quotes group), lower-cased, joined by single blanks; the address when the name is blank.
QString MailIconSourceText(const QString &EMail, const QString &Name);
// At most two upper-case initials of a name text.
QString MailIconInitials(const QString &Source);
// The texts are equal, or some four-character piece of the name occurs in the domain.
bool NameResemblesDomain(const QString &Name, const QString &Domain);
// The icon address named in a page's head (PNG before ICO before any other); empty when none.
QString FindSiteIconAddress(const QByteArray &Page);
