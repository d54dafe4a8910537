/*
 * Reads an Outlook data file through libpff and presents it as the store, folder and message
 * interfaces. OpenOutlookDataFile opens the file into one FileHandle, which the store, its folders
 * and their messages share, so the file stays open until the last of them is gone. Property reads
 * run from ItemProp or NamedProp over an item's first record set to ReadEntry, which copies the
 * value out, so results outlive the libpff objects. Sizes are checked against limits before memory
 * is set aside for them. Objects from libpff are held by smart pointers, because Fail leaves by
 * exception at any point.
 */
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/language.h"

#include <QFileInfo>
#include <QtEndian>

#include <libpff.h>

#include <memory>

// The file-backed store over libpff. Every libpff failure becomes EOutlookFileError naming the file,
// so a damaged or hostile file ends the import with a message, never a crash.

namespace {

// Holds the error object that a libpff call may create and frees it at the end of the scope, also
// when Fail throws after its text was read.
class PffError
{
public:
    ~PffError()
    {
        if (m_error)
            libpff_error_free(&m_error);
    }
    // Lets "&Error" be passed where libpff wants the address of its error pointer. The address of
    // the PffError itself cannot be taken this way.
    libpff_error_t **operator&() { return &m_error; }
    QString Text() const
    {
        if (!m_error)
            return {};
        // Filled with zeros so that the text is empty, and still ended, when libpff writes nothing
        // into it.
        char Buffer[1024] = {};
        libpff_error_sprint(m_error, Buffer, sizeof Buffer);
        return QString::fromLocal8Bit(Buffer).trimmed();
    }

private:
    libpff_error_t *m_error = nullptr;
};

// Never returns, so code after a failed check may rely on the call having succeeded. The library's
// reason goes on a second line and is left out when there is none.
[[noreturn]] void Fail(const QString &FileName, const QString &Reason)
{
    QString Message = LangText(1736).replace(QLatin1String("%s"), FileName);
    if (!Reason.isEmpty())
        Message += QLatin1Char('\n') + Reason;
    throw EOutlookFileError(Message);
}

// The libpff free functions take the address of a pointer and clear it; the parameter, a copy,
// serves as that pointer. Errors are not asked for, since a deleter has no way to report them. The
// three deleters below work the same way.
struct ItemFree
{
    void operator()(libpff_item_t *Item) const { libpff_item_free(&Item, nullptr); }
};
using ItemPtr = std::unique_ptr<libpff_item_t, ItemFree>;

struct RecordSetFree
{
    void operator()(libpff_record_set_t *Set) const { libpff_record_set_free(&Set, nullptr); }
};
struct RecordEntryFree
{
    void operator()(libpff_record_entry_t *Entry) const { libpff_record_entry_free(&Entry, nullptr); }
};
struct MultiValueFree
{
    void operator()(libpff_multi_value_t *Value) const { libpff_multi_value_free(&Value, nullptr); }
};

// The open file and its name for messages. Held by shared pointers, it closes the file when the
// last holder goes. File is null when there is nothing to close.
struct FileHandle
{
    QString Name;
    libpff_file_t *File = nullptr;
    ~FileHandle()
    {
        if (File) {
            libpff_file_close(File, nullptr);
            libpff_file_free(&File, nullptr);
        }
    }
};

// The stored bytes of one entry, refused above the size limit.
QByteArray EntryData(const FileHandle &File, libpff_record_entry_t *Entry)
{
    PffError Error;
    size_t Size = 0;
    if (libpff_record_entry_get_data_size(Entry, &Size, &Error) != 1)
        Fail(File.Name, Error.Text());
    // Refused before the buffer is made, so a size invented by a damaged file cannot claim that
    // much memory.
    if (qint64(Size) > OutlookMaxPropertySize)
        Fail(File.Name, QStringLiteral("A property of %1 bytes was refused.").arg(qint64(Size)));
    QByteArray Data(qsizetype(Size), '\0');
    // An empty value is valid and needs no read.
    if (Size &&
        libpff_record_entry_get_data(Entry, reinterpret_cast<uint8_t *>(Data.data()), Size, &Error) != 1)
        Fail(File.Name, Error.Text());
    return Data;
}

// Texts and binaries of a multi-valued property: a count, the offset of every element from the
// start, then the elements. The reader library reports no elements for these, so the layout is
// read here; an offset outside the data or out of order makes the file damaged.
QList<QByteArray> VariableElements(const FileHandle &File, const QByteArray &Data)
{
    // Ends the read by the exception from Fail, so the checks below need no return after it.
    const auto Damaged = [&] { Fail(File.Name, QStringLiteral("A multi-valued property is damaged.")); };
    QList<QByteArray> Out;
    if (Data.isEmpty())
        return Out;
    if (Data.size() < 4)
        Damaged();
    const quint32 Count = qFromLittleEndian<quint32>(Data.constData());
    // Compared by division, since Count * 4 could wrap around in 32 bits and pass. Data of 20
    // bytes has room for (20 - 4) / 4 = 4 offsets at the most.
    if (Count > quint32(Data.size() - 4) / 4)
        Damaged();
    const qsizetype Table = 4 + qsizetype(Count) * 4;
    for (quint32 i = 0; i < Count; ++i) {
        const quint32 From = qFromLittleEndian<quint32>(Data.constData() + 4 + i * 4);
        // An element ends where the next one starts, the last one at the end of the data. With the
        // binaries "ab" and "c" the count is 2, the offsets are 12 and 14 and the size is 15:
        // Table is 4 + 8 = 12, and the elements are bytes 12 to 14 and 14 to 15.
        const quint32 To =
            i + 1 < Count ? qFromLittleEndian<quint32>(Data.constData() + 8 + i * 4) : quint32(Data.size());
        // An element may be empty (From equal to To), but it may neither reach into the offset
        // table nor run backwards or past the end.
        if (From < Table || From > To || To > quint32(Data.size()))
            Damaged();
        Out.append(Data.mid(From, To - From));
    }
    return Out;
}

// Reads one record entry's value, refusing values above the size limit.
TOutlookValue ReadEntry(const FileHandle &File, libpff_record_entry_t *Entry)
{
    PffError Error;
    uint32_t Type = 0;
    // An entry whose type cannot be read counts as a value that is not there; errors in reading
    // the value itself do end the import.
    if (libpff_record_entry_get_value_type(Entry, &Type, &Error) != 1)
        return {};
    TOutlookValue Value;
    Value.Type = quint16(Type);
    // These types carry the multi-value bit as well, so they have to be picked out before the test
    // for that bit below.
    if (Type == PT_MV_UNICODE || Type == PT_MV_STRING8 || Type == PT_MV_BINARY) {
        Value.Values = VariableElements(File, EntryData(File, Entry));
        return Value;
    }
    if (Type & 0x1000) {
        libpff_multi_value_t *Raw = nullptr;
        if (libpff_record_entry_get_multi_value(Entry, &Raw, &Error) != 1)
            Fail(File.Name, Error.Text());
        std::unique_ptr<libpff_multi_value_t, MultiValueFree> Multi(Raw);
        int Count = 0;
        if (libpff_multi_value_get_number_of_values(Raw, &Count, &Error) != 1)
            Fail(File.Name, Error.Text());
        // The limit applies to all elements together; otherwise many elements, each below it,
        // could add up to far more.
        qint64 Total = 0;
        for (int i = 0; i < Count; ++i) {
            uint32_t ElementType = 0;
            uint8_t *Data = nullptr;
            size_t Size = 0;
            if (libpff_multi_value_get_value(Raw, i, &ElementType, &Data, &Size, &Error) != 1)
                Fail(File.Name, Error.Text());
            Total += qint64(Size);
            if (Total > OutlookMaxPropertySize)
                Fail(File.Name, QStringLiteral("A property of more than %1 bytes was refused.")
                                    .arg(OutlookMaxPropertySize));
            // Copied, because the bytes belong to the multi-value object, which is freed on
            // return.
            Value.Values.append(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)));
        }
        return Value;
    }
    Value.Data = EntryData(File, Entry);
    return Value;
}

// An item's own properties are in its first record set. Null means that there is none or that it
// could not be fetched, and callers then report the property as missing.
std::unique_ptr<libpff_record_set_t, RecordSetFree> FirstRecordSet(const FileHandle &File,
                                                                   libpff_item_t *Item)
{
    PffError Error;
    int Count = 0;
    if (libpff_item_get_number_of_record_sets(Item, &Count, &Error) != 1)
        Fail(File.Name, Error.Text());
    libpff_record_set_t *Set = nullptr;
    if (Count < 1 || libpff_item_get_record_set_by_index(Item, 0, &Set, &Error) != 1)
        return nullptr;
    return std::unique_ptr<libpff_record_set_t, RecordSetFree>(Set);
}

// Finds a property by its id alone, the upper half of the tag: 0x3707001F looks for 0x3707. The
// type in the lower half is not compared, so a text is found whether it is stored as Unicode or as
// 8-bit; the type really stored is returned in the value.
TOutlookValue ItemProp(const FileHandle &File, libpff_item_t *Item, quint32 Tag)
{
    auto Set = FirstRecordSet(File, Item);
    if (!Set)
        return {};
    PffError Error;
    libpff_record_entry_t *Raw = nullptr;
    const int Found = libpff_record_set_get_entry_by_type(
        Set.get(), Tag >> 16, 0, &Raw, LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE, &Error);
    // libpff tells an error (-1) from a property that is not there (0). Only the error ends the
    // import; absence is ordinary and gives an empty value.
    if (Found == -1)
        Fail(File.Name, Error.Text());
    if (Found != 1)
        return {};
    // Owns the entry from here on, so it is freed after ReadEntry whether that returns or throws.
    std::unique_ptr<libpff_record_entry_t, RecordEntryFree> Entry(Raw);
    return ReadEntry(File, Raw);
}

// A mail's recipients are the record sets of its recipients item, one set per addressee.
QList<TOutlookRecipient> ReadRecipients(const FileHandle &File, libpff_item_t *Message)
{
    // Bare property ids without the type half, since the lookup below matches any type.
    enum : quint32 {
        RecipientType = 0x0C15,
        DisplayName = 0x3001,
        EmailAddress = 0x3003,
        SmtpAddress = 0x39FE,
    };
    QList<TOutlookRecipient> Out;
    PffError Error;
    libpff_item_t *Raw = nullptr;
    const int Found = libpff_message_get_recipients(Message, &Raw, &Error);
    if (Found == -1)
        Fail(File.Name, Error.Text());
    // A message without a recipients item, such as a draft not yet addressed, gives an empty list.
    if (Found != 1 || !Raw)
        return Out;
    ItemPtr Recipients(Raw);
    int Count = 0;
    if (libpff_item_get_number_of_record_sets(Raw, &Count, &Error) != 1)
        Fail(File.Name, Error.Text());
    for (int i = 0; i < Count; ++i) {
        libpff_record_set_t *RawSet = nullptr;
        if (libpff_item_get_record_set_by_index(Raw, i, &RawSet, &Error) != 1)
            Fail(File.Name, Error.Text());
        std::unique_ptr<libpff_record_set_t, RecordSetFree> Set(RawSet);
        // Does for one addressee's record set what ItemProp does for an item's first set: absent
        // gives an empty value, an error ends the import.
        const auto Value = [&](quint32 Id) {
            libpff_record_entry_t *RawEntry = nullptr;
            const int Has = libpff_record_set_get_entry_by_type(
                RawSet, Id, 0, &RawEntry, LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE, &Error);
            if (Has == -1)
                Fail(File.Name, Error.Text());
            if (Has != 1)
                return TOutlookValue();
            std::unique_ptr<libpff_record_entry_t, RecordEntryFree> Entry(RawEntry);
            return ReadEntry(File, RawEntry);
        };
        TOutlookRecipient One;
        const TOutlookValue Type = Value(RecipientType);
        // Without a stored type the recipient keeps the default set by TOutlookRecipient.
        if (!Type.IsMissing())
            One.Type = PropAsLong(Type) & 0xFF; // the high bits are delivery flags
        One.Name = PropAsText(Value(DisplayName));
        One.Address = PropAsText(Value(SmtpAddress));
        // The general address may be an Exchange directory name, so it is used only when there is
        // no SMTP address.
        if (One.Address.isEmpty())
            One.Address = PropAsText(Value(EmailAddress));
        Out.append(One);
    }
    return Out;
}

// Tells whether a map entry is the wanted named property: the same 16-byte property set GUID and
// then the same number or the same text, as Def has it. A failed call counts as no match, so the
// search goes on to the next entry.
bool MatchesName(libpff_name_to_id_map_entry_t *Map, const TNamedPropertyDef &Def)
{
    uint8_t Guid[16];
    uint8_t Kind = 0;
    if (libpff_name_to_id_map_entry_get_guid(Map, Guid, sizeof Guid, nullptr) != 1 ||
        QByteArray(reinterpret_cast<const char *>(Guid), 16) != Def.Guid ||
        libpff_name_to_id_map_entry_get_type(Map, &Kind, nullptr) != 1)
        return false;
    // A definition without a name is looked up by number. The kind is checked too, so that a text
    // entry is never compared as a number.
    if (!Def.Name) {
        uint32_t Number = 0;
        return Kind == LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_NUMERIC &&
               libpff_name_to_id_map_entry_get_number(Map, &Number, nullptr) == 1 && Number == Def.Id;
    }
    size_t Size = 0;
    if (Kind != LIBPFF_NAME_TO_ID_MAP_ENTRY_TYPE_STRING ||
        libpff_name_to_id_map_entry_get_utf8_string_size(Map, &Size, nullptr) != 1 || Size == 0 || Size > 256)
        return false;
    QByteArray Name(qsizetype(Size), '\0');
    if (libpff_name_to_id_map_entry_get_utf8_string(Map, reinterpret_cast<uint8_t *>(Name.data()), Size,
                                                    nullptr) != 1)
        return false;
    // Read up to the terminating zero: the size from libpff counts that zero, and with it in the
    // string the comparison would never succeed.
    return QString::fromUtf8(Name.constData()) == QLatin1String(Def.Name);
}

// Declared ahead because PffMessage calls it, while its body needs PffAttachedMessage, which
// derives from PffMessage.
std::unique_ptr<IOutlookMessage> ReadAttachedMessage(const std::shared_ptr<FileHandle> &File,
                                                     libpff_item_t *Message, int Index);

// One item of any kind, read on demand: nothing is cached, so each call goes back to the file. It
// may outlive the folder and store it came from, since it shares the file handle.
class PffMessage : public IOutlookMessage
{
public:
    PffMessage(std::shared_ptr<FileHandle> File, ItemPtr Item)
        : m_file(std::move(File)), m_item(std::move(Item))
    {
    }

    TOutlookValue Prop(quint32 Tag) const override { return ItemProp(*m_file, m_item.get(), Tag); }

    // Named properties have ids that differ from file to file, so the entries are searched for one
    // whose name matches. The cost grows with the number of entries at each call.
    TOutlookValue NamedProp(TNamedProperty Property) const override
    {
        const TNamedPropertyDef &Def = NamedPropertyDef(Property);
        auto Set = FirstRecordSet(*m_file, m_item.get());
        if (!Set)
            return {};
        PffError Error;
        int Count = 0;
        if (libpff_record_set_get_number_of_entries(Set.get(), &Count, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        for (int i = 0; i < Count; ++i) {
            libpff_record_entry_t *Raw = nullptr;
            if (libpff_record_set_get_entry_by_index(Set.get(), i, &Raw, &Error) != 1)
                Fail(m_file->Name, Error.Text());
            std::unique_ptr<libpff_record_entry_t, RecordEntryFree> Entry(Raw);
            libpff_name_to_id_map_entry_t *Map = nullptr;
            // Ordinary properties have no map entry; they are passed over, not treated as errors.
            if (libpff_record_entry_get_name_to_id_map_entry(Raw, &Map, nullptr) != 1 || !Map)
                continue;
            // The map entry belongs to the file's name-to-id map: borrowed, not freed here.
            if (MatchesName(Map, Def))
                return ReadEntry(*m_file, Raw);
        }
        return {};
    }

    int AttachmentCount() const override
    {
        int Count = 0;
        PffError Error;
        if (libpff_message_get_number_of_attachments(m_item.get(), &Count, &Error) != 1)
            return 0;
        return Count;
    }

    TOutlookAttachment Attachment(int Index) const override
    {
        PffError Error;
        libpff_item_t *Raw = nullptr;
        if (libpff_message_get_attachment(m_item.get(), Index, &Raw, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        ItemPtr Item(Raw);
        TOutlookAttachment Out;
        Out.FileName = PropAsText(ItemProp(*m_file, Raw, 0x3707001F));
        // The name can be under either of two tags; the second is read only when the first gives
        // nothing.
        if (Out.FileName.isEmpty())
            Out.FileName = PropAsText(ItemProp(*m_file, Raw, 0x3704001F));
        Out.MimeType = PropAsText(ItemProp(*m_file, Raw, 0x370E001F));
        Out.ContentId = PropAsText(ItemProp(*m_file, Raw, 0x3712001F));
        Out.ContactPhoto = PropAsFlag(ItemProp(*m_file, Raw, 0x7FFF000B));
        int Type = 0;
        // Only a data attachment has bytes to read here. Any other kind, an attached mail among
        // them, returns with its names and empty Data; the mail itself comes from AttachedMessage.
        if (libpff_attachment_get_type(Raw, &Type, &Error) != 1 || Type != LIBPFF_ATTACHMENT_TYPE_DATA)
            return Out;
        size64_t Size = 0;
        if (libpff_attachment_get_data_size(Raw, &Size, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        // Checked before the resize, for the same reason as in EntryData.
        if (Size > quint64(OutlookMaxAttachmentSize))
            Fail(m_file->Name, QStringLiteral("An attachment of %1 bytes was refused.").arg(quint64(Size)));
        Out.Data.resize(qsizetype(Size));
        qsizetype Done = 0;
        // One read may deliver less than was asked for, so reading goes on from Done until the
        // buffer is full. A read of 0 bytes before that is a failure too: it would loop forever,
        // and the rest of the buffer would pass for content. An empty attachment skips the loop.
        while (Done < Out.Data.size()) {
            const ssize_t Read =
                libpff_attachment_data_read_buffer(Raw, reinterpret_cast<uint8_t *>(Out.Data.data()) + Done,
                                                   size_t(Out.Data.size() - Done), &Error);
            if (Read <= 0)
                Fail(m_file->Name, Error.Text());
            Done += Read;
        }
        return Out;
    }

    QList<TOutlookRecipient> Recipients() const override { return ReadRecipients(*m_file, m_item.get()); }
    std::unique_ptr<IOutlookMessage> AttachedMessage(int Index) const override
    {
        return ReadAttachedMessage(m_file, m_item.get(), Index);
    }

private:
    // Declared before the item, so it is destroyed after it: the item is freed while the file is
    // still open.
    std::shared_ptr<FileHandle> m_file;
    ItemPtr m_item;
};

struct AttachmentHolder
{
    ItemPtr Attachment;
};

// A mail attached to a mail. Its attachment stays open while the message is read, and is closed
// after it (the holder is the first base, so it is destroyed last).
class PffAttachedMessage : private AttachmentHolder, public PffMessage
{
public:
    PffAttachedMessage(std::shared_ptr<FileHandle> File, ItemPtr Attachment, ItemPtr Message)
        : AttachmentHolder{std::move(Attachment)}, PffMessage(std::move(File), std::move(Message))
    {
    }
};

// Null means that the attachment is not an embedded item, so a caller can ask for every index and
// go by the answer. An embedded item that cannot be opened ends the import.
std::unique_ptr<IOutlookMessage> ReadAttachedMessage(const std::shared_ptr<FileHandle> &File,
                                                     libpff_item_t *Message, int Index)
{
    PffError Error;
    libpff_item_t *Raw = nullptr;
    if (libpff_message_get_attachment(Message, Index, &Raw, &Error) != 1)
        Fail(File->Name, Error.Text());
    ItemPtr Attachment(Raw);
    int Type = 0;
    if (libpff_attachment_get_type(Raw, &Type, &Error) != 1 || Type != LIBPFF_ATTACHMENT_TYPE_ITEM)
        return nullptr;
    libpff_item_t *Inner = nullptr;
    if (libpff_attachment_get_item(Raw, &Inner, &Error) != 1 || !Inner)
        Fail(File->Name, Error.Text());
    // Both objects go to the message, since the inner item is read through its attachment.
    return std::make_unique<PffAttachedMessage>(File, std::move(Attachment), ItemPtr(Inner));
}

// A folder with its subfolders and messages, each opened when asked for and given to the caller,
// who then owns it. As in PffMessage, the file handle is declared first so that the item is freed
// before it.
class PffFolder : public IOutlookFolder
{
public:
    PffFolder(std::shared_ptr<FileHandle> File, ItemPtr Item)
        : m_file(std::move(File)), m_item(std::move(Item))
    {
    }

    QString Name() const override
    {
        size_t Size = 0;
        PffError Error;
        // A name that cannot be read, is empty or is longer than 4096 units gives an empty string
        // instead of ending the import.
        if (libpff_folder_get_utf16_name_size(m_item.get(), &Size, &Error) != 1 || Size == 0 || Size > 4096)
            return {};
        std::vector<uint16_t> Text(Size);
        if (libpff_folder_get_utf16_name(m_item.get(), Text.data(), Size, &Error) != 1)
            return {};
        // The size counts the terminating zero: "Inbox" has size 6 and is returned as 5
        // characters.
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(Text.data()), qsizetype(Size - 1));
    }
    QString ContainerClass() const override
    {
        return PropAsText(ItemProp(*m_file, m_item.get(), PR_CONTAINER_CLASS_W));
    }
    TOutlookValue Prop(quint32 Tag) const override { return ItemProp(*m_file, m_item.get(), Tag); }
    int FolderCount() const override
    {
        int Count = 0;
        PffError Error;
        if (libpff_folder_get_number_of_sub_folders(m_item.get(), &Count, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        return Count;
    }
    std::unique_ptr<IOutlookFolder> SubFolder(int Index) const override
    {
        PffError Error;
        libpff_item_t *Raw = nullptr;
        if (libpff_folder_get_sub_folder(m_item.get(), Index, &Raw, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        return std::make_unique<PffFolder>(m_file, ItemPtr(Raw));
    }
    int MessageCount() const override
    {
        int Count = 0;
        PffError Error;
        if (libpff_folder_get_number_of_sub_messages(m_item.get(), &Count, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        return Count;
    }
    std::unique_ptr<IOutlookMessage> Message(int Index) const override
    {
        PffError Error;
        libpff_item_t *Raw = nullptr;
        if (libpff_folder_get_sub_message(m_item.get(), Index, &Raw, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        return std::make_unique<PffMessage>(m_file, ItemPtr(Raw));
    }

private:
    std::shared_ptr<FileHandle> m_file;
    ItemPtr m_item;
};

class PffStore : public IOutlookStore
{
public:
    explicit PffStore(std::shared_ptr<FileHandle> File) : m_file(std::move(File)) {}
    QString FileName() const override { return m_file->Name; }
    std::unique_ptr<IOutlookFolder> RootFolder() const override
    {
        PffError Error;
        libpff_item_t *Raw = nullptr;
        if (libpff_file_get_root_folder(m_file->File, &Raw, &Error) != 1)
            Fail(m_file->Name, Error.Text());
        return std::make_unique<PffFolder>(m_file, ItemPtr(Raw));
    }
    // Finds the folder under which the user's own folders hang, by the identifier kept in the
    // message store. Wherever that identifier is missing or unusable it falls back to the root
    // folder, so the caller gets a folder in any case but a read error.
    std::unique_ptr<IOutlookFolder> TopFolder() const override
    {
        PffError Error;
        libpff_item_t *RawStore = nullptr;
        const int HasStore = libpff_file_get_message_store(m_file->File, &RawStore, &Error);
        if (HasStore == -1)
            Fail(m_file->Name, Error.Text());
        if (HasStore != 1)
            return RootFolder();
        const ItemPtr MessageStore(RawStore);
        const QByteArray Entry = PropAsBinary(ItemProp(*m_file, MessageStore.get(), PR_IPM_SUBTREE_ENTRYID));
        // A store's entry identifier: flags (4 bytes), the store's UID (16), the node id (4).
        enum : int { EntrySize = 24, NodeIdAt = 20 };
        enum : quint32 { NodeTypeMask = 0x1F, NodeTypeFolder = 0x02 };
        // Any other length, including 0 for a missing property, is not this layout; the check also
        // keeps the read at NodeIdAt inside the data.
        if (Entry.size() != EntrySize)
            return RootFolder();
        const quint32 Node = qFromLittleEndian<quint32>(Entry.constData() + NodeIdAt);
        // The low five bits of a node id give its kind: 0x8022 & 0x1F is 0x02, a folder. Anything
        // else must not be wrapped as a PffFolder.
        if ((Node & NodeTypeMask) != NodeTypeFolder)
            return RootFolder();
        libpff_item_t *Raw = nullptr;
        const int Found = libpff_file_get_item_by_identifier(m_file->File, Node, &Raw, &Error);
        if (Found == -1)
            Fail(m_file->Name, Error.Text());
        if (Found != 1)
            return RootFolder();
        return std::make_unique<PffFolder>(m_file, ItemPtr(Raw));
    }

private:
    std::shared_ptr<FileHandle> m_file;
};

} // namespace

// Opens the file for reading only. Failure is always an exception, never a null result.
std::unique_ptr<IOutlookStore> OpenOutlookDataFile(const QString &FileName)
{
    // Tested first so that a missing file, or a directory, gets its own message instead of a
    // library error.
    if (!QFileInfo(FileName).isFile())
        throw EOutlookFileError(LangText(1737).replace(QLatin1String("%s"), FileName));
    auto File = std::make_shared<FileHandle>();
    File->Name = FileName;
    PffError Error;
    if (libpff_file_initialize(&File->File, &Error) != 1)
        Fail(FileName, Error.Text());
    if (libpff_file_open(File->File, QFile::encodeName(FileName).constData(), LIBPFF_OPEN_READ, &Error) !=
        1) {
        // Freed and cleared here because the file never opened: the destructor of FileHandle,
        // which runs when Fail throws, would otherwise close it and free it a second time.
        libpff_file_free(&File->File, nullptr);
        File->File = nullptr;
        Fail(FileName, Error.Text());
    }
    return std::make_unique<PffStore>(File);
}
