// Arbitrary bytes as pasted contacts, as another program may put them on the clipboard under the
// contacts format: a group list, then a contact list, each with its field definitions. Reading
// must either succeed or raise EItemStreamError, never read past the data or allocate more than
// it holds; what was read must write back in a form that reads back unchanged. The lists live on a
// database (their field definitions come from there), so the fuzzer opens a new one once, in a
// temporary folder with its own embedded engine.

#include "fuzz_database.h"
#include "items/core/item_stream.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contact_clipboard_stream.h"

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
    TContactList groups(database, true, false, false);
    TContactList contacts(database, false, false, false);
    try {
        ReadContactClipboardStream(bytes, groups, contacts);
    } catch (const EItemStreamError &) {
        if (groups.Count() != 0 || contacts.Count() != 0) {
            std::fprintf(stderr, "a damaged stream left records behind\n");
            std::abort();
        }
        return 0;
    }
    const QByteArray first = WriteContactClipboardStream(groups, contacts);
    TContactList groupsAgain(database, true, false, false);
    TContactList contactsAgain(database, false, false, false);
    ReadContactClipboardStream(first, groupsAgain, contactsAgain);
    if (groupsAgain.Count() != groups.Count() || contactsAgain.Count() != contacts.Count() ||
        WriteContactClipboardStream(groupsAgain, contactsAgain) != first) {
        std::fprintf(stderr, "a written contact stream does not read back as written\n");
        std::abort();
    }
    return 0;
}
