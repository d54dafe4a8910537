// Tags across the database, against rows of every tag-bearing kind in a real database. Each test
// works with tags of its own (a random suffix), so rows other tests left behind do not count.

#include "items/core/database_params.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/record_hooks.h"
#include "items/core/tags.h"
#include "plain_rows.h"

#include "db/database.h"
#include "tests/items/schema_database.h"

#include <QSet>

namespace {

// Checks renaming, counting, finding and colouring tags on rows of each kind listed here, with the
// mail side replaced by lambdas that record what they are asked. The fixture inserts rows, the tag
// functions change them, and the tests read the edit views and the TagColors table directly. Known
// tags, colours and shortcuts sit in shared tables outside the fixture, so SetUp empties or
// reloads them before each test. A colour is written only for a known tag, so the tests add the
// tag first and assign the colour afterwards.
constexpr TItemType TagKinds[] = {itContact, itContGroup, itNote, itTask, itToDo, itMessage, itPassEntry};

// One recorded call to the flag queue. It is filled by position from the callback's arguments, so
// the fields have to keep that order.
struct QueuedFlags
{
    qint32 account;
    qint32 folder;
    QString ids;
    QString flags;
    int value;
    bool replace;
};

// Gives each test its own row maker, a fresh suffix and empty records of the service calls.
class TagsTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        rows = std::make_unique<PlainRows>(*db);
        suffix = QString::number(RandomIntNotBelow(100));
        disabled = TItemTypes{};
        queued.clear();
        changedNotices = 0;
        TTagServices services;
        // Looks at the set on each call, so a test can disable a kind halfway through and see the
        // effect at once.
        services.ItemTypeEnabled = [this](TItemType kind) { return !disabled.contains(kind); };
        services.MessagesChanged = [this] { ++changedNotices; };
        // The mail model's answer: the message's flag words and its tags as keywords.
        services.LoadMessages = [this](TDB &Db, const QString &IDs) {
            QList<TTaggedMessage> messages;
            // The strict parser throws on anything that is not a list of ids, so a malformed list
            // from the code under test would show up here.
            for (qint64 id : ParseIDListStrict(IDs)) {
                // Reads the tags at the moment of the call. The queued flags therefore show
                // whether the rows were already rewritten when the messages were loaded.
                const QString tags = Db.ReadFieldAsUTF8String(
                    QStringLiteral("select Tags from MessageView where idMessage=:P0"), id);
                // Keywords are separated by spaces and stored tags by commas: "a,b" becomes "\Seen
                // a b".
                messages.append({id, rows->account(), rows->folder(),
                                 QStringLiteral("\\Seen ") + QString(tags).replace(u',', u' ')});
            }
            return messages;
        };
        services.QueueIMAPChangeFlags = [this](qint32 account, qint32 folder, const QString &ids,
                                               const QString &flags, int value, bool replace) {
            queued.append({account, folder, ids, flags, value, replace});
        };
        SetTagServices(std::move(services));
        // These tables outlive a test, so leftovers of the previous one are cleared before the
        // colours are read from the database.
        TagTables().KnownTags.clear();
        TagTables().Shortcuts.Clear();
        LoadTagColorTable(*db);
    }
    void TearDown() override
    {
        // With the kernel's hooks installed, colours left here would show in other suites' items.
        TagTables().Colors.Clear();
        TagTables().KnownTags.clear();
        SchemaDatabaseTest::TearDown();
    }

    QString tag(const char *name) const { return QLatin1String(name) + suffix; }
    // "a,b" with every name given its suffix.
    QString tags(const char *names) const
    {
        // Empty parts are skipped, so "" stays "" and does not turn into a bare suffix. With the
        // suffix 123, "keep,Work" gives "keep123,Work123".
        QStringList out;
        for (const QString &n : QString::fromLatin1(names).split(u',', Qt::SkipEmptyParts))
            out << n + suffix;
        return out.join(u',');
    }
    // One column of an item's row through its edit view.
    TSQL *itemColumn(qint64 id, const char *column)
    {
        // The id alone tells the item's kind, which picks the view and the key column. Those names
        // are put into the text, while the id is bound as a parameter.
        const TItemType kind = ItemTypeOfID(id);
        TSQL *q = db->PrepareReadSQL(QStringLiteral("select %1 from %2 where %3=:P0")
                                         .arg(QLatin1String(column), QLatin1String(ItemEditViews[kind]),
                                              QLatin1String(ItemIDFields[kind])));
        q->Params()[0].SetAsInt64(id);
        q->ExecQuery();
        // The query is returned still open on its row, and the caller has to read the field and
        // then close it.
        return q;
    }
    QString storedTags(qint64 id)
    {
        TSQL *q = itemColumn(id, "Tags");
        // Copied into a local before Close, as the query should not be read after that.
        const QString tags = q->Fields(0).AsUTF8String();
        q->Close();
        return tags;
    }
    TDateTime lastChanged(qint64 id)
    {
        TSQL *q = itemColumn(id, "LastChanged");
        const TDateTime stamp = q->Fields(0).AsDateTime();
        q->Close();
        return stamp;
    }
    // Gives -1 for a name that is not listed, since 0 is a count the list can really hold. The
    // match is exact, including case.
    int countOf(const TTagCountList &list, const QString &name)
    {
        for (const TTagCount &t : list)
            if (t.Tag == name)
                return t.Count;
        return -1;
    }
    int colorRows(const QString &name)
    {
        // Compares the exact spelling, which lets a test tell the row of "Work" from that of
        // "work".
        TSQL *q = db->PrepareReadSQL(QStringLiteral("select count(*) from TagColors where Tag=:P0"));
        q->Params()[0].SetAsString(name);
        q->ExecQuery();
        const int n = q->Fields(0).AsInteger();
        q->Close();
        return n;
    }
    // Writes the row past the tag tables, as another user would, so the colours held in memory
    // know nothing of it.
    void insertForeignColor(const QString &name, int color)
    {
        db->StartTransaction(1);
        TSQL *q = db->PrepareWriteSQL(1, QStringLiteral("insert into TagColors (Tag,Color) values(:P0,:P1)"));
        q->Params()[0].SetAsString(name);
        q->Params()[1].SetAsInteger(color);
        q->ExecQuery();
        db->CommitTransaction(1);
    }

    std::unique_ptr<PlainRows> rows;
    QString suffix;
    TItemTypes disabled;
    QList<QueuedFlags> queued;
    int changedNotices = 0;
};

TEST_F(TagsTest, RenameReachesEveryKindTrashAndDisabledModulesIncluded)
{
    disabled = TItemTypes{itNote, itMessage};
    QList<qint64> ids;
    for (TItemType kind : TagKinds) {
        // Each kind adds two ids, so even positions hold the three-tag rows and odd ones the rows
        // tagged "WORK".
        ids << rows->insert(kind, {tags("keep,Work,other")});
        ids << rows->insert(kind, {tags("WORK"), kind == itMessage ? 0 : 1}); // case ignored; in the trash
    }
    const qint64 untouched = rows->insert(itContact, {tags("keep")});
    AssignTagShortcut(tag("Work"), 0x4057);

    // Replaces the tag where it stands: "keep,Work,other" becomes "keep,job,other", and "WORK"
    // becomes "job".
    RenameTagEverywhere(*db, tag("Work"), tag("job"));

    for (int i = 0; i < ids.size(); i += 2) {
        SCOPED_TRACE(ItemEditViews[ItemTypeOfID(ids[i])]);
        EXPECT_EQ(storedTags(ids[i]), tags("keep,job,other"));
        EXPECT_EQ(storedTags(ids[i + 1]), tags("job"));
        EXPECT_GT(lastChanged(ids[i]), PlainRows::OldStamp);
    }
    EXPECT_EQ(storedTags(untouched), tags("keep"));
    // The old stamp shows that an item without the tag was not written at all.
    EXPECT_EQ(lastChanged(untouched), PlainRows::OldStamp);

    // Both messages go back to the server with their new keywords, flags replaced.
    EXPECT_EQ(changedNotices, 1);
    ASSERT_EQ(queued.size(), 2);
    for (const QueuedFlags &q : queued) {
        EXPECT_EQ(q.account, rows->account());
        EXPECT_EQ(q.folder, rows->folder());
        EXPECT_TRUE(q.replace);
        EXPECT_TRUE(q.flags.contains(tag("job"))) << q.flags.toStdString();
        // The old keyword must be gone in any spelling, as the server's flags are replaced as a
        // whole.
        EXPECT_FALSE(q.flags.contains(tag("Work"), Qt::CaseInsensitive));
    }
    const QSet<QString> queuedIDs{queued[0].ids, queued[1].ids};
    // Messages are sixth in the list of kinds, at index 5, so their ids are at 10 and 11.
    // Comparing sets leaves the order of queueing open.
    EXPECT_EQ(queuedIDs, (QSet<QString>{QString::number(ids[10]), QString::number(ids[11])}));

    // The shortcut moves to the new name, and 0 means that a tag has none.
    EXPECT_EQ(LookupTagShortcut(tag("job")), 0x4057);
    EXPECT_EQ(LookupTagShortcut(tag("Work")), 0);
    EXPECT_TRUE(TagTables().Shortcuts.Modified);
    EXPECT_TRUE(TagTables().KnownTags.contains(tag("job")));
}

TEST_F(TagsTest, RemovingATagDropsItFromItemsColourAndShortcut)
{
    const qint64 note = rows->insert(itNote, {tags("gone,stay")});
    const qint64 message = rows->insert(itMessage, {tags("gone")});
    AddKnownTags({tag("gone"), tag("stay")});
    AssignTagColor(*db, tag("gone"), 255);
    AssignTagShortcut(tag("gone"), 77);
    // Assigning a colour to a known tag writes its row at once, with no save in between.
    ASSERT_EQ(colorRows(tag("gone")), 1);

    // An empty new name means removal. "gone,stay" becomes "stay", and an item with only that tag
    // ends up with an empty field.
    RenameTagEverywhere(*db, tag("gone"), QString());

    EXPECT_EQ(storedTags(note), tag("stay"));
    EXPECT_EQ(storedTags(message), QString());
    EXPECT_EQ(LookupTagColor(tag("gone")), NoColor);
    EXPECT_EQ(LookupTagShortcut(tag("gone")), 0);
    EXPECT_FALSE(TagTables().KnownTags.contains(tag("gone"), Qt::CaseInsensitive));
    // The note carried the tag too, but only the message leads to a change on the mail server.
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].ids, QString::number(message));

    // The row goes when the database state is saved.
    EXPECT_TRUE(TagTables().Colors.Modified);
    SaveTagTables(*db);
    EXPECT_EQ(colorRows(tag("gone")), 0);
}

TEST_F(TagsTest, CaseChangeCarriesTheColourAlong)
{
    const qint64 todo = rows->insert(itToDo, {tags("Work")});
    AddKnownTags({tag("Work")});
    // The colour table keeps this number as decimal text, which is why the later check compares
    // with QString::number.
    AssignTagColor(*db, tag("Work"), 0x00FF00);

    RenameTagEverywhere(*db, tag("Work"), tag("work"));
    SaveTagTables(*db);

    EXPECT_EQ(storedTags(todo), tag("work"));
    // The row under the old spelling has to go, or the tag would have two colour rows differing
    // only in case.
    EXPECT_EQ(colorRows(tag("Work")), 0);
    EXPECT_EQ(colorRows(tag("work")), 1);
    LoadTagColorTable(*db);
    EXPECT_EQ(TagTables().Colors.Value(tag("work")), QString::number(0x00FF00));
    // The suffix picks out this test's tags. One entry means the new spelling took the place of
    // the old one and did not join it.
    ASSERT_EQ(TagTables().KnownTags.filter(suffix).size(), 1);
    EXPECT_EQ(TagTables().KnownTags.filter(suffix).first(), tag("work"));
}

TEST_F(TagsTest, RenameOntoATagTheItemAlreadyCarriesKeepsItOnce)
{
    const qint64 contact = rows->insert(itContact, {tags("a,b,c")});
    // Renaming a gives "c,b,c" in place. The first c stays and the later one is dropped, which
    // leaves "c,b".
    RenameTagEverywhere(*db, tag("a"), tag("c"));
    EXPECT_EQ(storedTags(contact), tags("c,b"));
}

TEST_F(TagsTest, RenameToTheSameNameKeepsColour)
{
    AddKnownTags({tag("same")});
    AssignTagColor(*db, tag("same"), 1234);
    // Old and new name are the same here, so clearing the old name after the rename would wipe the
    // colour.
    RenameTagEverywhere(*db, tag("same"), tag("same"));
    EXPECT_EQ(LookupTagColor(tag("same")), 1234);
}

TEST_F(TagsTest, CountTagUseCountsTheSelection)
{
    const qint64 a1 = rows->insert(itContact, {tags("a")});
    const qint64 a2 = rows->insert(itTask, {tags("A,b")});
    const qint64 b = rows->insert(itPassEntry, {tags("b")});
    // An id that no row was made for. It is skipped without an error, hence 3 found out of 4.
    const qint64 missing = NewItemID(itNote);
    // An entry from an earlier count. It stays in the list, but its 7 has to fall to 0 and not be
    // added to.
    TTagCountList list{{tag("old"), 7}};
    const int found = CountTagUse(*db, IDListToText({a1, a2, b, missing}), list);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(countOf(list, tag("old")), 0);
    // The item tagged "A,b" counts for both tags, so a has 2 (a1 and a2) and b has 2 (a2 and b).
    EXPECT_EQ(countOf(list, tag("a")), 2);
    EXPECT_EQ(countOf(list, tag("b")), 2);
    EXPECT_EQ(countOf(list, tag("A")), -1); // counted under the first spelling met

    TTagCountList none;
    EXPECT_EQ(CountTagUse(*db, QString(), none), 0);
    // One bad part refuses the whole list, even though it starts with a valid id.
    EXPECT_THROW(CountTagUse(*db, QString::number(a1) + QStringLiteral(",1 or 1=1"), none), EInvalidIDList);
}

TEST_F(TagsTest, CollectAllTagsSkipsTrashButNotMessages)
{
    // A tag repeated within one item counts once. So a is 2, from this note and the message, and b
    // is 2, from this note and the contact group.
    rows->insert(itNote, {tags("a,a,b")});
    rows->insert(itToDo, {tags("a"), 1});
    rows->insert(itMessage, {tags("a"), 1});
    rows->insert(itContGroup, {tags("b")});
    TTagCountList list;
    CollectAllTags(*db, list);
    EXPECT_EQ(countOf(list, tag("a")), 2);
    EXPECT_EQ(countOf(list, tag("b")), 2);

    disabled = TItemTypes{itContGroup};
    // The same list is passed again, so the counts have to start afresh: b falls to 1 without the
    // contact group.
    CollectAllTags(*db, list);
    EXPECT_EQ(countOf(list, tag("b")), 1);
}

TEST_F(TagsTest, IDsOfItemsWithTag)
{
    const qint64 contact = rows->insert(itContact, {tags("a")});
    const qint64 message = rows->insert(itMessage, {tags("x,A")});
    const qint64 trashed = rows->insert(itNote, {tags("a"), 1});
    const qint64 note = rows->insert(itNote, {tags("z")});

    // The search ignores case: "A" finds the contact tagged "a" and the message tagged "x,A". The
    // note in the trash is left out.
    EXPECT_EQ(IDsOfItemsWithTag(*db, tag("A")), IDListToText({contact, message}));
    EXPECT_EQ(IDsOfItemsWithTag(*db, QStringLiteral("  ")), QString());

    // This search also meets rows left by other tests, so only membership is checked and not the
    // exact list.
    const QList<qint64> any = ParseIDListStrict(IDsOfItemsWithTag(*db, AnyTag));
    EXPECT_TRUE(any.contains(contact) && any.contains(message) && any.contains(note));
    EXPECT_FALSE(any.contains(trashed));
    disabled = TItemTypes{itNote};
    EXPECT_FALSE(ParseIDListStrict(IDsOfItemsWithTag(*db, AnyTag)).contains(note));
}

TEST_F(TagsTest, StoreItemsTagsAppliesTheDialogChoice)
{
    struct Case
    {
        const char *stored, *wanted, *kept, *expected;
    };
    // Wanted tags end up on the item, kept tags stay if it already has them, and the others go.
    // From "x,y,z" with "x,w" wanted and "y" kept, z is dropped and w is appended: "x,y,w".
    const Case cases[] = {
        {"x,y,z", "x,w", "y", "x,y,w"},
        {"x", "", "", ""},
        {"", "n", "", "n"},
        {"Y,q", "y", "", "Y"}, // case ignored: the item keeps its spelling
    };
    QList<qint64> ids;
    for (const Case &c : cases)
        ids << rows->insert(itToDo, {tags(c.stored)});
    const qint64 unchanged = rows->insert(itContact, {tags("x,w")});

    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].stored);
        const QStringList wanted = tags(cases[i].wanted).split(u',', Qt::SkipEmptyParts);
        const QStringList kept = tags(cases[i].kept).split(u',', Qt::SkipEmptyParts);
        // The result counts the items found. The second id has no row, so it is 1.
        EXPECT_EQ(StoreItemsTags(*db, IDListToText({ids[i], NewItemID(itNote)}), wanted, kept), 1);
        EXPECT_EQ(storedTags(ids[i]), tags(cases[i].expected));
    }
    // The item already has exactly these tags. It counts as found but is not written, so its stamp
    // stays old.
    EXPECT_EQ(StoreItemsTags(*db, QString::number(unchanged), {tag("x"), tag("w")}, {}), 1);
    EXPECT_EQ(lastChanged(unchanged), PlainRows::OldStamp);
    EXPECT_EQ(StoreItemsTags(*db, QString(), {tag("x")}, {}), 0);
}

TEST_F(TagsTest, StoringColoursLeavesOtherUsersRowsAlone)
{
    // Another user coloured a tag this user never used, after this user loaded the table.
    AddKnownTags({tag("mine")});
    AssignTagColor(*db, tag("mine"), 10);
    // Inserted after this user's colours were loaded, so a store that rewrote the table from
    // memory would lose it.
    insertForeignColor(tag("theirs"), 20);

    AssignTagColor(*db, tag("mine"), 11);
    // Taking the colour away deletes the tag's row right here, without a save.
    AssignTagColor(*db, tag("mine"), NoColor);
    AddKnownTags({tag("second")});
    AssignTagColor(*db, tag("second"), 30);

    EXPECT_EQ(colorRows(tag("theirs")), 1);
    EXPECT_EQ(colorRows(tag("mine")), 0);
    EXPECT_EQ(colorRows(tag("second")), 1);
    LoadTagColorTable(*db);
    EXPECT_EQ(LookupTagColor(tag("theirs")), 20);
    EXPECT_EQ(LookupTagColor(tag("second")), 30);
    EXPECT_EQ(LookupTagColor(tag("mine")), NoColor);
}

TEST_F(TagsTest, ColourOfAnUnknownTagIsNotWrittenAndUnchangedAssignmentDoesNothing)
{
    // Puts the colour into the table directly and leaves the tag out of the known ones, so the
    // store has to skip it.
    TagTables().Colors.SetValue(tag("stranger"), QStringLiteral("5"));
    StoreTagColorTable(*db);
    EXPECT_EQ(colorRows(tag("stranger")), 0);

    AddKnownTags({tag("t")});
    AssignTagColor(*db, tag("t"), 40);
    LoadTagColorTable(*db); // as on the table's change event
    EXPECT_FALSE(TagTables().Colors.Modified);
    // Changed behind this program's back: an unchanged assignment must not write it again.
    db->StartTransaction(1);
    TSQL *q = db->PrepareWriteSQL(1, QStringLiteral("update TagColors set Color=41 where Tag=:P0"));
    q->Params()[0].SetAsString(tag("t"));
    q->ExecQuery();
    db->CommitTransaction(1);
    // The table in memory says 40 and so does the call, so nothing is written and the 41 in the
    // database stays.
    AssignTagColor(*db, tag("t"), 40);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Color from TagColors where Tag='") + tag("t") +
                                     QStringLiteral("'")),
              41);
}

TEST_F(TagsTest, TooLongTagRefusedBeforeAnythingIsWritten)
{
    // The suffix has at least three digits, so the name is 64 characters or longer.
    const QString longTag = tag("x") + QString(60, u'y');
    AddKnownTags({tag("fine"), longTag});
    // A valid colour waiting in memory. It must not reach the database either when the long tag
    // makes the call throw.
    TagTables().Colors.SetValue(tag("fine"), QStringLiteral("1"));
    EXPECT_THROW(AssignTagColor(*db, longTag, 2), Exception);
    EXPECT_EQ(colorRows(tag("fine")), 0);
    // The refusal must leave no write transaction open behind it.
    EXPECT_FALSE(db->InTransaction(1));
}

TEST_F(TagsTest, KnownTagsAndShortcutsSurviveSaveAndLoad)
{
    TagTables().KnownTags.clear();
    // The names with a space and with a quote have to survive being joined into one text and split
    // again.
    AddKnownTags({tag("b"), tag("A"), tag("a"), QStringLiteral("with space") + suffix,
                  QStringLiteral("q\"uote") + suffix});
    AssignTagShortcut(tag("b"), 0x2000 + 'B');
    AssignTagShortcut(QStringLiteral("with space") + suffix, 0x4000 + 'S');
    const QStringList known = TagTables().KnownTags;
    ASSERT_EQ(known.filter(suffix).size(), 4); // a and A are one tag
    SaveTagTables(*db);
    EXPECT_FALSE(TagTables().Shortcuts.Modified);

    TagTables().KnownTags.clear();
    TagTables().Shortcuts.Clear();
    LoadTagTables(*db);
    // Compares the whole list, so the order has to survive as well as the names.
    EXPECT_EQ(TagTables().KnownTags, known);
    // Assigned under "b" and found under "B", so shortcut lookup ignores case after loading too.
    EXPECT_EQ(LookupTagShortcut(tag("B")), 0x2000 + 'B');
    EXPECT_EQ(LookupTagShortcut(QStringLiteral("with space") + suffix), 0x4000 + 'S');
    EXPECT_FALSE(TagTables().Shortcuts.Modified);
}

TEST_F(TagsTest, CommaTextQuotesWhatTheReaderWouldSplit)
{
    const QStringList list{QStringLiteral("plain"), QStringLiteral("two words"), QStringLiteral("a,b"),
                           QStringLiteral("say \"hi\""),
                           QStringLiteral("tag") + QChar(1) + QStringLiteral("42")};
    // Items with a space, a comma or a quote are put in quotes, and inner quotes are doubled: say
    // "hi" is written as "say ""hi""".
    const QString text = TagListToCommaText(list);
    EXPECT_TRUE(text.startsWith(QStringLiteral("plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\"")))
        << text.toStdString();
    // For the last item, which holds a control character, only the round trip is checked and not
    // how it is written.
    EXPECT_EQ(SplitCommaText(text), list);
}

TEST_F(TagsTest, StartUpRegistrationFillsTheHooks)
{
    // Emptied first, so finding it set further down proves that the installation filled it.
    DatabaseHooks.ReadDatabaseParam = nullptr;
    // From here on this function decides which kinds take part, and the search below leaves out
    // the note because of it.
    InstallRecordHooks([](int kind) { return kind != itNote; });
    AddKnownTags({tag("hooked")});
    AssignTagColor(*db, tag("hooked"), 0x0000FF);
    EXPECT_EQ(ItemModelServices().lookupTagColor(tag("HOOKED")), 0x0000FF);
    EXPECT_FALSE(ItemModelServices().tagColorsEmpty());
    ItemModelServices().addKnownTags(db.get(), {tag("fresh")});
    EXPECT_TRUE(TagTables().KnownTags.contains(tag("fresh")));

    const qint64 contact = rows->insert(itContact, {tag("hooked")});
    rows->insert(itNote, {tag("hooked")});
    EXPECT_EQ(IDsOfItemsWithTag(*db, tag("hooked")), QString::number(contact));

    WriteDatabaseParam(*db, tag("P"), QStringLiteral("v"));
    ASSERT_TRUE(DatabaseHooks.ReadDatabaseParam);
    EXPECT_EQ(DatabaseHooks.ReadDatabaseParam(*db, tag("P"), 0), QStringLiteral("v"));
}

} // namespace
