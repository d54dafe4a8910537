// The mail operations of TOutlookCom: the folder tree, paged and delta listings, moving, copying,
// deleting, the MIME upload and the message source.

#include "mail/engine/outlook_com.h"

#include "mail/engine/outlook_json.h"
#include "mail/engine/outlook_records.h"

#include "app/utils/internet.h"

#include <QIODevice>

#include <algorithm>

const char *const WellKnownFolderNames[18] = {"",
                                              "archive",
                                              "clutter",
                                              "conflicts",
                                              "conversationhistory",
                                              "deleteditems",
                                              "drafts",
                                              "inbox",
                                              "junkemail",
                                              "localfailures",
                                              "msgfolderroot",
                                              "outbox",
                                              "recoverableitemsdeletions",
                                              "scheduled",
                                              "searchfolders",
                                              "sentitems",
                                              "serverfailures",
                                              "syncissues"};

const char *const GraphCompleteFields =
    "body,categories,changeKey,createdDateTime,flag,id,importance,lastModifiedDateTime,parentFolderId,"
    "receivedDateTime,sentDateTime,subject,internetMessageHeaders,isDraft,isRead,from,sender,toRecipients,"
    "ccRecipients,bccRecipients";
const char *const GraphShortFields = "createdDateTime,flag,id,internetMessageId,receivedDateTime,"
                                     "sentDateTime,subject,isRead,from,toRecipients";
const char *const GraphSizeExpansion =
    "$expand=SingleValueExtendedProperties($filter=Id%20eq%20'LONG%200x0E08')";

namespace {

// The order in which a whole tree is loaded: the folders users see first.
const char *const WellKnownLoadOrder[] = {"inbox",
                                          "junkemail",
                                          "drafts",
                                          "sentitems",
                                          "deleteditems",
                                          "archive",
                                          "outbox",
                                          "clutter",
                                          "conversationhistory",
                                          "scheduled",
                                          "conflicts",
                                          "localfailures",
                                          "recoverableitemsdeletions",
                                          "searchfolders",
                                          "serverfailures",
                                          "syncissues"};

const QString Json = QStringLiteral("application/json; charset=UTF-8");

QString folderPath(const QString &id)
{
    return QStringLiteral("/me/mailFolders/") + GraphPathSegment(id);
}

QString messagePath(const QString &id)
{
    return QStringLiteral("/me/messages/") + GraphPathSegment(id);
}

QString completeQuery()
{
    return QStringLiteral("?$select=") + QLatin1StringView(GraphCompleteFields) + u'&' +
           QLatin1StringView(GraphSizeExpansion);
}

QString destinationBody(const QString &destFolderId)
{
    TJSON body = TJSON::object();
    body["destinationId"] = StdText(destFolderId.isEmpty() ? QStringLiteral("msgfolderroot") : destFolderId);
    return JSONText(body);
}

template <class Record> void removeRecord(std::vector<std::unique_ptr<Record>> &list, const Record *record)
{
    list.erase(
        std::remove_if(list.begin(), list.end(), [record](const auto &p) { return p.get() == record; }),
        list.end());
}

} // namespace

TOCMailFolder *TOutlookCom::GetMailFolder(int Index) const
{
    return FMailFolders.at(size_t(Index)).get();
}

TOCMailFolder *TOutlookCom::FindMailFolder(const QString &Id) const
{
    for (const auto &folder : FMailFolders)
        if (folder->Id == Id)
            return folder.get();
    return nullptr;
}

TOCMailMessage *TOutlookCom::GetMailMessage(int Index) const
{
    return FMailMessages.at(size_t(Index)).get();
}

void TOutlookCom::LoadFolderTree(const QString &ParentId, bool Recursive, bool ClearFirst)
{
    if (ClearFirst)
        FMailFolders.clear();
    // A mailbox without one of the well-known folders, or a broken connection, ends the loading;
    // what was loaded until then stays.
    try {
        if (!ParentId.isEmpty()) {
            ListItems(TListKind::Folders, ParentId, QString(), false, Recursive);
            return;
        }
        for (const char *name : WellKnownLoadOrder) {
            if (TOCMailFolder *folder = LoadMailFolder(QString::fromLatin1(name)))
                LoadFolderTree(folder->Id, Recursive, false);
        }
        LoadFolderTree(QStringLiteral("msgfolderroot"), Recursive, false);
    } catch (const std::exception &) {
    }
}

TOCMailFolder *TOutlookCom::LoadMailFolder(const QString &IdOrName)
{
    bool retried = false;
    const TAnswer answer = Request(QStringLiteral("GET"), folderPath(IdOrName), nullptr, QString(), retried);
    if (answer.Status != 200)
        return nullptr;
    const QString text = QString::fromUtf8(answer.Body);
    if (!ParseJSON(text).is_object())
        return nullptr;
    TOCMailFolder *folder = TOCMailFolder::Create(*this);
    folder->LoadFromJSON(text);
    for (const auto &other : FMailFolders) {
        if (other.get() != folder && other->Id == folder->Id) {
            other->LoadFromJSON(text);
            TOCMailFolder *kept = other.get();
            removeRecord(FMailFolders, folder);
            folder = kept;
            break;
        }
    }
    if (folder->WellKnownIndex == 0) {
        for (int i = 1; i < 18; ++i)
            if (IdOrName.compare(QLatin1StringView(WellKnownFolderNames[i]), Qt::CaseInsensitive) == 0)
                folder->WellKnownIndex = quint8(i);
    }
    return folder;
}

QString TOutlookCom::ListItems(TListKind Kind, const QString &Container, const QString &DeltaToken,
                               bool Complete, bool Recursive)
{
    const bool isDelta = !DeltaToken.isEmpty();
    const bool newDelta = DeltaToken == QLatin1StringView("empty");
    const QString container = Container.trimmed();
    const QString fields = QString::fromLatin1(Complete ? GraphCompleteFields : GraphShortFields);
    QString url;
    if (Kind == TListKind::Messages && isDelta && !newDelta) {
        url = (container.isEmpty() ? QStringLiteral("/me/messages") : folderPath(container) + "/messages") +
              "/delta?$deltatoken=" + DeltaToken;
    } else {
        if (Kind == TListKind::Folders)
            url = container.isEmpty() ? QStringLiteral("/me/mailFolders")
                                      : folderPath(container) + "/childFolders";
        else
            url =
                (container.isEmpty() ? QStringLiteral("/me/messages") : folderPath(container) + "/messages") +
                (isDelta ? "/delta" : "");
        if (!isDelta)
            AppendQueryParam(url, "$top=" + QString::number(FPageSize));
        if (Kind == TListKind::Messages)
            AppendQueryParam(url, "$select=" + fields);
        if (Kind == TListKind::Messages && !isDelta)
            AppendQueryParam(url, QString::fromLatin1(GraphSizeExpansion));
    }

    QString result;
    bool retried = false; // one retry for the whole listing, not one per page
    bool followsNextLink = false;
    bool deltaLinkSeen = false;
    for (;;) {
        QStringList headers;
        if (isDelta && !followsNextLink)
            headers << QStringLiteral("Prefer: odata.track-changes");
        headers << QStringLiteral("Prefer: odata.maxpagesize=") + QString::number(FPageSize);
        const TAnswer answer =
            Request(QStringLiteral("GET"), url, nullptr, QString(), retried, nullptr, headers);
        // Any other success is not parsed, and asking again would only repeat it.
        if (answer.Status != 200)
            break;
        const TJSON page = ParseJSON(answer.Body);
        if (!page.is_object())
            break;
        const QString nextLink = JSONValueText(FindJSONMember(page, QStringLiteral("@odata.nextLink")));
        const QString deltaLink = JSONValueText(FindJSONMember(page, QStringLiteral("@odata.deltaLink")));
        const TJSON *values = FindJSONMember(page, QStringLiteral("value"));
        if (values && values->is_array()) {
            for (const TJSON &element : *values) {
                const QString text = QString::fromStdString(element.dump());
                if (Kind == TListKind::Folders) {
                    TOCMailFolder *folder = TOCMailFolder::Create(*this);
                    folder->LoadFromJSON(text);
                    TOCMailFolder *earlier = nullptr;
                    for (const auto &other : FMailFolders)
                        if (other.get() != folder && other->Id == folder->Id) {
                            earlier = other.get();
                            break;
                        }
                    if (earlier) {
                        earlier->LoadFromJSON(text);
                        removeRecord(FMailFolders, folder);
                    } else if (Recursive && folder->ChildFolderCount >= 1) {
                        LoadFolderTree(folder->Id, true, false);
                    }
                } else {
                    TOCMailMessage *message = TOCMailMessage::Create(*this);
                    message->LoadFromJSON(text);
                    message->Complete = Complete;
                    if (OnMessageLoaded)
                        OnMessageLoaded(*this, message, int(FMailMessages.size()) - 1);
                }
            }
        }
        if (!nextLink.isEmpty()) {
            url = nextLink;
            followsNextLink = true;
        } else if (!deltaLink.isEmpty() && !deltaLinkSeen) {
            // Asking the delta link once more returns what changed meanwhile and a fresh link.
            url = deltaLink;
            deltaLinkSeen = true;
            followsNextLink = false;
        } else {
            if (!deltaLink.isEmpty()) {
                const int at = deltaLink.indexOf(QLatin1StringView("deltatoken="), 0, Qt::CaseInsensitive);
                if (at >= 0)
                    result = deltaLink.mid(at + 11).section(u'&', 0, 0);
            }
            break;
        }
    }
    return result;
}

void TOutlookCom::LoadMessages(const QString &FolderId, bool Full, bool Info)
{
    FMailMessages.clear();
    ListItems(TListKind::Messages, FolderId, QString(), Full && !Info);
}

QString TOutlookCom::LoadMessagesDelta(const QString &FolderId, const QString &DeltaToken, bool Full,
                                       bool Info)
{
    FMailMessages.clear();
    return ListItems(TListKind::Messages, FolderId,
                     DeltaToken.isEmpty() ? QStringLiteral("empty") : DeltaToken, Full && !Info);
}

TOCMailFolder *TOutlookCom::CreateMailFolder(const QString &Name, const QString &ParentId)
{
    TJSON body = TJSON::object();
    body["displayName"] = StdText(Name);
    const QString answer = SendJSON(QStringLiteral("POST"),
                                    ParentId.isEmpty() ? QStringLiteral("/me/mailFolders")
                                                       : folderPath(ParentId) + "/childFolders",
                                    JSONText(body));
    if (answer.isEmpty())
        return nullptr;
    TOCMailFolder *folder = TOCMailFolder::Create(*this);
    folder->LoadFromJSON(answer);
    if (!ParentId.isEmpty()) {
        for (int i = int(FMailFolders.size()) - 2; i >= 0; --i) {
            if (FMailFolders[size_t(i)]->Id == ParentId) {
                auto record = std::move(FMailFolders.back());
                FMailFolders.pop_back();
                FMailFolders.insert(FMailFolders.begin() + i + 1, std::move(record));
                break;
            }
        }
    }
    return folder;
}

void TOutlookCom::RenameMailFolder(TOCMailFolder *Folder, const QString &NewName)
{
    if (NewName == Folder->DisplayName)
        return;
    TJSON body = TJSON::object();
    body["displayName"] = StdText(NewName);
    const QString answer = SendJSON(QStringLiteral("PATCH"), folderPath(Folder->Id), JSONText(body));
    if (!answer.isEmpty())
        Folder->LoadFromJSON(answer);
}

void TOutlookCom::MoveMailFolder(TOCMailFolder *Folder, const QString &NewParentId)
{
    if (NewParentId == Folder->ParentFolderId())
        return;
    const QString answer =
        SendJSON(QStringLiteral("POST"), folderPath(Folder->Id) + "/move", destinationBody(NewParentId));
    if (!answer.isEmpty())
        Folder->LoadFromJSON(answer);
}

void TOutlookCom::DeleteMailFolder(TOCMailFolder *Folder, bool LocalOnly)
{
    const QString id = Folder->Id;
    if (!LocalOnly && !id.isEmpty())
        DeleteResource(folderPath(id));
    RemoveFolderBranch(id, true);
}

void TOutlookCom::RemoveFolderBranch(const QString &FolderId, bool IncludeSelf)
{
    // Parents are looked up while every folder is still loaded; removal comes after.
    QStringList branch{FolderId};
    std::vector<const TOCMailFolder *> doomed;
    for (qsizetype i = 0; i < branch.size(); ++i) {
        for (const auto &folder : FMailFolders) {
            if (folder->Id == FolderId)
                continue;
            if (folder->ParentFolderId() == branch[i] && !branch.contains(folder->Id)) {
                branch << folder->Id;
                doomed.push_back(folder.get());
            }
        }
    }
    if (IncludeSelf)
        for (const auto &folder : FMailFolders)
            if (folder->Id == FolderId)
                doomed.push_back(folder.get());
    for (const TOCMailFolder *folder : doomed)
        removeRecord(FMailFolders, folder);
}

void TOutlookCom::MoveMailMessage(TOCMailMessage *Message, const QString &DestFolderId)
{
    if (DestFolderId == Message->ParentFolderId)
        return;
    const QString answer =
        SendJSON(QStringLiteral("POST"), messagePath(Message->Id) + "/move" + completeQuery(),
                 destinationBody(DestFolderId));
    if (!answer.isEmpty())
        Message->LoadFromJSON(answer);
}

QString TOutlookCom::MoveOrCopy(const QString &Verb, const QString &MessageId, const QString &DestFolderId)
{
    const QByteArray body = destinationBody(DestFolderId).toUtf8();
    bool retried = false;
    const TAnswer answer =
        Request(QStringLiteral("POST"), messagePath(MessageId) + u'/' + Verb, &body, Json, retried);
    if (answer.Status != 200 && answer.Status != 201)
        return QString();
    const int at = answer.Location.indexOf(QLatin1StringView("messages('"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const int start = at + 10;
    const int end = answer.Location.indexOf(QLatin1StringView("')"), start);
    return end < 0 ? QString() : answer.Location.mid(start, end - start);
}

QString TOutlookCom::MoveMessageById(const QString &MessageId, const QString &DestFolderId)
{
    return MoveOrCopy(QStringLiteral("move"), MessageId, DestFolderId);
}

QString TOutlookCom::CopyMessage(const QString &MessageId, const QString &DestFolderId)
{
    return MoveOrCopy(QStringLiteral("copy"), MessageId, DestFolderId);
}

void TOutlookCom::DeleteMailMessage(TOCMailMessage *Message, bool LocalOnly)
{
    if (!LocalOnly && !Message->Id.isEmpty())
        DeleteResource(messagePath(Message->Id));
    removeRecord(FMailMessages, Message);
}

void TOutlookCom::DeleteMessageById(const QString &MessageId, bool LocalOnly)
{
    // A copy: the caller's id may be the Id of the record removed here, which is freed while the
    // rest of the list is still compared with it.
    const QString id = MessageId;
    if (!LocalOnly && !id.isEmpty())
        DeleteResource(messagePath(id));
    FMailMessages.erase(std::remove_if(FMailMessages.begin(), FMailMessages.end(),
                                       [&id](const auto &m) { return m->Id == id; }),
                        FMailMessages.end());
}

TOCMailMessage *TOutlookCom::UploadMIMEMessage(QIODevice &MIME, bool First)
{
    const QByteArray body = StreamToBase64(MIME).toLatin1();
    bool retried = false;
    const TAnswer answer = Request(QStringLiteral("POST"), "/me/messages" + completeQuery(), &body,
                                   QStringLiteral("text/plain"), retried);
    if (answer.Status != 200 && answer.Status != 201)
        return nullptr;
    TOCMailMessage *message = NewMailMessage(QString(), First);
    message->LoadFromJSON(QString::fromUtf8(answer.Body));
    return message;
}

TOCMailMessage *TOutlookCom::NewMailMessage(const QString &ParentFolderId, bool First)
{
    TOCMailMessage *message = TOCMailMessage::Create(*this);
    message->Complete = true;
    message->ParentFolderId = ParentFolderId;
    if (First) {
        auto record = std::move(FMailMessages.back());
        FMailMessages.pop_back();
        FMailMessages.insert(FMailMessages.begin(), std::move(record));
    }
    return message;
}

void TOutlookCom::LoadMessageSource(const QString &MessageId, QIODevice &Stream)
{
    if (MessageId.isEmpty())
        return;
    bool retried = false;
    Request(QStringLiteral("GET"), messagePath(MessageId) + "/$value", nullptr, QString(), retried, &Stream);
}

void TOutlookCom::PatchMessage(const QString &MessageId, const QString &JSON)
{
    if (MessageId.isEmpty() || JSON.isEmpty())
        return;
    SendJSON(QStringLiteral("PATCH"), messagePath(MessageId), JSON);
}

void TOutlookCom::ClearMailMessages()
{
    FMailMessages.clear();
}
