#pragma once

// The files an item carries, as far as the item itself needs them: name, content id, the bytes when
// they are in memory, and the recorded size. The item copies, streams and frees its list; reading
// and writing the rows is the attachment store's business.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TAttachmentList;
class TDB;

class TAttachment
{
public:
    explicit TAttachment(TAttachmentList *List);

    TAttachmentList *List() const { return FList; }
    qint64 idAttachment() const { return FidAttachment; }
    // For row readers: the id and change time of a stored row, without marking anything modified.
    void SetidAttachment(qint64 Value)
    {
        FidAttachment = Value;
        FKnownNew = false;
    }
    // Whether the id is the one made for this attachment here and no store has written it yet: no
    // row can have it, so its store inserts without asking.
    bool KnownNew() const { return FKnownNew; }
    void SetKnownNew(bool Value) { FKnownNew = Value; }
    qint64 idParent() const { return FidParent; }
    void SetidParent(qint64 Value) { FidParent = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TDateTime LastChanged() const { return FLastChanged; }
    void SetLastChanged(TDateTime Value) { FLastChanged = Value; }

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &Value);
    // "cid:" and the content id of an inline part; empty for an ordinary file.
    const QString &CID() const { return FCID; }
    void SetCID(const QString &Value);

    // The bytes, when they are in memory.
    bool HasData() const { return FHasData; }
    const QByteArray &Data() const { return FData; }
    // Replaces the bytes; the recorded size follows them.
    void SetData(const QByteArray &Value);
    void DropData();
    // The bytes as the column stores them (see PrepareAttachmentForStore), made ahead of the store
    // on any thread that owns the attachment meanwhile; null until made and once the bytes change.
    const std::optional<QByteArray> &StoredForm() const { return FStoredForm; }
    void SetStoredForm(QByteArray Value) { FStoredForm = std::move(Value); }
    qint32 Size() const { return FSize; }
    void SetSize(qint32 Value) { FSize = Value; }

    // Copies name, content id, bytes (or their absence) and size and marks the copy modified; with
    // FullCopy also the id and the source's modified flag.
    void Assign(const TAttachment &Source, bool FullCopy);

    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);
    // The smallest record a stream can hold: two empty texts, a zero length and the size.
    static constexpr int MinStreamRecordSize = 16;

private:
    TAttachmentList *FList;
    qint64 FidAttachment;
    qint64 FidParent = 0;
    bool FModified = true;
    TDateTime FLastChanged;
    QString FFileName;
    QString FCID;
    QByteArray FData;
    std::optional<QByteArray> FStoredForm;
    bool FHasData = false;
    bool FKnownNew = true;
    qint32 FSize = 0;
};

class TAttachmentList
{
public:
    TAttachmentList(TDB *DB, qint64 idParent);
    ~TAttachmentList();
    TAttachmentList(const TAttachmentList &) = delete;
    TAttachmentList &operator=(const TAttachmentList &) = delete;

    TDB *DB() const { return FDB; }
    qint64 idParent() const { return FidParent; }
    void SetidParent(qint64 Value) { FidParent = Value; }

    int Count() const { return int(m_items.size()); }
    TAttachment *Get(int Index) const { return m_items[size_t(Index)].get(); }
    TAttachment *AddNew();
    // Searched from the end; -1 (or null) when absent.
    int IndexOfItem(qint64 ID) const;
    TAttachment *FindItem(qint64 ID) const;
    // The last attachment whose FileName or CID is exactly FileName, or for which "cid:" and its
    // decimal id is (mail bodies name inline parts that way); -1 when none.
    int IndexOfItem(const QString &FileName) const;
    // The last attachment with exactly that name and size; -1 when none.
    int IndexOfAttachment(const QString &FileName, qint64 Size) const;
    // Files, not inline parts (those have a content id).
    int RealAttachmentsCount() const;
    void Delete(int Index);
    void Clear();
    void Assign(const TAttachmentList &Source, bool FullCopy);

    // The attachment sub-record of the item stream: a count, then the records. Only bytes already
    // in memory are written.
    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);

private:
    TDB *FDB;
    qint64 FidParent;
    std::vector<std::unique_ptr<TAttachment>> m_items;
};
