// The entry list's decisions as tables: which entries a rebuild lists (on entries stored in a real
// database and read back as the window holds them), when a search may test only what the last one
// found, what a click on a cell opens, which cells are edited in place or copied by a double click,
// the prompt's column, the card's second line and the sort button's hint.

#include "tests/items/modules/module_database.h"

#include "modules/passwords/core/pass_list_rules.h"

#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/pass_entries.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Passwords;

// Runs the entry list's pure decision functions against tables of input and expected answer, so
// that each rule shows up as one row. The fixture opens a database and an entry list on it;
// addEntry fills and stores entries, and listed asks EntryIsListed about each of them and collects
// the titles. Only the filter table needs stored entries; the later tests call the rule functions
// with plain values. Rows run under SCOPED_TRACE, so a failure names its row and the rest still
// run.
class PassListRulesTest : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        Settings::Sync.FullLogs = false;
        const QString file = freshSchemaFile();
        // A fatal failure here makes gtest skip the test body, so no test reaches a null entries.
        // TearDown still runs, and resetting the empty pointer does nothing.
        ASSERT_FALSE(file.isEmpty());
        db = openAsSysdba(file);
        entries = std::make_unique<TPassEntryList>(db.get(), false);
    }
    void TearDown() override
    {
        // The list was built on the raw pointer db.get(), so it is released before the base class
        // takes its turn.
        entries.reset();
        ModuleDatabaseTest::TearDown();
    }
    TPassEntry *addEntry(const QString &Title, const QString &Tags = QString())
    {
        TPassEntry *entry = entries->AddNew();
        entry->SetFieldByID(pfTitle, Title);
        if (!Tags.isEmpty())
            entry->SetTags(Tags);
        entry->Store(false);
        return entry;
    }
    // The listed titles of the entries, the search matching a term in the upper-cased title.
    QStringList listed(const TEntryFilter &Filter)
    {
        // Titles come out in list order, which is the order of the addEntry calls; the expected
        // rows rely on it.
        QStringList titles;
        for (int i = 0; i < entries->Count(); ++i) {
            TPassEntry *entry = entries->Get(i);
            const QString upper = entry->GetFieldByID(pfTitle).toUpper();
            // QString::contains minds case and the title is upper-cased, so a term matches only
            // when it arrives upper-cased too. The query "a" has to come in as "A" to find BANK
            // and MAIL; SHOP has none.
            if (EntryIsListed(*entry, Filter, [&](const QString &Term) { return upper.contains(Term); }))
                titles << entry->GetFieldByID(pfTitle);
        }
        return titles;
    }

    std::unique_ptr<TPassEntryList> entries;
};

TEST_F(PassListRulesTest, EachRuleLeavesOutOnlyTheEntriesItNames)
{
    TPassEntry *bank = addEntry(QStringLiteral("Bank"), QStringLiteral("money, Work"));
    TPassEntry *mail = addEntry(QStringLiteral("Mail"));
    TPassEntry *shop = addEntry(QStringLiteral("Shop"), QStringLiteral("home"));
    // Mail is the one private entry and also the one without tags, so it alone drops out of the
    // private row and alone stays in the untagged row.
    mail->SetStatus(isPrivate);
    mail->Store(false);
    // Shop gets the only file. The names are refreshed after the file is stored, as the filter is
    // later asked about this same entry object.
    TAttachmentList files(db.get(), shop->idItem());
    TAttachment *file = files.AddNew();
    file->SetFileName(QStringLiteral("receipt.txt"));
    file->SetData(QByteArray("paid"));
    StoreAttachment(*file, false);
    shop->UpdateAttachmentNames();
    // The bank changed long ago, the others now.
    bank->SetLastChanged(45000);

    // Bank and Shop are members, Mail is not. The filter takes the address of this set, as it does
    // of the search and the kept set below, so all three must outlive the cases.
    const QSet<qint64> members{bank->idItem(), shop->idItem()};
    const qrvl::TSearchQuery search(QStringLiteral("a"));
    const QSet<qint64> kept{shop->idItem()};
    struct Case
    {
        const char *what;
        TEntryFilter filter;
        QStringList titles;
    };
    // Left at its defaults: no switch, no bounds and null pointers must filter nothing and list
    // all three entries.
    TEntryFilter all;
    TEntryFilter attachments;
    attachments.AttachmentsOnly = true;
    TEntryFilter modified;
    // Bank's 45000 lies below the lower bound and drops out, while Mail and Shop, changed during
    // the test, lie between 46000 and 999999.
    modified.ModifiedFrom = 46000;
    modified.ModifiedTo = 999999;
    TEntryFilter oneBound;
    // The upper bound keeps its default, so this is half a range. Bank would fail the lower bound
    // on its own, yet it is expected in the list.
    oneBound.ModifiedFrom = 46000;
    TEntryFilter tagged;
    // Bank carries the tag as "Work" after "money, ", so the row covers the split at the comma,
    // the space and the difference in case at once.
    tagged.TagFilter = {QStringLiteral("work")};
    TEntryFilter untagged;
    untagged.TagFilter = {UntaggedTag};
    TEntryFilter hidden;
    hidden.HidePrivate = true;
    TEntryFilter group;
    group.GroupMembers = &members;
    TEntryFilter searched;
    searched.Search = &search;
    // Copies the search as well. Shop does not match "a" and comes back only because its id is in
    // the kept set.
    TEntryFilter keeping = searched;
    keeping.KeepListed = &kept;
    const Case cases[] = {
        {"nothing chosen", all, {"Bank", "Mail", "Shop"}},
        {"with attachments", attachments, {"Shop"}},
        {"changed within the bounds", modified, {"Mail", "Shop"}},
        {"one bound filters nothing", oneBound, {"Bank", "Mail", "Shop"}},
        {"a tag, case aside", tagged, {"Bank"}},
        {"the untagged", untagged, {"Mail"}},
        {"private hidden", hidden, {"Bank", "Shop"}},
        {"a group's members", group, {"Bank", "Shop"}},
        {"a search", searched, {"Bank", "Mail"}},
        {"a search keeping the pending selection", keeping, {"Bank", "Mail", "Shop"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.filter), c.titles);
    }
}

TEST(PassListRules, ASearchNarrowsTheLastOneOnlyWhenTypedOnInPlainWords)
{
    struct Case
    {
        const char *old, *typed;
        bool narrows;
    };
    // Narrowing is right only when every hit of the new text was already a hit of the old one: a
    // title with MAIL also holds MAI, but "mail" finds titles that "mail box" does not. Operator
    // words and quotes rule it out on either side, so "and" to "andy" fails although the text only
    // grew. "Mail " to "mail b" shows that case and a trailing space do not count.
    for (const Case &c :
         {Case{"", "m", true}, Case{"mai", "mail", true}, Case{"mail", "mail box", true},
          Case{"Mail ", "mail b", true}, Case{"mail", "mai", false}, Case{"mail", "box", false},
          Case{"mail", "mail or", false}, Case{"mail not", "mail not x", false},
          Case{"mail", "mail \"a b\"", false}, Case{"and", "andy", false}}) {
        SCOPED_TRACE(std::string(c.old) + " -> " + c.typed);
        EXPECT_EQ(SearchNarrows(QString::fromLatin1(c.old), QString::fromLatin1(c.typed)), c.narrows);
    }
}

TEST(PassListRules, AClickOpensAnAddressAsALinkAndTheTitleAndNotesByTheirOwnLinks)
{
    struct Case
    {
        qint32 field;
        const char *value;
        QString link;
    };
    const Case cases[] = {
        {pfURL, "www.example.org", QStringLiteral("<a href=\"http://www.example.org\">www.example.org</a>")},
        {pfURL, "HTTPS://example.org",
         QStringLiteral("<a href=\"HTTPS://example.org\">HTTPS://example.org</a>")},
        {pfUserName, "anna@example.org",
         QStringLiteral("<a href=\"mailto:anna@example.org\">anna@example.org</a>")},
        {pfURL, "www.a.org/?x=1&y=<2>",
         QStringLiteral("<a href=\"http://www.a.org/?x=1&amp;y=&lt;2&gt;\">"
                        "www.a.org/?x=1&amp;y=&lt;2&gt;</a>")},
        {pfUserName, "anna", QString()},
        {pfTitle, "ignored", QStringLiteral("<b>Bank</b>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The third argument is the cell's own markup. The title row returns it unchanged and
        // ignores the value, while a user name that is no mail address gives no link at all.
        EXPECT_EQ(CellLinkText(c.field, QString::fromLatin1(c.value), QStringLiteral("<b>Bank</b>")), c.link);
    }
}

TEST(PassListRules, WhatIsEditedInPlaceAndWhatADoubleClickCopies)
{
    struct Case
    {
        qint32 field;
        bool entryCell, newEntryCell;
    };
    // The two answers differ for the password alone: it can be typed in the row for a new entry
    // but not in the cell of an existing one. The id 1234 stands for a field without a named
    // constant and is editable in both.
    for (const Case &c :
         {Case{pfTitle, true, true}, Case{pfUserName, true, true}, Case{pfPassword, false, true},
          Case{pfURL, true, true}, Case{pfGroupNames, false, false}, Case{pfAccess, false, false},
          Case{pfAttachments, false, false}, Case{pfCreated, false, false}, Case{pfLastChanged, false, false},
          Case{pfTags, false, false}, Case{pfNotes, false, false}, Case{1234, true, true}}) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(EntryCellEditable(c.field), c.entryCell);
        EXPECT_EQ(NewEntryCellEditable(c.field), c.newEntryCell);
    }
    EXPECT_TRUE(CopiesOnDoubleClick(pfPassword, QStringLiteral("x")));
    EXPECT_TRUE(CopiesOnDoubleClick(pfSecondPassword, QStringLiteral("x")));
    EXPECT_TRUE(CopiesOnDoubleClick(pfUserName, QStringLiteral("anna")));
    EXPECT_FALSE(CopiesOnDoubleClick(pfPassword, QString())) << "an empty password is edited instead";
    EXPECT_FALSE(CopiesOnDoubleClick(pfURL, QStringLiteral("www.example.org")));
}

TEST_F(PassListRulesTest, ThePromptsColumnTheCardsSecondLineAndTheSortHint)
{
    // The result is an index into the given columns, not a field id: attachments and access are
    // passed over, so the title at index 2 is taken.
    EXPECT_EQ(FirstTextColumn({pfAttachments, pfAccess, pfTitle, pfUserName}), 2);
    // An id without a named constant counts as a text column.
    EXPECT_EQ(FirstTextColumn({pfCustomOrder, pfCreated, 4711}), 2);
    EXPECT_EQ(FirstTextColumn({pfAttachments, pfTags}), 0) << "no text column: the first visible one";
    EXPECT_EQ(FirstTextColumn({}), -1);

    // Both values are trimmed before the choice, so an address of blanks counts as empty and the
    // user name takes its place.
    EXPECT_EQ(CardSecondLine(QStringLiteral("  www.example.org "), QStringLiteral("anna")),
              QStringLiteral("www.example.org"));
    EXPECT_EQ(CardSecondLine(QStringLiteral("  "), QStringLiteral(" anna ")), QStringLiteral("anna"));

    // The sign of the sort field carries the direction: positive gives the up arrow, negative the
    // down arrow. The custom order has no arrow and needs no column name.
    EXPECT_EQ(SortButtonHint(pfTitle, QStringLiteral("Title")), QStringLiteral("Sort by Title \u2191"));
    EXPECT_EQ(SortButtonHint(-pfLastUsed, QStringLiteral("Last used")),
              QStringLiteral("Sort by Last used \u2193"));
    EXPECT_EQ(SortButtonHint(pfCustomOrder, QString()), QStringLiteral("Manual order"));
    // The mask takes no argument and has eight bullets whatever the password, so the list does not
    // show its length.
    EXPECT_EQ(MaskedListText(), QString(8, QChar(0x2022)));
}

} // namespace
