// Notes, their pages, anchors and trees against a real database made from the schema script: its
// triggers move pages with their notes, cascade deletes and check rights, which no stand-in would.

#include "items/core/anchors.h"
#include "items/core/attachments.h"
#include "items/core/id_lists.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/core/rtf_links.h"
#include "items/data/blob_compression.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/common/test_support.h"
#include "tests/items/schema_database.h"

#include "app/core/language.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Builds one RTF hyperlink field around target. The two closing braces end the result group and
// then the field itself, and the font codes before the text belong to the form that is compared.
// Tests use the same function for the text they write and the text they expect, so the comparisons
// are exact to the byte.
QByteArray field(const QByteArray &target, const QByteArray &text = "link")
{
    return RTFHyperlinkStart + target + RTFHyperlinkResultStart + "\\f0\\fs20 " + text + "}}";
}

// Fixture for the tests that use the plain database. Its helpers either go through the item lists
// or read columns directly with SQL, so that a test can compare what the classes report with what
// the rows really hold.
class NotesDB : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        RegisterNoteAnchorServices();
        ItemModelSettings().TrashEnabled = true;
    }
    void TearDown() override
    {
        // The trash switch is shared by the whole process, and one test turns it off without
        // turning it back on. Resetting it here keeps that from changing what deletion means in
        // the tests that follow.
        ItemModelSettings().TrashEnabled = true;
        SchemaDatabaseTest::TearDown();
    }

    // Returns only the id, because the list that owns the tree object ends with this function. The
    // id is narrowed to 32 bits, the width the note lists take for a tree.
    qint32 newTree(const QString &name = QStringLiteral("Tree"))
    {
        TNoteTreeInfoList trees(db.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(name);
        trees.Store(false);
        return qint32(tree->idTree());
    }
    // A stored note with one page per name, in tree.
    TNote *newNote(TNoteList &notes, qint32 tree, const QStringList &pages, qint64 parent = 0)
    {
        // Must come before AddNew, since a new note takes its tree from the list's default. The
        // default stays set, so notes a test later adds to the same list directly land in this
        // tree too.
        notes.SetDefaultidTree(tree);
        TNote *note = notes.AddNew();
        note->SetTitle(QStringLiteral("Note"));
        note->SetidParent(parent);
        for (const QString &name : pages)
            note->Tabs().AddNew()->SetName(name);
        // Stores the list, not just the new note, so earlier unsaved changes in it are written as
        // well. The returned pointer belongs to the list and is good only while the list holds the
        // note. An empty pages list gives a note without pages.
        notes.Store(false);
        return note;
    }
    // Reads the note into a fresh list, so what a test checks comes from the database and not from
    // objects still in memory. The caller owns the list, and pointers taken from it end with it.
    // With formatted false the pages come without their formatted text.
    std::unique_ptr<TNoteList> reload(qint64 idNote, bool formatted = true)
    {
        auto notes = std::make_unique<TNoteList>(db.get());
        notes->Load(QString::number(idNote));
        notes->LoadTabs(formatted);
        return notes;
    }
    // Count stored notes "Note 0", "Note 1" ... in a new tree, the one at privateAt private and the
    // one at trashedAt in the trash; their ids in that order.
    QList<qint64> storeNotes(int count, int privateAt, int trashedAt)
    {
        TNoteList made(db.get());
        made.SetDefaultidTree(newTree());
        QList<qint64> ids;
        for (int i = 0; i < count; ++i) {
            TNote *note = made.AddNew();
            note->SetTitle(QStringLiteral("Note %1").arg(i));
            // A new note has its id from AddNew on, before anything is stored, so the ids can be
            // collected here and still match the rows afterwards.
            ids << note->idItem();
        }
        // Access 0 makes the note private. It is set before the store, so it is written with the
        // row.
        made.Items(privateAt)->SetAccess(0);
        made.Store(false);
        // Status 1 means in the trash. It is set by SQL after the store, because the row has to
        // exist first; the list in memory does not learn of it, which does no harm as the list
        // ends here.
        db->ExecWriteSQL(1, QStringLiteral("update Notes set Status=1 where idNote=:P0"), ids.at(trashedAt),
                         false);
        return ids;
    }
    qint64 int64Of(const char *sql, qint64 id) { return db->ReadFieldAsInt64(QLatin1String(sql), id); }
    int statusOf(const char *table, const char *idColumn, qint64 id)
    {
        // SQL parameters can stand for values but not for table or column names, so the names are
        // put into the text and only the id is bound. With "Notes" and "idNote" this gives: select
        // Status from Notes where idNote=:P0. Callers pass fixed names.
        return db->ReadFieldAsInteger(QStringLiteral("select Status from %1 where %2=:P0")
                                          .arg(QLatin1String(table), QLatin1String(idColumn)),
                                      id);
    }
    // The stored formatted text, inflated.
    QByteArray storedRTF(qint64 idPage)
    {
        // Reads the column directly and not through a page, because loading a page turns link ids
        // back into URLs and would hide the form in the row.
        TSQL *sql =
            db->PrepareReadSQL(QStringLiteral("select FormatedText from NoteTabs where idNoteTab=:P0"));
        sql->Params()[0].SetAsInt64(idPage);
        sql->ExecQuery();
        // The bytes are copied out before the statement is closed, since the fields belong to the
        // open statement.
        const QByteArray stored = sql->Fields(0).AsBytes();
        sql->Close();
        return DecodeBlob(stored);
    }
};

struct LinkForm
{
    const char *name;
    QByteArray written;  // the target as the editor wrote it
    QString link;        // the text link the page gets; empty: no item link
    QByteArray reloaded; // the target after store and load
};

TEST_F(NotesDB, PageLinksBecomeLinkIDsInTheDatabaseAndComeBack)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("Links")});
    TNoteTab *page = note->Tabs().Items(0);
    const QString own = db->DatabaseName();
    const QString noteURL = MakeItemURL(own, itNote, note->idItem(), 0);
    // No anchor with this id is ever made here. The conversion works on the URL, so the target
    // need not exist.
    const QString anchorURL = MakeAnchorURL(own, note->idItem(), page->idItem(), 285212671);
    const LinkForm forms[] = {
        {"note of this database", noteURL.toUtf8(), noteURL, noteURL.toUtf8()},
        {"anchor of this database", anchorURL.toUtf8(), anchorURL, anchorURL.toUtf8()},
        {"other database, Cyrillic name", "qrvl:///home/\\u1080\\u1074\\u1072\\u1085/db.qrvl/notes/5",
         QStringLiteral("qrvl:///home/иван/db.qrvl/notes/5"),
         "qrvl:///home/\\u1080\\u1074\\u1072\\u1085/db.qrvl/notes/5"},
        {"escaped blank and fallbacks", "qrvl:///tmp/my%20\\u26085 \\'3f\\u26412 ?.qrvl/contacts/9",
         QStringLiteral("qrvl:///tmp/my 日本.qrvl/contacts/9"),
         "qrvl:///tmp/my \\u26085\\u26412.qrvl/contacts/9"},
        {"Windows-1252 letters", "qrvl:///srv/caf\xe9.qrvl/todos/3",
         QStringLiteral("qrvl:///srv/café.qrvl/todos/3"), "qrvl:///srv/caf\xe9.qrvl/todos/3"},
        {"web address", "https://example.org/a%20b", QString(), "https://example.org/a%20b"},
    };
    // Around the links, text written by another program, so the page is large enough to be compressed.
    const QByteArray outside = qrvltest::readFixture(QStringLiteral("rtf/hyperlinks.rtf"));
    // Cuts the fixture at its last closing brace, so that the fields added below lie inside the
    // document group. The brace is put back after the loop.
    QByteArray rtf = outside.left(outside.lastIndexOf('}'));
    QByteArray expected = rtf;
    for (const LinkForm &form : forms) {
        // Input and expected text grow together and differ only in the target, so a difference in
        // the final comparison points at the link conversion.
        rtf += field(form.written, form.name) + "\\par\n";
        expected += field(form.reloaded, form.name) + "\\par\n";
    }
    rtf += "}";
    expected += "}";
    page->SetFormatedText(rtf);
    notes.Store(false);

    // In the database: one text link per item link, their ids in place of the URLs.
    const QByteArray stored = storedRTF(page->idItem());
    // The fixture is part of the stored text, so this also relies on the fixture holding no item
    // URL of its own.
    EXPECT_FALSE(stored.contains("qrvl://"));
    // Text ahead of the added links must come through untouched: the conversion may change link
    // targets and nothing else.
    EXPECT_TRUE(stored.startsWith(outside.left(outside.lastIndexOf('}'))));
    TLinkList &links = page->Links();
    links.Load();
    int itemLinks = 0;
    for (const LinkForm &form : forms) {
        if (form.link.isEmpty())
            continue;
        ++itemLinks;
        // Searches from the end and stops at -1 when no row matches, which the assertion below
        // reports by the name of the form. The rows hold links in the stored form relative to this
        // database, so the expected link is converted before it is compared.
        int at = links.Count() - 1;
        while (at >= 0 && links.Get(at)->Link() != ItemLinkToStored(form.link, own))
            --at;
        ASSERT_GE(at, 0) << form.name;
        EXPECT_TRUE(stored.contains(field(QByteArray::number(links.Get(at)->idLink()), form.name)))
            << form.name;
    }
    // Five of the six forms are item links, so there must be exactly five rows. The web address
    // gets none and stays in the text as it was written.
    EXPECT_EQ(links.Count(), itemLinks);
    EXPECT_TRUE(stored.contains(field("https://example.org/a%20b", "web address")));

    auto loaded = reload(note->idItem());
    ASSERT_EQ(loaded->Count(), 1);
    ASSERT_EQ(loaded->Items(0)->Tabs().Count(), 1);
    EXPECT_EQ(loaded->Items(0)->Tabs().Items(0)->FormatedText(), expected);

    // Loaded without the formatted text, it comes on demand in the same form.
    auto light = reload(note->idItem(), false);
    TNoteTab *lightPage = light->Items(0)->Tabs().Items(0);
    EXPECT_TRUE(lightPage->FormatedText().isEmpty());
    lightPage->LoadFormatedText();
    EXPECT_EQ(lightPage->FormatedText(), expected);

    // Storing the loaded page again keeps one link per target.
    TNoteTab *again = loaded->Items(0)->Tabs().Items(0);
    // Changes the page so that the store has something to write. The text then goes through the
    // conversion a second time.
    again->SetName(QStringLiteral("Renamed"));
    loaded->Store(false);
    again->Links().Load();
    // Still five rows: storing the same targets again must reuse their links and not add five
    // more.
    EXPECT_EQ(again->Links().Count(), itemLinks);
    EXPECT_EQ(reload(note->idItem())->Items(0)->Tabs().Items(0)->FormatedText(), expected);
}

TEST_F(NotesDB, PageWithoutItemLinksIsStoredByteForByte)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("Plain")});
    const QByteArray outside = qrvltest::readFixture(QStringLiteral("rtf/hyperlinks.rtf"));
    note->Tabs().Items(0)->SetFormatedText(outside);
    notes.Store(false);
    // Compares the inflated column and the reloaded text with the input, so neither direction may
    // tidy up RTF that has no item links in it.
    EXPECT_EQ(storedRTF(note->Tabs().Items(0)->idItem()), outside);
    EXPECT_EQ(reload(note->idItem())->Items(0)->Tabs().Items(0)->FormatedText(), outside);
}

// The text is stored as UTF-8, the first 4000 bytes in Text and the rest in Text2. The cut counts
// bytes, not letters: 3999 letters a, then é and z, make 4002 bytes, so Text ends with the first
// byte of é and Text2 holds its second byte and the z. The parts must be joined before they are
// decoded.
TEST_F(NotesDB, PlainTextIsSplitOverTwoColumnsAndReadBackWhole)
{
    struct Case
    {
        const char *name;
        QString text;
        int text2Bytes;
    } cases[] = {
        {"exactly 4000 bytes", QString(4000, u'a'), 0},
        {"4001 bytes", QString(4001, u'a'), 1},
        {"two-byte letter across the boundary", QString(3999, u'a') + QStringLiteral("éz"), 2},
        {"Cyrillic", QString(2500, QChar(0x0416)), 1000},
        {"empty", QString(), 0},
    };
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNoteTab *page = note->Tabs().AddNew();
        page->SetText(c.text);
        note->Tabs().Store(false);
        TSQL *sql = db->PrepareReadSQL(QStringLiteral("select Text,Text2 from NoteTabs where idNoteTab=:P0"));
        sql->Params()[0].SetAsInt64(page->idItem());
        sql->ExecQuery();
        // Read as raw bytes, because the first column can end in the middle of a letter and
        // decoding it alone would spoil the count.
        EXPECT_EQ(sql->Fields(0).AsRawByteString().size(), qMin<qsizetype>(c.text.toUtf8().size(), 4000));
        EXPECT_EQ(sql->Fields(1).AsBytes().size(), c.text2Bytes);
        sql->Close();
        // A second list for the same note reads the page from the database, so the text compared
        // is the one joined from both columns.
        TNoteTabList tabs(db.get(), note);
        tabs.Load(page->idItem());
        ASSERT_EQ(tabs.Count(), 1);
        EXPECT_EQ(tabs.Items(0)->Text(), c.text);
    }
}

// The four margins share one 64-bit number, 16 bits each, with FFFF for unset, so a page without
// margins is stored as -1. The order in the number is not the order of the indexes: from the
// lowest bits up come index 0 (left), 2 (top), 1 (right) and 3 (tab type). A top margin of 10 is
// therefore 000A in the second group from the right. Changing this order would misread rows
// already stored.
TEST_F(NotesDB, PageColoursAndMarginsKeepTheirStoredForm)
{
    struct Case
    {
        const char *name;
        int index; // -1: all defaults
        qint64 stored;
    } cases[] = {
        {"all unset", -1, -1},
        {"top", 2, qint64(0xFFFFFFFF000AFFFFull)},
        {"right", 1, qint64(0xFFFF000AFFFFFFFFull)},
        {"left", 0, qint64(0xFFFFFFFFFFFF000Aull)},
        {"tab type", 3, qint64(0x000AFFFFFFFFFFFFull)},
    };
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNoteTab *page = note->Tabs().AddNew();
        // With index -1 no margin is touched, so the row shows what a new page starts with.
        if (c.index >= 0)
            page->SetMargin(c.index, 10);
        note->Tabs().Store(false);
        EXPECT_EQ(int64Of("select Margins from NoteTabs where idNoteTab=:P0", page->idItem()), c.stored);
        TNoteTabList tabs(db.get(), note);
        tabs.Load(page->idItem());
        // Reads back the four values and not only the changed one, so a value that lands in the
        // wrong slot shows up twice: as a missing 10 and as a 10 where -1 belongs.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tabs.Items(0)->Margin(i), i == c.index ? 10 : -1);
    }
    // No background colour is NULL in the row and the no-colour value in memory.
    TNoteTab *page = note->Tabs().AddNew();
    page->SetColor(0x123456);
    note->Tabs().Store(false);
    // Counting the rows where the column is null tells a real NULL from a number that would read
    // the same.
    EXPECT_EQ(db->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from NoteTabs where idNoteTab=:P0 and BackColor is null"),
                  page->idItem()),
              1);
    TNoteTabList tabs(db.get(), note);
    tabs.Load(page->idItem());
    EXPECT_EQ(tabs.Items(0)->BackColor(), NoColor);
    EXPECT_EQ(tabs.Items(0)->Color(), 0x123456);
    // The page was read with a NULL background; setting a colour and storing must replace the NULL
    // with the number.
    tabs.Items(0)->SetBackColor(0x00FF00);
    tabs.Store(false);
    EXPECT_EQ(int64Of("select BackColor from NoteTabs where idNoteTab=:P0", page->idItem()), 0x00FF00);
}

TEST_F(NotesDB, UpdatingAPageKeepsItsCreationTime)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("First")});
    const qint64 id = note->Tabs().Items(0)->idItem();
    const QString createdSQL = QStringLiteral("select Created from NoteTabs where idNoteTab=:P0");
    const double created = db->ReadFieldAsDateTime(createdSQL, id);
    ASSERT_GT(created, 0);
    // Moves the creation time back by one day, as subtracting 1 from a timestamp does in Firebird.
    // Otherwise a store that wrongly set the time anew could go unnoticed, since the two moments
    // lie so close together.
    db->ExecWriteSQL(1, QStringLiteral("update NoteTabs set Created=Created-1 where idNoteTab=:P0"), id,
                     false);
    // The shifted time is read back and not computed, so the last comparison does not depend on
    // rounding.
    const double earlier = db->ReadFieldAsDateTime(createdSQL, id);

    auto loaded = reload(note->idItem());
    loaded->Items(0)->Tabs().Items(0)->SetText(QStringLiteral("changed"));
    loaded->Store(false);
    // Confirms that the update really reached the row. Without this, an unchanged creation time
    // would prove nothing.
    EXPECT_EQ(db->ReadFieldAsUTF8String(QStringLiteral("select Text from NoteTabs where idNoteTab=:P0"), id),
              QStringLiteral("changed"));
    EXPECT_DOUBLE_EQ(db->ReadFieldAsDateTime(createdSQL, id), earlier);
}

TEST_F(NotesDB, NotesNamedByIdComeInTheOrderOfTheListAcrossManyBatches)
{
    // More notes than one read of a batch takes, named out of their stored order, one twice, one
    // unknown, one private and one in the trash; the list already holds a note of its own.
    const QList<qint64> ids = storeNotes(75, 10, 20);
    TNoteList list(db.get());
    // Private notes are left out of this list, which is why note 10 must be missing from the
    // result.
    list.SetLoadPrivate(false);
    list.Load(QString::number(ids.at(74)));
    ASSERT_EQ(list.Count(), 1);

    QList<qint64> asked;
    // The odd positions from 73 down to 1, then the even ones from 0 up to 72: 74 ids that follow
    // neither the order of storing nor its reverse.
    for (int i = 73; i >= 0; i -= 2)
        asked << ids.at(i);
    for (int i = 0; i < 73; i += 2)
        asked << ids.at(i);
    // Note 3 would come at position 35 of the request. Naming it at position 5 as well means that
    // the first mention decides its place and the second is dropped.
    asked.insert(5, ids.at(3));
    // An id no note has. It must be skipped without leaving a gap or stopping the rest.
    asked.insert(40, NewItemID(itNote));
    list.Load(IDListToText(asked));

    QList<qint64> expected{ids.at(74)};
    // Builds the expected order from the request itself: the note already listed stays first, then
    // each requested note follows at its first mention, without the private, the trashed and the
    // unknown one.
    for (qint64 id : std::as_const(asked))
        if (id != ids.at(10) && id != ids.at(20) && ids.contains(id) && !expected.contains(id))
            expected << id;
    QList<qint64> loaded;
    for (int i = 0; i < list.Count(); ++i)
        loaded << list.Items(i)->idItem();
    EXPECT_EQ(loaded, expected);
    // The 75 stored notes less the private and the trashed one. Neither the repeated nor the
    // unknown id changes the count.
    EXPECT_EQ(list.Count(), 75 - 2);
}

TEST_F(NotesDB, BackLinkingNotesAreTheLiveVisibleNotesThatLinkToTheItem)
{
    // Notes linking to a contact: one live, one twice, one private, one in the trash; a link from
    // an item that is no note, one from a note that does not exist, and a live note that links
    // elsewhere.
    const QList<qint64> ids = storeNotes(5, 2, 3);
    const qint64 contact = NewItemID(itContact);
    const QString target = QStringLiteral("/contacts/%1").arg(contact);
    // The order matters below. Link ids are given from 1 upwards in this order, and the first
    // seven entries are the ones that point at the contact, including the longer link ending in
    // /x. The eighth names another contact.
    const QList<std::pair<qint64, QString>> links{
        {ids.at(0), target},
        {ids.at(1), target},
        {ids.at(1), target + QStringLiteral("/x")},
        {ids.at(2), target},
        {ids.at(3), target},
        {NewItemID(itTask), target},
        {NewItemID(itNote), target},
        {ids.at(4), QStringLiteral("/contacts/%1").arg(NewItemID(itContact))}};
    qint64 link = 1;
    for (const auto &[item, text] : links) {
        db->StartTransaction(1);
        // Rows are written directly because some of their owners do not exist as items, so no item
        // could be stored to create them.
        TSQL *sql = db->PrepareWriteSQL(
            1, QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"));
        sql->Params()[0].SetAsInt64(link++);
        sql->Params()[1].SetAsInt64(item);
        sql->Params()[2].SetAsUTF8String(text);
        sql->ExecQuery();
        db->CommitTransaction(1);
    }
    TNoteList list(db.get());
    list.SetLoadPrivate(false);
    list.LoadBackLinking(itContact, contact);
    QSet<qint64> loaded;
    for (int i = 0; i < list.Count(); ++i)
        loaded.insert(list.Items(i)->idItem());
    // Note 1 holds two matching links but is listed once. The private and the trashed note, the
    // task and the missing note add nothing.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(loaded, (QSet<qint64>{ids.at(0), ids.at(1)}));
    // The notes come with their data and not just as ids.
    EXPECT_EQ(list.Items(0)->Subject().left(5), QStringLiteral("Note "));

    // Asked for the rows too: every row of the link condition, whatever holds it, and the same notes.
    TNoteList withRows(db.get());
    withRows.SetLoadPrivate(false);
    TBackLinkRows rows;
    // With rows requested, the caller also gets links whose owner is not shown as a note: private,
    // trashed, of another type or not there at all. Filtering applies to the notes only.
    withRows.LoadBackLinking(itContact, contact, &rows);
    QList<std::pair<qint64, QString>> read;
    for (const TBackLinkRow &row : rows) {
        EXPECT_FALSE(row.NonText);
        read << std::pair{row.Item, row.Link};
    }
    // The rows are compared as a sorted list, as their order is not part of what is checked. A
    // list and not a set is used, so a row that came twice would be noticed.
    std::sort(read.begin(), read.end());
    QList<std::pair<qint64, QString>> expected = links.mid(0, 7);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected);
    QSet<qint64> again;
    for (int i = 0; i < withRows.Count(); ++i)
        again.insert(withRows.Items(i)->idItem());
    EXPECT_EQ(again, loaded);

    // Read in two halves by link id: each row comes in exactly one of them, together the rows and
    // notes of the whole; the note linking twice (links 2 and 3) comes in both.
    QList<std::pair<qint64, QString>> halves;
    QSet<qint64> halvesNotes;
    for (const int half : {0, 1}) {
        SCOPED_TRACE(half);
        TNoteList part(db.get());
        part.SetLoadPrivate(false);
        TBackLinkRows partRows;
        part.LoadBackLinking(itContact, contact, &partRows, half);
        for (const TBackLinkRow &row : partRows)
            halves << std::pair{row.Item, row.Link};
        QSet<qint64> notes;
        for (int i = 0; i < part.Count(); ++i)
            notes.insert(part.Items(i)->idItem());
        EXPECT_TRUE(notes.contains(ids.at(1)));
        // Note 0 is linked only by link 1, which belongs to half 1, so it must be missing from
        // half 0. Note 1 has links 2 and 3, one in each half, so a caller that joins the halves
        // has to expect the same note twice.
        EXPECT_EQ(notes.contains(ids.at(0)), half == 1);
        halvesNotes += notes;
    }
    std::sort(halves.begin(), halves.end());
    EXPECT_EQ(halves, expected);
    EXPECT_EQ(halvesNotes, loaded);
}

TEST_F(NotesDB, RowsSharedOnlyWithUpperUserBitsAreNotPrivate)
{
    // Bit 40 lies outside the lower 32 bits. If the access value were cut to 32 bits anywhere on
    // the way, it would read as 0, which means private, and the row would vanish from the lists
    // below. The cast comes before the shift because an int cannot be shifted that far.
    const quint64 upper = quint64(1) << 40;
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("Shared")});
    note->SetAccess(upper);
    // A page has access bits of its own, so sharing the note alone would not check how pages are
    // filtered.
    note->Tabs().Items(0)->SetAccess(upper);
    notes.Store(false);
    ASSERT_EQ(quint64(int64Of("select ReadAccess from NoteTabs where idNoteTab=:P0",
                              note->Tabs().Items(0)->idItem())),
              upper);

    TNoteList visible(db.get());
    visible.SetLoadPrivate(false);
    visible.Load(QString::number(note->idItem()));
    ASSERT_EQ(visible.Count(), 1);
    EXPECT_EQ(visible.Items(0)->ReadAccess(), upper);
    visible.LoadTabs(true);
    EXPECT_EQ(visible.Items(0)->Tabs().Count(), 1);

    // The same check for trees, which are read by a list class of their own with its own private
    // filter.
    TNoteTreeInfoList trees(db.get());
    TTreeInfo *tree = trees.AddNew();
    tree->SetAccess(upper);
    trees.Store(false);
    TNoteTreeInfoList visibleTrees(db.get());
    visibleTrees.SetLoadPrivate(false);
    visibleTrees.Load(QString::number(tree->idTree()));
    ASSERT_EQ(visibleTrees.Count(), 1);
    EXPECT_EQ(visibleTrees.Items(0)->ReadAccess(), upper);
}

TEST_F(NotesDB, NotesWithPagesIconsAndAnchorsRoundTrip)
{
    const qint32 tree = newTree();
    TNoteList notes(db.get());
    notes.SetDefaultidTree(tree);
    TNote *parent = notes.AddNew();
    // The tab must not survive in the title: it is read back as a blank. Paths are built from the
    // title, so they show the blank too.
    parent->SetTitle(QStringLiteral("Projects\tand plans"));
    parent->SetIconIndex(42);
    parent->SetTags(QStringLiteral("work,home"));
    parent->SetFavorite(true);
    const QStringList names{QStringLiteral("Overview"), QStringLiteral("Заметки"), QStringLiteral("Log")};
    for (const QString &name : names) {
        TNoteTab *page = parent->Tabs().AddNew();
        page->SetName(name);
        page->SetFormatedText("{\\rtf1 " + name.toUtf8() + "}");
        page->SetColor(0x102030);
        page->SetMargin(2, 15);
        page->SetResizedImages(QStringLiteral("img1=10x10"));
        page->SetCarPos(7);
    }
    TAnchorList &anchors = parent->Tabs().Items(1)->Anchors();
    anchors.AddNew()->SetName(QStringLiteral("Start"));
    anchors.AddNew()->SetName(QStringLiteral("Конец"));
    anchors.Get(1)->SetItemNo(12);
    // Pages have their ids before the store, so the note can refer to one that has no row yet.
    parent->SetSelectedTab(parent->Tabs().Items(2)->idItem());
    TNote *child = notes.AddNew();
    child->SetTitle(QStringLiteral("Child"));
    child->SetidParent(parent->idItem());
    child->Tabs().AddNew();
    notes.Store(false);
    // Storing the note list also stores the pages and their anchors; nothing here stores the
    // anchor list itself.
    EXPECT_TRUE(anchors.Get(0)->IsStored());

    TNoteList loaded(db.get());
    loaded.LoadTree(tree);
    loaded.LoadTabs(true);
    ASSERT_EQ(loaded.Count(), 2);
    auto *p = static_cast<TNote *>(loaded.FindItem(parent->idItem()));
    auto *c = static_cast<TNote *>(loaded.FindItem(child->idItem()));
    ASSERT_TRUE(p && c);
    EXPECT_EQ(p->Title(), QStringLiteral("Projects and plans"));
    EXPECT_EQ(p->IconIndex(), 42);
    // Compared with what the source note reports and not with the text that was set, so the form
    // in which tags are kept is left open.
    EXPECT_EQ(p->TagsRaw(), parent->TagsRaw());
    EXPECT_TRUE(p->Favorite());
    // Nothing above sets this, so true is the state a new note starts with.
    EXPECT_TRUE(p->Expanded());
    EXPECT_EQ(p->idTree(), tree);
    EXPECT_EQ(p->SelectedTab(), parent->Tabs().Items(2)->idItem());
    EXPECT_EQ(c->idParent(), p->idItem());
    // A note's path names the notes above it, not the note itself, with a backslash at both ends.
    // A page's short text adds the page name, so the first page gives \Projects and
    // plans\Overview.
    const QString path = QStringLiteral("\\Projects and plans\\");
    EXPECT_EQ(c->Path(), path);
    ASSERT_EQ(p->Tabs().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TNoteTab *page = p->Tabs().Items(i);
        EXPECT_EQ(page->Name(), names[i]);
        EXPECT_EQ(page->Index(), i);
        EXPECT_EQ(page->FormatedText(), "{\\rtf1 " + names[i].toUtf8() + "}");
        EXPECT_EQ(page->Color(), 0x102030);
        EXPECT_EQ(page->MarginTop(), 15);
        EXPECT_EQ(page->ResizedImages(), QStringLiteral("img1=10x10"));
        EXPECT_EQ(page->CarPos(), 7);
        EXPECT_EQ(page->ShortText(), path + names[i]);
        // Filling a page from the database must not count as a change, or the next store would
        // write pages nobody touched.
        EXPECT_FALSE(page->Modified());
    }
    TAnchorList &readAnchors = p->Tabs().Items(1)->Anchors();
    // The anchors are fetched with a call of their own, after the notes and pages.
    readAnchors.Load();
    ASSERT_EQ(readAnchors.Count(), 2);
    EXPECT_EQ(readAnchors.Get(1)->Name(), QStringLiteral("Конец"));
    EXPECT_EQ(readAnchors.Get(1)->ItemNo(), 12);
    EXPECT_EQ(readAnchors.Get(0)->idAnchor(), anchors.Get(0)->idAnchor());
    EXPECT_EQ(ItemTypeOfID(readAnchors.Get(0)->idAnchor()), itAnchor);
    // Where an anchor lies: the page's path and name, and its note's tree.
    EXPECT_EQ(readAnchors.Get(0)->Path(), path + QStringLiteral("Заметки\\"));
    EXPECT_EQ(readAnchors.Get(0)->idTree(), tree);
    EXPECT_EQ(readAnchors.Get(0)->Link(),
              MakeAnchorURL(db->DatabaseName(), p->idItem(), p->Tabs().Items(1)->idItem(),
                            anchors.Get(0)->idAnchor()));
    // The list belongs to a page id that no page has. The path is then empty, and a new anchor can
    // still be made in memory.
    TAnchorList nowhere(db.get(), NewItemID(itNoteTab));
    EXPECT_TRUE(nowhere.AddNew()->Path().isEmpty());
    EXPECT_FALSE(nowhere.Get(0)->IsStored());

    // An anchor removed and one renamed: the page's rows follow.
    readAnchors.Get(1)->SetName(QStringLiteral("Ende"));
    // The removal reaches the database at once, while the new name given just before stays in
    // memory. The list read next therefore holds one anchor, still under its old name, until the
    // notes are stored.
    readAnchors.Delete(0, false);
    TAnchorList again(db.get(), p->Tabs().Items(1)->idItem());
    again.Load();
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Get(0)->Name(), QStringLiteral("Конец"));
    // The page is changed as well, and one store of the note list has to carry both changes: the
    // page's name and the name of the anchor below it.
    p->Tabs().Items(1)->SetName(QStringLiteral("Notes"));
    loaded.Store(false);
    again.Load();
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Get(0)->Name(), QStringLiteral("Ende"));
}

TEST_F(NotesDB, PastedNotesGetNewIdsAndKeepTheirShape)
{
    TNoteList notes(db.get());
    notes.SetDefaultidTree(newTree());
    TNote *parent = notes.AddNew();
    parent->SetTitle(QStringLiteral("Parent"));
    for (int i = 0; i < 2; ++i)
        parent->Tabs().AddNew()->SetFormatedText(
            field("qrvl:///elsewhere.qrvl/notes/" + QByteArray::number(i)));
    TAnchorList &anchors = parent->Tabs().Items(1)->Anchors();
    anchors.AddNew()->SetName(QStringLiteral("Here"));
    parent->SetSelectedTab(parent->Tabs().Items(1)->idItem());
    TAttachment *picture = parent->Attachments().AddNew();
    picture->SetFileName(QStringLiteral("picture.png"));
    // The attachment refers to a page by its id. As pasted pages get new ids, this reference has
    // to be translated on the way.
    picture->SetCID(QStringLiteral("cid:") + QString::number(parent->Tabs().Items(1)->idItem()));
    picture->SetData("png");
    TAttachment *loose = parent->Attachments().AddNew();
    loose->SetFileName(QStringLiteral("loose.png"));
    // This refers to no page of the note, so there is no new id to translate it to. The original
    // keeps the text, and the pasted copy gets an empty one.
    loose->SetCID(QStringLiteral("cid:12345"));
    TNote *child = notes.AddNew();
    child->SetTitle(QStringLiteral("Child"));
    child->SetidParent(parent->idItem());
    child->Tabs().AddNew();
    notes.Store(false);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    notes.StoreToStream(stream);
    // The page references are put back after writing.
    EXPECT_EQ(picture->CID(), QStringLiteral("cid:") + QString::number(parent->Tabs().Items(1)->idItem()));
    EXPECT_EQ(loose->CID(), QStringLiteral("cid:12345"));

    // The buffer stands at its end after writing, so reading has to start from the beginning
    // again.
    stream.seek(0);
    TNoteList pasted(db.get());
    // The record carries no tree: pasted notes go where the list sends new notes.
    pasted.SetDefaultidTree(notes.DefaultidTree());
    pasted.LoadFromStream(stream);
    ASSERT_EQ(pasted.Count(), 2);
    TNote *p = pasted.Items(0);
    TNote *c = pasted.Items(1);
    EXPECT_NE(p->idItem(), parent->idItem());
    EXPECT_NE(c->idItem(), child->idItem());
    // The tree shape is kept through the new ids: the child points at the pasted parent and not at
    // the original one.
    EXPECT_EQ(c->idParent(), p->idItem());
    ASSERT_EQ(p->Tabs().Count(), 2);
    EXPECT_NE(p->Tabs().Items(1)->idItem(), parent->Tabs().Items(1)->idItem());
    EXPECT_EQ(p->Tabs().Items(1)->FormatedText(), parent->Tabs().Items(1)->FormatedText());
    // The selected page is translated too. The old id would point at a page of the original note.
    EXPECT_EQ(p->SelectedTab(), p->Tabs().Items(1)->idItem());
    ASSERT_EQ(p->Attachments().Count(), 2);
    EXPECT_EQ(p->Attachments().Get(0)->CID(),
              QStringLiteral("cid:") + QString::number(p->Tabs().Items(1)->idItem()));
    EXPECT_TRUE(p->Attachments().Get(1)->CID().isEmpty());
    // The anchor still exists in this database: the copy gets its own id.
    TAnchorList &copied = p->Tabs().Items(1)->Anchors();
    ASSERT_EQ(copied.Count(), 1);
    EXPECT_EQ(copied.Get(0)->Name(), QStringLiteral("Here"));
    EXPECT_NE(copied.Get(0)->idAnchor(), anchors.Get(0)->idAnchor());
    EXPECT_EQ(copied.Get(0)->idParent(), p->Tabs().Items(1)->idItem());
    pasted.Store(false);
    TNoteList both(db.get());
    both.LoadTree(notes.DefaultidTree());
    // Two originals and two copies. A copy that had kept its old id would have replaced an
    // original, and the count would be lower.
    EXPECT_EQ(both.Count(), 4);

    // Pasted on its own, the child has no parent among the pasted notes: it becomes a root note.
    QBuffer single;
    single.open(QIODevice::ReadWrite);
    TNoteList one(db.get());
    one.Load(QString::number(child->idItem()));
    // The pages are loaded before writing, since loading a note by its id does not bring them
    // along.
    one.LoadTabs(true);
    one.StoreToStream(single);
    single.seek(0);
    TNoteList alone(db.get());
    alone.LoadFromStream(single);
    ASSERT_EQ(alone.Count(), 1);
    EXPECT_EQ(alone.Items(0)->idParent(), 0);
}

TEST_F(NotesDB, DamagedNoteStreamRaises)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("One"), QStringLiteral("Two")});
    note->Tabs().Items(0)->SetText(QStringLiteral("some text"));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    notes.StoreToStream(stream);
    const QByteArray whole = stream.data();
    // Cuts the stream at three places: one byte short, in the middle and after ten bytes. The last
    // value is given as qsizetype because the values of the list must share one type for the loop.
    for (const qsizetype cut : {whole.size() - 1, whole.size() / 2, qsizetype(10)}) {
        // The buffer works on this array without owning it, so the array has to be declared first
        // and outlive it.
        QByteArray bytes = whole.left(cut);
        QBuffer damaged(&bytes);
        damaged.open(QIODevice::ReadOnly);
        TNoteList pasted(db.get());
        // The error must be raised even when only the last byte is missing, so a short stream
        // cannot pass for a complete one.
        EXPECT_THROW(pasted.LoadFromStream(damaged), EItemStreamError) << cut;
    }
}

TEST_F(NotesDB, DeletingATreeTrashesItsNotesAndPagesAndRestoreBringsThemBack)
{
    const qint32 tree = newTree();
    TNoteList notes(db.get());
    TNote *parent = newNote(notes, tree, {QStringLiteral("A"), QStringLiteral("B")});
    TNote *child = newNote(notes, tree, {QStringLiteral("C")}, parent->idItem());
    // Each paragraph of this fill comes from a fixed start value, so the bytes are the same on
    // each run. The upper eight bits are taken because the lower bits of such a generator repeat
    // quickly. The unsigned arithmetic may wrap.
    const qint64 pageA = parent->Tabs().Items(0)->idItem();
    const qint64 pageC = child->Tabs().Items(0)->idItem();
    ASSERT_EQ(child->idParent(), parent->idItem());

    TNoteTreeInfoList trees(db.get());
    trees.Load();
    trees.DeleteItem(qint64(tree), true, false);
    EXPECT_EQ(trees.IndexOfItem(tree), -1);
    EXPECT_EQ(int64Of("select count(*) from NoteTrees where idNoteTree=:P0", tree), 0);
    for (qint64 id : {parent->idItem(), child->idItem()})
        EXPECT_EQ(statusOf("Notes", "idNote", id), 1);
    for (qint64 id : {pageA, pageC})
        EXPECT_EQ(statusOf("NoteTabs", "idNoteTab", id), 1);
    EXPECT_GT(db->ReadFieldAsDateTime(QStringLiteral("select Deleted from Notes where idNote=:P0"),
                                      child->idItem()),
              0);
    // The tree's row is gone by now, so the note's Path column is what still tells which tree it
    // came from.
    EXPECT_EQ(
        db->ReadFieldAsUTF8String(QStringLiteral("select Path from Notes where idNote=:P0"), child->idItem()),
        QStringLiteral("Tree"));
    // The second argument makes the list read notes in the trash.
    TNoteList trash(db.get(), true);
    trash.Load(QStringLiteral("%1,%2").arg(parent->idItem()).arg(child->idItem()));
    EXPECT_EQ(trash.Count(), 2);

    // The tree is gone: the notes go to the tree given.
    const qint32 other = newTree(QStringLiteral("Other"));
    // The id text may hold blanks, and an entry that is not a number is skipped without stopping
    // the others.
    RestoreNotes(db.get(), QStringLiteral("%1, %2, x").arg(parent->idItem()).arg(child->idItem()), other);
    for (qint64 id : {parent->idItem(), child->idItem()}) {
        EXPECT_EQ(statusOf("Notes", "idNote", id), 0);
        EXPECT_EQ(int64Of("select idNoteTree from Notes where idNote=:P0", id), other);
    }
    for (qint64 id : {pageA, pageC})
        EXPECT_EQ(statusOf("NoteTabs", "idNoteTab", id), 0);
    // The child is still below its parent: neither the way into the trash nor the way out of it
    // breaks the nesting.
    EXPECT_EQ(int64Of("select idParent from Notes where idNote=:P0", child->idItem()), parent->idItem());

    // Without the trash the database deletes the notes with their tree.
    ItemModelSettings().TrashEnabled = false;
    TNoteTreeInfoList again(db.get());
    again.Load();
    again.DeleteItems(QString::number(other), true, false);
    EXPECT_EQ(int64Of("select count(*) from Notes where idNote=:P0", parent->idItem()), 0);
    EXPECT_EQ(int64Of("select count(*) from NoteTabs where idNoteTab=:P0", pageC), 0);
}

TEST_F(NotesDB, DeletingAndRestoringSinglePages)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("Keep"), QStringLiteral("Drop")});
    TNote *target = newNote(notes, note->idTree(), {});
    // The id is kept because deleting the page takes it out of the list.
    const qint64 drop = note->Tabs().Items(1)->idItem();
    const TDateTime before = note->LastChanged();
    note->Tabs().DeleteItem(drop, true, false);
    EXPECT_EQ(note->Tabs().Count(), 1);
    EXPECT_EQ(statusOf("NoteTabs", "idNoteTab", drop), 1);
    // At least as late and not strictly later, since the clock may not have moved between the two
    // readings.
    EXPECT_GE(note->LastChanged(), before);

    // The page's own note is still live, so the page returns there and no other note has to be
    // given.
    RestoreNoteTabs(db.get(), QString::number(drop), 0);
    EXPECT_EQ(statusOf("NoteTabs", "idNoteTab", drop), 0);
    EXPECT_EQ(int64Of("select idNote from NoteTabs where idNoteTab=:P0", drop), note->idItem());

    // A page whose note is in the trash moves to the note given.
    TNoteList list(db.get());
    // The note is deleted through a second list, so the object behind note stays in its own list
    // and can still be asked for its id.
    list.Load(QString::number(note->idItem()));
    list.DeleteItem(note->idItem(), true, false);
    // Nothing deletes the page itself here: it goes into the trash together with its note.
    EXPECT_EQ(statusOf("NoteTabs", "idNoteTab", drop), 1);
    RestoreNoteTabs(db.get(), QString::number(drop), target->idItem());
    EXPECT_EQ(statusOf("NoteTabs", "idNoteTab", drop), 0);
    EXPECT_EQ(int64Of("select idNote from NoteTabs where idNoteTab=:P0", drop), target->idItem());
}

TEST_F(NotesDB, NewNotesFindOrMakeTheirTree)
{
    // A fresh account without trees: the first store makes one, named by the tree rule.
    db->ExecWriteSQL(
        1, QStringLiteral("insert into Accounts (idAccount,Name,LastChanged) values(:P0,'Spare','1.1.1')"),
        77, false);
    TNoteList notes(db.get());
    notes.SetDefaultidAccount(77);
    TNote *note = notes.AddNew();
    // There is no tree to take yet and none is made just for a new note in memory. The id stays 0
    // until the store.
    EXPECT_EQ(note->idTree(), 0);
    EXPECT_EQ(note->Title(), LangText(410));
    notes.Store(false);
    ASSERT_NE(note->idTree(), 0);
    EXPECT_EQ(ItemTypeOfID(note->idTree()), itNoteTree);
    TNoteTreeInfoList trees(db.get());
    trees.LoadAccount(77);
    ASSERT_EQ(trees.Count(), 1);
    EXPECT_EQ(trees.Items(0)->Name(), LangText(1926) + QStringLiteral(" 1"));
    EXPECT_EQ(trees.Items(0)->idTree(), note->idTree());
    // Asking again returns the tree the store made and does not add a second one.
    EXPECT_EQ(EnsureDefaultNoteTree(db.get(), 77, false), note->idTree());

    // When every tree of the account is read-only, a new one is made.
    trees.Items(0)->SetStatusReadOnly(true);
    // The changed status has to be stored, because the next call looks for a usable tree in the
    // database and not in this list.
    trees.Store(false);
    const qint32 made = EnsureDefaultNoteTree(db.get(), 77, false);
    EXPECT_NE(made, note->idTree());
    trees.LoadAccount(77);
    // The read-only tree and the new one. Reading the account again must not list the first tree
    // twice.
    EXPECT_EQ(trees.Count(), 2);
}

TEST_F(NotesDB, ContainerNamesDatesAndSubscriptions)
{
    TNoteTreeInfoList trees(db.get());
    const QString prefix = LangText(1926) + u' ';
    for (const QString &name : {prefix + u'2', prefix + u'5', prefix + QStringLiteral("x")}) {
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(name);
    }
    TTreeInfo *fresh = trees.AddNew();
    // The new name takes the highest number in use plus one. With 2, 5 and x it is 6: the free
    // numbers 3 and 4 are not filled, and x does not count as a number.
    EXPECT_EQ(fresh->Name(), prefix + u'6');
    // Until it is stored, a new tree carries this fixed date and not the current time.
    EXPECT_EQ(fresh->Created(), qrvl::EncodeDate(2001, 1, 1));
    EXPECT_EQ(fresh->LastChanged(), qrvl::EncodeDate(2001, 1, 1));
    EXPECT_EQ(fresh->Index(), trees.Items(2)->Index() + 1);

    fresh->SetIsSubscription(true);
    fresh->SetSelectedItem(99);
    trees.Store(false);
    // A subscription is marked in the database by a prefix before its name. The prefix is taken
    // off on loading, so the name in memory never shows it.
    EXPECT_EQ(db->ReadFieldAsUTF8String(QStringLiteral("select Name from NoteTrees where idNoteTree=:P0"),
                                        fresh->idTree()),
              QLatin1String(SubscriptionPrefix) + prefix + u'6');
    TNoteTreeInfoList loaded(db.get());
    // The list text ends in something that is not an id. It must be dropped before the text
    // reaches a query, so exactly two trees come back.
    loaded.Load(QStringLiteral("%1,%2,drop table x").arg(fresh->idTree()).arg(trees.Items(0)->idTree()));
    ASSERT_EQ(loaded.Count(), 2);
    auto *sub = static_cast<TTreeInfo *>(loaded.FindItem(fresh->idTree()));
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->IsSubscription());
    EXPECT_EQ(sub->Name(), prefix + u'6');
    EXPECT_EQ(sub->SelectedItem(), 99);
    EXPECT_TRUE(sub->ReadOnly());
    // A subscription is read-only, and its setters leave the old value in place without raising an
    // error.
    sub->SetName(QStringLiteral("ignored"));
    sub->SetColor(5);
    EXPECT_EQ(sub->Name(), prefix + u'6');
    EXPECT_EQ(sub->Color(), NoColor);

    // One writable tree, one subscription (read-only) and an unknown id: only the first goes.
    const qint64 writable = trees.Items(0)->idTree();
    loaded.DeleteItems(QStringLiteral("%1,%2,%3").arg(writable).arg(sub->idTree()).arg(123), true, false);
    EXPECT_EQ(loaded.Count(), 1);
    EXPECT_EQ(int64Of("select count(*) from NoteTrees where idNoteTree=:P0", writable), 0);
    EXPECT_EQ(int64Of("select count(*) from NoteTrees where idNoteTree=:P0", sub->idTree()), 1);
}

TEST_F(NotesDB, RenamingAnAnchorRewritesTheLinkTextsThatShowItsOldName)
{
    const qint32 tree = newTree();
    TNoteList notes(db.get());
    TNote *holder = newNote(notes, tree, {QStringLiteral("Target")});
    TNoteTab *target = holder->Tabs().Items(0);
    TAnchor *anchor = target->Anchors().AddNew();
    // Two anchors share one name on purpose. Only the link target tells them apart, so a search by
    // text alone would change the wrong links.
    anchor->SetName(QStringLiteral("Alpha"));
    TAnchor *sibling = target->Anchors().AddNew();
    sibling->SetName(QStringLiteral("Alpha"));
    target->SetName(QStringLiteral("Target page"));
    notes.Store(false);
    const QString link = anchor->Link();
    const QString siblingLink = sibling->Link();

    // A note whose title links to the anchor, and a page of another note that does, twice.
    TNote *titled = notes.AddNew();
    // Both links are filled in by one call. Chained calls would look for place markers in the
    // first link as well, and URLs can contain percent signs.
    titled->SetTitleHTML(QStringLiteral("See <a href=\"%1\">Alpha</a> and <a href=\"%1\">my words</a> and "
                                        "<a href=\"%2\">Alpha</a>")
                             .arg(link, siblingLink));
    TNote *paged = notes.AddNew();
    TNoteTab *page = paged->Tabs().AddNew();
    const QByteArray before = "{\\rtf1 " + field(link.toUtf8(), "Alpha") + field(link.toUtf8(), "Other") +
                              field(siblingLink.toUtf8(), "Alpha") + "}";
    page->SetFormatedText(before);
    notes.Store(false);

    // The steps have an order: set the new name, write and commit it, then correct the links. The
    // anchor knows only its new name by then, so the old one has to be passed in.
    anchor->SetName(QStringLiteral("Beta"));
    db->StartTransaction(1);
    target->Anchors().Store(false);
    db->CommitTransaction(1);
    anchor->CheckLinks(QStringLiteral("Alpha"));

    const QString title = reload(titled->idItem())->Items(0)->TitleHTML();
    // A link text changes only when the link points at this anchor and shows its old name. Words
    // the user chose stay, and so does the other anchor's Alpha.
    EXPECT_TRUE(title.contains(QStringLiteral("href=\"%1\">Beta</a>").arg(link))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("href=\"%1\">my words</a>").arg(link))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("href=\"%1\">Alpha</a>").arg(siblingLink)))
        << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("href=\"%1\">Alpha</a>").arg(link))) << title.toStdString();
    auto p = reload(paged->idItem());
    // The same three cases in formatted text, compared as a whole, so nothing around the changed
    // link text may move either.
    EXPECT_EQ(p->Items(0)->Tabs().Items(0)->FormatedText(), "{\\rtf1 " + field(link.toUtf8(), "Beta") +
                                                                field(link.toUtf8(), "Other") +
                                                                field(siblingLink.toUtf8(), "Alpha") + "}");
    // No rename, nothing to do.
    EXPECT_NO_THROW(anchor->CheckLinks(QStringLiteral("Beta")));
}

} // namespace

namespace {

TEST_F(NotesDB, PagesLargerThanTheLimitAreLeftOutOfListings)
{
    TNoteList notes(db.get());
    TNote *note =
        newNote(notes, newTree(), {QStringLiteral("Small"), QStringLiteral("Large"), QStringLiteral("None")});
    // Bytes that do not compress are stored as they are, so their stored size is their length.
    QByteArray noise(1001, '\0');
    quint32 state = 12345;
    for (char &c : noise)
        c = char((state = state * 1103515245u + 12345u) >> 24);
    // Exactly 1000 bytes, to show that the limit itself is still allowed. The page with 1001 bytes
    // is left out, and the one without formatted text is kept.
    note->Tabs().Items(0)->SetFormatedText(noise.left(1000));
    note->Tabs().Items(1)->SetFormatedText(noise);
    notes.Store(false);
    // Makes sure the large page really is stored one byte over the limit. If it had been
    // compressed, the listing below would prove nothing.
    ASSERT_EQ(int64Of("select char_length(FormatedText) from NoteTabs where idNoteTab=:P0",
                      note->Tabs().Items(1)->idItem()),
              1001);

    TNoteList listed(db.get());
    listed.Load(QString::number(note->idItem()));
    listed.LoadTabs(false, 1000);
    QStringList names;
    for (int i = 0; i < listed.Items(0)->Tabs().Count(); ++i)
        names << listed.Items(0)->Tabs().Items(i)->Name();
    EXPECT_EQ(names, QStringList({QStringLiteral("Small"), QStringLiteral("None")}));
    // Loading again without a limit brings in the page left out before and does not double the two
    // already listed.
    listed.LoadTabs(true);
    EXPECT_EQ(listed.Items(0)->Tabs().Count(), 3);
    EXPECT_EQ(listed.FindTab(note->Tabs().Items(1)->idItem())->FormatedText(), noise);
    EXPECT_EQ(listed.FindTab(NewItemID(itNoteTab)), nullptr);
}

TEST_F(NotesDB, EarlierVersionsOfANoteComeWithTheirPages)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("Page")});
    note->Tabs().Items(0)->SetText(QStringLiteral("first words"));
    notes.Store(false);
    note->SetTitle(QStringLiteral("Renamed"));
    note->Tabs().Items(0)->SetText(QStringLiteral("second words"));
    notes.Store(false);
    // The highest number belongs to the version kept by the last store, so it holds the state just
    // before it: the title Note and the text first words.
    const qint32 version = db->ReadFieldAsInteger(
        QStringLiteral("select max(idHistory) from HistNotes where idNote=:P0"), note->idItem());
    ASSERT_GT(version, 0);

    TNoteList history(db.get());
    history.LoadHistory(version);
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Items(0)->Title(), QStringLiteral("Note"));
    ASSERT_EQ(history.Items(0)->Tabs().Count(), 1);
    TNoteTab *old = history.Items(0)->Tabs().Items(0);
    EXPECT_EQ(old->Text(), QStringLiteral("first words"));
    EXPECT_TRUE(old->History());
    // A stored version cannot be changed.
    old->SetText(QStringLiteral("rewritten"));
    EXPECT_EQ(old->Text(), QStringLiteral("first words"));
}

TEST_F(NotesDB, StickyStateAndTexts)
{
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("One"), QStringLiteral("Two")});
    note->Tabs().Items(0)->SetText(QStringLiteral("alpha"));
    note->Tabs().Items(1)->SetText(QStringLiteral("beta"));
    note->SetTags(QStringLiteral("red"));
    EXPECT_FALSE(note->IsSticky()); // per-user row without a sticky state
    // Writes behind the note's back. That the note then reports the new state shows that it asks
    // the database and keeps no copy. A value of 0 counts as sticky; only a missing value or a
    // missing row does not.
    db->ExecWriteSQL(1, QStringLiteral("update NoteUserDataView set Sticky=0 where idNote=:P0"),
                     note->idItem(), false);
    EXPECT_TRUE(note->IsSticky());
    TNote *fresh = notes.AddNew();
    EXPECT_FALSE(fresh->IsSticky()); // no row at all
    // Pages are joined by an empty line here, while the full text puts a single line break between
    // them and adds title, path and tags. The page texts were not stored, so they come from
    // memory.
    EXPECT_EQ(note->AllTabsText(), QStringLiteral("One:\r\nalpha\r\n\r\nTwo:\r\nbeta"));
    // A root note's path is the root itself.
    EXPECT_EQ(note->FullText(), QStringLiteral("Note\r\n") + LangText(1966) +
                                    QStringLiteral(": \\\r\nOne:\r\nalpha\r\nTwo:\r\nbeta\r\nred"));
}

// A list read on another connection hands its notes over instead of copying them: they become
// the new list's, their pages are read and stored through its connection, and notes that already
// hold parts read through the other connection stay behind.
TEST_F(NotesDB, NotesReadElsewhereMoveOverToAnotherList)
{
    const qint32 tree = newTree();
    qint64 childID = 0, stayingID = 0;
    {
        TNoteList notes(db.get());
        TNote *parent = newNote(notes, tree, {QStringLiteral("first")});
        childID = newNote(notes, tree, {QStringLiteral("second")}, parent->idItem())->idItem();
        stayingID = newNote(notes, tree, {QStringLiteral("third")})->idItem();
    }
    std::unique_ptr<TDB> elsewhere = CloneDBConnection(*db);
    TNoteList loaded(elsewhere.get());
    loaded.LoadTree(tree);
    ASSERT_EQ(loaded.Count(), 3);
    // Its pages already read through the other connection: it must stay.
    static_cast<TNote *>(loaded.FindItem(stayingID))->LoadTabs(false);

    TNoteList notes(db.get());
    int changes = 0;
    notes.OnBeforeChange = [&changes](TQRVLItem *) { ++changes; };
    // Two of the three notes move. The third has already read its pages through the other
    // connection and would keep using it, so it is left where it is.
    EXPECT_EQ(notes.TakeItems(loaded), 2);
    ASSERT_EQ(notes.Count(), 2);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Items(0)->idItem(), stayingID);
    EXPECT_EQ(loaded.FindItem(childID), nullptr);
    TNote *child = static_cast<TNote *>(notes.FindItem(childID));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->List(), &notes);
    // The parent is found in the new list, so the nesting does not lead back into the list the
    // notes came from.
    ASSERT_NE(child->Parent(), nullptr);
    EXPECT_EQ(child->Parent()->List(), &notes);

    // The other connection goes; the moved note's pages still read and store on this one.
    loaded.Clear();
    elsewhere.reset();
    child->LoadTabs(false);
    ASSERT_EQ(child->Tabs().Count(), 1);
    EXPECT_EQ(child->Tabs().Items(0)->Name(), QStringLiteral("second"));
    child->Tabs().Items(0)->SetName(QStringLiteral("renamed"));
    EXPECT_GT(changes, 0);
    child->Tabs().Store(false);
    EXPECT_EQ(reload(childID)->Items(0)->Tabs().Items(0)->Name(), QStringLiteral("renamed"));
}

TEST_F(NotesDB, CopiedNotesTakeThePagesAndAnchorsAlong)
{
    TNoteList notes(db.get());
    TNote *source = newNote(notes, newTree(), {QStringLiteral("One"), QStringLiteral("Two")});
    source->Tabs().Items(1)->SetFormatedText("{\\rtf1 two}");
    source->Tabs().Items(1)->Anchors().AddNew()->SetName(QStringLiteral("Mark"));
    TAttachment *shown = source->Attachments().AddNew();
    shown->SetCID(QStringLiteral("cid:") + QString::number(source->Tabs().Items(1)->idItem()));
    notes.Store(false);

    TNote *copy = notes.AddNew();
    // The copy gets pages, anchors and attachments of its own with new ids. References between
    // them follow: the anchor belongs to the copied page, and the attachment names that page and
    // not the source's.
    copy->Assign(*source, false);
    ASSERT_EQ(copy->Tabs().Count(), 2);
    TNoteTab *page = copy->Tabs().Items(1);
    EXPECT_NE(page->idItem(), source->Tabs().Items(1)->idItem());
    EXPECT_EQ(page->Name(), QStringLiteral("Two"));
    EXPECT_EQ(page->FormatedText(), "{\\rtf1 two}");
    ASSERT_EQ(page->Anchors().Count(), 1);
    EXPECT_EQ(page->Anchors().Get(0)->Name(), QStringLiteral("Mark"));
    EXPECT_NE(page->Anchors().Get(0)->idAnchor(), source->Tabs().Items(1)->Anchors().Get(0)->idAnchor());
    EXPECT_EQ(page->Anchors().Get(0)->idParent(), page->idItem());
    ASSERT_EQ(copy->Attachments().Count(), 1);
    EXPECT_EQ(copy->Attachments().Get(0)->CID(), QStringLiteral("cid:") + QString::number(page->idItem()));
    notes.Store(false);
    // The checks above saw only the copy in memory. Reading it back shows that the store wrote the
    // copied pages and anchors too.
    auto loaded = reload(copy->idItem());
    ASSERT_EQ(loaded->Items(0)->Tabs().Count(), 2);
    TAnchorList &anchors = loaded->Items(0)->Tabs().Items(1)->Anchors();
    anchors.Load();
    EXPECT_EQ(anchors.Count(), 1);
}

// An enciphered database of its own: links are stored enciphered, and the search for the items
// that link to an anchor has to go by a prefix of whole cipher blocks.
class EncipheredNotes : public ::testing::TestWithParam<int>
{
protected:
    // One file for both ciphers: each test writes and reads only its own rows.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // Comes before the first connection of this suite is made, since the engine has to be
        // ready when the database file is created.
        PrepareEmbeddedEngine(s_dir->path() + QStringLiteral("/firebird"));
        s_path = s_dir->path() + QStringLiteral("/enciphered.qrvl");
        TDB creator;
        creator.DB().SetDatabaseName(s_path);
        creator.DB().SetParams({QStringLiteral("USER 'SYSDBA' PAGE_SIZE 4096")});
        creator.DB().CreateDatabase();
        creator.ExecSQLStrings(1, schema::newDbScript(), false, false);
        // The connection that made the file is closed, so that each test opens the database afresh
        // with its own cipher.
        creator.CloseDataBase();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the directory with the database in it. The tests' own
        // connections are gone by then, as each one ends with its fixture object.
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        db = std::make_unique<TDB>();
        db->SetDBParams({QStringLiteral("user_name=SYSDBA")});
        db->Open(s_path);
        // The cipher is the test's parameter. It is set before anything is written, so the rows of
        // this test are enciphered with it.
        db->SetPassword("correct horse battery", GetParam());
        RegisterNoteAnchorServices();
    }
    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_path;
    std::unique_ptr<TDB> db;
};

TEST_P(EncipheredNotes, RenamedAnchorsAreFoundThroughEncipheredLinks)
{
    TNoteTreeInfoList trees(db.get());
    trees.AddNew();
    trees.Store(false);
    TNoteList notes(db.get());
    notes.SetDefaultidTree(qint32(trees.Items(0)->idTree()));
    TNote *holder = notes.AddNew();
    TNoteTab *target = holder->Tabs().AddNew();
    TAnchor *anchor = target->Anchors().AddNew();
    anchor->SetName(QStringLiteral("Alpha"));
    notes.Store(false);
    TNote *referring = notes.AddNew();
    referring->SetTitleHTML(QStringLiteral("<a href=\"%1\">Alpha</a>").arg(anchor->Link()));
    notes.Store(false);
    // The stored link is not readable without the cipher.
    TDB plain;
    plain.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    plain.Open(db->DatabaseName());
    EXPECT_FALSE(plain
                     .ReadFieldAsString(QStringLiteral("select first 1 Link from Links where idItem=:P0"),
                                        referring->idItem())
                     .contains(QLatin1String("/notes/")));
    plain.Close();

    // Exactly one item, given as text: the note with the link. The note that holds the anchor is
    // not reported.
    EXPECT_EQ(anchor->FindLinkingItems(), QStringList{QString::number(referring->idItem())});
    anchor->SetName(QStringLiteral("Beta"));
    // Here the new name has not been stored. CheckLinks takes it from the anchor in memory and
    // uses the argument only to recognise the old text.
    anchor->CheckLinks(QStringLiteral("Alpha"));
    TNoteList loaded(db.get());
    loaded.Load(QString::number(referring->idItem()));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_TRUE(loaded.Items(0)->TitleHTML().contains(QStringLiteral(">Beta</a>")))
        << loaded.Items(0)->TitleHTML().toStdString();
}

// Triple DES works on blocks of 8 bytes and Rijndael on at least 16, so the search by whole blocks
// is tried with two block sizes.
INSTANTIATE_TEST_SUITE_P(Ciphers, EncipheredNotes,
                         ::testing::Values(int(craRijndael_128), int(craDES_Triple)));

} // namespace

namespace {

TEST_F(NotesDB, LinkCaptionsFollowAfterOwnCommitsOnly)
{
    QList<qint64> told;
    // The hook is global and the replacement refers to a local list, so the old one must be put
    // back before this function ends. The checks in between therefore use EXPECT, which goes on
    // after a failure, and not ASSERT, which would return early.
    const auto rewrite = UpdateReferringLinkTextsHook;
    UpdateReferringLinkTextsHook = [&](TQRVLItem &item) { told << item.idItem(); };
    TNoteList notes(db.get());
    TNote *note = newNote(notes, newTree(), {QStringLiteral("Page")}); // one transaction for the list
    EXPECT_TRUE(told.isEmpty());
    note->SetTitle(QStringLiteral("New title"));
    // Stored on its own, the note commits its own transaction and the hook is told. The list store
    // before it reports nothing.
    note->Store(false);
    note->Tabs().Items(0)->SetName(QStringLiteral("New name"));
    note->Tabs().Items(0)->Store(false);
    UpdateReferringLinkTextsHook = rewrite;
    EXPECT_EQ(told, QList<qint64>({note->idItem(), note->Tabs().Items(0)->idItem()}));
}

} // namespace

namespace {

TEST_F(NotesDB, NewPageNamesAndSinglePageLoads)
{
    TNoteList notes(db.get());
    const QString prefix = LangText(419) + u' ';
    TNote *note = newNote(notes, newTree(), {prefix + u'1', prefix + u'7', prefix + u'x'});
    TNoteTab *next = note->Tabs().AddNew();
    // The highest number plus one again: 1, 7 and x give 8.
    EXPECT_EQ(next->Name(), prefix + u'8');
    EXPECT_EQ(next->Index(), note->Tabs().Items(2)->Index() + 1);
    // A new page starts with the access of its note, so it is neither more nor less visible than
    // the note.
    EXPECT_EQ(next->ReadAccess(), note->ReadAccess());
    EXPECT_EQ(next->CarPos(), -1);
    EXPECT_EQ(next->BackColor(), NoColor);

    // Loading single pages keeps those already listed.
    TNoteTabList tabs(db.get(), note);
    // The pages are loaded in reverse on purpose. The list keeps the order of loading, not that of
    // the page index, and the unknown id adds nothing.
    tabs.Load(note->Tabs().Items(2)->idItem());
    tabs.Load(note->Tabs().Items(0)->idItem());
    tabs.Load(NewItemID(itNoteTab));
    ASSERT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs.Items(0)->Name(), prefix + u'x');
    EXPECT_EQ(tabs.Items(1)->Name(), prefix + u'1');
}

} // namespace
