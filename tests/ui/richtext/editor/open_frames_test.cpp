// Frames on the program's database follow pages stored through another connection (another
// window, user or synchronisation), told by the engine's "NOTETAB" event.

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The longest a wait may take, not a fixed delay: qWaitFor returns as soon as its condition holds.
// It also runs the event loop meanwhile, so events can reach the frames.
constexpr int WaitMs = 20000;

// Gives each test two connections to one database file: the frames work on database, while other
// plays the second window or user. Lists loaded through the two connections hold separate objects,
// so a change made in one has to travel through the database to show in the other.
class OpenFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::Notes.BackColor = clNone; // the default page colour: none
        Settings::Notes.WordWrap = true;
        dbtest::PrepareQuietOpen();
        EditorFrameServices() = {};
        // A copy of the template in a temporary folder, so what one test stores cannot show up in
        // the next.
        path = dir.path() + QStringLiteral("/frames.qrvl");
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), path));
        ASSERT_TRUE(database.Open(path, QString()));
        other = CloneDBConnection(database);
        TNoteList notes(&database, false);
        TNote *note = notes.AddNew();
        note->SetTitle(QStringLiteral("shared"));
        for (const char *text : {"first page", "second page"}) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetText(QString::fromLatin1(text));
        }
        note->Store(false);
        note->Tabs().Store(false);
        idNote = note->idItem();
    }
    void TearDown() override
    {
        // The frames let go first, then the cloned connection closes, and the connection it was
        // cloned from closes last.
        TRichEditFrame::ClearOpenEditorFrames();
        other.reset();
        database.Close();
    }
    // The note as a window of this program hands it to its frame.
    std::unique_ptr<TNoteList> handed()
    {
        // The returned list owns the note, while a frame gets only a pointer to it. In the tests
        // the frames are declared before these lists and so outlive them, which is why each test
        // calls ReleaseNote at its end.
        auto list = std::make_unique<TNoteList>(&database, false);
        list->Load(QString::number(idNote));
        list->Items(0)->LoadTabs(true);
        return list;
    }
    // The note as the other side sees it now.
    std::unique_ptr<TNoteList> elsewhere()
    {
        // Each call loads the note anew, so the result is a snapshot that later stores by others
        // do not change.
        auto list = std::make_unique<TNoteList>(other.get(), false);
        list->Load(QString::number(idNote));
        list->Items(0)->LoadTabs(true);
        return list;
    }

    QTemporaryDir dir;
    QString path;
    TDatabase database;
    std::unique_ptr<TDB> other;
    qint64 idNote = 0;
};

// Reads the tab strip, not the note's page list, so it tells what the user sees.
QStringList captions(const TRichEditFrame &frame)
{
    QStringList list;
    for (int i = 0; i < frame.TabsTC->Tabs().Count(); ++i)
        list << frame.TabsTC->Tabs().Items(i)->Caption();
    return list;
}
} // namespace

TEST_F(OpenFramesTest, APageStoredElsewhereReachesBothOpenFrames)
{
    TRichEditFrame first;
    TRichEditFrame second;
    auto a = handed();
    auto b = handed();
    first.LoadNote(a->Items(0));
    second.LoadNote(b->Items(0));
    // The frames now show different pages, so one event meets both cases: the changed page is
    // loaded in the first frame's editor but not in the second's.
    second.TabsTC->SetTabIndex(1);
    ASSERT_EQ(first.PlainText(), QStringLiteral("first page"));

    auto remote = elsewhere();
    remote->Items(0)->Tabs().Items(0)->SetText(QStringLiteral("changed elsewhere"));
    remote->Items(0)->Tabs().Items(0)->Store(false);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return first.PlainText() == QStringLiteral("changed elsewhere"); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return second.Note()->Tabs().Items(0)->Text() == QStringLiteral("changed elsewhere"); },
        WaitMs));
    EXPECT_EQ(second.PlainText(), QStringLiteral("second page")); // its own page stays loaded

    // A page added elsewhere gets a tab; one deleted elsewhere loses it.
    TNoteTab *added = remote->Items(0)->Tabs().AddNew();
    added->SetName(QStringLiteral("From afar"));
    added->Store(false);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return captions(first).contains(QStringLiteral("From afar")); }, WaitMs));
    // At position 1 of the remote list is "second page", the one the second frame has open, so
    // this frame must also move to another page.
    remote->Items(0)->Tabs().DeleteItem(remote->Items(0)->Tabs().Items(1), true, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.TabsTC->Tabs().Count() == 2; }, WaitMs));
    EXPECT_EQ(second.PlainText(), QStringLiteral("changed elsewhere")); // its page went: the next one shows
    first.ReleaseNote();
    second.ReleaseNote();
}

TEST_F(OpenFramesTest, UnsavedTypingSurvivesAChangeStoredElsewhere)
{
    TRichEditFrame frame;
    frame.show();
    auto a = handed();
    frame.LoadNote(a->Items(0));
    frame.ActiveEditor()->setFocus();
    // The keys go in at the start of the page, so "first page" becomes "mine: first page".
    QTest::keyClicks(frame.ActiveEditor(), QStringLiteral("mine: "));
    ASSERT_TRUE(frame.ActiveEditor()->Modified());

    auto remote = elsewhere();
    remote->Items(0)->Tabs().Items(0)->SetText(QStringLiteral("theirs"));
    remote->Items(0)->Tabs().Items(0)->Store(false);
    // A second change, to the other page, shows that the event has been handled.
    remote->Items(0)->Tabs().Items(1)->SetText(QStringLiteral("marker"));
    remote->Items(0)->Tabs().Items(1)->Store(false);
    // That a page stays unchanged cannot be waited for, so the wait is for the other page, which
    // was stored later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame.Note()->Tabs().Items(1)->Text() == QStringLiteral("marker"); }, WaitMs));
    EXPECT_EQ(frame.PlainText(), QStringLiteral("mine: first page"));
    EXPECT_TRUE(frame.ActiveEditor()->Modified());
    frame.SaveNote();
    // Loads the note again, because remote still holds "theirs" in memory. The text typed here has
    // replaced the one stored from the other side.
    EXPECT_EQ(elsewhere()->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("mine: first page"));
    frame.ReleaseNote();
}
