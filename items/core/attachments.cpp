/*
 * Holds an item's attachments in memory and moves them to and from a stream. An attachment keeps
 * its bytes, a flag telling whether they are present, and a recorded size that outlives them, so a
 * file can be listed while its bytes lie only in the database. The setters here raise the modified
 * flag, which the database store later checks before it writes. The list owns its attachments, so
 * a pointer taken from it ends when that entry is deleted or the list is cleared, assigned or
 * loaded.
 */
#include "items/core/attachments.h"

#include "items/core/item_stream.h"
#include "items/core/item_types.h"

#include <algorithm>

TAttachment::TAttachment(TAttachmentList *List)
    : FList(List), FidAttachment(NewItemID(itAttachment)), FLastChanged(NowDateTime())
{
}

void TAttachment::SetFileName(const QString &Value)
{
    if (Value != FFileName) {
        FFileName = Value;
        FModified = true;
    }
}

void TAttachment::SetCID(const QString &Value)
{
    if (Value != FCID) {
        FCID = Value;
        FModified = true;
    }
}

void TAttachment::SetData(const QByteArray &Value)
{
    FData = Value;
    // An insert prefers the stored form to the data, so one left from the old bytes would be
    // written in place of the new ones.
    FStoredForm.reset();
    FHasData = true;
    FSize = qint32(Value.size());
    FModified = true;
}

void TAttachment::DropData()
{
    // The size and the modified flag stay, so dropping the bytes neither hides the file's length
    // nor causes a store.
    FData.clear();
    FStoredForm.reset();
    FHasData = false;
}

void TAttachment::Assign(const TAttachment &Source, bool FullCopy)
{
    FFileName = Source.FFileName;
    FCID = Source.FCID;
    FData = Source.FData;
    FStoredForm = Source.FStoredForm;
    FHasData = Source.FHasData;
    FSize = Source.FSize;
    FModified = true;
    if (FullCopy) {
        FidAttachment = Source.FidAttachment;
        FKnownNew = Source.FKnownNew;
        FModified = Source.FModified;
    }
}

void TAttachment::StoreToStream(QIODevice &Stream) const
{
    WriteStreamString(Stream, FFileName);
    WriteStreamString(Stream, FCID);
    // Absent bytes and present but empty ones are both written as length 0 and read back as
    // absent.
    WriteStreamUInt32(Stream, FHasData ? quint32(FData.size()) : 0);
    if (FHasData)
        WriteStreamBytes(Stream, FData);
    WriteStreamInt32(Stream, FSize);
}

void TAttachment::LoadFromStream(QIODevice &Stream)
{
    FFileName = ReadStreamString(Stream);
    FCID = ReadStreamString(Stream);
    const quint32 length = ReadStreamUInt32(Stream);
    FData = ReadStreamBytes(Stream, length);
    FHasData = length != 0;
    FSize = ReadStreamInt32(Stream);
    // The stream carries no id, so the attachment keeps the one it has and waits to be stored
    // under it.
    FModified = true;
}

TAttachmentList::TAttachmentList(TDB *DB, qint64 idParent) : FDB(DB), FidParent(idParent)
{
}

TAttachmentList::~TAttachmentList() = default;

TAttachment *TAttachmentList::AddNew()
{
    m_items.push_back(std::make_unique<TAttachment>(this));
    return m_items.back().get();
}

int TAttachmentList::IndexOfItem(qint64 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->idAttachment() == ID)
            return i;
    return -1;
}

TAttachment *TAttachmentList::FindItem(qint64 ID) const
{
    const int at = IndexOfItem(ID);
    return at < 0 ? nullptr : Get(at);
}

int TAttachmentList::IndexOfItem(const QString &FileName) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TAttachment &a = *m_items[size_t(i)];
        // An attachment with id 42 is thus also found by the text "cid:42", whatever its name.
        if (a.FileName() == FileName || a.CID() == FileName ||
            QStringLiteral("cid:") + QString::number(a.idAttachment()) == FileName)
            return i;
    }
    return -1;
}

int TAttachmentList::IndexOfAttachment(const QString &FileName, qint64 Size) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->FileName() == FileName && m_items[size_t(i)]->Size() == Size)
            return i;
    return -1;
}

int TAttachmentList::RealAttachmentsCount() const
{
    return int(
        std::count_if(m_items.begin(), m_items.end(), [](const auto &a) { return a->CID().isEmpty(); }));
}

void TAttachmentList::Delete(int Index)
{
    // Index must be in range. The attachment is destroyed and those behind it move down by one.
    m_items.erase(m_items.begin() + Index);
}

void TAttachmentList::Clear()
{
    m_items.clear();
}

void TAttachmentList::Assign(const TAttachmentList &Source, bool FullCopy)
{
    // Clear would otherwise empty the source before it is copied. The list's own database and
    // parent id are not taken over.
    if (&Source == this)
        return;
    Clear();
    for (const auto &attachment : Source.m_items)
        AddNew()->Assign(*attachment, FullCopy);
}

void TAttachmentList::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, Count());
    for (const auto &attachment : m_items)
        attachment->StoreToStream(Stream);
}

void TAttachmentList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    const qint32 count = ReadStreamCount(Stream, TAttachment::MinStreamRecordSize);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
}
