/*
 * Turns Graph's JSON into folder, message and attachment records and builds the JSON that writes a
 * message back. Loading resets a record, fills it from the members present and then takes a
 * baseline: no change bits, and the current addresses and categories as saved text. Later edits
 * show up in two ways, as bits in FChanged or as an address text that differs from its baseline,
 * and patchDocument writes just those properties. Save sends that document and reloads the record
 * from the answer, which starts a new baseline; Send uses the same document for a message that has
 * no Id yet.
 */
#include "mail/engine/outlook_records.h"

#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_json.h"

#include <QBuffer>

namespace {

// Goes through the value's text, so the number 42 and the string "42" both give 42. Text that is
// no whole number, such as "1.5", or that overflows 64 bits gives 0; callers can't tell that from
// a real 0.
qint64 numberOf(const TJSON &value)
{
    bool ok = false;
    const qint64 number = JSONValueText(&value).toLongLong(&ok);
    return ok ? number : 0;
}

// A missing member and a null one both read as empty text, so callers need no check of their own.
QString textOf(const TJSON &object, const char *name)
{
    return JSONValueText(FindJSONMember(object, QString::fromLatin1(name)));
}

QString crlfLines(QString text)
{
    // CR LF pairs are reduced first. If lone CRs were replaced before them, "a\r\nb" would become
    // two breaks instead of one. Once every break is a single LF, the last step can widen them
    // all: "a\r\nb\rc\nd" ends with three CR LF breaks.
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1StringView("\n"), QLatin1StringView("\r\n"));
    return text;
}

// The comparison is case-sensitive: "html" gives 1, but "HTML" counts as other and gives -1.
qint8 bodyTypeCode(const QString &text)
{
    if (text == QLatin1StringView("text"))
        return 0;
    return text == QLatin1StringView("html") ? 1 : -1;
}

// Members that are absent leave the item's fields as they were, so the caller must pass an item
// that is already cleared; Reset does that for From and Sender.
void readAddress(const TJSON &member, TIdEMailAddressItem &item)
{
    const TJSON *address = FindJSONMember(member, QStringLiteral("emailAddress"));
    if (!address || !address->is_object())
        return;
    if (const TJSON *value = FindJSONMember(*address, QStringLiteral("address")))
        item.Address = JSONValueText(value);
    if (const TJSON *value = FindJSONMember(*address, QStringLiteral("name")))
        item.Name = JSONValueText(value);
}

void readAddressList(const TJSON &member, TIdEMailAddressList &list)
{
    if (!member.is_array())
        return;
    for (const TJSON &element : member) {
        // The item is added before its address is looked up, so an element without an emailAddress
        // object still takes a place in the list, with empty name and address.
        TIdEMailAddressItem *item = list.Add();
        const TJSON *address = FindJSONMember(element, QStringLiteral("emailAddress"));
        if (address && address->is_object()) {
            item->Name = textOf(*address, "name");
            item->Address = textOf(*address, "address");
        }
    }
}

// Graph nests the address one level down: {"emailAddress": {"address": ..., "name": ...}}.
// readAddress undoes the same nesting.
TJSON addressJSON(const TIdEMailAddressItem &item)
{
    TJSON inner = TJSON::object();
    inner["address"] = StdText(item.Address);
    inner["name"] = StdText(item.Name);
    TJSON outer = TJSON::object();
    outer["emailAddress"] = inner;
    return outer;
}

TJSON addressListJSON(const TIdEMailAddressList &list)
{
    TJSON array = TJSON::array();
    for (qsizetype i = 0; i < list.Count(); ++i)
        array.push_back(addressJSON(*list[i]));
    return array;
}

} // namespace

// Starts from a fresh attachment, so text that is not a JSON object leaves an empty record and not
// a mix of old and new values.
void TOCAttachment::LoadFromJSON(const QString &Text)
{
    *this = TOCAttachment();
    const TJSON object = ParseJSON(Text);
    if (!object.is_object())
        return;
    if (const TJSON *v = FindJSONMember(object, QStringLiteral("id")))
        Id = JSONValueText(v);
    if (const TJSON *v = FindJSONMember(object, QStringLiteral("lastModifiedDateTime")))
        LastModifiedDateTime = GraphDateTime(JSONValueText(v));
    if (const TJSON *v = FindJSONMember(object, QStringLiteral("name")))
        Name = JSONValueText(v);
    if (const TJSON *v = FindJSONMember(object, QStringLiteral("contentType")))
        ContentType = JSONValueText(v);
    if (const TJSON *v = FindJSONMember(object, QStringLiteral("size")))
        Size = qint32(numberOf(*v));
    if (const TJSON *v = FindJSONMember(object, QStringLiteral("isInline")))
        IsInline = JSONBool(*v);
}

TOCMailFolder *TOCMailFolder::Create(TOutlookCom &Owner)
{
    // The list holds pointers, so the returned address stays valid while the list grows; it ends
    // when the client removes the entry.
    Owner.FMailFolders.push_back(std::make_unique<TOCMailFolder>(Owner));
    return Owner.FMailFolders.back().get();
}

void TOCMailFolder::LoadFromJSON(const QString &Text)
{
    // Cleared before parsing, so failed input also leaves these fields empty. WellKnownIndex does
    // not come from this JSON and keeps its value.
    DisplayName.clear();
    Id.clear();
    FParentFolderId.clear();
    TotalItemCount = ChildFolderCount = UnreadItemCount = 0;
    const TJSON object = ParseJSON(Text);
    if (!object.is_object())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string &key = it.key();
        if (key == "displayName")
            DisplayName = JSONValueText(&it.value());
        else if (key == "id")
            Id = JSONValueText(&it.value());
        else if (key == "childFolderCount")
            ChildFolderCount = qint32(numberOf(it.value()));
        else if (key == "totalItemCount")
            TotalItemCount = qint32(numberOf(it.value()));
        else if (key == "unreadItemCount")
            UnreadItemCount = qint32(numberOf(it.value()));
        else if (key == "parentFolderId")
            FParentFolderId = JSONValueText(&it.value());
    }
}

// Looked up anew on each call and not cached, so the answer follows what the client has loaded: a
// folder whose parent arrives later has none until then. Should two loaded folders carry the same
// Id, the one added last wins.
TOCMailFolder *TOCMailFolder::ParentFolder() const
{
    if (FParentFolderId.isEmpty())
        return nullptr;
    const auto &folders = Owner->FMailFolders;
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if ((*it)->Id == FParentFolderId)
            return it->get();
    return nullptr;
}

QString TOCMailFolder::ParentFolderId() const
{
    return ParentFolder() ? FParentFolderId : QString();
}

TOCMailMessage *TOCMailMessage::Create(TOutlookCom &Owner)
{
    Owner.FMailMessages.push_back(std::make_unique<TOCMailMessage>(Owner));
    return Owner.FMailMessages.back().get();
}

// The bit stays once set. Going from unread to read and back leaves ocIsRead raised, and the next
// document carries isRead as false although nothing differs in the end.
void TOCMailMessage::SetIsRead(bool Value)
{
    if (Value == FIsRead)
        return;
    FIsRead = Value;
    FChanged |= ocIsRead;
}

void TOCMailMessage::SetCategories(const QStringList &Value)
{
    FCategories = Value;
    CategoriesChanged();
}

// Compares the joined names, so order counts: "a", "b" against "b", "a" is a change. The saved
// text moves on with each call while the bit remains, so setting the old categories again does not
// take the change back.
void TOCMailMessage::CategoriesChanged()
{
    const QString text = FCategories.join(QLatin1StringView("\r\n"));
    if (text != FSavedCategories)
        FChanged |= ocCategories;
    FSavedCategories = text;
}

// Holds addresses without display names, so a changed name alone is not seen as a change of the
// list. The baselines and the comparison in patchDocument must both use this one format.
QString TOCMailMessage::AddressListText(const TIdEMailAddressList &List)
{
    QStringList addresses;
    for (qsizetype i = 0; i < List.Count(); ++i)
        addresses << List[i]->Address;
    return addresses.join(QLatin1StringView("\r\n"));
}

// Makes the present addresses the baseline that patchDocument compares with. Taken too early,
// before the addresses are filled in, it would make loaded recipients look like edits.
void TOCMailMessage::SnapshotAddresses()
{
    FSavedFrom = From.Address;
    FSavedSender = Sender.Address;
    FSavedTo = AddressListText(ToRecipients);
    FSavedCc = AddressListText(CcRecipients);
    FSavedBcc = AddressListText(BccRecipients);
    FSavedReplyTo = AddressListText(ReplyTo);
}

// Brings the properties read from JSON to their defaults, which a member missing from the JSON
// then keeps; IsDraft, for one, stays true. FChanged and the address baselines are not touched
// here, as LoadFromJSON renews them at its end. Clearing Attachments destroys them, so pointers to
// them must not be held across a load.
void TOCMailMessage::Reset()
{
    Id.clear();
    Subject.clear();
    ChangeKey.clear();
    ParentFolderId.clear();
    Body.clear();
    UniqueBody.clear();
    BodyPreview.clear();
    InternetMessageId.clear();
    From = TIdEMailAddressItem();
    Sender = TIdEMailAddressItem();
    CreatedDateTime = LastModifiedDateTime = ReceivedDateTime = SentDateTime = 0;
    Size = 0;
    BodyType = UniqueBodyType = Importance = FlagStatus = 0;
    HasAttachments = IsDeliveryReceiptRequested = IsReadReceiptRequested = FIsRead = false;
    IsDraft = true;
    FCategories.clear();
    FSavedCategories.clear();
    InternetMessageHeaders.clear();
    ToRecipients.Clear();
    CcRecipients.Clear();
    BccRecipients.Clear();
    ReplyTo.Clear();
    Attachments.clear();
}

void TOCMailMessage::LoadFromJSON(const QString &Text)
{
    Reset();
    const TJSON object = ParseJSON(Text);
    // An entry counts as a removal just when it has both members; then nothing but the id is read.
    // One without an id goes through the ordinary loop below.
    const TJSON *removed = FindJSONMember(object, QStringLiteral("@removed"));
    const TJSON *removedId = FindJSONMember(object, QStringLiteral("id"));
    if (!object.is_object()) {
        // nothing to read: the record stays empty
    } else if (removed && removedId) {
        // Some services wrap the id of a removal entry as Messages('id').
        Removed = true;
        Id = JSONValueText(removedId);
        if (Id.contains(QLatin1StringView("Messages('"))) {
            // The prefix Messages(' is ten characters long. From Messages('AB') this leaves AB'),
            // and the cut at the closing mark gives AB.
            Id = Id.mid(10);
            const int end = Id.indexOf(QLatin1StringView("')"));
            if (end >= 0)
                Id = Id.left(end);
        }
    } else {
        // One pass over the members in any order. Unknown names are passed over, and values go
        // straight into the fields and not through the setters, so that loading does not record
        // changes.
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string &key = it.key();
            const TJSON &value = it.value();
            if (key == "createdDateTime")
                CreatedDateTime = GraphDateTime(JSONValueText(&value));
            else if (key == "lastModifiedDateTime")
                LastModifiedDateTime = GraphDateTime(JSONValueText(&value));
            else if (key == "receivedDateTime")
                ReceivedDateTime = GraphDateTime(JSONValueText(&value));
            else if (key == "sentDateTime")
                SentDateTime = GraphDateTime(JSONValueText(&value));
            else if (key == "subject")
                Subject = JSONValueText(&value);
            else if (key == "id")
                Id = JSONValueText(&value);
            else if (key == "internetMessageId")
                InternetMessageId = JSONValueText(&value);
            else if (key == "bodyPreview")
                BodyPreview = JSONValueText(&value);
            else if (key == "parentFolderId")
                ParentFolderId = JSONValueText(&value);
            else if (key == "changeKey")
                ChangeKey = JSONValueText(&value);
            else if (key == "from")
                readAddress(value, From);
            else if (key == "sender")
                readAddress(value, Sender);
            else if (key == "body" || key == "uniqueBody") {
                // Both members have the same shape, contentType and content, and differ just in
                // the pair of fields they fill.
                const bool unique = key == "uniqueBody";
                if (const TJSON *type = FindJSONMember(value, QStringLiteral("contentType")))
                    (unique ? UniqueBodyType : BodyType) = bodyTypeCode(JSONValueText(type));
                if (const TJSON *content = FindJSONMember(value, QStringLiteral("content")))
                    (unique ? UniqueBody : Body) = crlfLines(JSONValueText(content));
            } else if (key == "importance") {
                // Lowered first, so "High" and "high" both give 1. Any other text gives -2, which
                // patchDocument refuses to write back.
                const QString text = JSONValueText(&value).toLower();
                Importance = text == QLatin1StringView("low")      ? -1
                             : text == QLatin1StringView("normal") ? 0
                             : text == QLatin1StringView("high")   ? 1
                                                                   : -2;
            } else if (key == "hasAttachments")
                HasAttachments = JSONBool(value);
            else if (key == "isDeliveryReceiptRequested")
                IsDeliveryReceiptRequested = JSONBool(value);
            else if (key == "isDraft")
                IsDraft = JSONBool(value);
            else if (key == "isRead")
                FIsRead = JSONBool(value);
            else if (key == "isReadReceiptRequested")
                IsReadReceiptRequested = JSONBool(value);
            else if (key == "attachments" && value.is_array()) {
                // Other kinds of attachment are skipped, so HasAttachments, which is the service's
                // own flag, can be true while this list is empty. Each element is written out as
                // text again because the attachment's loader takes text.
                for (const TJSON &element : value) {
                    if (textOf(element, "@odata.type") !=
                        QLatin1StringView("#microsoft.graph.fileAttachment"))
                        continue;
                    Attachments.push_back(std::make_unique<TOCAttachment>());
                    Attachments.back()->LoadFromJSON(QString::fromStdString(element.dump()));
                }
            } else if (key == "singleValueExtendedProperties" && value.is_array()) {
                // The id is lowered before the comparison, so its hex digits match in either case.
                // The value may come as a string: "20480" gives a Size of 20480.
                for (const TJSON &element : value)
                    if (textOf(element, "id").toLower() == QLatin1StringView("long 0xe08"))
                        if (const TJSON *size = FindJSONMember(element, QStringLiteral("value")))
                            Size = numberOf(*size);
            } else if (key == "flag") {
                if (const TJSON *status = FindJSONMember(value, QStringLiteral("flagStatus"))) {
                    const QString text = JSONValueText(status);
                    FlagStatus = text == QLatin1StringView("notFlagged") ? 0
                                 : text == QLatin1StringView("complete") ? 1
                                 : text == QLatin1StringView("flagged")  ? 2
                                                                         : -1;
                }
            } else if (key == "internetMessageHeaders" && value.is_array()) {
                // Joined with the same ": " at which patchDocument splits the line again.
                for (const TJSON &element : value)
                    InternetMessageHeaders
                        << textOf(element, "name") + QStringLiteral(": ") + textOf(element, "value");
            } else if (key == "toRecipients")
                readAddressList(value, ToRecipients);
            else if (key == "ccRecipients")
                readAddressList(value, CcRecipients);
            else if (key == "bccRecipients")
                readAddressList(value, BccRecipients);
            else if (key == "replyTo")
                readAddressList(value, ReplyTo);
            else if (key == "categories" && value.is_array()) {
                for (const TJSON &element : value)
                    FCategories << JSONValueText(&element);
            }
        }
    }
    // These three steps run on every path, also for a removal or unreadable text, and must come
    // after all fields are filled. Right after a load, a message that has an Id therefore gives an
    // empty patch document.
    FSavedCategories = FCategories.join(QLatin1StringView("\r\n"));
    FChanged = 0;
    SnapshotAddresses();
}

namespace {

// Collects what differs from the baselines. Plain fields such as Subject, Body and Importance are
// written by their bit alone, so code that assigns one must also raise its bit in FChanged or the
// edit is not sent. Addresses need no bit, as they are compared with the saved texts, which are
// passed in because they are private to the message.
TJSON patchDocument(const TOCMailMessage &m, quint16 changed, const QString &savedTo, const QString &savedCc,
                    const QString &savedBcc, const QString &savedReplyTo, const QString &savedFrom,
                    const QString &savedSender)
{
    TJSON doc = TJSON::object();
    if (changed & ocSubject)
        doc["subject"] = StdText(m.Subject);
    // The whole list is written, not a difference. When the last category was taken away the bit
    // is still set and the document carries an empty array.
    if (changed & ocCategories) {
        TJSON list = TJSON::array();
        for (const QString &name : m.Categories())
            list.push_back(StdText(name));
        doc["categories"] = list;
    }
    // An importance text the service never sent has no name to write back.
    if ((changed & ocImportance) && m.Importance >= -1 && m.Importance <= 1)
        doc["importance"] = m.Importance < 0 ? "low" : m.Importance == 0 ? "normal" : "high";
    if (changed & ocBody) {
        TJSON body = TJSON::object();
        // Every code but 0 is written as html, so a body of another type (-1) goes out as html
        // too.
        body["contentType"] = m.BodyType != 0 ? "html" : "text";
        body["content"] = StdText(m.Body);
        doc["body"] = body;
    }
    if (changed & ocFlag) {
        TJSON flag = TJSON::object();
        // A status of -1, a text that was not recognised at loading, is written as "notFlagged"
        // once ocFlag is set.
        flag["flagStatus"] = m.FlagStatus == 1 ? "complete" : m.FlagStatus == 2 ? "flagged" : "notFlagged";
        doc["flag"] = flag;
    }
    if (changed & ocInternetMessageId)
        doc["internetMessageId"] = StdText(m.InternetMessageId);
    // Headers have no change bit: they go into the document of a message without an Id, whatever
    // FChanged holds, and are left out when an existing message is patched.
    if (m.Id.isEmpty()) {
        TJSON headers = TJSON::array();
        for (const QString &line : m.InternetMessageHeaders) {
            // Splits at the first ": ", so "X-Tag: a: b" gives the name "X-Tag" and the value "a:
            // b". A line without that mark, or with nothing after it as in "X-Tag: ", is left out.
            const int colon = line.indexOf(QLatin1StringView(": "));
            if (colon < 0 || colon + 2 >= line.size())
                continue;
            TJSON header = TJSON::object();
            header["name"] = StdText(line.left(colon));
            header["value"] = StdText(line.mid(colon + 2));
            headers.push_back(header);
        }
        if (!headers.empty())
            doc["internetMessageHeaders"] = headers;
    }
    if (changed & ocDeliveryReceipt)
        doc["isDeliveryReceiptRequested"] = m.IsDeliveryReceiptRequested;
    if (changed & ocIsRead)
        doc["isRead"] = m.IsRead();
    if (changed & ocReadReceipt)
        doc["isReadReceiptRequested"] = m.IsReadReceiptRequested;
    // Pairs each list with its own baseline; a wrong pairing would report changes that are not
    // there. The entries hold references, so the table must not outlive this call. One differing
    // address writes the entire list, and an emptied list is written as an empty array.
    const struct
    {
        const char *name;
        const TIdEMailAddressList &list;
        const QString &saved;
    } lists[] = {{"toRecipients", m.ToRecipients, savedTo},
                 {"ccRecipients", m.CcRecipients, savedCc},
                 {"bccRecipients", m.BccRecipients, savedBcc},
                 {"replyTo", m.ReplyTo, savedReplyTo}};
    for (const auto &entry : lists)
        if (TOCMailMessage::AddressListText(entry.list) != entry.saved)
            doc[entry.name] = addressListJSON(entry.list);
    // Just the address decides, as with the lists: a new display name for the same address is not
    // written.
    if (m.From.Address != savedFrom)
        doc["from"] = addressJSON(m.From);
    if (m.Sender.Address != savedSender)
        doc["sender"] = addressJSON(m.Sender);
    return doc;
}

} // namespace

// Changes no state, so it can be called repeatedly; the bits and baselines stay until a load
// renews them.
QString TOCMailMessage::ToJSON() const
{
    return JSONText(patchDocument(*this, FChanged, FSavedTo, FSavedCc, FSavedBcc, FSavedReplyTo, FSavedFrom,
                                  FSavedSender));
}

void TOCMailMessage::Save()
{
    // Copied first because LoadFromJSON clears the headers. They are put back at the end when the
    // answer brought none.
    const QStringList headers = InternetMessageHeaders;
    QString method = QStringLiteral("POST");
    QString url;
    // An Id means the message exists and is patched. Without one it is created, in ParentFolderId
    // when that is set, else under the general messages path. The answer then supplies the Id, so
    // the next Save patches.
    if (!Id.isEmpty()) {
        method = QStringLiteral("PATCH");
        url = QStringLiteral("/me/messages/") + GraphPathSegment(Id);
    } else if (!ParentFolderId.isEmpty()) {
        url = QStringLiteral("/me/mailFolders/") + GraphPathSegment(ParentFolderId) +
              QStringLiteral("/messages");
    } else {
        url = QStringLiteral("/me/messages");
    }
    // The answer replaces the whole record, so the request names the fields it should carry; a
    // property missing from it would fall back to its default.
    url += QStringLiteral("?$select=") + QLatin1StringView(GraphCompleteFields) + u'&' +
           QLatin1StringView(GraphSizeExpansion);
    const QString answer = Owner->SendJSON(method, url, ToJSON());
    // Without an answer the local fields are kept and the addresses as sent become the new
    // baseline.
    if (!answer.isEmpty())
        LoadFromJSON(answer);
    else
        SnapshotAddresses();
    if (InternetMessageHeaders.isEmpty())
        InternetMessageHeaders = headers;
}

// A message with an Id is sent as the service holds it: the request has an empty body, so local
// edits must go through Save first. Without an Id the document itself travels in the request, and
// the record still has no Id afterwards.
void TOCMailMessage::Send()
{
    bool retried = false;
    if (!Id.isEmpty()) {
        const QByteArray empty;
        Owner->Request(QStringLiteral("POST"),
                       QStringLiteral("/me/messages/") + GraphPathSegment(Id) + "/send", &empty, QString(),
                       retried);
    } else {
        TJSON doc = TJSON::object();
        // The same change rules hold here as for Save, so a Subject assigned without its bit is
        // missing from the sent message.
        doc["message"] = patchDocument(*this, FChanged, FSavedTo, FSavedCc, FSavedBcc, FSavedReplyTo,
                                       FSavedFrom, FSavedSender);
        doc["saveToSentItems"] = true;
        const QByteArray body = JSONText(doc).toUtf8();
        Owner->Request(QStringLiteral("POST"), QStringLiteral("/me/sendMail"), &body,
                       QStringLiteral("application/json; charset=UTF-8"), retried);
    }
    SnapshotAddresses();
}
