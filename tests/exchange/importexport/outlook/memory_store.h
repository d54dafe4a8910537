/*
 * Serves a tree of folders and messages, built from shared pointers, through the store interface.
 * A test fills the Memory classes with chained setters and hands the top folder to MemoryStore;
 * the code under test then walks down from RootFolder. At each step it receives a FolderView or
 * MessageView, a thin object of its own that forwards calls to the held object and shares
 * ownership of it. A view therefore outlives the store without harm and shows later changes to the
 * held object.
 */
#pragma once

// An Outlook store held in memory behind the same interface as the file-backed one, for tests of
// everything above the file reader.

#include "exchange/importexport/outlook/outlook_store.h"

#include <QHash>

#include <memory>
#include <vector>

class MemoryMessage : public IOutlookMessage
{
public:
    MemoryMessage &Set(quint32 Tag, const TOutlookValue &Value)
    {
        // The key is the upper half of the tag, the property's id; the lower half is its type.
        // 0x3A11001F is kept under 0x3A11, so a read with another type finds the same value, and a
        // second Set of that id replaces the first.
        m_props[Tag >> 16] = Value;
        return *this;
    }
    MemoryMessage &Set(TNamedProperty Property, const TOutlookValue &Value)
    {
        m_named[Property] = Value;
        return *this;
    }
    MemoryMessage &Attach(const TOutlookAttachment &Attachment)
    {
        m_attachments.push_back(Attachment);
        return *this;
    }
    // A mail attached as a message of its own.
    MemoryMessage &AttachMessage(std::shared_ptr<MemoryMessage> Message)
    {
        m_attachments.push_back({});
        // Attach does not touch m_embedded, so it may be shorter than m_attachments. Resizing here
        // fills the gap with nulls: after two data attachments and one message it holds null,
        // null, message.
        m_embedded.resize(m_attachments.size());
        m_embedded.back() = std::move(Message);
        return *this;
    }
    std::unique_ptr<IOutlookMessage> AttachedMessage(int Index) const override;
    MemoryMessage &Recipient(int Type, const QString &Name, const QString &Address)
    {
        m_recipients.append({Type, Name, Address});
        return *this;
    }
    // A property that was not set comes back as a default-made TOutlookValue, not as an error.
    TOutlookValue Prop(quint32 Tag) const override { return m_props.value(Tag >> 16); }
    TOutlookValue NamedProp(TNamedProperty Property) const override { return m_named.value(Property); }
    int AttachmentCount() const override { return int(m_attachments.size()); }
    // An index out of range throws std::out_of_range, through at().
    TOutlookAttachment Attachment(int Index) const override { return m_attachments.at(size_t(Index)); }
    QList<TOutlookRecipient> Recipients() const override { return m_recipients; }

private:
    QList<TOutlookRecipient> m_recipients;
    std::vector<std::shared_ptr<MemoryMessage>> m_embedded; // by attachment index, null for data
    QHash<quint32, TOutlookValue> m_props;
    QHash<int, TOutlookValue> m_named;
    std::vector<TOutlookAttachment> m_attachments;
};

// A message whose every property read fails as a damaged file does.
class BrokenMessage : public MemoryMessage
{
public:
    TOutlookValue Prop(quint32 Tag) const override
    {
        // The class stays readable so that an import can still tell the item's kind and choose it;
        // the failure then comes while the item is being read. Named properties, recipients and
        // attachments are not affected.
        if (Tag == PR_MESSAGE_CLASS_W)
            return MemoryMessage::Prop(Tag);
        throw EOutlookFileError(QStringLiteral("broken.pst: damaged block"));
    }
};

class MemoryFolder : public IOutlookFolder
{
public:
    explicit MemoryFolder(QString Name) : m_name(std::move(Name)) {}
    MemoryFolder &Add(std::shared_ptr<MemoryMessage> Message)
    {
        m_messages.push_back(std::move(Message));
        return *this;
    }
    MemoryFolder &AddFolder(std::shared_ptr<MemoryFolder> Folder)
    {
        m_folders.push_back(std::move(Folder));
        return *this;
    }
    MemoryFolder &Set(quint32 Tag, const TOutlookValue &Value)
    {
        m_props[Tag >> 16] = Value;
        return *this;
    }
    QString Name() const override { return m_name; }
    // Taken from the property, so a test sets the container class with Set like other folder
    // properties.
    QString ContainerClass() const override { return PropAsText(Prop(PR_CONTAINER_CLASS_W)); }
    TOutlookValue Prop(quint32 Tag) const override { return m_props.value(Tag >> 16); }
    int FolderCount() const override { return int(m_folders.size()); }
    std::unique_ptr<IOutlookFolder> SubFolder(int Index) const override;
    int MessageCount() const override { return int(m_messages.size()); }
    std::unique_ptr<IOutlookMessage> Message(int Index) const override;

private:
    QString m_name;
    QHash<quint32, TOutlookValue> m_props;
    std::vector<std::shared_ptr<MemoryMessage>> m_messages;
    std::vector<std::shared_ptr<MemoryFolder>> m_folders;
};

// Hands out a held folder or message under the interface's ownership rules.
class FolderView : public IOutlookFolder
{
public:
    explicit FolderView(std::shared_ptr<MemoryFolder> F) : m_f(std::move(F)) {}
    QString Name() const override { return m_f->Name(); }
    QString ContainerClass() const override { return m_f->ContainerClass(); }
    TOutlookValue Prop(quint32 Tag) const override { return m_f->Prop(Tag); }
    int FolderCount() const override { return m_f->FolderCount(); }
    std::unique_ptr<IOutlookFolder> SubFolder(int I) const override { return m_f->SubFolder(I); }
    int MessageCount() const override { return m_f->MessageCount(); }
    std::unique_ptr<IOutlookMessage> Message(int I) const override { return m_f->Message(I); }

private:
    std::shared_ptr<MemoryFolder> m_f;
};

// Calls go through the base pointer to virtual methods, so a BrokenMessage behind a view still
// throws from its own Prop.
class MessageView : public IOutlookMessage
{
public:
    explicit MessageView(std::shared_ptr<MemoryMessage> M) : m_m(std::move(M)) {}
    TOutlookValue Prop(quint32 Tag) const override { return m_m->Prop(Tag); }
    TOutlookValue NamedProp(TNamedProperty P) const override { return m_m->NamedProp(P); }
    int AttachmentCount() const override { return m_m->AttachmentCount(); }
    TOutlookAttachment Attachment(int I) const override { return m_m->Attachment(I); }
    QList<TOutlookRecipient> Recipients() const override { return m_m->Recipients(); }
    std::unique_ptr<IOutlookMessage> AttachedMessage(int I) const override { return m_m->AttachedMessage(I); }

private:
    std::shared_ptr<MemoryMessage> m_m;
};

// Defined down here because make_unique needs the complete view class, and inline because several
// test sources include this header.
inline std::unique_ptr<IOutlookMessage> MemoryMessage::AttachedMessage(int Index) const
{
    // Covers both ways an attachment can be plain data: past the end of m_embedded, or a null
    // inside it. A negative index turns into a huge size_t and also gives null.
    if (size_t(Index) >= m_embedded.size() || !m_embedded[size_t(Index)])
        return nullptr;
    return std::make_unique<MessageView>(m_embedded[size_t(Index)]);
}

inline std::unique_ptr<IOutlookFolder> MemoryFolder::SubFolder(int Index) const
{
    // Unlike AttachedMessage, a bad index throws here instead of giving null.
    return std::make_unique<FolderView>(m_folders.at(size_t(Index)));
}

inline std::unique_ptr<IOutlookMessage> MemoryFolder::Message(int Index) const
{
    return std::make_unique<MessageView>(m_messages.at(size_t(Index)));
}

class MemoryStore : public IOutlookStore
{
public:
    explicit MemoryStore(std::shared_ptr<MemoryFolder> Root) : m_root(std::move(Root)) {}
    QString FileName() const override { return QStringLiteral("memory.pst"); }
    std::unique_ptr<IOutlookFolder> RootFolder() const override
    {
        return std::make_unique<FolderView>(m_root);
    }

private:
    std::shared_ptr<MemoryFolder> m_root;
};
