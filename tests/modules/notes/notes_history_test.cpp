// The notes window's navigation history on a real database: stored between two windows (as between
// two runs), the current note deleted, the path bar's menu (copy the path, clear the history), and
// pictures of the history's drop-down and of a scrolled path bar.

#include "tests/modules/notes/notes_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "items/core/database_params.h"
#include "modules/notes/core/note_history_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the notes window over a test database and checks which notes its history holds, in what
// order and at which position. Each test stores its notes first, then opens the window, chooses
// the notebook and focuses notes one by one, so the order of those calls is the history being
// asserted. The inherited counters of shown notes and rebuilt trees tell when the window has
// caught up: they are read before an action and waited on after it. The notes settings are global,
// so the fixture puts them back after each test.
class NotesHistoryTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        NotesFormTest::SetUp();
        savedNotes = Settings::Notes;
        Settings::Notes.Navigation = true;
        Settings::Notes.FilterType = -1;
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        // Restored last, so that changes made to this section during the base teardown are undone
        // too.
        Settings::Notes = savedNotes;
    }
    // Steps by one of the history's buttons and waits for the note it shows.
    void step(QToolButton *Button)
    {
        ASSERT_TRUE(Button->isEnabled());
        // Read before the click: a note shown while the click is still being handled would
        // otherwise not count, and the wait would run out.
        const int before = shows;
        QTest::mouseClick(Button, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return shows > before && form->FocusedNote(); }));
    }
    // Zero stands for no focused note, so a comparison with a stored ID fails cleanly instead of
    // following a null pointer.
    qint64 focusedID() const { return form->FocusedNote() ? form->FocusedNote()->idItem() : 0; }
    static QStringList idTexts(std::initializer_list<qint64> IDs)
    {
        QStringList texts;
        for (qint64 id : IDs)
            texts << QString::number(id);
        return texts;
    }
    // The menu drawn into the window's picture where it pops up, saved as one picture.
    void saveWithMenu(QMenu *Menu, const QString &Name)
    {
        // A popup menu is a window of its own and is missing from the form's picture, hence the
        // second grab painted at the menu's place.
        QPixmap shot = form->grab();
        {
            // The inner block ends the painter before the pixmap is handed to the label.
            QPainter painter(&shot);
            painter.drawPixmap(form->mapFromGlobal(Menu->pos()), Menu->grab());
        }
        QLabel picture;
        picture.setPixmap(shot);
        picture.resize(shot.size());
        picture.show();
        qrvltest::saveScreenshot(&picture, Name);
    }

    Settings::TNotesSection savedNotes;
};

TEST_F(NotesHistoryTest, TheHistoryOutlivesTheWindowAndItsBackButtonStillSteps)
{
    const qint32 home = makeNotebook("Home");
    const qint64 a = storeNote(home, "First");
    const qint64 b = storeNote(home, "Second");
    const qint64 c = storeNote(home, "Third");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    for (qint64 id : {a, b, c})
        ASSERT_NO_FATAL_FAILURE(focusNote(id));
    ASSERT_NO_FATAL_FAILURE(step(form->NotesNavBackBtn));
    EXPECT_EQ(focusedID(), b);
    form->SaveData();
    // The first line is the current position counted from zero, then come the IDs, oldest first.
    // Visiting a, b, c leaves position 2 and one step back makes it 1.
    EXPECT_EQ(ReadDatabaseParam(*db, QStringLiteral("NoteNavHistory")),
              QStringLiteral("1\r\n%1\r\n%2\r\n%3\r\n").arg(a).arg(b).arg(c));

    // The next run: the same entries, the same position, the same steps.
    form.reset();
    ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
    // Zeroed between the two windows, so that the wait for shows > 0 below can't be met by notes
    // the first window showed.
    merges = rebuilds = shows = 0;
    ASSERT_NO_FATAL_FAILURE(open(true));
    // Checked before a notebook is chosen, so the entries can only come from the database and not
    // from new visits.
    EXPECT_EQ(form->NavHistory(), idTexts({a, b, c}));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    // The notebook comes back with the note it showed last.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return focusedID() == b && shows > 0; }));
    EXPECT_EQ(form->NavHistory(), idTexts({a, b, c}));
    EXPECT_EQ(form->NavIndex(), 1) << "showing the current entry records nothing";
    // From position 1, back reaches 0 (a) and two steps forward reach 2 (c); stepping itself
    // leaves the entries alone.
    ASSERT_NO_FATAL_FAILURE(step(form->NotesNavBackBtn));
    EXPECT_EQ(focusedID(), a);
    ASSERT_NO_FATAL_FAILURE(step(form->NotesNavFwdBtn));
    ASSERT_NO_FATAL_FAILURE(step(form->NotesNavFwdBtn));
    EXPECT_EQ(focusedID(), c);
}

TEST_F(NotesHistoryTest, AHandEditedHistoryOpensWithoutItsBadLines)
{
    const qint32 home = makeNotebook("Home");
    const qint64 a = storeNote(home, "First");
    const qint64 b = storeNote(home, "Second");
    WriteDatabaseParam(*db, QStringLiteral("NoteNavHistory"),
                       QStringLiteral("9\r\n%1\r\nnot a note\r\n%2\r\n").arg(a).arg(b));
    ASSERT_NO_FATAL_FAILURE(open(true));
    EXPECT_EQ(form->NavHistory(), idTexts({a, b}));
    // The stored position 9 lies past the two entries that remain, so it becomes the last index,
    // 1: back is possible, forward is not.
    EXPECT_EQ(form->NavIndex(), 1);
    EXPECT_TRUE(form->NotesNavBackBtn->isEnabled());
    EXPECT_FALSE(form->NotesNavFwdBtn->isEnabled());
}

TEST_F(NotesHistoryTest, DeletingTheCurrentNoteMakesThePreviousEntryCurrent)
{
    const qint32 home = makeNotebook("Home");
    const qint64 a = storeNote(home, "First");
    const qint64 b = storeNote(home, "Second");
    const qint64 c = storeNote(home, "Third");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    // Visited in another order than stored, so the entry before b is c and the expected order
    // can't come from the order of creation.
    for (qint64 id : {a, c, b})
        ASSERT_NO_FATAL_FAILURE(focusNote(id));
    // Answers the question with yes, so no dialog waits for a user.
    form->CommandsMessageHook = [](const QString &, const QString &, unsigned) { return IDYES; };
    form->NotesVT->setFocus();
    const int before = rebuilds;
    form->DeleteMIClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !noteNode(b); }));
    // The purge ran before the next note was shown and recorded.
    ASSERT_FALSE(form->NavHistory().contains(QString::number(b)));
    // Just the first two entries are compared, since the note shown after the deletion may add one
    // of its own.
    EXPECT_EQ(form->NavHistory().mid(0, 2), idTexts({a, c}));
}

TEST_F(NotesHistoryTest, ThePathMenuCopiesThePathAndClearsTheHistory)
{
    const qint32 home = makeNotebook("Home");
    const qint64 a = storeNote(home, "A");
    const qint64 b = storeNote(home, "B", a);
    const qint64 c = storeNote(home, "C", b);
    const qint64 other = storeNote(home, "Other");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(other));
    form->NotesPathPMPopup();
    EXPECT_TRUE(form->CopyPathMI->isEnabled());
    EXPECT_FALSE(form->ClearHistoryMI->isEnabled()) << "one entry has nothing to clear";
    ASSERT_NO_FATAL_FAILURE(focusNote(c));

    // A right click on a path button opens the menu.
    QWidget *button = form->PathSB->findChild<QWidget *>(QStringLiteral("PathBtn0"));
    ASSERT_NE(button, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &click);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesPathPM->isVisible(); }));
    EXPECT_TRUE(form->ClearHistoryMI->isEnabled());
    form->NotesPathPM->close();

    form->CopyPathMIClick();
    // Each title from the top note down gets a leading backslash; the notebook's name is not part
    // of the path.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\\A\\B\\C"));
    form->ClearHistoryMIClick();
    // Clearing keeps the shown note as the single entry at position 0, which leaves nothing to
    // step back to or to list.
    EXPECT_EQ(form->NavHistory(), idTexts({c}));
    EXPECT_EQ(form->NavIndex(), 0);
    EXPECT_FALSE(form->NotesNavBackBtn->isEnabled());
    EXPECT_FALSE(form->NotesNavDropBtn->isEnabled());
}

TEST_F(NotesHistoryTest, PicturesOfTheDropDownAndAScrolledPathBar)
{
    const qint32 home = makeNotebook("Home");
    qint64 parent = 0;
    QList<qint64> chain;
    for (const char *title : {"Household", "Garden and greenhouse", "Vegetable beds", "Spring sowing",
                              "Tomatoes under glass", "Watering plan"}) {
        // Each note becomes the parent of the next, so the last one has a path of six titles, too
        // long for the bar at the width set below.
        parent = storeNote(home, QString::fromLatin1(title), parent);
        chain << parent;
    }
    const qint64 recipes = storeNote(home, "Recipes");
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->resize(900, 500);
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(recipes));
    ASSERT_NO_FATAL_FAILURE(focusNote(chain.first()));
    ASSERT_NO_FATAL_FAILURE(focusNote(chain.last()));
    ASSERT_TRUE(form->PathLeftBtn->isVisible()) << "the path is wider than its bar";
    QTest::mouseClick(form->PathLeftBtn, Qt::LeftButton);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_history_path_scrolled"));

    QTest::mouseClick(form->NotesNavDropBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesNavPM->isVisible(); }));
    QStringList entries;
    for (QAction *action : form->NotesNavPM->actions())
        entries << action->text();
    // Oldest visit first. The notes between the ends of the chain are absent because they were
    // never focused, though they are on the path.
    EXPECT_EQ(entries, (QStringList{"Recipes", "Household", "Watering plan"}));
    // Taken while the menu is still open, as the picture needs its position on screen.
    saveWithMenu(form->NotesNavPM, QStringLiteral("notes_history_dropdown"));
    form->NotesNavPM->close();
}

} // namespace
