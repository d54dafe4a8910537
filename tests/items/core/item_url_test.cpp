#include "items/core/item_url.h"

#include <gtest/gtest.h>

namespace {

// The path holds a blank, which the expected URLs carry unchanged rather than as %20. It starts
// with a slash, so a full URL has three slashes after the colon.
const QString Db = QStringLiteral("/home/anna/Quorvantelix Mail/Database/Main.qrvl");

TEST(ItemURLs, WrittenForEachForm)
{
    EXPECT_EQ(MakeItemURL(Db, itNote, 5, 0), QStringLiteral("qrvl://") + Db + QStringLiteral("/notes/5"));
    // For a page the last argument is the note that owns it, and it comes first in the URL: page 9
    // of note 7 gives /notes/7/9. MakeAnchorURL takes its ids in URL order instead.
    EXPECT_EQ(MakeItemURL(Db, itNoteTab, 9, 7),
              QStringLiteral("qrvl://") + Db + QStringLiteral("/notes/7/9"));
    EXPECT_EQ(MakeAnchorURL(Db, 7, 9, 11), QStringLiteral("qrvl://") + Db + QStringLiteral("/notes/7/9/11"));
    // This kind has no type word, so the word's place stays empty and two slashes precede the id.
    EXPECT_EQ(MakeItemURL(Db, itCalendar, 3, 0), QStringLiteral("qrvl://") + Db + QStringLiteral("//3"));
    EXPECT_EQ(MakeItemURL(Db, itContact, -42, 0),
              QStringLiteral("qrvl://") + Db + QStringLiteral("/contacts/-42"));
    // A path holding a format placeholder is written as it is.
    EXPECT_EQ(MakeItemURL(QStringLiteral("/tmp/100%1.qrvl"), itToDo, 8, 0),
              QStringLiteral("qrvl:///tmp/100%1.qrvl/todos/8"));
}

TEST(ItemURLs, RoundTripOfEveryKind)
{
    for (int k = 0; k < ItemTypeCount; ++k) {
        const TItemType kind = TItemType(k);
        // The id needs more than 32 bits, so a parser that cut it to an int would fail here.
        const qint64 id = 0x0123456789ABLL + k;
        // Owner 70 is passed for the other kinds too but must not reach their URLs: ItemURLParam
        // is expected to be empty for them below.
        const QString url = kind == itAnchor ? MakeAnchorURL(Db, 70, 90, id) : MakeItemURL(Db, kind, id, 70);
        EXPECT_TRUE(IsItemURL(url));
        EXPECT_EQ(ItemURLDatabaseName(url), Db);
        EXPECT_TRUE(ItemURLMatchesDatabase(url, Db));
        const QString word = QLatin1String(ItemTypeURLWords[k]);
        // A kind without a type word reads back as -1, though its id is still found. A group kind
        // that has a word reads back as the kind of its entries, itContGroup as itContact, so the
        // URL alone does not tell a group from an entry.
        int expectedType = -1;
        if (kind == itNoteTab || kind == itAnchor)
            expectedType = itNote;
        else if (!word.isEmpty())
            expectedType = kind == itContGroup ? itContact : kind == itPassGroup ? itPassEntry : k;
        EXPECT_EQ(ItemURLItemType(url), expectedType) << url.toStdString();
        if (kind == itNoteTab) {
            EXPECT_EQ(ItemURLItemID(url), 70);
            EXPECT_EQ(ItemURLParam(url), QString::number(id));
        } else if (kind == itAnchor) {
            EXPECT_EQ(ItemURLItemID(url), 70);
            EXPECT_EQ(ItemURLParam(url), QStringLiteral("90"));
            EXPECT_EQ(ItemURLParam2(url), QString::number(id));
        } else {
            EXPECT_EQ(ItemURLItemID(url), id);
            EXPECT_EQ(ItemURLParam(url), QString());
        }
    }
}

TEST(ItemURLs, Parsing)
{
    const struct
    {
        const char *text;
        int type;
        // An id that is missing, not a number or too large for 64 bits reads as 0, while the type
        // is still recognised.
        qint64 id;
        const char *param, *param2;
    } cases[] = {
        {"/notes/5", 2, 5, "", ""},
        {"notes/5", 2, 5, "", ""},
        {"Notes/5", -1, 5, "", ""}, // type words are case-sensitive
        {"QRVL:///x/a.qrvl/tasks/12", 3, 12, "", ""},
        {"qrvl:///x/a.qrvl/notes/7/9", 2, 7, "9", ""},
        {"qrvl:///x/a.qrvl/notes/7/9/4", 2, 7, "9", "4"},
        // a folder named like a database: the name ends at the last ".qrvl"
        {"qrvl:///data/a.qrvl.d/b.qrvl/notes/5", 2, 5, "", ""},
        {"qrvl:///x/a.qrvl/todos/abc", 4, 0, "", ""},
        {"qrvl:///x/a.qrvl/todos", 4, 0, "", ""},
        {"qrvl:///x/a.qrvl/contacts/99999999999999999999", 0, 0, "", ""},
        {"", -1, 0, "", ""},
        {"https://example.org/notes/5", -1, 0, "example.org", "notes"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ItemURLItemType(text), c.type) << c.text;
        EXPECT_EQ(ItemURLItemID(text), c.id) << c.text;
        EXPECT_EQ(ItemURLParam(text), QString::fromUtf8(c.param)) << c.text;
        EXPECT_EQ(ItemURLParam2(text), QString::fromUtf8(c.param2)) << c.text;
    }
}

TEST(ItemURLs, DatabaseNames)
{
    EXPECT_EQ(ItemURLDatabaseName(QStringLiteral("qrvl://srv:/db/Main.QRVL/notes/1")),
              QStringLiteral("srv:/db/Main.QRVL"));
    // Without a ".qrvl" ending there is no way to tell where the path stops, so the name is empty.
    EXPECT_EQ(ItemURLDatabaseName(QStringLiteral("qrvl://nothing/notes/1")), QString());
    // Positions count from 1: the scheme takes 1 to 7, "/a.qrvl" 8 to 14 and the slash 15, so the
    // word starts at 16.
    EXPECT_EQ(ItemURLTypeWordPos(QStringLiteral("qrvl:///a.qrvl/notes/1")), 16);
    EXPECT_EQ(ItemURLTypeWordPos(QStringLiteral("/notes/1")), 2);
    EXPECT_EQ(ItemURLTypeWordPos(QString()), 1);
    // Paths are compared exactly on Linux: another case or another separator is another file.
    const QString url = QStringLiteral("qrvl:///home/a/My.qrvl/notes/1");
    EXPECT_TRUE(ItemURLMatchesDatabase(url, QStringLiteral("/home/a/My.qrvl")));
    EXPECT_FALSE(ItemURLMatchesDatabase(url, QStringLiteral("/home/a/my.qrvl")));
    EXPECT_FALSE(ItemURLMatchesDatabase(url, QStringLiteral("\\home\\a\\My.qrvl")));
    EXPECT_FALSE(ItemURLMatchesDatabase(url, QString()));
    EXPECT_FALSE(IsItemURL(QStringLiteral("qrvl:/x")));
    EXPECT_TRUE(IsItemURL(QStringLiteral("Qrvl://x")));
}

TEST(ItemURLs, FilePathLinks)
{
    const struct
    {
        const char *text;
        bool file;
    } cases[] = {
        {"C:\\x.txt", true},           {"\\\\server\\share\\x.txt", true}, {"/home/anna/report.pdf", true},
        {"/notes/5", false}, // a short item link
        {"http://example.org", false}, {"mailto:anna@example.org", false}, {"x.txt", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFilePathLink(QString::fromUtf8(c.text)), c.file) << c.text;
}

TEST(ItemURLs, StoredShortForm)
{
    const QString full = MakeItemURL(Db, itNoteTab, 9, 7);
    EXPECT_EQ(ItemLinkToStored(full, Db), QStringLiteral("/notes/7/9"));
    EXPECT_EQ(StoredToItemLink(QStringLiteral("/notes/7/9"), Db), full);
    // Another database, a web address and a Linux file path stay as they are, both ways.
    const QString other = MakeItemURL(QStringLiteral("/other/Db.qrvl"), itNote, 5, 0);
    // A file path also starts with a slash, and "/notes" even has a type word but no id. Adding
    // the database path to either would turn it into a false item link.
    for (const QString &text : {other, QStringLiteral("https://example.org/a"),
                                QStringLiteral("/home/anna/notes/5.txt"), QStringLiteral("/notes")}) {
        EXPECT_EQ(ItemLinkToStored(text, Db), text);
        EXPECT_EQ(StoredToItemLink(text, Db), text);
    }
    // A database name that is only a prefix of the URL's name does not match.
    EXPECT_EQ(ItemLinkToStored(QStringLiteral("qrvl:///a/b.qrvl/notes/1"), QStringLiteral("/a/b.qrvlx")),
              QStringLiteral("qrvl:///a/b.qrvl/notes/1"));
}

} // namespace

namespace {

TEST(ItemURLs, FoldersNamedLikeADatabaseReadBack)
{
    // In the second path the folder itself ends in ".qrvl" and is followed by "/notes", like a
    // real item link. Stopping at the first ending would give "/data/x.qrvl" as the name.
    const QString databases[] = {
        QStringLiteral("/data/old.qrvl.d/Main.qrvl"),
        QStringLiteral("/data/x.qrvl/notes.qrvl"),
        QStringLiteral("srv:/a.QRVL.bak/b.qrvl"),
    };
    for (const QString &database : databases) {
        SCOPED_TRACE(database.toStdString());
        const QString url = MakeItemURL(database, itNote, 4242, 0);
        EXPECT_EQ(ItemURLDatabaseName(url), database);
        EXPECT_TRUE(ItemURLMatchesDatabase(url, database));
        EXPECT_EQ(ItemURLItemType(url), int(itNote));
        EXPECT_EQ(ItemURLItemID(url), 4242);
        const QString page = MakeItemURL(database, itNoteTab, 77, 4242);
        EXPECT_EQ(ItemURLDatabaseName(page), database);
        EXPECT_EQ(ItemURLParam(page), QStringLiteral("77"));
    }
    EXPECT_EQ(ItemURLDatabaseName(QStringLiteral("qrvl:///a/Main.qrvl")), QStringLiteral("/a/Main.qrvl"));
    // The only ".qrvl" here is followed by ".d", not by a slash or the end of the text as above,
    // so it does not end a database name.
    EXPECT_EQ(ItemURLDatabaseName(QStringLiteral("qrvl:///a/old.qrvl.d/x/notes/1")), QString());
}

} // namespace
