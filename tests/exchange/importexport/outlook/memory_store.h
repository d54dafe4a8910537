#pragma once

// An Outlook store held in memory behind the same interface as the file-backed one, for tests of
// everything above the file reader.

#include "exchange/importexport/outlook/outlook_store.h"

#include <QHash>

#include <vector>

class MemoryMessage : public IOutlookMessage
{
public:
    MemoryMessage &Set(quint32 Tag, const TOutlookValue &Value)
    {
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
    TOutlookValue Prop(quint32 Tag) const override { return m_props.value(Tag >> 16); }
    TOutlookValue NamedProp(TNamedProperty Property) const override { return m_named.value(Property); }
    int AttachmentCount() const override { return int(m_attachments.size()); }
    TOutlookAttachment Attachment(int Index) const override { return m_attachments.at(size_t(Index)); }

private:
    QHash<quint32, TOutlookValue> m_props;
    QHash<int, TOutlookValue> m_named;
    std::vector<TOutlookAttachment> m_attachments;
};
