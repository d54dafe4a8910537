// Arbitrary bytes as pasted password entries, as another program may put them on the clipboard
// under the passwords format: a group list, then an entry list with its field definitions.
// Reading must either succeed or raise EItemStreamError (leaving nothing behind), never read past
// the data or allocate more than it holds; what was read must write back in a form that reads back
// unchanged. The lists live on a database (their field definitions come from there), so the
// fuzzer opens a new one once, in a temporary folder with its own embedded engine.

#include "fuzz_database.h"
#include "items/core/item_stream.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "modules/passwords/core/pass_entry_stream.h"

#include <cstdio>
#include <cstdlib>

namespace {

TDatabase *database = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    database = OpenFuzzDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TPassGroupList groups(database, false);
    TPassEntryList entries(database, false);
    try {
        ReadPassEntryStream(bytes, groups, entries);
    } catch (const EItemStreamError &) {
        if (groups.Count() != 0 || entries.Count() != 0) {
            std::fprintf(stderr, "a damaged stream left records behind\n");
            std::abort();
        }
        return 0;
    }
    const QByteArray first = WritePassEntryStream(groups, entries);
    TPassGroupList groupsAgain(database, false);
    TPassEntryList entriesAgain(database, false);
    ReadPassEntryStream(first, groupsAgain, entriesAgain);
    if (groupsAgain.Count() != groups.Count() || entriesAgain.Count() != entries.Count() ||
        WritePassEntryStream(groupsAgain, entriesAgain) != first) {
        std::fprintf(stderr, "a written password stream does not read back as written\n");
        std::abort();
    }
    return 0;
}
