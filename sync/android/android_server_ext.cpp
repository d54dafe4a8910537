/*
 * Adds commands 8 to 25 to the base server: six kinds of records, each with one type for the app's
 * pages, one for the desktop's changes and the replies to them, and one for requests. A request
 * leaves through requestAll or RequestIds; the answering pages arrive in Dispatch, which feeds
 * their elements to the kind's readers and asks for the next page or the remaining ids before it
 * reports the list as received. Replies settle the operations in Ops.Pending and, while Waiting is
 * set, trigger the next page of changes. IdsToRequest is shared by the kinds, so a new id list
 * replaces what another kind still had to ask for.
 */
#include "sync/android/android_server_ext.h"

#include "app/core/xml_document.h"
#include "sync/android/android_xml_reader.h"
#include "sync/iphone/iphone_scramble.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A record element of a kind's pages: its name and where it stands. Depth 0: anywhere.
struct TElementRule
{
    int ItemType;
    const char *Name;
    // Counted from the root: "command" is 1, its head and list elements are 2, and what a list
    // holds directly is 3.
    int Depth;
    // Counted and reported as progress.
    bool Record;
};

// "type" is tied to depth 3 because every command also has its own "type" at depth 2, which must
// not reach a reader.
const TElementRule ElementRules[] = {
    {8, "taskList", 0, false},  {8, "task", 0, true},       {8, "type", 3, false},
    {11, "group", 0, false},    {11, "password", 3, true},  {11, "type", 3, false},
    {14, "noteTree", 0, false}, {14, "note", 0, true},      {14, "sheet", 0, false},
    {17, "category", 0, false}, {17, "qrvlEvent", 0, true}, {20, "group", 0, false},
    {20, "contact", 0, true},   {20, "type", 3, false},     {25, "attachment", 0, true},
};

// Null means the element is no unit of its own on this kind's pages, so Dispatch does not remember
// its start and goes on looking inside it.
const TElementRule *findRule(int ItemType, const QString &Name, int Depth)
{
    for (const TElementRule &rule : ElementRules)
        if (rule.ItemType == ItemType && Name == QLatin1String(rule.Name) &&
            (rule.Depth == 0 || rule.Depth == Depth))
            return &rule;
    return nullptr;
}

// The elements of the password commands that carry the master password's work, never logged.
const QRegularExpression &maskedElements()
{
    // The back reference makes the closing tag match the opening one, and [^<]* keeps a match
    // within a single element.
    static const QRegularExpression expression(
        QStringLiteral("<(checkText|username|password|url|notes)>[^<]*</\\1>"));
    return expression;
}

// Finds the command's type by text search, without parsing, so that a command that does not parse
// can still be recognised for the log.
const QRegularExpression &commandType()
{
    static const QRegularExpression expression(QStringLiteral("<type>\\s*(\\d+)\\s*</type>"));
    return expression;
}

} // namespace

TAndroidServerExt::TAndroidServerExt()
{
    // Each row is item, reply, request, and the rows stand in the order of TKindIndex. The numbers
    // follow no fixed step: tasks are 8, 10, 9 but attachments 25, 24, 23. Together they cover 8
    // to 25 without a gap or a duplicate, so KindOfType finds exactly one kind for each.
    const int types[kiCount][3] = {{8, 10, 9},   {11, 13, 12}, {14, 16, 15},
                                   {17, 19, 18}, {20, 22, 21}, {25, 24, 23}};
    for (int i = 0; i < kiCount; ++i) {
        Kinds[i].ItemType = types[i][0];
        Kinds[i].ReplyType = types[i][1];
        Kinds[i].RequestType = types[i][2];
    }
}

TAnSFullKind *TAndroidServerExt::KindOfType(int Type)
{
    for (TAnSFullKind &kind : Kinds)
        if (kind.ItemType == Type || kind.ReplyType == Type || kind.RequestType == Type)
            return &kind;
    return nullptr;
}

void TAndroidServerExt::Start(const QString &DeviceId)
{
    // The base goes first: when it raises because the port is taken, the password and its check
    // stay as they were. After a successful call the password is blank, so it has to be set after
    // Start.
    TAndroidServer::Start(DeviceId);
    PasswordChecked = false;
    MasterPassword.clear();
}

void TAndroidServerExt::SendServerInfo()
{
    SendInfo(WinVersion, !NoAttachments);
}

void TAndroidServerExt::SetMasterPassword(const QString &Password)
{
    // Setting the same password again keeps an earlier successful check; only a different one has
    // to be checked anew.
    if (Password == MasterPassword)
        return;
    MasterPassword = Password;
    PasswordChecked = false;
}

// Takes the first "id" directly below the record's own element, so ids of nested elements do not
// count. An "id" that is no number gives 0, a missing one -1.
qint64 TAndroidServerExt::ElementID(const QByteArray &ElementText)
{
    TAnSXmlReader reader(ElementText);
    while (reader.Next())
        if (reader.Event() == TAnSXmlEvent::End && reader.Depth() == 2 &&
            reader.Name() == QLatin1String("id"))
            return AnSTextToInt(FromUtf8(reader.Content()), 0);
    return -1;
}

QString TAndroidServerExt::LogText(const QString &Text) const
{
    const QRegularExpressionMatch type = commandType().match(Text);
    if (!type.hasMatch())
        return Text;
    const int number = type.captured(1).toInt();
    // 11 brings the app's passwords and 13 answers or carries the desktop's; the request, 12, is
    // logged as it is.
    if (number != 11 && number != 13)
        return Text;
    QString text = Text;
    text.replace(maskedElements(), QStringLiteral("<\\1>***</\\1>"));
    return text;
}

// Accepts two forms: a bare operation number, which means done, or a whole "status" element with
// its details. Dispatch uses the first form itself for operations the app did not mention.
void TAndroidServerExt::handleFullStatus(TAnSFullKind &Kind, const QByteArray &StatusText)
{
    TAnSStatus status;
    bool isNumber = false;
    const qint64 bare = FromUtf8(StatusText).trimmed().toLongLong(&isNumber);
    if (isNumber && bare > 0) {
        status.OpNum = bare;
        status.Code = 0;
    } else {
        TAnSXmlReader reader(StatusText);
        while (reader.Next()) {
            if (reader.Event() != TAnSXmlEvent::End || reader.Depth() != 2)
                continue;
            const QString text = FromUtf8(reader.Content());
            if (reader.Name() == QLatin1String("opNum"))
                status.OpNum = AnSTextToInt(text, 0);
            else if (reader.Name() == QLatin1String("code"))
                status.Code = AnSTextToInt(text, -1);
            else if (reader.Name() == QLatin1String("description"))
                status.Description = text;
            else if (reader.Name() == QLatin1String("id")) {
                // The id the app keeps an added record under.
                status.HasId = true;
                status.Id = text.trimmed();
            }
        }
    }
    // A number that is not pending is ignored. That covers a second status for the same operation,
    // a late one after Pending was cleared, and a status without "opNum", whose number stays 0
    // while the numbers handed out begin at 1.
    const auto pending = Kind.Ops.Pending.find(status.OpNum);
    if (pending == Kind.Ops.Pending.end())
        return;
    TAnSOutgoing *record = pending->second;
    // A full item's operation is settled by any status: the code tells the record what became of it.
    Kind.Ops.Pending.erase(pending);
    record->Settle(status);
}

void TAndroidServerExt::HandleTaskStatus(const QByteArray &StatusText)
{
    handleFullStatus(Kinds[kiTasks], StatusText);
}

void TAndroidServerExt::HandlePasswordStatus(const QByteArray &StatusText)
{
    handleFullStatus(Kinds[kiPasswords], StatusText);
}

void TAndroidServerExt::HandleNoteStatus(const QByteArray &StatusText)
{
    handleFullStatus(Kinds[kiNotes], StatusText);
}

void TAndroidServerExt::HandleQRVLEventStatus(const QByteArray &StatusText)
{
    handleFullStatus(Kinds[kiQRVLEvents], StatusText);
}

void TAndroidServerExt::HandleQRVLContactStatus(const QByteArray &StatusText)
{
    handleFullStatus(Kinds[kiQRVLContacts], StatusText);
}

void TAndroidServerExt::HandleAttachmentStatus(const QByteArray &StatusText)
{
    handleFullStatus(Kinds[kiAttachments], StatusText);
}

void TAndroidServerExt::requestAll(TAnSFullKind &Kind)
{
    WholeList = true;
    // Statuses that still arrive for earlier changes then find no operation and have no effect.
    Kind.Ops.Pending.clear();
    if (Kind.ClearReceived)
        Kind.ClearReceived();
    // Left set by an earlier categories-only request, it would make Dispatch end the whole list
    // after its first page.
    if (Kind.ItemType == 17)
        CategoriesOnly = false;
    // SendText silently does nothing without an app, so this check is what tells the caller that
    // no request went out.
    requireClient();
    SendText(AnSCommandTemplate(Kind.RequestType, 2));
}

void TAndroidServerExt::RequestAllTasks()
{
    requestAll(Kinds[kiTasks]);
}

void TAndroidServerExt::RequestAllPasswords()
{
    requestAll(Kinds[kiPasswords]);
}

void TAndroidServerExt::RequestAllNotes()
{
    requestAll(Kinds[kiNotes]);
}

void TAndroidServerExt::RequestAllQRVLEvents()
{
    requestAll(Kinds[kiQRVLEvents]);
}

void TAndroidServerExt::RequestAllQRVLContacts()
{
    requestAll(Kinds[kiQRVLContacts]);
}

void TAndroidServerExt::RequestAllAttachments()
{
    requestAll(Kinds[kiAttachments]);
}

// Ids is a comma-separated list, "none" for a request without ids, or "next" to go on with what
// IdsToRequest still holds. "5,,9" becomes 5 and 9. Only "none" drops the records received so far,
// so the answers to successive id requests add up.
void TAndroidServerExt::RequestIds(TKindIndex Index, const QString &Ids)
{
    TAnSFullKind &kind = Kinds[Index];
    WholeList = false;
    kind.Ops.Pending.clear();
    const bool none = Ids == QLatin1String("none");
    if (none) {
        if (kind.ClearReceived)
            kind.ClearReceived();
    } else if (Ids != QLatin1String("next")) {
        IdsToRequest = Ids.split(u',', Qt::SkipEmptyParts);
    }
    requireClient();
    if (none || !kind.WriteIds) {
        SendText(AnSCommandTemplate(kind.RequestType, 0));
        return;
    }
    TXMLDocument document;
    document.IndentString = QStringLiteral("  ");
    document.SetText(AnSCommandTemplate(kind.RequestType, 0));
    document.SetActive(true);
    // Dispatch repeats the request with "next" while IdsToRequest has entries, and nothing else
    // here shortens that list, so WriteIds has to take out the ids it writes or the requests never
    // end.
    kind.WriteIds(document.GetDocumentElement(), IdsToRequest);
    SendText(document.GetXML());
}

void TAndroidServerExt::RequestQRVLEvents(const QString &Ids, bool CategoriesOnlyMode)
{
    CategoriesOnly = CategoriesOnlyMode;
    RequestIds(kiQRVLEvents, Ids);
}

// Asks through OnAskPassword until the password fits. A handler that leaves it blank gives up,
// which returns false; without a handler a wrong password raises. The password is read afresh at
// each attempt, so whatever the handler sets is what gets tried.
bool TAndroidServerExt::checkPassword(const QByteArray &CheckText)
{
    const QString masked = FromUtf8(CheckText);
    // The app walks the key with an 8-bit counter: a longer one can never be the app's.
    const auto matches = [&] {
        return MasterPassword.toUtf8().size() <= iPSMaxKeyBytes &&
               DescrambleField(MasterPassword, masked) == iPSCheckText();
    };
    PasswordChecked = matches();
    while (!PasswordChecked) {
        if (!OnAskPassword)
            throw Exception(QStringLiteral("Wrong password"));
        OnAskPassword(this);
        if (MasterPassword.isEmpty())
            return false;
        PasswordChecked = matches();
    }
    return true;
}

bool TAndroidServerExt::Dispatch(const QString &Text)
{
    const QByteArray document = ToUtf8(Text);
    int type = -1;
    qint32 id = -1;
    try {
        TAnSXmlReader reader(document);
        ReadCommandHead(reader, type, id);
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
        return false;
    }
    // Types 1 to 7 and commands without a type belong to the base class, and so do request types,
    // which the desktop sends and has no records to read from.
    TAnSFullKind *found = type >= 8 && type <= 25 ? KindOfType(type) : nullptr;
    if (!found || type == found->RequestType)
        return TAndroidServer::Dispatch(Text);
    TAnSFullKind &kind = *found;
    const bool itemPage = type == kind.ItemType;

    TAnSXmlReader reader(document);
    bool stop = false;
    bool more = false;
    bool complete = false;
    QString remembered;
    int rememberedDepth = -1;
    while (!stop && reader.Next()) {
        const QString name = reader.Name();
        const int depth = reader.Depth();
        if (reader.Event() == TAnSXmlEvent::Start) {
            // Inside a remembered element nothing new is remembered. With a "group" at depth 3
            // holding another at depth 4, the inner end differs in depth and is passed over, and
            // the outer end hands the whole text to the reader once.
            if (rememberedDepth >= 0)
                continue;
            const bool status = !itemPage && name == QLatin1String("status");
            if (status || (itemPage && findRule(type, name, depth))) {
                remembered = name;
                rememberedDepth = depth;
            }
            continue;
        }
        const bool emptyCheck = reader.Event() == TAnSXmlEvent::Empty ||
                                (reader.Event() == TAnSXmlEvent::End && reader.Content().trimmed().isEmpty());
        if (itemPage && type == 11 && name == QLatin1String("checkText") && emptyCheck) {
            // Nothing of the list can be checked, so nothing of it is read.
            Log(QStringLiteral("Empty checkText: the password list is not read"));
            if (OnPasswordCheckEmpty)
                OnPasswordCheckEmpty(this);
            // Neither OnReceived nor a request for the next page follows, so the handler above is
            // the only notice the owner gets.
            return true;
        }
        // "<statuses/>" answers no operation by name, like a "statuses" without a "status".
        const bool emptyStatuses =
            !itemPage && reader.Event() == TAnSXmlEvent::Empty && name == QLatin1String("statuses");
        if (reader.Event() != TAnSXmlEvent::End && !emptyStatuses)
            continue;
        const bool atRemembered = rememberedDepth == depth && remembered == name;
        if (atRemembered)
            rememberedDepth = -1;
        if (!itemPage) {
            if (name == QLatin1String("statuses")) {
                // What the app left unanswered it has taken: each settles as done.
                while (!kind.Ops.Pending.empty())
                    handleFullStatus(kind, QByteArray::number(kind.Ops.Pending.begin()->first));
            } else if (atRemembered && name == QLatin1String("status")) {
                handleFullStatus(kind, reader.ElementText());
            } else if (name == QLatin1String("command") && depth == 1) {
                complete = true;
            }
            continue;
        }
        if (type == 11 && name == QLatin1String("checkText")) {
            if (!checkPassword(reader.Content()))
                return true;
        } else if (atRemembered) {
            const TElementRule *rule = findRule(type, name, depth);
            const auto readerOf = kind.Readers.find(name);
            if (rule && readerOf != kind.Readers.end() && readerOf->second.Read) {
                readerOf->second.Read(reader.ElementText());
                if (rule->Record) {
                    ++kind.Done;
                    if (kind.OnProgress)
                        kind.OnProgress(kind.Done, kind.Total, stop);
                }
            }
        } else if (name == QLatin1String("command") && depth == 1) {
            complete = true;
            if (kind.SortReceived)
                kind.SortReceived();
            // Id 1 on a page says that more pages follow. When only categories are wanted, the
            // first page is enough. A stopped reading never gets here, so More stays false then.
            more = id == 1 && !(type == 17 && CategoriesOnly);
        } else if (name == QLatin1String("count") && depth == 2) {
            // Done restarts only here, so a following page without a "count" continues the
            // progress of the one before.
            kind.Total = int(AnSTextToInt(FromUtf8(reader.Content()), 0));
            kind.Done = 0;
        }
    }
    if (complete)
        Log(QStringLiteral("XML Parsed"));
    // Reached when the app has no further page or the reading was stopped. Remaining ids are
    // requested before the list is reported, so OnReceived comes once, after the last batch.
    if (itemPage && (!more || stop)) {
        const bool idsLeft = !IdsToRequest.isEmpty() || (type == 14 && !SheetIdsToRequest.isEmpty());
        if (idsLeft && kind.WriteIds) {
            if (type == 17)
                RequestQRVLEvents(QStringLiteral("next"), false);
            else
                RequestIds(TKindIndex(&kind - Kinds.data()), QStringLiteral("next"));
        } else if (kind.OnReceived) {
            kind.OnReceived(this);
        }
    }
    if (!itemPage) {
        // A reply after the wait was given up starts no new page.
        if (Waiting) {
            // The next page goes out before Pending is examined, so an empty Pending below means
            // that nothing was left to send. With SendList, 120 records go as 50, 50 and 20; the
            // third reply sends nothing, which clears Waiting and ends the wait begun with the
            // first page.
            if (kind.SendChanges)
                kind.SendChanges(false);
            else
                SendList(kind.ReplyType, kind.Ops, kind.OnSendProgress, false);
        }
        if (kind.Ops.Pending.empty()) {
            // Cleared before OnSent, so the handler already sees the wait as over.
            Waiting = false;
            if (kind.OnSent)
                kind.OnSent(this);
        }
    }
    // A stop takes the place of the request for the next page; the two are never sent together.
    if (stop) {
        SendText(AnSCommandTemplate(4, 5));
    } else if (more) {
        requireClient();
        SendText(AnSCommandTemplate(kind.RequestType, 1));
    }
    return true;
}
