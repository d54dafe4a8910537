// Arbitrary bytes as a pasted note list, as another program may put them on the clipboard: reading
// must either succeed or raise EItemStreamError, never read past the data or allocate more than it
// holds; what was read must write back in a form that reads back unchanged. No database: the ids
// of the stream are kept as written.

#include "items/core/item_stream.h"
#include "items/modules/notes.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray written(TNoteList &list)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    list.StoreToStream(out);
    return out.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TNoteList list(nullptr);
    try {
        list.LoadFromStream(buffer);
    } catch (const EItemStreamError &) {
        return 0;
    }
    const QByteArray first = written(list);
    QByteArray again = first;
    QBuffer second(&again);
    second.open(QIODevice::ReadOnly);
    TNoteList copy(nullptr);
    copy.LoadFromStream(second);
    if (copy.Count() != list.Count() || written(copy) != first) {
        std::fprintf(stderr, "a written note list does not read back as written\n");
        std::abort();
    }
    return 0;
}
