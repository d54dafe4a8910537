#pragma once

// A small read-only view of an Outlook data file: the folder tree, the messages of a folder with
// their properties (standard ones by tag, named ones by the program's TNamedProperty), and their
// attachments. OpenOutlookDataFile gives the file-backed store; tests put an in-memory store behind
// the same interface. Objects are used by one thread at a time; a folder or message never outlives
// the store it came from.

#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A data file that cannot be opened or read: the message names the file.
class EOutlookFileError : public Exception
{
public:
    using Exception::Exception;
};

enum class TOutlookItemType {
    itUnknown,
    itMail,
    itContact,
    itDistList,
    itAppointment,
    itTask,
    itNote,
    itJournal,
    itPost,
    itReport
};

TOutlookItemType ItemTypeOfContainerClass(const QString &ContainerClass);
TOutlookItemType ItemTypeOfMessageClass(const QString &MessageClass);

enum TNamedProperty : quint8 {
    npAppointmentStart,
    npAppointmentEnd,
    npAppAllDayEvent,
    npAppBusyStatus,
    npAppIsRecurring,
    npAppRecurrenceState,
    npAppLocation,
    npAppTimeZoneStart,
    npAppTimeZoneEnd,
    npTaskStartDate,
    npTaskDueDate,
    npTaskStatus,
    npTaskPercentCompl,
    npTaskComplete,
    npTaskIsRecurring,
    npTaskRecurrenceState,
    npTaskRecurrCreated,
    npContactEmail,
    npContactEmail2,
    npContactEmail3,
    npContactFileAs,
    npDistListMembers,
    npPrivate,
    npReminderSet,
    npReminderTime,
    npReminderPlaySound,
    npReminderSoundFile,
    npReminderMinBefore,
    npJournalStart,
    npJournalDuration,
    npJournalType,
    npNoteColor,
    npCategories,
    npBusinessAddrStreet,
    npBusinessAddrCity,
    npBusinessAddrState,
    npBusinessAddrPostal,
    npBusinessAddrCountry,
    npHasPicture,
    npSmartNoAttach,
    npAddressBookProviderEmailList,
    npAddressBookProviderArrayType,
    npContactIM,
    NamedPropertyCount
};

// Where a named property lives: its property set and either a numeric id or a name.
struct TNamedPropertyDef
{
    QByteArray Guid; // 16 bytes in the file's order
    quint32 Id;      // 0 when the property is named by text
    const char *Name;
    quint16 Type;
};
const TNamedPropertyDef &NamedPropertyDef(TNamedProperty Property);

// Property value types of the file format.
enum : quint16 {
    PT_I2 = 0x0002,
    PT_LONG = 0x0003,
    PT_DOUBLE = 0x0005,
    PT_BOOLEAN = 0x000B,
    PT_I8 = 0x0014,
    PT_STRING8 = 0x001E,
    PT_UNICODE = 0x001F,
    PT_SYSTIME = 0x0040,
    PT_BINARY = 0x0102,
    PT_MV_LONG = 0x1003,
    PT_MV_STRING8 = 0x101E,
    PT_MV_UNICODE = 0x101F,
    PT_MV_BINARY = 0x1102,
};

// One property value as stored: numbers little-endian, texts UTF-16LE (PT_UNICODE) or code-page bytes
// (PT_STRING8), times as UTC file times; multi-valued properties keep one entry per element.
// Type 0 is a property the item does not have.
struct TOutlookValue
{
    quint16 Type = 0;
    QByteArray Data;
    QList<QByteArray> Values;

    bool IsMissing() const { return Type == 0; }
    static TOutlookValue Text(const QString &Value);
    static TOutlookValue Long(qint32 Value);
    static TOutlookValue Flag(bool Value);
    static TOutlookValue Double(double Value);
    static TOutlookValue Time(const QDateTime &Utc);
    static TOutlookValue Binary(const QByteArray &Value);
    static TOutlookValue TextList(const QStringList &Value);
    static TOutlookValue LongList(const QList<qint32> &Value);
};

// Readers that never fail: a missing or differently typed value reads as empty, 0 or false.
QString PropAsText(const TOutlookValue &Value);        // one trailing CR LF dropped
TDateTime PropAsLocalTime(const TOutlookValue &Value); // 0 after the year 3000
bool PropAsFlag(const TOutlookValue &Value);
qint32 PropAsLong(const TOutlookValue &Value);
double PropAsDouble(const TOutlookValue &Value);
QByteArray PropAsBinary(const TOutlookValue &Value);
QStringList PropAsTextList(const TOutlookValue &Value); // binary elements as hex text

// Standard property tags the import reads (id in the high 16 bits, type in the low).
enum : quint32 {
    PR_MESSAGE_CLASS_W = 0x001A001F,
    PR_SUBJECT_W = 0x0037001F,
    PR_IMPORTANCE = 0x00170003,
    PR_SENSITIVITY = 0x00360003,
    PR_BODY_W = 0x1000001F,
    PR_HTML = 0x10130102,
    PR_RTF_COMPRESSED = 0x10090102,
    PR_TRANSPORT_MESSAGE_HEADERS_W = 0x007D001F,
    PR_CREATION_TIME = 0x30070040,
    PR_LAST_MODIFICATION_TIME = 0x30080040,
    PR_MESSAGE_DELIVERY_TIME = 0x0E060040,
    PR_HASATTACH = 0x0E1B000B,
    PR_DISPLAY_NAME_W = 0x3001001F,
    PR_CONTAINER_CLASS_W = 0x3613001F,
    PR_ATTR_HIDDEN = 0x10F4000B,
    PR_IPM_SUBTREE_ENTRYID = 0x35E00102,
    PR_CLIENT_SUBMIT_TIME = 0x00390040,
    PR_SENT_REPRESENTING_NAME_W = 0x0042001F,
    PR_SENT_REPRESENTING_EMAIL_ADDRESS_W = 0x0065001F,
    PR_SENT_REPRESENTING_ADDRTYPE_W = 0x0064001F,
    PR_SENT_REPRESENTING_SMTP_ADDRESS_W = 0x5D02001F,
    PR_SENDER_NAME_W = 0x0C1A001F,
    PR_SENDER_ADDRTYPE_W = 0x0C1E001F,
    PR_SENDER_EMAIL_ADDRESS_W = 0x0C1F001F,
    PR_SENDER_SMTP_ADDRESS_W = 0x5D01001F,
    PR_INTERNET_MESSAGE_ID_W = 0x1035001F,
    PR_INTERNET_REFERENCES_W = 0x1039001F,
    PR_IN_REPLY_TO_ID_W = 0x1042001F,
    PR_INTERNET_CPID = 0x3FDE0003,
};

// Refused when larger: a hostile file must not make the program load gigabytes for one value.
inline constexpr qint64 OutlookMaxPropertySize = 64 * 1024 * 1024;
inline constexpr qint64 OutlookMaxAttachmentSize = 256 * 1024 * 1024;

struct TOutlookAttachment
{
    QString FileName;
    QString MimeType;
    QString ContentId;
    bool ContactPhoto = false;
    QByteArray Data;
};

// One addressee of a mail as the file keeps it. Address is the internet address where the file
// has one (an Exchange entry's SMTP address), else the address as stored.
struct TOutlookRecipient
{
    enum : int { To = 1, Cc = 2, Bcc = 3 };
    int Type = To;
    QString Name;
    QString Address;
    bool operator==(const TOutlookRecipient &) const = default;
};

class IOutlookMessage
{
public:
    virtual ~IOutlookMessage() = default;
    // By tag; the value type in the tag is not matched, so 8-bit and UTF-16 texts both answer.
    virtual TOutlookValue Prop(quint32 Tag) const = 0;
    virtual TOutlookValue NamedProp(TNamedProperty Property) const = 0;
    virtual int AttachmentCount() const = 0;
    // Raises EOutlookFileError for an attachment above OutlookMaxAttachmentSize.
    virtual TOutlookAttachment Attachment(int Index) const = 0;
    // In the file's order.
    virtual QList<TOutlookRecipient> Recipients() const = 0;
    // The mail an attachment holds as a message of its own (a forwarded mail); null for an
    // attachment of data.
    virtual std::unique_ptr<IOutlookMessage> AttachedMessage(int Index) const
    {
        Q_UNUSED(Index);
        return nullptr;
    }
};

class IOutlookFolder
{
public:
    virtual ~IOutlookFolder() = default;
    virtual QString Name() const = 0;
    virtual QString ContainerClass() const = 0;
    virtual TOutlookValue Prop(quint32 Tag) const = 0;
    virtual int FolderCount() const = 0;
    virtual std::unique_ptr<IOutlookFolder> SubFolder(int Index) const = 0;
    virtual int MessageCount() const = 0;
    virtual std::unique_ptr<IOutlookMessage> Message(int Index) const = 0;
};

class IOutlookStore
{
public:
    virtual ~IOutlookStore() = default;
    virtual QString FileName() const = 0;
    // The file's own root: above the folders a user sees, beside hidden search and view trees.
    virtual std::unique_ptr<IOutlookFolder> RootFolder() const = 0;
    // The top of the folders a user sees (the store's IPM subtree, "Top of Personal Folders"):
    // where folder lists and paths start. A store without such a subtree gives its root.
    virtual std::unique_ptr<IOutlookFolder> TopFolder() const { return RootFolder(); }
};

// Opens a .pst or .ost file read-only. Raises EOutlookFileError naming the file: text 1737 when it
// does not exist, otherwise the reader's own reason (damaged, truncated, not a data file).
std::unique_ptr<IOutlookStore> OpenOutlookDataFile(const QString &FileName);
