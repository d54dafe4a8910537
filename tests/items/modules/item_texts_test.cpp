// Icons, user names and full texts of items known by id, against a database made from the schema
// script.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/item_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/sql_rows.h"

#include "items/core/item_url.h"
#include "items/core/item_visibility.h"

#include "app/core/language.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QVariant>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

TEST(ItemIcons, PriorityIconsOverTheWholeRange)
{
    // The index is the priority plus 3. The icons fall by one per step from 13 at -3 to 8 at 3,
    // and the normal priority 0 in the middle has none.
    const int expected[] = {13, 12, 11, -1, 10, 9, 8};
    for (int priority = -3; priority <= 3; ++priority)
        EXPECT_EQ(PriorityIconIndex(priority), expected[priority + 3]) << priority;
}

// The visibility hooks are shared by the whole program. Clearing them in TearDown also works when
// a failed assertion ends a test early.
class ItemTexts : public FreshDatabaseTest
{
protected:
    void TearDown() override
    {
        SetItemVisibilityHooks({});
        FreshDatabaseTest::TearDown();
    }
    void exec(const QString &text, const QVariantList &params) { ExecRow(*fresh, text, params); }
    qint64 note(const QString &title, qint64 readAccess) { return InsertNote(*fresh, title, readAccess); }
    // Adds a page to a note directly in the database and returns its id.
    qint64 page(qint64 idNote, const QString &name, const QString &text)
    {
        const qint64 id = NewItemID(itNoteTab);
        exec(QStringLiteral("insert into NoteTabs (idNoteTab,idNote,ReadAccess,WriteAccess,Status,Name,Text) "
                            "values(:P0,:P1,-1,-1,0,:P2,:P3)"),
             {id, idNote, name, text});
        return id;
    }
};

TEST_F(ItemTexts, TextsByIdAndByURLForEachKind)
{
    const qint64 n = note(QStringLiteral("Garden plan"), -1);
    const qint64 p = page(n, QStringLiteral("Roses"), QStringLiteral("Prune in March"));
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    event->SetTitle(QStringLiteral("Dentist"));
    event->SetText(QStringLiteral("Bring the card"));
    event->SetStartTime(EncodeDate(2033, 2, 1) + EncodeTime(8, 0));
    event->SetEndTime(EncodeDate(2033, 2, 1) + EncodeTime(9, 0));
    event->Store(false);

    // With -1 as the kind, it is found from the id: the same call serves a page, a note and an
    // event. The text of a page is its name with a colon, a line break and its content.
    EXPECT_EQ(ItemFullTextByID(*fresh, p, -1, 0, false), QStringLiteral("Roses:\r\nPrune in March"));
    EXPECT_TRUE(ItemFullTextByID(*fresh, n, -1, 0, false).contains(QStringLiteral("Garden plan")));
    EXPECT_TRUE(
        ItemFullTextByID(*fresh, event->idItem(), -1, 0, false).contains(QStringLiteral("Bring the card")));
    // A new id without a row gives an empty text instead of an error.
    EXPECT_EQ(ItemFullTextByID(*fresh, NewItemID(itTask), -1, 0, false), QString()) << "no such event";

    const QString noteURL = MakeItemURL(fresh.get(), itNote, n, 0);
    // The URL of a page also takes the id of its note, where a note passes 0.
    const QString pageURL = MakeItemURL(fresh.get(), itNoteTab, p, n);
    EXPECT_EQ(ItemFullTextByURL(*fresh, noteURL), ItemFullTextByID(*fresh, n, itNote, 0, false));
    EXPECT_TRUE(ItemFullTextByURL(*fresh, pageURL).contains(QStringLiteral("Prune in March")));
    // A page's URL must lead to the page and not to the text of the whole note.
    EXPECT_NE(ItemFullTextByURL(*fresh, pageURL), ItemFullTextByURL(*fresh, noteURL));

    EXPECT_EQ(ItemIconIndex(fresh.get(), event->idItem()), 21);
    // This works without a database, so the kind is read from the id itself.
    EXPECT_EQ(ItemIconIndex(nullptr, n), 23);
}

TEST_F(ItemTexts, LockedModulesAndHiddenPrivateItemsGiveNoText)
{
    const qint64 open = note(QStringLiteral("Open"), -1);
    // A read access of 0 makes the note private, where the open one has -1.
    const qint64 secret = note(QStringLiteral("Secret"), 0);
    // The attachment kind stands for "none", as the test reads notes only. A locked kind hides
    // each of its items, a hidden private kind only the private ones, and neither touches notes
    // when it names contacts.
    const struct
    {
        const char *name;
        TItemType locked, privateHidden;
        bool openShown, secretShown;
    } cases[] = {
        {"nothing hidden", itAttachment, itAttachment, true, true},
        {"private notes hidden", itAttachment, itNote, true, false},
        {"private contacts hidden", itAttachment, itContact, true, true},
        {"notes locked", itNote, itAttachment, false, false},
        {"contacts locked", itContact, itAttachment, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The hooks stay set until TearDown, when the table is gone, so they capture copies and
        // not the row.
        const TItemType locked = c.locked, hidden = c.privateHidden;
        SetItemVisibilityHooks({[locked](TItemType kind) { return kind == locked; },
                                [hidden](TItemType kind) { return kind == hidden; }});
        EXPECT_EQ(!ItemFullTextByID(*fresh, open, -1, 0, false).isEmpty(), c.openShown);
        EXPECT_EQ(!ItemFullTextByID(*fresh, secret, -1, 0, false).isEmpty(), c.secretShown);
    }
}

TEST_F(ItemTexts, CreatorOfTheConnectedUserIsShownAsMe)
{
    ActivateLanguage(
        RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng")));
    // With an empty text the comparisons below would say nothing about the wording.
    ASSERT_FALSE(LangText(179).isEmpty());
    const qint64 n = note(QStringLiteral("Mine"), -1);
    const QString stored = fresh->ReadFieldAsString(
        QStringLiteral("select Name from Users where idUser=:P0 /*$NoCr*/"), fresh->UserID());
    EXPECT_EQ(ItemCreatorUserName(*fresh, n), UserDisplayName(*fresh, fresh->UserID()));
    EXPECT_EQ(UserDisplayName(*fresh, fresh->UserID()), LangText(179));
    // The stored name must differ from the language text, otherwise the check above would also
    // pass for a plain user name.
    EXPECT_NE(LangText(179), stored);
    // The active language is shared as well and is not left to later tests.
    ResetLanguages();
}

} // namespace

namespace {

TEST_F(ItemTexts, NextTaskIndexFollowsTheEventsOfTheSameSpan)
{
    const TDateTime day = EncodeDate(2033, 4, 4);
    TTaskList list(fresh.get(), false);
    // Stores a two-hour event with a given index, so add(9, 3) covers 9:00 to 11:00.
    const auto add = [&](int hour, int index) {
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("slot"));
        event->SetStartTime(day + EncodeTime(hour, 0));
        event->SetEndTime(day + EncodeTime(hour + 2, 0));
        event->SetIndex(index);
        event->Store(false);
        return event;
    };
    TTask *first = add(9, 3);
    EXPECT_EQ(NextTaskIndex(*first), 4) << "its own index counts while stored";
    add(10, 5);
    add(15, 9);
    TTask *fresh9 = list.AddNew();
    fresh9->SetStartTime(day + EncodeTime(9, 30));
    fresh9->SetEndTime(day + EncodeTime(10, 30));
    // The span from 9:30 to 10:30 meets the events from 9:00 with index 3 and from 10:00 with
    // index 5, but not the one from 15:00 with index 9. The highest index met is 5, so the next is
    // 6.
    EXPECT_EQ(NextTaskIndex(*fresh9), 6);
    TTask *empty = list.AddNew();
    empty->SetStartTime(day + 1 + EncodeTime(9, 0));
    empty->SetEndTime(day + 1 + EncodeTime(10, 0));
    // Nothing lies on the following day, so counting starts at 0.
    EXPECT_EQ(NextTaskIndex(*empty), 0);
}

} // namespace
