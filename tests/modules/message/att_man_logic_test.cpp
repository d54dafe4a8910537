/*
 * Checks the rules behind the attachment manager by running small tables of literal cases through
 * free functions: what a filter shows, how status texts are put together, how a reload is merged,
 * and which moves and commands are allowed. No window is opened, and the attachment lists are
 * built in memory with a null database, so each test stands alone and the order of tests does not
 * matter. The table loops stream the case's name or inputs into the assertion, so a failure tells
 * which row broke. The reload test is the one that builds up state: the merge changes its first
 * list in place.
 */
#include "modules/message/att_man_logic.h"

#include "app/core/language.h"
#include "items/core/attachments.h"

#include <gtest/gtest.h>

TEST(AttachmentManagerLogic, ModuleEntriesStandForTheirKinds)
{
    struct Case
    {
        int module;
        TItemTypes kinds;
    };
    const TItemTypes all{itContact, itContGroup, itNote, itTask, itToDo, itMessage, itPassEntry};
    // Numbers 1 to 6 each pick their own kinds, and 4 is the one that picks two. 0, the number
    // just past the end (7) and a negative one all give the full list, so an unknown module hides
    // nothing.
    const Case cases[] = {
        {0, all},         {1, {itTask}},      {2, {itToDo}}, {3, {itNote}}, {4, {itContact, itContGroup}},
        {5, {itMessage}}, {6, {itPassEntry}}, {7, all},      {-1, all}};
    for (const Case &c : cases)
        EXPECT_EQ(ModuleItemTypes(c.module), c.kinds) << c.module;
}

TEST(AttachmentManagerLogic, FiltersMatchAnyCaseAndExactExtensions)
{
    struct ItemCase
    {
        TItemType type;
        const char *subject;
        int module;
        const char *search;
        bool shown;
    };
    // Module and search text must both hold. The note under module 1 stays hidden although an
    // empty search matches everything, while "Port" is found inside "report" whatever the case.
    const ItemCase items[] = {
        {itNote, "quarterly report", 0, "REPORT", true},
        {itNote, "quarterly report", 3, "Port", true},
        {itNote, "quarterly report", 1, "", false},
        {itTask, "Dentist", 1, "", true},
        {itMessage, "Invoice", 5, "voice", true},
        {itMessage, "Invoice", 5, "bill", false},
        {itContGroup, "Family", 4, "", true},
    };
    for (const ItemCase &c : items)
        EXPECT_EQ(
            ItemPassesFilter(c.type, QString::fromLatin1(c.subject), c.module, QString::fromLatin1(c.search)),
            c.shown)
            << c.subject << " " << c.module << " " << c.search;
    struct FileCase
    {
        const char *name, *search, *extension;
        bool shown;
    };
    // The extension must equal the last suffix whole: ".PDF" takes "report.pdf" but neither
    // "report.pdfx" nor "report.pdf.txt". An empty extension or search lets every name through,
    // even one without a suffix.
    const FileCase files[] = {
        {"Report.PDF", "report", ".PDF", true},      {"report.pdf", "", ".PDF", true},
        {"report.pdfx", "", ".PDF", false},          {"report.pdf.txt", "", ".PDF", false},
        {"/home/u/docs/a.txt", "DOCS", "", false}, // the folder is not searched
        {"/home/u/docs/a.txt", "A.T", ".TXT", true}, {"noextension", "", "", true},
    };
    for (const FileCase &c : files)
        EXPECT_EQ(FilePassesFilter(QString::fromLatin1(c.name), QString::fromLatin1(c.search),
                                   QString::fromLatin1(c.extension)),
                  c.shown)
            << c.name << " " << c.search << " " << c.extension;
    // The dot of the folder "a.b" must not count as the start of an extension.
    EXPECT_EQ(AttachmentExtensionEntry("/a.b/name"), QString());
    // Of several suffixes the last one counts, and it comes back in upper case with its dot.
    EXPECT_EQ(AttachmentExtensionEntry("x.tar.Gz"), QStringLiteral(".GZ"));
}

TEST(AttachmentManagerLogic, StatusTextsCountWhatIsSelectedOrEverything)
{
    // Arguments fill the placeholders from left to right and are passed as strings, for %d as well
    // as %s.
    EXPECT_EQ(FormatLangText(QStringLiteral("%d of %s and %d"), {"1", "two", "3"}),
              QStringLiteral("1 of two and 3"));
    // The first two numbers belong to the selection and the last two to everything; a selection of
    // 0 items switches to the totals, so its 5 is ignored.
    EXPECT_EQ(ItemsStatusText(2, 5, 40, 9), QStringLiteral("5 attachments of 2 items"));
    EXPECT_EQ(ItemsStatusText(0, 5, 40, 9), QStringLiteral("40 attachments of 9 items"));
    EXPECT_EQ(FilesStatusText(2048, 3), QStringLiteral("2.0 KB in 3 files"));
    EXPECT_TRUE(LangText(7207).contains(QStringLiteral("%d")));
    EXPECT_TRUE(LangText(7208).contains(QStringLiteral("%s")));
}

TEST(AttachmentManagerLogic, AReloadAppliesDeletionsBesideNewFiles)
{
    // An item id carries its type in the top byte and its number below. The type is widened to 64
    // bits before the shift, because shifting a plain int by 56 is undefined.
    const qint64 note = (qint64(itNote) << 56) | 5;
    const qint64 message = (qint64(itMessage) << 56) | 9;
    TAttachmentList list(nullptr, 0);
    for (qint64 id : {1, 2, 3}) {
        TAttachment *a = list.AddNew();
        a->SetidAttachment(id);
        a->SetidParent(note);
        a->SetFileName(QStringLiteral("old%1.txt").arg(id));
    }
    TAttachmentList changed(nullptr, 0);
    auto add = [&](qint64 id, qint64 parent, const char *name, const char *cid) {
        TAttachment *a = changed.AddNew();
        a->SetidAttachment(id);
        a->SetidParent(parent);
        a->SetFileName(QString::fromLatin1(name));
        a->SetCID(QString::fromLatin1(cid));
        a->SetSize(7);
    };
    add(2, note, "renamed.txt", "");
    add(4, note, "new.txt", "");          // appended in the same pass as the deletion
    add(5, message, "logo.png", "cid:x"); // an inline part never comes in
    // Id 2 is updated in place, 4 is appended, 5 is left out and 3 is removed. The deleted id 99
    // is not in the list and must do no harm.
    EXPECT_TRUE(MergeAttachmentReload(list, changed, {QStringLiteral("3"), QStringLiteral("99")}));
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Get(i)->FileName();
    EXPECT_EQ(names, QStringList({"old1.txt", "renamed.txt", "new.txt"}));
    EXPECT_EQ(list.FindItem(4)->idParent(), note);
    // With neither changes nor deletions the merge reports that nothing happened.
    EXPECT_FALSE(MergeAttachmentReload(list, TAttachmentList(nullptr, 0), {}));
}

TEST(AttachmentManagerLogic, FilesMoveOnlyBetweenWritableItemsThatAreNotMessages)
{
    const TMoveItemFacts note{1, itNote, false}, other{2, itTask, false}, message{3, itMessage, false},
        lockedNote{4, itNote, true};
    struct Case
    {
        const char *name;
        TMoveItemFacts target;
        std::vector<TMoveItemFacts> sources;
        bool allowed;
    };
    // Messages are treated one-sidedly: files may leave one but not enter it. A read-only item
    // refuses both directions, and an empty selection is refused even for a good target.
    const Case cases[] = {
        {"to another item", other, {note}, true},
        {"onto its own item", note, {note}, false},
        {"onto a message", message, {note}, false},
        {"onto a read-only item", lockedNote, {note}, false},
        {"out of a read-only item", other, {lockedNote}, false},
        {"out of a message", other, {message}, true},
        {"nothing selected", other, {}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CanMoveFilesTo(c.target, c.sources), c.allowed) << c.name;
    // The three refusals below each change one argument of this accepted call, so each shows its
    // own rule.
    EXPECT_TRUE(CanAddFilesTo(1, itNote, false));
    EXPECT_FALSE(CanAddFilesTo(2, itNote, false));
    EXPECT_FALSE(CanAddFilesTo(1, itMessage, false));
    EXPECT_FALSE(CanAddFilesTo(1, itNote, true));
}

TEST(AttachmentManagerLogic, EncryptedFilesGetTheDecryptingCommands)
{
    struct Case
    {
        const char *name;
        QStringList selected;
        bool focused;
        TFileCommandStates expected;
    };
    // The first and third flags trade places only when every selected file is encrypted; one plain
    // file beside "a.pgp" brings the first back. The last flag needs a stored file, so a selection
    // of full paths alone, Unix or Windows, turns it off. The suffix is matched in any case.
    const Case cases[] = {
        {"nothing", {}, false, {true, false, false, false}},
        {"a stored file", {"a.txt"}, true, {true, true, false, true}},
        {"only links", {"/home/u/a.txt", "C:\\x.doc"}, true, {true, true, false, false}},
        {"only encrypted files", {"a.pgp", "B.PGP"}, true, {false, true, true, true}},
        {"encrypted and plain", {"a.pgp", "b.txt"}, true, {true, true, false, true}},
        {"an encrypted link", {"/home/u/a.pgp"}, true, {false, true, true, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileCommandStates(c.selected, c.focused), c.expected) << c.name;
}
