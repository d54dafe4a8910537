#pragma once

// TAndroidServerExt: the server with the app's full item kinds (commands 8 to 25): to-dos,
// passwords, notes, categories and events, contacts and attachments, the master-password check
// of the password pages and the server info sent after the hello.
//
// Every kind is one row of Kinds (by the type of the app's pages): the readers of its record
// elements, its pending operations, its counters and events. The record classes of a kind fill
// its row; until they do, the kind's pages are read (paging, counts, statuses) and their records
// skipped. Threads as for TAndroidServer: everything on the thread that owns the server.

#include "sync/android/android_server.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>

// One full item kind on the wire.
struct TAnSFullKind
{
    // The app's pages (8, 11, 14, 17, 20, 25), the app's replies to the desktop's lists (10, 13,
    // 16, 19, 22, 24) and the requests for pages (9, 12, 15, 18, 21, 23; id 1 the next page).
    int ItemType = 0;
    int ReplyType = 0;
    int RequestType = 0;
    // Readers by record element name; an element without one is skipped.
    std::map<QString, TAnSRecordReader> Readers;
    // Read takes every element Name of the kind's pages.
    void SetReader(const QString &Name, std::function<void(const QByteArray &ElementText)> Read)
    {
        Readers[Name].Read = [Read = std::move(Read)](const QByteArray &Text) {
            Read(Text);
            return QString();
        };
    }
    // What the desktop sends in ReplyType; its Pending are the operations awaiting a status.
    TAnSOutgoingList Ops;
    int Done = 0;
    int Total = 0;
    TAndroidServer::TEvent OnReceived, OnSent;
    TAndroidServer::TProgress OnProgress, OnSendProgress;
    // After each page: parents before children.
    std::function<void()> SortReceived;
    // Empties the received records (a request for all, and the id request "none").
    std::function<void()> ClearReceived;
    // Writes the ids of an id request (up to a page, taken from the front of Ids) into Root.
    std::function<void(TXMLNode *Root, QStringList &Ids)> WriteIds;
    // Sends the next page (the first with First) of the desktop's changes; without it, Ops as a
    // plain list.
    std::function<void(bool First)> SendChanges;
    // A record changed with sending: the next page goes out, when the kind has a sender.
    void RequestSend()
    {
        if (SendChanges)
            SendChanges(false);
    }
};

class TAndroidServerExt : public TAndroidServer
{
public:
    enum TKindIndex { kiTasks, kiPasswords, kiNotes, kiQRVLEvents, kiQRVLContacts, kiAttachments, kiCount };

    TAndroidServerExt();

    std::array<TAnSFullKind, kiCount> Kinds;
    TAnSFullKind &Kind(TKindIndex Index) { return Kinds[Index]; }
    // The kind of an item, reply or request type; null for the others.
    TAnSFullKind *KindOfType(int Type);

    // Sent as "qrvlWinVersion".
    QString WinVersion;
    // Attachments are not synced: the server info says so.
    bool NoAttachments = false;
    // The current request asked for all records (id 2); the readers copy it into their records.
    bool WholeList = false;
    // The current 18/0 serves the to-dos: its answer is read as one page.
    bool CategoriesOnly = false;
    // Ids still to ask for with the id requests; the note requests also take sheet ids.
    QStringList IdsToRequest;
    QStringList SheetIdsToRequest;

    // The master password of the app's password store, and whether the app's "checkText" of the
    // current password list decoded with it.
    QString MasterPassword;
    bool PasswordChecked = false;
    // The check failed: the handler may set a new master password (SetMasterPassword); an empty
    // one ends the handling of the page. Without a handler the page raises "Wrong password".
    TEvent OnAskPassword;
    // A password page came with an empty "checkText": nothing of it is read.
    TEvent OnPasswordCheckEmpty;

    void Start(const QString &DeviceId = QString()) override;
    void SendServerInfo() override;
    bool Dispatch(const QString &Text) override;
    void SetMasterPassword(const QString &Password);

    // The value of the first "id" child of the element's root; 0 when it is no number, -1 when
    // there is none.
    static qint64 ElementID(const QByteArray &ElementText);

    // The replies to the desktop's lists: the text of one "status", or a bare opNum (done).
    void HandleTaskStatus(const QByteArray &StatusText);
    void HandlePasswordStatus(const QByteArray &StatusText);
    void HandleNoteStatus(const QByteArray &StatusText);
    void HandleQRVLEventStatus(const QByteArray &StatusText);
    void HandleQRVLContactStatus(const QByteArray &StatusText);
    void HandleAttachmentStatus(const QByteArray &StatusText);

    // Requests for all records (id 2); each raises "No client connected" without an app.
    void RequestAllTasks();
    void RequestAllPasswords();
    void RequestAllNotes();
    void RequestAllQRVLEvents();
    void RequestAllQRVLContacts();
    void RequestAllAttachments();
    // The id request (id 0) of a kind: "none" (the bare request, received records emptied), a
    // comma list of ids (replacing IdsToRequest) or "next" (the ids left), a page at a time.
    void RequestIds(TKindIndex Index, const QString &Ids);
    // 18/0; CategoriesOnlyMode keeps the answer to one page (the categories the to-dos need).
    void RequestQRVLEvents(const QString &Ids, bool CategoriesOnlyMode);

protected:
    QString LogText(const QString &Text) const override;

private:
    void handleFullStatus(TAnSFullKind &Kind, const QByteArray &StatusText);
    void requestAll(TAnSFullKind &Kind);
    bool checkPassword(const QByteArray &CheckText);
};
