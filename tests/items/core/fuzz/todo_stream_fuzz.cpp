// Arbitrary bytes as a pasted to-do list, as another program may put them on the clipboard under
// the to-do format: reading must either succeed or raise EItemStreamError, never read past the data
// or allocate more than it holds; what was read must write back in a form that reads back
// unchanged. A to-do list lives on a database (its custom-field definitions come from there), so
// the fuzzer opens a new one once, in a temporary folder with its own embedded engine.

#include "fuzz_database.h"
#include "items/core/item_stream.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

TDatabase *database = nullptr;

QByteArray written(TToDoList &list)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    list.StoreToStream(out);
    return out.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    database = OpenFuzzDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TToDoList list(database, false);
    try {
        list.LoadFromStream(buffer);
    } catch (const EItemStreamError &) {
        return 0;
    }
    const QByteArray first = written(list);
    QByteArray again = first;
    QBuffer second(&again);
    second.open(QIODevice::ReadOnly);
    TToDoList copy(database, false);
    copy.LoadFromStream(second);
    if (copy.Count() != list.Count() || written(copy) != first) {
        std::fprintf(stderr, "a written to-do list does not read back as written\n");
        std::abort();
    }
    return 0;
}
