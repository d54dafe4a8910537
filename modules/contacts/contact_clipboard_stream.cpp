// The contacts window's clipboard stream: writing it, and reading it as untrusted data.

#include "modules/contacts/contact_clipboard_stream.h"

#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"

#include <QBuffer>
#include <QSet>

namespace {

// The list reader that keeps the ids as written (TContactList::LoadFromStream would copy them).
class TClipStreamReader : public TContactList
{
public:
    using TContactList::TContactList;
    bool readInto(QIODevice &Stream, TContactList &Read) { return readStream(Stream, Read); }
};

// Reads one list from the current position and then checks each record. When it throws, Read may
// already hold records; the caller empties it.
void clipStreamRead(QIODevice &Stream, TContactList &Read, bool Groups)
{
    // The reader only lends its parsing method; the records go into Read.
    TClipStreamReader reader(Read.DB(), Groups, false, false);
    if (!reader.readInto(Stream, Read))
        throw EItemStreamError(QStringLiteral("contact clipboard stream: another kind of list"));
    const TItemType kind = Groups ? itContGroup : itContact;
    QSet<qint64> ids;
    for (int i = 0; i < Read.Count(); ++i) {
        TContact *item = Read.Get(i);
        const qint64 id = item->idItem();
        // A record must be of the wanted sort, and its id must be positive, belong to that sort
        // and be new in this list. A second record with an id already in the set rejects the whole
        // stream.
        if (item->IsGroup() != Groups || id <= 0 || ItemTypeOfID(id) != kind || ids.contains(id))
            throw EItemStreamError(QStringLiteral("contact clipboard stream: a damaged record"));
        ids.insert(id);
    }
}

} // namespace

QByteArray WriteContactClipboardStream(TContactList &Groups, TContactList &Contacts)
{
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // Groups come first, even when the list is empty, because the reader takes the two lists in
    // this fixed order.
    Groups.StoreToStream(stream);
    Contacts.StoreToStream(stream);
    return stream.data();
}

void ReadContactClipboardStream(const QByteArray &Stream, TContactList &Groups, TContactList &Contacts)
{
    Groups.Clear();
    Contacts.Clear();
    QBuffer buffer;
    buffer.setData(Stream);
    buffer.open(QIODevice::ReadOnly);
    try {
        clipStreamRead(buffer, Groups, true);
        clipStreamRead(buffer, Contacts, false);
    } catch (...) {
        // The groups may have been read completely before the contacts fail, so both lists are
        // emptied to avoid a half result.
        Groups.Clear();
        Contacts.Clear();
        throw;
    }
}
