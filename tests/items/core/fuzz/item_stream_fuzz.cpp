// Arbitrary bytes as a pasted item list: reading must either succeed or raise EItemStreamError,
// never read past the data or allocate more than it holds; what was read must write back in a
// form that reads back unchanged.

#include "../test_items.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

void ItemStateGuard::reset()
{
}

namespace {

QByteArray written(TTestItemList &list)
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
    TTestItemList list;
    try {
        list.LoadFromStream(buffer);
    } catch (const EItemStreamError &) {
        return 0;
    }
    // What was read writes out in the canonical form, which must read back to the same bytes.
    const QByteArray first = written(list);
    QByteArray again = first;
    QBuffer second(&again);
    second.open(QIODevice::ReadOnly);
    TTestItemList copy;
    copy.LoadFromStream(second);
    if (written(copy) != first) {
        std::fprintf(stderr, "a written item list does not read back as written\n");
        std::abort();
    }
    return 0;
}
