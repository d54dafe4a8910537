// Item links through the cloud server: the links list and its server form, the links file, the
// rewriting of links going up and coming down, and two databases exchanging linked notes through a
// small notes merge that uses the link threads the way a kind worker does.

#include "sync/cloud/cloud_links.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/digests.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/notes.h"
#include "sync/cloud/cloud_merge.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace {

// Follows item links between databases and the server: going up, a link in a text becomes a number
// whose row lies in a links file, and coming down the number becomes a URL again. The first tests
// use a TWDLinkList alone, the next copy non-text links between a list and stored notes, and the
// last run the link threads on a finished run's server folder. TLinkedNotesWorker joins the steps:
// load the list, merge the notes, then write the list and rewrite the links of the notes that came
// down. The profiles' mappings translate between server ids and local ids.
const QString clDB = QStringLiteral("/data/Home.qrvl");

// An item's URL; with a page, the URL of that page of the note id.
QString clURL(const QString &database, TItemType type, qint64 id, qint64 page = 0)
{
    // For a page the given type is not used: the page is the item of the URL and the note's id
    // moves to the last argument.
    return page != 0 ? MakeItemURL(database, itNoteTab, page, id) : MakeItemURL(database, type, id, 0);
}

// The link targets of a tag text, in text order, and its plain text.
struct TLinkedTagText
{
    QString Plain;
    QStringList URLs;
};

// A tag text holds one tag per character, so a link of seven characters shows its URL seven times.
// Equal neighbours in the result are merged, even across unlinked text: targets A, A give one
// entry, while A, B, A give three.
TLinkedTagText clParse(const QString &tagText)
{
    TTagsList tags;
    tags.SetTagText(tagText);
    TLinkedTagText parsed{tags.Text(), {}};
    for (int line = 0; line < tags.Count(); ++line)
        for (const TTag &tag : tags[line])
            if (!tag.URL.isEmpty() && (parsed.URLs.isEmpty() || parsed.URLs.last() != tag.URL))
                parsed.URLs << tag.URL;
    return parsed;
}

// --- the list ---

TEST(WDLinkList, AddLinkGivesOneRowPerItemAndTarget)
{
    struct TAdd
    {
        const char *Item;
        QString Link;
        bool NonText;
        // Index of an earlier add whose number this one must give; -1: a new row.
        int SameAs;
    };
    // One page is used as a text link, as a non-text link and by another item, which makes three
    // rows with the same target.
    const QString page = clURL(clDB, itNote, 5, 7);
    const std::vector<TAdd> adds = {
        {"501", page, false, -1},
        {"501", page, false, 0},
        // A non-text link to a target the texts use has a row of its own, or it would come back
        // as a text link only.
        {"501", page, true, -1},
        {"501", page, true, 2},
        {"502", page, false, -1},
        {"501", clURL(clDB, itNote, 5), false, -1},
        {"501", QStringLiteral("/home/user/plan.txt"), true, -1},
    };
    TWDLinkList list(clDB);
    EXPECT_FALSE(list.Changed());
    std::vector<qint64> numbers;
    for (const TAdd &add : adds) {
        const qint64 number = list.AddLink(QString::fromLatin1(add.Item), add.Link, add.NonText);
        // Numbers are positive, which leaves 0 free for "no link".
        EXPECT_GT(number, 0);
        if (add.SameAs >= 0)
            EXPECT_EQ(number, numbers[size_t(add.SameAs)]) << add.Item << " " << add.Link.toStdString();
        else
            for (const qint64 earlier : numbers)
                EXPECT_NE(number, earlier) << add.Item << " " << add.Link.toStdString();
        numbers.push_back(number);
    }
    EXPECT_TRUE(list.Changed());
    // Seven adds, two of which repeat an earlier row.
    ASSERT_EQ(list.Count(), 5);
    const bool nonText[] = {false, true, false, false, true};
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Get(i)->NonText, nonText[i]) << i;
        EXPECT_TRUE(list.Get(i)->Added);
    }
    EXPECT_EQ(list.IndexOfLinkText(QStringLiteral("502"), page), 2);
    // The text row is found at 0, not the non-text row at 1 that has the same target.
    EXPECT_EQ(list.IndexOfLinkText(QStringLiteral("501"), page), 0);
    // The item id is compared as a whole: 50 does not match 501.
    EXPECT_EQ(list.IndexOfLinkText(QStringLiteral("50"), page), -1);
    EXPECT_EQ(list.IndexOfLinkID(QStringLiteral("501"), numbers[4]), -1) << "another item's number";
    EXPECT_EQ(list.IndexOfLinkID(QStringLiteral("502"), numbers[4]), 2);
}

TEST(WDLinkList, LinkTextTurnsServerFormIntoThisDatabasesURL)
{
    TWDLinkList list(clDB);
    const qint64 page = list.AddLink(QStringLiteral("501"), QStringLiteral("/notes/88/99"), false);
    const qint64 other =
        list.AddLink(QStringLiteral("501"), QStringLiteral("qrvl://Other.qrvl/notes/3"), false);
    const qint64 file = list.AddLink(QStringLiteral("502"), QStringLiteral("/tasks/a-b.ics"), true);
    // The last three cases ask for another item's number, for 0 and for an unknown number. Each
    // gives an empty text.
    struct TCase
    {
        const char *Item;
        qint64 Number;
        QString Expected;
    } cases[] = {
        {"501", page, QStringLiteral("qrvl:///data/Home.qrvl/notes/88/99")},
        {"501", other, QStringLiteral("qrvl://Other.qrvl/notes/3")},
        {"502", file, QStringLiteral("qrvl:///data/Home.qrvl/tasks/a-b.ics")},
        {"501", file, QString()},
        {"501", 0, QString()},
        {"501", 4711, QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(list.LinkText(QString::fromLatin1(c.Item), c.Number), c.Expected)
            << c.Item << " " << c.Number;
}

TEST(WDLinkList, DeleteItemLinksTakesEveryRowOfTheItemOnly)
{
    TWDLinkList list(clDB);
    list.DeleteItemLinks(QStringLiteral("501"));
    // A removal that finds nothing must not mark the list as changed, since the mark decides
    // whether the file is written again.
    EXPECT_FALSE(list.Changed()) << "nothing to remove";
    // Count() + 1 gives a new note id on each pass, so the second add for 501 makes a second row.
    // 5010 begins with 501 and must survive.
    for (const char *item : {"501", "5010", "501", "77"})
        list.AddLink(QString::fromLatin1(item), clURL(clDB, itNote, list.Count() + 1), false);
    list.DeleteItemLinks(QStringLiteral("501"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0)->idItem, QStringLiteral("5010"));
    EXPECT_EQ(list.Get(1)->idItem, QStringLiteral("77"));
    // The overload for numbers has to match the same rows as the id written as text.
    list.DeleteItemLinks(qint64(77));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->idItem, QStringLiteral("5010"));
}

TEST(WDLinkList, ItemURLsGoUpAsNumbersAndComeBackAsTheirLinks)
{
    const QString note = clURL(clDB, itNote, 5), page = clURL(clDB, itNote, 5, 7);
    struct TCase
    {
        const char *Name;
        QString Text;
        // Rows the text makes: one per distinct item URL.
        int Rows;
    } cases[] = {
        {"two links", QStringLiteral("<a href=\"%1\">Plan</a> and <a href=\"%2\">page</a>").arg(note, page),
         2},
        {"same target twice", QStringLiteral("<a href=\"%1\">a</a> <a href=\"%1\">b</a>").arg(page), 1},
        {"web address stays",
         QStringLiteral("<a href=\"https://example.org/x\">web</a> <a href=\"%1\">n</a>").arg(note), 1},
        {"scheme in capitals", QStringLiteral("<a href=\"QRVL:///data/Home.qrvl/todos/9\">t</a>"), 1},
        {"other database", QStringLiteral("<b>x</b> <a href=\"qrvl://Other.qrvl/notes/3\">o</a>"), 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWDLinkList list(clDB);
        // Adds a row for each distinct item URL as a side effect, so the list has to be kept to
        // turn the text back.
        const QString up = list.ItemLinksToLinkNumbers(qint64(501), c.Text);
        const TLinkedTagText before = clParse(c.Text), after = clParse(up);
        // Only link targets may change. The visible text stays as it was.
        EXPECT_EQ(after.Plain, before.Plain);
        TTagsList upTags, beforeTags;
        upTags.SetTagText(up);
        beforeTags.SetTagText(c.Text);
        std::vector<QString> targetsUp, targetsBefore;
        // The targets are compared character by character, which also shows a link that grew or
        // shrank.
        for (const TTag &tag : upTags[0])
            targetsUp.push_back(tag.URL);
        for (const TTag &tag : beforeTags[0])
            targetsBefore.push_back(tag.URL);
        ASSERT_EQ(targetsUp.size(), targetsBefore.size());
        for (size_t i = 0; i < targetsUp.size(); ++i) {
            // Unlinked characters and web addresses go up unchanged. Only item URLs are replaced.
            if (targetsBefore[i].isEmpty() || !IsItemURL(targetsBefore[i])) {
                EXPECT_EQ(targetsUp[i], targetsBefore[i]);
                continue;
            }
            bool number = false;
            const qint64 n = targetsUp[i].toLongLong(&number);
            ASSERT_TRUE(number) << targetsUp[i].toStdString();
            // The row keeps the URL as it was written, so the scheme in capitals is still in
            // capitals here.
            EXPECT_EQ(list.Get(list.IndexOfLinkID(QStringLiteral("501"), n))->Link, targetsBefore[i]);
        }
        EXPECT_EQ(list.Count(), c.Rows);
        // Down again (rows written by this computer keep their local form until the sync thread).
        EXPECT_EQ(clParse(list.LinkNumbersToItemLinks(qint64(501), up)).URLs, before.URLs);
        // A number that has no row under the asking item stays in the text as it is, so the
        // targets equal those of the text that went up.
        EXPECT_EQ(clParse(list.LinkNumbersToItemLinks(qint64(502), up)).URLs, after.URLs)
            << "another item's numbers are not this item's";
    }
    TWDLinkList list(clDB);
    const QString plain = QStringLiteral("<a href=\"https://example.org\">web</a> no item links");
    // A text without item links comes back identical, and the list stays empty and unchanged.
    EXPECT_EQ(list.ItemLinksToLinkNumbers(QStringLiteral("1"), plain), plain);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Changed());
    EXPECT_EQ(list.LinkNumbersToItemLinks(QStringLiteral("1"), QStringLiteral("no <b>links</b>")),
              QStringLiteral("no <b>links</b>"));
}

// A server row's Link is whatever another computer wrote: it must come back as a link target and
// nothing else, whatever markup it holds.
TEST(WDLinkList, AServerLinkTextIsOnlyEverALinkTarget)
{
    const QString hostile[] = {
        QStringLiteral("\"><b>bold</b><a href=\"https://evil.example/"),
        QStringLiteral("x\" onclick=\"run()"),
        QStringLiteral("</a><font color=\"#ff0000\">red</font>"),
        QStringLiteral("line\r\nbreak;semi\"quote"),
        QStringLiteral("/notes/<i>1</i>"),
    };
    // The same text with a harmless link: the formats every character must have.
    TTagsList plain;
    // Supplies the style and colours expected at each position, so the check does not depend on
    // how a link is drawn.
    plain.SetTagText(QStringLiteral("<a href=\"https://example.org\">caption</a> rest"));
    ASSERT_EQ(plain.Count(), 1);
    for (const QString &link : hostile) {
        SCOPED_TRACE(link.toStdString());
        TWDLinkList list(clDB);
        // The list takes the link text as given. Escaping is the task of the step that puts it
        // into the tag text below.
        const qint64 n = list.AddLink(QStringLiteral("7"), link, false);
        const QString down = list.LinkNumbersToItemLinks(
            QStringLiteral("7"), QStringLiteral("<a href=\"%1\">caption</a> rest").arg(n));
        TTagsList tags;
        tags.SetTagText(down);
        // Markup that broke out of the attribute would add to the visible text or take from it.
        EXPECT_EQ(tags.Text(), QStringLiteral("caption rest"));
        // Only the last entry begins with a slash and gets the database name in front.
        const QString expected = link.startsWith(u'/') ? QStringLiteral("qrvl://") + clDB + link : link;
        // The line break in one of the links must not split the text into two lines.
        ASSERT_EQ(tags.Count(), 1);
        ASSERT_EQ(tags[0].Count(), plain[0].Count());
        for (int i = 0; i < tags[0].Count(); ++i) {
            // "caption" has seven characters, so positions 0 to 6 carry the link and the rest
            // carry none.
            EXPECT_EQ(tags[0][i].URL, i < 7 ? expected : QString()) << i;
            EXPECT_EQ(tags[0][i].Style, plain[0][i].Style) << "no format came in with the link, at " << i;
            EXPECT_EQ(tags[0][i].Color, plain[0][i].Color) << i;
            EXPECT_EQ(tags[0][i].BgColor, plain[0][i].BgColor) << i;
        }
    }
}

// --- the non-text copiers ---

class CloudLinkCopiers : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        db = openAsSysdba(freshSchemaFile());
    }
    void TearDown() override
    {
        // The database is closed before the base fixture tears down what it set up.
        db.reset();
        SchemaDatabaseTest::TearDown();
    }
    std::unique_ptr<TDB> db;
};

TEST_F(CloudLinkCopiers, NonTextLinksGoBothWaysWithoutTextLinks)
{
    TWDLinkList list(db->DatabaseName());
    // Of these four rows two qualify for 501: the first is a text link and the third belongs to
    // 5011.
    list.AddLink(QStringLiteral("501"), QStringLiteral("/notes/1"), false);
    list.AddLink(QStringLiteral("501"), QStringLiteral("/home/user/plan.txt"), true);
    list.AddLink(QStringLiteral("5011"), QStringLiteral("/notes/2"), true);
    list.AddLink(QStringLiteral("501"), QStringLiteral("https://example.org"), true);

    TNoteList notes(db.get());
    TNote *note = notes.AddNew();
    note->SetTitle(QStringLiteral("Holder"));
    // The copier adds to what the note already has, so this link stays in front. A caller who
    // wants to replace the links has to clear them first.
    note->NonTextLinks().AddNew()->SetLink(QStringLiteral("/notes/9"));
    CopyNonTextLinksToItem(list, QStringLiteral("501"), *note);
    QStringList links;
    for (int i = 0; i < note->NonTextLinks().Count(); ++i)
        links << note->NonTextLinks().Get(i)->Link();
    EXPECT_EQ(links, (QStringList{QStringLiteral("/notes/9"), QStringLiteral("/home/user/plan.txt"),
                                  QStringLiteral("https://example.org")}));
    // Stored so that the reload further down finds the links in the database.
    note->Store(false);

    // Up: what the database holds, registered once per target under the row's id.
    TWDLinkList up(db->DatabaseName());
    // The same target as a text link of the same item, and below it a target of another item.
    // Neither may stand in for the non-text rows of 601.
    up.AddLink(QStringLiteral("601"), QStringLiteral("/notes/9"), false);
    up.AddLink(QStringLiteral("602"), QStringLiteral("https://example.org"), true);
    TNoteList reread(db.get());
    reread.Load(QString::number(note->idItem()));
    ASSERT_EQ(reread.Count(), 1);
    // The links of the reread note are not loaded here beforehand. The copier has to get them from
    // the database.
    CopyNonTextLinksToList(*reread.Items(0), QStringLiteral("601"), up);
    ASSERT_EQ(up.Count(), 5);
    EXPECT_FALSE(up.Get(0)->NonText) << "the text link keeps its row";
    QStringList rows;
    // Starts behind the two rows prepared above.
    for (int i = 2; i < up.Count(); ++i) {
        EXPECT_TRUE(up.Get(i)->NonText);
        EXPECT_EQ(up.Get(i)->idItem, QStringLiteral("601"));
        rows << up.Get(i)->Link;
    }
    // Sorted, because the order in which the database gives the links is not part of the check.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("/home/user/plan.txt"), QStringLiteral("/notes/9"),
                                 QStringLiteral("https://example.org")}));

    // Down again on a fresh note: the non-text rows only.
    TNote *copy = notes.AddNew();
    // The text row of 601 stays behind, so three links arrive and not four.
    CopyNonTextLinksToItem(up, QStringLiteral("601"), *copy);
    QStringList back;
    for (int i = 0; i < copy->NonTextLinks().Count(); ++i)
        back << copy->NonTextLinks().Get(i)->Link();
    back.sort();
    EXPECT_EQ(back, rows);
}

// --- against the server ---

// A notes row of the test merge: the title as tag text, links as link numbers.
class TLinkedNoteRow : public TIndexRow
{
public:
    QString Title;
};

const QString clNotesFile = QStringLiteral("LinkedNotes.csv");

// Notes whose titles carry links, merged with "LinkedNotes.csv" as a notes worker merges its notes,
// with every link step where a kind worker takes it.
class TLinkedNotesMerge : public TCloudMergeKind
{
public:
    // Keeps references only. The notes, the links and the list of copied ids belong to the worker
    // and must outlive the merge.
    TLinkedNotesMerge(TNoteList &notes, TWDLinkList &links, QStringList &copied)
        : m_notes(notes), m_links(links), m_copied(copied)
    {
    }
    const TCloudMergeTexts &Texts() const override
    {
        // Static, because the caller receives a reference that has to stay valid after the call.
        static const TCloudMergeTexts texts{
            QStringLiteral("SyncNotes"),       QStringLiteral("SyncNotes OK"),
            QStringLiteral("WDNotes.Count "),  QStringLiteral("Notes.Count "),
            QStringLiteral("SyncInfo.Count "), QStringLiteral("DeleteNote1 "),
            QStringLiteral("DeleteWDNote1 "),  QStringLiteral("CopyNote1 "),
            QStringLiteral("DeleteWDNote2 "),  QStringLiteral("CopyNote01 "),
            QStringLiteral("CopyNote02 "),     QStringLiteral("CopyNote2 "),
            QStringLiteral("CopyNote3 "),      QStringLiteral("CopyNote6 "),
            QStringLiteral("CopyNote7 "),      QStringLiteral("CopyNote8 "),
            QStringLiteral("DeleteNote2 "),    QStringLiteral("StoreWDNotes "),
            QStringLiteral("Add0 "),
        };
        return texts;
    }
    QString FileName() const override { return clNotesFile; }
    // The number under which the mappings of notes are kept. The tests use the same one to add and
    // look up note mappings.
    qint32 IDDatabase() const override { return -11; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Title")};
    }
    QStringList RequiredColumns() const override { return Columns(); }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TLinkedNoteRow>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Title = reader.Text(QStringLiteral("Title"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        writer.AddInt(row.ID);
        writer.AddDateTime(row.LastChanged);
        // The cast holds because ReadRow() and NewRow() are the places where this kind makes its
        // rows, and both make a TLinkedNoteRow.
        writer.AddText(static_cast<const TLinkedNoteRow &>(row).Title);
    }
    bool KeepRow(const TIndexRow &) override { return true; }
    void LoadLocal(TDB &) override
    {
        m_notes.LoadAll();
        // The index finds a note by id and refers to the objects in m_notes, so an entry must
        // leave it before its note is deleted.
        for (int i = 0; i < m_notes.Count(); ++i)
            m_local.Add(m_notes.Items(i)->idItem(), m_notes.Items(i));
    }
    int LocalCount() const override { return m_notes.Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return m_local.Get(local).LastChanged(); }
    // Pairs by visible text: a title whose link is the number 17 on the server and a URL here
    // gives "Plan" on both sides. Comparing the tag texts would never match, as the targets differ
    // by design.
    QString SameKey(const TIndexRow &row) const override
    {
        return TagTextToPlainText(static_cast<const TLinkedNoteRow &>(row).Title);
    }
    QString SameKey(qint64 local) const override { return m_local.Get(local).Title(); }
    // Brings a server row into the local note. Its links are looked up under the server's id, so
    // the list must be loaded before the merge starts. The URLs still name server ids afterwards,
    // and the note is put on the copied list for the thread that translates them.
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        TNote &note = m_local.Get(local);
        const QString rowID = QString::number(row.ID);
        note.SetTitleHTML(
            m_links.LinkNumbersToItemLinks(rowID, static_cast<const TLinkedNoteRow &>(row).Title));
        // Loaded and then emptied, so the row's non-text links replace the note's. The copier
        // alone would add them to the old ones.
        note.NonTextLinks().Load();
        note.NonTextLinks().Clear();
        CopyNonTextLinksToItem(m_links, rowID, note);
        m_copied << QString::number(local);
    }
    // Sends the note up under row.ID, which therefore has to be set before the call, as the links
    // are filed under it.
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        TNote &note = m_local.Get(local);
        // Must come before the two steps that add rows: links the note has lost disappear this
        // way, and doing it later would remove the new ones.
        m_links.DeleteItemLinks(row.ID);
        static_cast<TLinkedNoteRow &>(row).Title = m_links.ItemLinksToLinkNumbers(row.ID, note.TitleHTML());
        CopyNonTextLinksToList(note, QString::number(row.ID), m_links);
        // The row takes over the note's own change time, so both sides carry the same stamp after
        // the copy.
        row.LastChanged = note.LastChanged();
        return true;
    }
    // Makes an empty note and registers it. The row is not used here, since CopyDown() is what
    // fills a note.
    qint64 CreateLocal(const TIndexRow &) override
    {
        TNote *note = m_notes.AddNew();
        m_local.Add(note->idItem(), note);
        return note->idItem();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TLinkedNoteRow>(); }
    // The server id is random and has nothing to do with the local one, so a test that needs it
    // has to read it from the mappings.
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        return RandomPositiveInt();
    }
    void DeleteLocal(qint64 local) override
    {
        // The index entry goes first, while the note it refers to still exists.
        m_local.Remove(local);
        m_notes.DeleteItem(local, true, true);
    }
    // Forgets the note for this merge but leaves it in the database.
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_notes.Store(true); }

private:
    TNoteList &m_notes;
    TWDLinkList &m_links;
    QStringList &m_copied;
    TLocalItemIndex<TNote> m_local;
};

// A notes worker on a finished run: the links list loaded beside the merge, written back after it,
// and the links of the notes that came down rewritten last. Pages have no merge here: their
// mappings are what the test stored.
class TLinkedNotesWorker : public TBaseOwnCloudThread, public TNotePageMappingsSource
{
public:
    explicit TLinkedNotesWorker(TOwnCloudSyncThread &run) : TBaseOwnCloudThread(run, TCloudKind::Notes) {}
    // The thread runs the virtual ExecuteSync() of this class and uses m_pages, so it has to end
    // here, before the members are destroyed and the object turns into its base.
    ~TLinkedNotesWorker() override { StopAndWait(); }
    // Null until ExecuteSync() has set up the page mappings.
    TSyncInfoList *PageMappings() const override { return m_pages.get(); }

protected:
    // The order carries the result: the merge needs the loaded list to turn numbers into links,
    // and both threads after it need the mappings that the merge leaves behind.
    void ExecuteSync() override
    {
        std::unique_ptr<TDB> db = OpenConnection();
        FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
        m_pages = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
        // Loaded before any link is translated, because a link to a page needs the mapping of the
        // page as well as that of its note.
        m_pages->Load(ProfileID(), -12);
        TWDLinkList links(db->DatabaseName());
        QStringList copied;
        // Declared after the list it fills, so an early return destroys the loader first and the
        // list is still there while its thread ends.
        auto loader = std::make_unique<TWDLinksLoadThread>(FOwner, links,
                                                           QString::fromLatin1(NoteLinksFileName), false);
        loader->Start();
        TNoteList notes(db.get());
        // Fails when the run has been stopped, for example by the loader itself on a damaged file.
        // Merging with an incomplete list would lose the links of the rows.
        if (!WaitEvent(loader->DoneEvent()))
            return;
        TLinkedNotesMerge kind(notes, links, copied);
        // After a failed merge the links file is not written and no stored link is touched.
        if (!RunCloudMerge(kind, MergeRun(*db), *FMappings))
            return;
        auto up = std::make_unique<TWDLinksSyncThread>(FOwner, links, db->DatabaseName(),
                                                       QString::fromLatin1(NoteLinksFileName), false);
        up->Start();
        // Gets the ids collected by CopyDown(), so notes that did not come down keep their links.
        auto down = std::make_unique<TLinksSyncThread>(FOwner, copied);
        down->Start();
        // Each free waits for its thread's end, then the list may go.
        down.reset();
        up.reset();
        loader.reset();
    }

private:
    std::unique_ptr<TSyncInfoList> m_pages;
};

class CloudLinks : public CloudRunFixture
{
protected:
    void TearDown() override
    {
        // The runs were made on the databases a and b, so they go before the base fixture takes
        // those down.
        runA.reset();
        runB.reset();
        CloudRunFixture::TearDown();
    }
    // A profile syncing notes, run once so that its server folder and login are there; the run's
    // object stays to own the threads a test starts.
    static std::unique_ptr<TOwnCloudSyncThread> finishedRun(TDB &db, qint32 &profile)
    {
        profile = addProfile(db, stOwnCloud, sd2Way, true, true, {itNote});
        auto run = std::make_unique<TOwnCloudSyncThread>(profile, db, false);
        run->Start();
        // The test goes on only when the run has ended, so its own workers do not interfere with
        // the threads started later.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return run->Finished(); }, 60000));
        EXPECT_EQ(run->StatusText(), QString());
        return run;
    }
    // Called before a test adds notes or mappings, so these first runs do not see them.
    void startRuns()
    {
        runA = finishedRun(*a, profileA);
        runB = finishedRun(*b, profileB);
    }
    // Items kept as single files on the server are mapped by file name: idStr holds the name and
    // remote its hash. For notes, pages and password entries the remote id is enough and idStr
    // stays empty.
    static void addMapping(TDB &db, qint32 profile, qint32 idDatabase, qint64 remote, qint64 local,
                           const QString &idStr = QString())
    {
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, idDatabase);
        list.Add(remote, local, idStr, QString());
        list.Store(false, false);
    }
    // Runs a thread to its end, as its kind worker frees it.
    template <class TThread> static void runThread(std::unique_ptr<TThread> thread)
    {
        thread->Start();
        // Returns when the thread has ended, so the caller may read the list and the server file
        // right away.
        thread.reset();
    }
    static QString linksFile() { return QString::fromLatin1(NoteLinksFileName); }
    // The rows of a links file as an outside reader sees them, by ID: idItem, Link, NonText.
    static std::map<QString, QStringList> fileRows(const QString &name)
    {
        QProcess python;
        // utf-8-sig drops the byte order mark, and the empty newline setting keeps line breaks
        // inside quoted values as they are.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv,sys,json\n"
                                     "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),"
                                     "delimiter=';'))\n"
                                     "print(json.dumps(rows))"),
                      serverPath(stOwnCloud, name)});
        EXPECT_TRUE(python.waitForFinished(30000));
        const QByteArray out = python.readAllStandardOutput();
        std::map<QString, QStringList> rows;
        // json of lists of strings, read back by Qt.
        const QJsonArray table = QJsonDocument::fromJson(out).array();
        EXPECT_FALSE(table.isEmpty()) << python.readAllStandardError().toStdString();
        for (int i = 0; i < table.size(); ++i) {
            QStringList fields;
            for (const QJsonValue &v : table[i].toArray())
                fields << v.toString();
            // The header ends in a separator too, which shows as an empty fifth field.
            if (i == 0) {
                EXPECT_EQ(fields,
                          (QStringList{QStringLiteral("ID"), QStringLiteral("idItem"), QStringLiteral("Link"),
                                       QStringLiteral("NonText"), QString()}));
                continue;
            }
            EXPECT_EQ(fields.size(), 5);
            EXPECT_EQ(fields.value(4), QString()) << "every value is followed by a separator";
            // Drops the ID and the empty last field, so positions 0, 1 and 2 are the item, the
            // link and the non-text mark.
            rows[fields.value(0)] = fields.mid(1, 3);
        }
        return rows;
    }
    // Reads the stored rows through a new list. A note that is not there gives an empty result,
    // just like one without links.
    static std::vector<QString> storedLinks(TDB &db, qint64 item, bool nonText)
    {
        TNoteList notes(&db);
        notes.Load(QString::number(item));
        std::vector<QString> links;
        if (notes.Count() != 1)
            return links;
        TLinkList &list = nonText ? notes.Items(0)->NonTextLinks() : notes.Items(0)->Links();
        list.Load();
        for (int i = 0; i < list.Count(); ++i)
            links.push_back(list.Get(i)->Link());
        return links;
    }
    static qint64 addNote(TDB &db, const QString &titleHTML, const QStringList &nonText = {})
    {
        TNoteList notes(&db);
        TNote *note = notes.AddNew();
        note->SetTitleHTML(titleHTML);
        for (const QString &link : nonText)
            note->NonTextLinks().AddNew()->SetLink(link);
        note->Store(false);
        return note->idItem();
    }
    // Sets the time by SQL, without storing the note again. Milliseconds are written too, so the
    // distance between two stamps stays exact.
    static void setStamp(TDB &db, qint64 note, TDateTime stamp)
    {
        const QString at =
            qrvl::DateTimeToQDateTime(stamp).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        db.ExecWriteSQL(1, QStringLiteral("update Notes set LastChanged='%1' where idNote=:P0").arg(at), note,
                        false);
    }
    // Empty when the note does not exist.
    static QString titleOf(TDB &db, qint64 note)
    {
        TNoteList notes(&db);
        notes.Load(QString::number(note));
        return notes.Count() == 1 ? notes.Items(0)->TitleHTML() : QString();
    }
    static std::vector<qint64> noteIDs(TDB &db)
    {
        TNoteList notes(&db);
        notes.LoadAll();
        std::vector<qint64> ids;
        for (int i = 0; i < notes.Count(); ++i)
            ids.push_back(notes.Items(i)->idItem());
        return ids;
    }
    // A run of the test notes worker on the finished run; its failure text.
    static QString syncNotes(TOwnCloudSyncThread &run)
    {
        {
            // The worker lives in a scope of its own, so its thread has ended before the run's
            // status is read. Its own failure text comes first, and one reported to the run by a
            // link thread is returned at the end.
            TLinkedNotesWorker worker(run);
            worker.Start();
            EXPECT_TRUE(qrvltest::waitUntil([&] { return worker.Finished(); }, 60000));
            if (!worker.StatusText().isEmpty())
                return worker.StatusText();
        }
        return run.StatusText();
    }

    std::unique_ptr<TOwnCloudSyncThread> runA, runB;
    qint32 profileA = 0, profileB = 0;
};

TEST_F(CloudLinks, TheFileRoundTripsAndAnOldFileReadsAsTextLinks)
{
    startRuns();
    // No links file has been put on the server by the test at this point.
    TWDLinkList empty(a->DatabaseName());
    runThread(std::make_unique<TWDLinksLoadThread>(*runA, empty, linksFile(), false));
    EXPECT_EQ(runA->StatusText(), QString()) << "a missing file is no error";
    EXPECT_EQ(empty.Count(), 0);

    TWDLinkList list(a->DatabaseName());
    // Holds a quote, a semicolon and a line break, the characters that need quoting, and names
    // another database, so it must not be translated either.
    const QString odd = QStringLiteral("qrvl://Other.qrvl/notes/3?a=\"b\";c\r\nd");
    const qint64 one = list.AddLink(QStringLiteral("501"), odd, false);
    const qint64 two = list.AddLink(QStringLiteral("502"), QStringLiteral("/home/user/Überblick.txt"), true);
    // Rows already in server form (or of another database) go up as they are.
    runThread(std::make_unique<TWDLinksSyncThread>(*runA, list, a->DatabaseName(), linksFile(), false));
    ASSERT_EQ(runA->StatusText(), QString());
    const QByteArray bytes = serverBytes(stOwnCloud, linksFile());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFID;idItem;Link;NonText;\r\n")) << bytes.toStdString();
    std::map<QString, QStringList> rows = fileRows(linksFile());
    ASSERT_EQ(rows.size(), 2u);
    // The outside reader sees the link exactly as it was added, with 0 for a text link.
    EXPECT_EQ(rows[QString::number(one)], (QStringList{QStringLiteral("501"), odd, QStringLiteral("0")}));
    EXPECT_EQ(rows[QString::number(two)],
              (QStringList{QStringLiteral("502"), QStringLiteral("/home/user/Überblick.txt"),
                           QStringLiteral("1")}));

    TWDLinkList read(b->DatabaseName());
    runThread(std::make_unique<TWDLinksLoadThread>(*runB, read, linksFile(), false));
    ASSERT_EQ(read.Count(), 2);
    // Loading is not a change, and loaded rows are not marked as added. Both matter on the way up,
    // where only a changed list is written and only added rows are translated.
    EXPECT_FALSE(read.Changed());
    for (int i = 0; i < read.Count(); ++i) {
        EXPECT_FALSE(read.Get(i)->Added);
        EXPECT_EQ(read.Get(i)->ID, list.Get(i)->ID);
        EXPECT_EQ(read.Get(i)->idItem, list.Get(i)->idItem);
        EXPECT_EQ(read.Get(i)->Link, list.Get(i)->Link);
        EXPECT_EQ(read.Get(i)->NonText, list.Get(i)->NonText);
    }

    // Nothing changed: the file is not written again.
    const QByteArray older = "\xEF\xBB\xBFID;idItem;Link;\r\n9;501;/notes/5;\r\n12;501;/notes/6;\r\n";
    putServerFile(stOwnCloud, linksFile(), older);
    TWDLinkList old(b->DatabaseName());
    runThread(std::make_unique<TWDLinksLoadThread>(*runB, old, linksFile(), false));
    ASSERT_EQ(old.Count(), 2);
    EXPECT_FALSE(old.Get(0)->NonText);
    EXPECT_EQ(old.LinkText(QStringLiteral("501"), 12),
              QStringLiteral("qrvl://") + b->DatabaseName() + "/notes/6");
    runThread(std::make_unique<TWDLinksSyncThread>(*runB, old, b->DatabaseName(), linksFile(), false));
    // A rewrite would have added the NonText column, so equal bytes prove that the file was left
    // alone.
    EXPECT_EQ(serverBytes(stOwnCloud, linksFile()), older);
    EXPECT_EQ(runB->StatusText(), QString());
}

TEST_F(CloudLinks, AFileWithoutARequiredColumnFailsTheWorker)
{
    struct TCase
    {
        const char *Header;
        const char *Missing;
    } cases[] = {
        {"ID;idItem;NonText;", "Link"}, {"ID;Link;NonText;", "idItem"}, {"idItem;Link;NonText;", "ID"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Header);
        // The run's own notes worker reads the links file too: the last case's broken one goes first.
        QFile::remove(serverPath(stOwnCloud, linksFile()));
        // A run for each case, since the failure sets the run's stop event and nothing here clears
        // it again.
        qint32 profile = 0;
        std::unique_ptr<TOwnCloudSyncThread> run = finishedRun(*a, profile);
        putServerFile(stOwnCloud, linksFile(), QByteArray("\xEF\xBB\xBF") + c.Header + "\r\n5;501;0;\r\n");
        TWDLinkList list(a->DatabaseName());
        // Put in beforehand to show that a failed load leaves the list empty and not half filled.
        list.AddLink(QStringLiteral("1"), QStringLiteral("/notes/1"), false);
        runThread(std::make_unique<TWDLinksLoadThread>(*run, list, linksFile(), false));
        EXPECT_EQ(
            run->StatusText(),
            QStringLiteral("The server file NoteLinks.csv has no column %1").arg(QLatin1String(c.Missing)));
        // The failure stops the whole run, so its other workers end as well.
        EXPECT_TRUE(run->StopEvent().IsSet());
        EXPECT_EQ(list.Count(), 0);
        // A notes worker of that run stops before its merge.
        EXPECT_NE(syncNotes(*run), QString());
        // The merge never began, so its file was not created.
        EXPECT_TRUE(serverBytes(stOwnCloud, clNotesFile).isEmpty());
    }
}

TEST_F(CloudLinks, PasswordLinksGoEnciphered)
{
    startRuns();
    const QString link = QStringLiteral("/passwords/plain-marker-4711");
    TWDLinkList list(a->DatabaseName());
    list.AddLink(QStringLiteral("88"), link, true);
    runThread(std::make_unique<TWDLinksSyncThread>(*runA, list, a->DatabaseName(),
                                                   QString::fromLatin1(PassEntryLinksFileName), true));
    ASSERT_EQ(runA->StatusText(), QString());
    const QByteArray bytes = serverBytes(stOwnCloud, QString::fromLatin1(PassEntryLinksFileName));
    // Checked first, since an empty file would pass the next two checks.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("plain-marker-4711"));
    // Not even the column names can be read, so the header is enciphered along with the rows.
    EXPECT_FALSE(bytes.contains("idItem"));
    TWDLinkList read(b->DatabaseName());
    runThread(
        std::make_unique<TWDLinksLoadThread>(*runB, read, QString::fromLatin1(PassEntryLinksFileName), true));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Get(0)->Link, link);
    EXPECT_TRUE(read.Get(0)->NonText);
}

// A file password entered during the run: the links file goes up again under it, changed or not.
TEST_F(CloudLinks, AnEnteredFilePasswordWritesTheFileAgain)
{
    startRuns();
    // Stands in for the dialog and answers with a new password.
    SyncPromptHooks().AskPassword = [](const QString &, QString &password, const QString &, const QString &) {
        password = QStringLiteral("entered-file-password");
        return true;
    };
    // B's run never gets a password and must not write. A's run gets one and must, though both
    // lists are unchanged.
    for (const bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "entered" : "none");
        TOwnCloudSyncThread &run = entered ? *runA : *runB;
        if (entered) {
            // Asked from a worker's thread; the prompt runs on this one.
            std::atomic<bool> given{false}, done{false};
            QString answer;
            std::thread worker([&] {
                given = run.AskFilePassword(QStringLiteral("profile"), answer);
                done = true;
            });
            // Waits before joining: joining at once would block this thread, which the prompt
            // needs, while the worker waits for the answer.
            EXPECT_TRUE(qrvltest::waitUntil([&] { return done.load(); }));
            worker.join();
            ASSERT_TRUE(given);
        }
        const QString file = QString::fromLatin1(PassEntryLinksFileName);
        // With the file gone, its existence at the end tells whether the thread has written.
        QFile::remove(serverPath(stOwnCloud, file));
        TWDLinkList list(a->DatabaseName());
        runThread(std::make_unique<TWDLinksLoadThread>(run, list, file, true));
        // Rules out a changed list as the reason for writing.
        ASSERT_FALSE(list.Changed());
        runThread(std::make_unique<TWDLinksSyncThread>(run, list, a->DatabaseName(), file, true));
        EXPECT_EQ(run.StatusText(), QString());
        EXPECT_EQ(QFile::exists(serverPath(stOwnCloud, file)), entered);
    }
}

// What database A's mappings give its links on the way up.
TEST_F(CloudLinks, AddedRowsGoUpInServerFormWhereAMappingKnowsTheTarget)
{
    startRuns();
    TDB &db = *a;
    const QString name = db.DatabaseName();
    const qint64 note = 0x0200000000001001, page = 0x0200000000002001, event = 0x0300000000003001,
                 todo = 0x0400000000004001, contact = 0x0000000000005001, pass = 0x0A00000000006001;
    // Numeric ids for the note, its page and the password entry. The event, the to-do and the
    // contact are known by file name, and that name is what appears in their server links.
    addMapping(db, profileA, -11, 501, note);
    addMapping(db, profileA, -12, 601, page);
    addMapping(db, profileA, -1, TextHashID(QStringLiteral("ev-1.ics")), event, QStringLiteral("ev-1.ics"));
    addMapping(db, profileA, -4, TextHashID(QStringLiteral("td-2.ics")), todo, QStringLiteral("td-2.ics"));
    addMapping(db, profileA, -7, TextHashID(QStringLiteral("c-3.vcf")), contact, QStringLiteral("c-3.vcf"));
    addMapping(db, profileA, -15, 701, pass);
    // A local link and what has to arrive on the server. With the mappings above, note and page
    // become /notes/501/601, and page 999, which has no mapping, falls back to its note as
    // /notes/501. Items without a mapping, other databases, mails and files keep their text.
    struct TCase
    {
        const char *Name;
        QString Local;
        QString Server;
    } cases[] = {
        {"note page", clURL(name, itNote, note, page), QStringLiteral("/notes/501/601")},
        {"note", clURL(name, itNote, note), QStringLiteral("/notes/501")},
        {"page without mapping", clURL(name, itNote, note, 999), QStringLiteral("/notes/501")},
        {"short form", QStringLiteral("/notes/%1/%2").arg(note).arg(page), QStringLiteral("/notes/501/601")},
        {"database name in other case",
         QStringLiteral("qrvl://") + name.toUpper() + QStringLiteral("/notes/%1").arg(note),
         QStringLiteral("/notes/501")},
        {"event", clURL(name, itTask, event), QStringLiteral("/tasks/ev-1.ics")},
        {"to-do", clURL(name, itToDo, todo), QStringLiteral("/todos/td-2.ics")},
        {"contact", clURL(name, itContact, contact), QStringLiteral("/contacts/c-3.vcf")},
        {"password entry", clURL(name, itPassEntry, pass), QStringLiteral("/passwords/701")},
        {"another database", clURL(QStringLiteral("/other/Work.qrvl"), itNote, note),
         clURL(QStringLiteral("/other/Work.qrvl"), itNote, note)},
        {"unmapped item", clURL(name, itNote, note + 1), clURL(name, itNote, note + 1)},
        {"mail", clURL(name, itMessage, 77), clURL(name, itMessage, 77)},
        {"file", QStringLiteral("/home/user/plan.txt"), QStringLiteral("/home/user/plan.txt")},
    };
    // A row read from the file is in server form already and never rewritten.
    const QByteArray before = QByteArray("\xEF\xBB\xBFID;idItem;Link;NonText;\r\n44;899;") +
                              clURL(name, itNote, note).toUtf8() + ";0;\r\n";
    // Puts in a row whose link would be translated if it had been added here.
    putServerFile(stOwnCloud, linksFile(), before);
    TWDLinkList list(name);
    runThread(std::make_unique<TWDLinksLoadThread>(*runA, list, linksFile(), false));
    ASSERT_EQ(list.Count(), 1);
    std::vector<qint64> numbers;
    // One item holds them all. The local texts differ, so each case gets a number and a row of its
    // own.
    for (const TCase &c : cases)
        numbers.push_back(list.AddLink(QStringLiteral("900"), c.Local, false));
    runThread(std::make_unique<TWDLinksSyncThread>(*runA, list, name, linksFile(), false));
    ASSERT_EQ(runA->StatusText(), QString());
    std::map<QString, QStringList> rows = fileRows(linksFile());
    // Thirteen cases and the row that was there before. Several cases end in /notes/501 and still
    // keep separate rows.
    EXPECT_EQ(rows.size(), std::size(cases) + 1);
    EXPECT_EQ(rows[QStringLiteral("44")].value(1), clURL(name, itNote, note));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rows[QString::number(numbers[i])].value(1), cases[i].Server) << cases[i].Name;

    // A stopped run leaves the file as it was.
    TWDLinkList again(name);
    // A link that has a mapping and would change both the file and the list if the thread did its
    // work.
    again.AddLink(QStringLiteral("901"), clURL(name, itNote, note), false);
    const QByteArray written = serverBytes(stOwnCloud, linksFile());
    runA->StopEvent().SetEvent();
    runThread(std::make_unique<TWDLinksSyncThread>(*runA, again, name, linksFile(), false));
    EXPECT_EQ(serverBytes(stOwnCloud, linksFile()), written);
    // The row in memory stays in local form as well.
    EXPECT_EQ(again.Get(0)->Link, clURL(name, itNote, note));
}

// What database B's mappings make of server-form links in its own rows.
TEST_F(CloudLinks, StoredLinksOfCopiedItemsNameThisDatabasesItems)
{
    startRuns();
    TDB &db = *b;
    const QString name = db.DatabaseName();
    const qint64 note = 0x0200000000001002, page = 0x0200000000002002, event = 0x0300000000003002,
                 todo = 0x0400000000004002, contact = 0x0000000000005002, pass = 0x0A00000000006002;
    // The same server ids and file names as in the test for A, now mapped to the ids of B.
    addMapping(db, profileB, -11, 501, note);
    addMapping(db, profileB, -12, 601, page);
    addMapping(db, profileB, -1, TextHashID(QStringLiteral("ev-1.ics")), event, QStringLiteral("ev-1.ics"));
    addMapping(db, profileB, -4, TextHashID(QStringLiteral("td-2.ics")), todo, QStringLiteral("td-2.ics"));
    addMapping(db, profileB, -7, TextHashID(QStringLiteral("c-3.vcf")), contact, QStringLiteral("c-3.vcf"));
    addMapping(db, profileB, -15, 701, pass);
    // The opposite direction. /notes/501/601 becomes B's note and page, page 602 has no mapping
    // and falls back to the note, and 502 is unknown and stays as it is.
    struct TCase
    {
        const char *Name;
        QString Stored;
        QString Local;
        // Text links are item URLs only; a file is a non-text link.
        bool InText = true;
    } cases[] = {
        {"note page", QStringLiteral("/notes/501/601"), QStringLiteral("/notes/%1/%2").arg(note).arg(page)},
        {"note", QStringLiteral("/notes/501"), QStringLiteral("/notes/%1").arg(note)},
        {"unknown page", QStringLiteral("/notes/501/602"), QStringLiteral("/notes/%1").arg(note)},
        {"event by file name", QStringLiteral("/tasks/ev-1.ics"), QStringLiteral("/tasks/%1").arg(event)},
        {"to-do by file name", QStringLiteral("/todos/td-2.ics"), QStringLiteral("/todos/%1").arg(todo)},
        {"contact by file name", QStringLiteral("/contacts/c-3.vcf"),
         QStringLiteral("/contacts/%1").arg(contact)},
        {"password entry", QStringLiteral("/passwords/701"), QStringLiteral("/passwords/%1").arg(pass)},
        {"unmapped", QStringLiteral("/notes/502"), QStringLiteral("/notes/502")},
        {"another database", clURL(QStringLiteral("/other/Work.qrvl"), itNote, 501),
         clURL(QStringLiteral("/other/Work.qrvl"), itNote, 501)},
        {"mail", QStringLiteral("/mails/501"), QStringLiteral("/mails/501")},
        {"file", QStringLiteral("/home/user/plan.txt"), QStringLiteral("/home/user/plan.txt"), false},
    };
    // The texts as they come down: server-form rows as URLs of this database.
    QStringList text, nonText;
    for (const TCase &c : cases) {
        if (c.InText)
            text << QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(c.Stored.startsWith(u'/') ? QStringLiteral("qrvl://") + name + c.Stored
                                                       : c.Stored,
                             QLatin1String(c.Name));
        nonText << c.Stored;
    }
    const qint64 copied = addNote(db, text.join(u' '), nonText);
    // Has the first link only and is not in the list of ids below, so it must stay untouched.
    const qint64 left = addNote(db, text.first(), {nonText.first()});
    QStringList ids{QString::number(copied)};
    runThread(std::make_unique<TLinksSyncThread>(*runB, ids));
    ASSERT_EQ(runB->StatusText(), QString());
    for (const bool isNonText : {false, true}) {
        SCOPED_TRACE(isNonText ? "non-text links" : "text links");
        std::vector<QString> links = storedLinks(db, copied, isNonText);
        // Eleven non-text links and ten text links, since the file is not in the text. Two cases
        // end in the same note link and both rows remain.
        ASSERT_EQ(links.size(), isNonText ? std::size(cases) : std::size(cases) - 1);
        // Searched and not compared in order, as the order of the stored links is not promised.
        for (const TCase &c : cases)
            if (isNonText || c.InText)
                EXPECT_NE(std::find(links.begin(), links.end(), c.Local), links.end()) << c.Name;
        EXPECT_EQ(storedLinks(db, left, isNonText), std::vector<QString>{QStringLiteral("/notes/501/601")})
            << "an item that did not come down keeps its links";
    }
    // The text of the note is rewritten too, not just its link rows.
    EXPECT_TRUE(titleOf(db, copied).contains(clURL(name, itNote, note, page)));
}

// Two computers: notes linking to notes, a page, an unmapped note and another database go up from
// A; on B they link to B's own notes.
TEST_F(CloudLinks, LinkedNotesComeDownNamingTheirOwnDatabasesItems)
{
    startRuns();
    const QString nameA = a->DatabaseName(), nameB = b->DatabaseName();
    const qint64 target = addNote(*a, QStringLiteral("Target"));
    const qint64 pageA = 0x0200000000007001, pageB = 0x0200000000007002;
    // Both databases know the page under server id 601. The mappings are added by hand because
    // pages are not merged here.
    addMapping(*a, profileA, -12, 601, pageA);
    addMapping(*b, profileB, -12, 601, pageB);
    // Uses the target's id under another database name, so a translation that ignored the name
    // would be noticed.
    const QString other = clURL(QStringLiteral("/other/Work.qrvl"), itNote, target);
    // No mapping exists for this to-do, so the link still names A's database when it arrives in B.
    const QString unmapped = clURL(nameA, itToDo, 0x0400000000000777);
    const qint64 holder =
        addNote(*a,
                QStringLiteral("<a href=\"%1\">see</a> <a href=\"%2\">page</a> <a href=\"%1\">again</a> "
                               "<a href=\"%3\">elsewhere</a> <a href=\"%4\">todo</a>")
                    .arg(clURL(nameA, itNote, target), clURL(nameA, itNote, target, pageA), other, unmapped),
                {clURL(nameA, itNote, target), QStringLiteral("/home/user/plan.txt")});
    // A goes first, so that B finds the notes and the links file on the server.
    ASSERT_EQ(syncNotes(*runA), QString());
    ASSERT_EQ(syncNotes(*runB), QString());

    const std::vector<qint64> notesB = noteIDs(*b);
    ASSERT_EQ(notesB.size(), 2u);
    qint64 targetB = 0, holderB = 0;
    // The conditional chooses the variable that is assigned. Without a note named Target, targetB
    // stays 0 and the assertion below catches it.
    for (const qint64 id : notesB)
        (titleOf(*b, id) == QStringLiteral("Target") ? targetB : holderB) = id;
    ASSERT_NE(targetB, 0);
    ASSERT_NE(holderB, 0);
    // Five entries: the target appears twice because the page's link stands between. The first
    // three now carry B's ids.
    EXPECT_EQ(clParse(titleOf(*b, holderB)).URLs,
              (QStringList{clURL(nameB, itNote, targetB), clURL(nameB, itNote, targetB, pageB),
                           clURL(nameB, itNote, targetB), other, unmapped}));
    std::vector<QString> nonText = storedLinks(*b, holderB, true);
    std::sort(nonText.begin(), nonText.end());
    // Non-text links are stored in the short form without a database name.
    EXPECT_EQ(nonText, (std::vector<QString>{QStringLiteral("/home/user/plan.txt"),
                                             QStringLiteral("/notes/%1").arg(targetB)}));

    // The file names A's notes by their server ids; one row per target of the holder.
    std::map<QString, QStringList> rows = fileRows(linksFile());
    qint64 holderRemote = 0, targetRemote = 0;
    TSyncInfoList mapsA(a.get(), stOwnCloud);
    mapsA.Load(profileA, -11);
    // The server ids are random, so A's mappings are asked for them.
    ASSERT_TRUE(mapsA.FindID(holder, holderRemote, true));
    ASSERT_TRUE(mapsA.FindID(target, targetRemote, true));
    QStringList links;
    for (const auto &[id, row] : rows) {
        // The target has no links, so each row belongs to the holder.
        EXPECT_EQ(row.value(0), QString::number(holderRemote));
        links << row.value(1) + u' ' + row.value(2);
    }
    links.sort();
    // Six rows: the second use of the target in the text adds none, but its non-text link has one
    // beside the text link.
    EXPECT_EQ(links, (QStringList{QStringLiteral("/home/user/plan.txt 1"),
                                  QStringLiteral("/notes/%1 0").arg(targetRemote),
                                  QStringLiteral("/notes/%1 1").arg(targetRemote),
                                  QStringLiteral("/notes/%1/601 0").arg(targetRemote),
                                  other + QStringLiteral(" 0"), unmapped + QStringLiteral(" 0")}));

    // Again on both: nothing new, the links file stays as it is.
    const QByteArray file = serverBytes(stOwnCloud, linksFile());
    ASSERT_EQ(syncNotes(*runA), QString());
    ASSERT_EQ(syncNotes(*runB), QString());
    EXPECT_EQ(noteIDs(*b).size(), 2u);
    EXPECT_EQ(serverBytes(stOwnCloud, linksFile()), file);
    // The text still has its five uses, while the database stores four text links, one for each
    // distinct target.
    EXPECT_EQ(clParse(titleOf(*b, holderB)).URLs.size(), 5);
    EXPECT_EQ(storedLinks(*b, holderB, false).size(), 4u);
}

// A first pairing of two notes whose change times lie within 5 seconds copies nothing ("Add0"),
// so B's own links stay; further apart, the newer server note brings its links.
struct TLinkToleranceCase
{
    const char *Name;
    // By how many seconds B's note is older than A's.
    double SecondsOlder;
    // Whether B's note is expected to take over the server's text and links.
    bool CameDown;
};

// Found by gtest through the type's namespace. Without it a failure would print the raw bytes of
// the structure.
void PrintTo(const TLinkToleranceCase &c, std::ostream *out)
{
    *out << c.Name;
}

// Joins the two-database fixture with the parameter, so each case gets its own databases and runs.
class CloudLinksTolerance : public CloudLinks, public ::testing::WithParamInterface<TLinkToleranceCase>
{
};

TEST_P(CloudLinksTolerance, APairingWithinFiveSecondsKeepsTheLocalLinks)
{
    const TLinkToleranceCase &c = GetParam();
    startRuns();
    const QString nameA = a->DatabaseName(), nameB = b->DatabaseName();
    const qint64 targetA = addNote(*a, QStringLiteral("Target"));
    const qint64 holderA =
        addNote(*a, QStringLiteral("<a href=\"%1\">Plan</a>").arg(clURL(nameA, itNote, targetA)));
    // B's Plan links to a note that A does not have, so the target afterwards tells whose link has
    // won.
    const qint64 ownB = addNote(*b, QStringLiteral("Own"));
    const qint64 holderB =
        addNote(*b, QStringLiteral("<a href=\"%1\">Plan</a>").arg(clURL(nameB, itNote, ownB)));
    // An hour back, so neither stamp lies in the future of the runs.
    const TDateTime stamp = now() - 1.0 / 24;
    setStamp(*a, holderA, stamp);
    // 86400 seconds make a day, the unit of TDateTime.
    setStamp(*b, holderB, stamp - c.SecondsOlder / 86400.0);
    ASSERT_EQ(syncNotes(*runA), QString());
    ASSERT_EQ(syncNotes(*runB), QString());
    qint64 targetB = 0;
    for (const qint64 id : noteIDs(*b))
        if (titleOf(*b, id) == QStringLiteral("Target"))
            targetB = id;
    ASSERT_NE(targetB, 0);
    // Target, Own and one Plan. Had the two Plans not paired, there would be four notes.
    EXPECT_EQ(noteIDs(*b).size(), 3u) << "the two Plans paired";
    // Within the tolerance B's own target remains. Beyond it the link names the copy of A's target
    // in B, and not A's id.
    EXPECT_EQ(clParse(titleOf(*b, holderB)).URLs,
              QStringList{clURL(nameB, itNote, c.CameDown ? targetB : ownB)});
}

// 4 and 8 seconds lie on either side of the limit of 5.
INSTANTIATE_TEST_SUITE_P(Stamps, CloudLinksTolerance,
                         ::testing::Values(TLinkToleranceCase{"FourSecondsApart", 4, false},
                                           TLinkToleranceCase{"EightSecondsApart", 8, true}),
                         [](const ::testing::TestParamInfo<TLinkToleranceCase> &info) {
                             // gtest adds this to the test name, so the names may hold letters,
                             // digits and underscores only.
                             return std::string(info.param.Name);
                         });

} // namespace
