/*
 * Rebuilds Outlook mail items as internet messages and stores them in an account's folders.
 * ImportOutlookMail walks the folders and gives every mail item to OutlookMailSource, which puts
 * time lines in front of the text made by MailToMime. That text joins two halves: a body that
 * MimeBuilder lays out from what ReadBodies collected, and a header that is either the received
 * one or one generated from the item's properties. Attached mail goes through MailToMime again,
 * one level deeper each time. A file error ends the whole import, while an item that fails to be
 * written costs only itself.
 */
#include "exchange/importexport/outlook/outlook_mail.h"

#include "exchange/importexport/outlook/outlook_folders.h"
#include "exchange/importexport/outlook/outlook_rtf.h"
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "mail/mime/charsets.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message_list.h"

#include <QBuffer>

namespace {

enum : int { txtImportingMail = 1014 };

// Header fields of a header block, each with its continuation lines, without the line ends.
QList<QByteArray> HeaderFields(const QByteArray &Block)
{
    QList<QByteArray> Fields;
    for (const QByteArray &Line : Block.split('\n')) {
        // Both line ends are accepted: the writer's header comes with "\r\n", the received one has
        // been brought to "\n" by MailToMime.
        const QByteArray Clean = Line.endsWith('\r') ? Line.chopped(1) : Line;
        if (Clean.isEmpty())
            continue;
        // "Subject: a" followed by " b" becomes the one field "Subject: a\r\n b", so a folded
        // field is later kept or dropped as a whole. A continuation line with no field before it
        // stands as a field of its own.
        if ((Clean[0] == ' ' || Clean[0] == '\t') && !Fields.isEmpty())
            Fields.last() += "\r\n" + Clean;
        else
            Fields.append(Clean);
    }
    return Fields;
}

// Lower case, since header names are compared without regard to case. A line without a colon gives
// an empty name, so it is never taken for a body field, a date or a blind copy.
QByteArray FieldName(const QByteArray &Field)
{
    return Field.left(Field.indexOf(':')).trimmed().toLower();
}

// The fields that describe the body: ours, since the body is rebuilt.
bool IsBodyField(const QByteArray &Field)
{
    // A received Content-Type names the boundary of the body as it was sent; kept above the
    // rebuilt body, it would make the parts impossible to find.
    const QByteArray Name = FieldName(Field);
    return Name == "mime-version" || Name.startsWith("content-");
}

// One character per byte, as the writer's text bodies hold them.
QStringList ByteLines(QByteArray Bytes)
{
    // The pair has to go first: replacing single '\r' before it would turn each "\r\n" into two
    // line breaks.
    Bytes.replace("\r\n", "\n");
    Bytes.replace('\r', '\n');
    QList<QByteArray> Parts = Bytes.split('\n');
    // "a\r\nb\r\n" splits into "a", "b" and an empty rest; the rest is no line and would add an
    // empty one at the end. Empty input gives no lines at all.
    if (!Parts.isEmpty() && Parts.last().isEmpty())
        Parts.removeLast();
    QStringList Lines;
    // Latin-1 maps each byte to the character of the same number, so text in any character set
    // passes unchanged: the UTF-8 bytes C3 A9 become two characters, not one.
    for (const QByteArray &Part : Parts)
        Lines << QString::fromLatin1(Part);
    return Lines;
}

// One text version of the body. Bytes are already encoded in CharSet and are not converted again;
// Type points to a string literal, so nobody frees it.
struct TextBody
{
    const char *Type;
    QByteArray Bytes;
    QString CharSet;
};

// What ReadBodies found, sorted by its place in the message. The order of Texts matters: in
// multipart/alternative the last version is the preferred one. Inline is filled only when there is
// an HTML text.
struct MailBodies
{
    QList<TextBody> Texts; // plain before HTML
    QList<TOutlookAttachment> Inline;
    QList<TOutlookAttachment> Attached;
};

// Declared ahead because the calls form a circle: MailToMime, ReadBodies, TakeAttachedMail and
// MailToMime again.
QByteArray MailToMime(const IOutlookMessage &Message, int Depth);

// Mail attached to mail attached to mail...: deeper levels than this stay empty attachments, so a
// hostile file cannot make the import recurse without end.
constexpr int MaxAttachedMailDepth = 8;

// An attached mail as a file of its own: the message text as it would be read, its dots not
// doubled (the writer doubles them once more where the attachment is written).
void TakeAttachedMail(TOutlookAttachment &One, const IOutlookMessage &Mail, int Depth)
{
    QByteArray Text = MailToMime(Mail, Depth);
    if (Text.startsWith(".."))
        Text.remove(0, 1);
    // A line written as "..x" is "x" with one dot before it, so "\r\n..x" becomes "\r\n.x". The
    // first line has no line end before it and is handled separately above.
    Text.replace("\r\n..", "\r\n.");
    One.Data = Text;
    One.MimeType = QStringLiteral("message/rfc822");
    if (One.FileName.isEmpty())
        One.FileName = PropAsText(Mail.Prop(PR_SUBJECT_W)) + QStringLiteral(".eml");
}

// Collects the texts and attachments of one item. Depth is 0 for the item itself and grows by one
// for each mail inside a mail.
MailBodies ReadBodies(const IOutlookMessage &Message, int Depth)
{
    MailBodies Out;
    const QString Plain = PropAsText(Message.Prop(PR_BODY_W));
    QByteArray Html = PropAsBinary(Message.Prop(PR_HTML));
    QString HtmlCharSet = CharSetOfCodePage(PropAsLong(Message.Prop(PR_INTERNET_CPID)));
    QString RtfText;
    // RTF is only the last resort, unpacked when the item has neither a plain nor an HTML body. It
    // may itself carry HTML, which then arrives as decoded text and is encoded here as UTF-8,
    // whatever code page the item names.
    if (Html.isEmpty() && Plain.isEmpty()) {
        const TRtfBody Rtf = RtfBodyText(DecompressRtf(PropAsBinary(Message.Prop(PR_RTF_COMPRESSED))));
        if (Rtf.Html) {
            Html = Rtf.Text.toUtf8();
            HtmlCharSet = QStringLiteral("utf-8");
        } else {
            RtfText = Rtf.Text;
        }
    }
    if (HtmlCharSet.isEmpty())
        HtmlCharSet = QStringLiteral("utf-8");
    const QString Text = Plain.isEmpty() ? RtfText : Plain;
    // A mail with no body at all still gets an empty plain text, so Texts is never empty and the
    // message has at least one part.
    if (!Text.isEmpty() || Html.isEmpty())
        Out.Texts.append({"text/plain", Text.toUtf8(), QStringLiteral("utf-8")});
    if (!Html.isEmpty())
        Out.Texts.append({"text/html", Html, HtmlCharSet});
    for (int i = 0; i < Message.AttachmentCount(); ++i) {
        TOutlookAttachment One = Message.Attachment(i);
        // An attached mail is opened from depths 0 to 7 and so is itself written at depth 8 at the
        // most; what is attached there keeps its name but is not opened.
        if (Depth < MaxAttachedMailDepth)
            if (const auto Mail = Message.AttachedMessage(i))
                TakeAttachedMail(One, *Mail, Depth + 1);
        // What the HTML shows by its content id stays beside it; everything else is attached.
        if (!Html.isEmpty() && !One.ContentId.isEmpty())
            Out.Inline.append(std::move(One));
        else
            Out.Attached.append(std::move(One));
    }
    return Out;
}

// Lays out the parts of a message as a tree kept in a flat list: ParentPart is the index of the
// container in MessageParts, and -1 means the message itself. A container must therefore be added
// before its children.
class MimeBuilder
{
public:
    explicit MimeBuilder(TIdMessage &Mime) : m_mime(Mime) {}

    // Picks the outermost type by what there is. Plain and HTML texts with one inline picture and
    // one attached file give mixed, holding related (index 0) and the file (5); related holds
    // alternative (1) and the picture (4); alternative holds the plain (2) and HTML (3) texts. The
    // pointer to Bodies is used only during this call.
    void Build(const MailBodies &Bodies)
    {
        m_bodies = &Bodies;
        const bool Alternative = Bodies.Texts.size() > 1;
        if (!Bodies.Attached.isEmpty()) {
            m_mime.SetContentType(QStringLiteral("multipart/mixed"));
            addRelated(-1);
            for (const TOutlookAttachment &One : Bodies.Attached)
                addAttachment(-1, One, false);
        } else if (!Bodies.Inline.isEmpty()) {
            m_mime.SetContentType(QStringLiteral("multipart/related"));
            addTexts(-1, true);
            for (const TOutlookAttachment &One : Bodies.Inline)
                addAttachment(-1, One, true);
        } else if (Alternative) {
            // Set before addTexts, which looks at the message's type and, finding this one, puts
            // both texts straight under the message instead of adding a second container.
            m_mime.SetContentType(QStringLiteral("multipart/alternative"));
            addTexts(-1, false);
        } else {
            addTexts(-1, false);
        }
    }

private:
    int addContainer(int Parent, const QString &Type)
    {
        auto *Part = m_mime.MessageParts().Add<TIdText>();
        Part->SetContentType(Type);
        Part->ParentPart = Parent;
        // The part just added is the last one, so its index is the count less one.
        return m_mime.MessageParts().Count() - 1;
    }

    // The texts under Parent: two as alternatives (in a container of their own unless the
    // message itself is that container).
    void addTexts(int Parent, bool OwnContainer)
    {
        const auto &Texts = m_bodies->Texts;
        // A single text never gets a container, whatever the arguments say.
        if (Texts.size() > 1 && (OwnContainer || Parent != -1 || m_mime.ContentType().isEmpty() ||
                                 m_mime.ContentType() != QLatin1String("multipart/alternative")))
            Parent = addContainer(Parent, QStringLiteral("multipart/alternative"));
        for (const TextBody &Body : Texts) {
            auto *Part = m_mime.MessageParts().Add<TIdText>();
            Part->ParentPart = Parent;
            Part->SetContentType(QLatin1String(Body.Type));
            Part->CharSet = Body.CharSet;
            Part->SetContentTransfer(QStringLiteral("quoted-printable"));
            Part->Body() = ByteLines(Body.Bytes);
        }
    }

    void addRelated(int Parent)
    {
        if (m_bodies->Inline.isEmpty()) {
            addTexts(Parent, true);
            return;
        }
        const int Related = addContainer(Parent, QStringLiteral("multipart/related"));
        addTexts(Related, true);
        for (const TOutlookAttachment &One : m_bodies->Inline)
            addAttachment(Related, One, true);
    }

    void addAttachment(int Parent, const TOutlookAttachment &One, bool Inline)
    {
        auto *Part = m_mime.MessageParts().Add<TIdAttachmentMemory>();
        Part->ParentPart = Parent;
        Part->SetContentType(One.MimeType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                    : One.MimeType);
        Part->FileName = One.FileName;
        if (Inline) {
            Part->SetContentDisposition(QStringLiteral("inline"));
            const QString Id = One.ContentId.trimmed();
            // A Content-ID is written in angle brackets, which the item may lack: "pic1" becomes
            // "<pic1>".
            Part->SetContentID(Id.startsWith(u'<') ? Id : u'<' + Id + u'>');
        }
        Part->DataStream()->write(One.Data);
        // After the write the stream stands at its end; reading has to start at the first byte.
        Part->DataStream()->seek(0);
    }

    TIdMessage &m_mime;
    const MailBodies *m_bodies = nullptr;
};

void AddAddress(TIdEMailAddressList &List, const QString &Name, const QString &Address)
{
    if (Name.isEmpty() && Address.isEmpty())
        return;
    TIdEMailAddressItem *Item = List.Add();
    // A name that only repeats the address is dropped, so that the address is not shown twice.
    Item->Name = Name == Address ? QString() : Name;
    Item->Address = Address;
}

// The SMTP address comes first, because the stored one may be an Exchange directory name that is
// of no use in internet mail.
QString AddressOf(const IOutlookMessage &Message, quint32 Smtp, quint32 Stored)
{
    const QString Address = PropAsText(Message.Prop(Smtp));
    return Address.isEmpty() ? PropAsText(Message.Prop(Stored)) : Address;
}

// The addressing fields of mail that was never received, from the item's own properties.
void SetAddressing(TIdMessage &Mime, const IOutlookMessage &Message, TDateTime Submitted)
{
    QString Name = PropAsText(Message.Prop(PR_SENT_REPRESENTING_NAME_W));
    QString Address =
        AddressOf(Message, PR_SENT_REPRESENTING_SMTP_ADDRESS_W, PR_SENT_REPRESENTING_EMAIL_ADDRESS_W);
    // The person the mail was sent for goes first; the actual sender counts only when that one has
    // neither name nor address.
    if (Name.isEmpty() && Address.isEmpty()) {
        Name = PropAsText(Message.Prop(PR_SENDER_NAME_W));
        Address = AddressOf(Message, PR_SENDER_SMTP_ADDRESS_W, PR_SENDER_EMAIL_ADDRESS_W);
    }
    AddAddress(Mime.FromList(), Name, Address);
    Mime.Subject = PropAsText(Message.Prop(PR_SUBJECT_W));
    Mime.SetMsgId(PropAsText(Message.Prop(PR_INTERNET_MESSAGE_ID_W)));
    Mime.SetInReplyTo(PropAsText(Message.Prop(PR_IN_REPLY_TO_ID_W)));
    Mime.References = PropAsText(Message.Prop(PR_INTERNET_REFERENCES_W));
    Mime.Date = Submitted;
    const TOutlookValue Importance = Message.Prop(PR_IMPORTANCE);
    // Importance 1 is normal and leaves the priority alone, 0 is low, and any other value counts
    // as high.
    if (!Importance.IsMissing() && PropAsLong(Importance) != 1)
        Mime.Priority = PropAsLong(Importance) == 0 ? mpLow : mpHigh;
}

QByteArray HeaderBlock(const QList<QByteArray> &Fields)
{
    QByteArray Block;
    for (const QByteArray &Field : Fields)
        Block += Field + "\r\n";
    return Block;
}

QByteArray MailToMime(const IOutlookMessage &Message, int Depth)
{
    const MailBodies Bodies = ReadBodies(Message, Depth);
    const QList<TOutlookRecipient> Recipients = Message.Recipients();
    QString Transport = PropAsText(Message.Prop(PR_TRANSPORT_MESSAGE_HEADERS_W));
    const TDateTime Submitted = PropAsLocalTime(Message.Prop(PR_CLIENT_SUBMIT_TIME));

    TIdMessage Mime;
    MimeBuilder(Mime).Build(Bodies);
    if (Transport.trimmed().isEmpty())
        SetAddressing(Mime, Message, Submitted);
    // Filled in for received mail too: its generated To and Cc are dropped below, but Bcc may be
    // taken from here.
    for (const TOutlookRecipient &R : Recipients) {
        TIdEMailAddressList &List = R.Type == TOutlookRecipient::Cc    ? Mime.CCList()
                                    : R.Type == TOutlookRecipient::Bcc ? Mime.BccList()
                                                                       : Mime.Recipients();
        AddAddress(List, R.Name, R.Address);
    }
    const QByteArray Written = Mime.SaveToBytes();
    const qsizetype HeaderEnd = Written.indexOf("\r\n\r\n");
    // Skips only the first of the two line ends. In "A: b\r\n\r\nText" the header ends at 4 and
    // the body starts at 6 with "\r\nText"; HeaderBlock ends with a line end of its own, so the
    // two joined give exactly one empty line.
    const QByteArray Body = HeaderEnd < 0 ? QByteArray() : Written.mid(HeaderEnd + 2);
    const QList<QByteArray> Generated =
        HeaderFields(Written.left(HeaderEnd < 0 ? Written.size() : HeaderEnd));

    QList<QByteArray> Fields;
    if (Transport.trimmed().isEmpty()) {
        for (const QByteArray &Field : Generated)
            // The writer dates undated mail "now"; such mail takes its date from the item instead.
            if (Submitted != 0 || FieldName(Field) != "date")
                Fields.append(Field);
        return HeaderBlock(Fields) + Body;
    }
    // Mail as received: its own header as it came (up to its first empty line), with the body
    // fields of the rebuilt body, and the blind copies the received header never shows.
    Transport.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype Blank = Transport.indexOf(QLatin1String("\n\n"));
    if (Blank >= 0)
        Transport.truncate(Blank);
    bool HasBcc = false;
    for (const QByteArray &Field : HeaderFields(Transport.toUtf8())) {
        if (IsBodyField(Field))
            continue;
        HasBcc = HasBcc || FieldName(Field) == "bcc";
        Fields.append(Field);
    }
    // From the generated header received mail takes just the body fields, and the blind copies
    // unless its own header names some.
    for (const QByteArray &Field : Generated)
        if (IsBodyField(Field) || (!HasBcc && FieldName(Field) == "bcc"))
            Fields.append(Field);
    return HeaderBlock(Fields) + Body;
}

} // namespace

QByteArray OutlookMailToMime(const IOutlookMessage &Message)
{
    return MailToMime(Message, 0);
}

QString OutlookInternetDate(TDateTime Local)
{
    // The names are fixed because mail dates are in English whatever the system's language. The
    // date must be valid: Qt counts days and months from 1 and gives 0 for an invalid date, which
    // would fall before the arrays.
    static const char *const Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime Time = qrvl::DateTimeToQDateTime(Local);
    const QDate Day = Time.date();
    const int Offset = Time.offsetFromUtc() / 60;
    // Sign and size are written apart: -210 minutes gives "-", 210 / 60 = 03 and 210 % 60 = 30, so
    // "-0330".
    const int Abs = qAbs(Offset);
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(Days[Day.dayOfWeek() - 1]))
        .arg(Day.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(Months[Day.month() - 1]))
        .arg(Day.year(), 4, 10, QLatin1Char('0'))
        .arg(Time.time().toString(QStringLiteral("HH:mm:ss")))
        .arg(QChar(Offset < 0 ? u'-' : u'+'))
        .arg(Abs / 60, 2, 10, QLatin1Char('0'))
        .arg(Abs % 60, 2, 10, QLatin1Char('0'));
}

QByteArray OutlookMailSource(const IOutlookMessage &Message)
{
    const QByteArray Mime = OutlookMailToMime(Message);
    const auto Line = [](const char *Name, TDateTime Time) {
        return QByteArray(Name) + OutlookInternetDate(Time).toLatin1() + "\r\n";
    };
    // A time the item does not have (a draft was never submitted) gives no line: a line dated
    // 1899 would become the message's sending or receiving date.
    QByteArray Source;
    for (const quint32 Tag : {PR_MESSAGE_DELIVERY_TIME, PR_CLIENT_SUBMIT_TIME})
        if (const TDateTime Time = PropAsLocalTime(Message.Prop(Tag)); Time != 0)
            Source += Line("Received: ", Time);
    // Reached by drafts, whose generated date MailToMime removed, and by received mail whose
    // header has no date.
    if (FindRawHeaderValueInText("Date", Mime).isEmpty())
        Source += Line("Date: ", PropAsLocalTime(Message.Prop(PR_LAST_MODIFICATION_TIME)));
    return Source + Mime;
}

int ImportOutlookMail(const TFolderList &Folders, TDB &DB, qint32 idAccount)
{
    SetStatusText(LangText(txtImportingMail));
    TMailAccountList Accounts(&DB);
    Accounts.Load(idAccount, true);
    // An account that uses the global folders has its mail under another account, so that one is
    // loaded instead, and the messages get its id.
    if (Accounts.Count() > 0 && Accounts.Get(0)->UseGlobalFolders())
        Accounts.Load(GlobalFoldersAccountID, true);
    if (Accounts.Count() == 0)
        return 0;
    Accounts.LoadFolders();
    TMailAccount &Account = *Accounts.Get(0);
    TMessageList Messages(&DB);
    TOutlItemInfoList Items;
    int Stored = 0;
    for (int f = 0; f < Folders.Count(); ++f) {
        const TFolder &Folder = Folders.Get(f);
        Items.LoadFolder(Folder.Folder(), {TOutlookItemType::itMail});
        if (Items.Count() == 0)
            continue;
        // The path ends with its separator, which is cut off: "Inbox\Work\" is looked up as
        // "Inbox\Work".
        TMailFolder *Target = Account.FindFolder(Folder.Path().chopped(1), u'\\', true, QString(), nullptr);
        if (!Target)
            continue;
        // Stores a folder that was just made before messages refer to it.
        Account.StoreFolders(true);
        for (int i = 0; i < Items.Count(); ++i) {
            const auto Item = Folder.Folder().Message(Items.Get(i).Index);
            QByteArray Source;
            try {
                Source = OutlookMailSource(*Item);
            } catch (const EOutlookFileError &) {
                throw;
            } catch (const Exception &) {
                continue; // an item that cannot be written as a message is left out
            }
            TMessage *Message = Messages.AddNew();
            Message->SetidAccount(Account.idAccount());
            Message->SetidFolder(qint32(Target->idItem()));
            Message->SetStatus(msNew);
            Message->SetSourceText(Source);
            Message->Store(true, true, true);
            // The list holds just the message stored above; emptying it keeps one message in
            // memory at a time and makes index 0 right in the next round.
            Messages.Delete(0);
            ++Stored;
        }
        SetStatusProgress(f, Folders.Count() - 1);
    }
    return Stored;
}
