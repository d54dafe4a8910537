// The tag strip over the focused note in the notes window, as start-up installs it: a tag's button
// opens the tag explorer on that tag, and a tag's cross takes the tag from the stored note that is
// focused, not from the other selected notes. The notes are read back on a list of their own.

#include "tests/program/notes_program_fixture.h"

#include "app/widgets/tag_chips.h"
#include "tests/common/screenshot.h"
#include "modules/crossviews/tag_explorer_form.h"
#include "program/tag_explorer_setup.h"

#include <QToolButton>

namespace {

// Each test stores tagged notes in the "Travel" notebook, clicks them in the notes list and then
// works the strip's child widgets, which it finds by object name: TagBtn and TagDelBtn followed by
// an index from 0. SetUp has to focus the notebook first, because storeNote files its notes under
// the id read there. What the strip shows and what the database holds are checked apart, through
// stripTags and storedTags.
class NotesTagStripRoadTest : public NotesProgramTest
{
protected:
    // The explorer's services are installed before the window is shown. A fatal failure in here
    // keeps the test body from running, so the tests can use notes and travel without checking
    // them.
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        InstallTagExplorerServices();
        ASSERT_NO_FATAL_FAILURE(showNotesWindow(1100, 700));
        ASSERT_NO_FATAL_FAILURE(addNotebook(QStringLiteral("Travel")));
        travel = notes->FocusedTreeID();
    }
    // The explorer is closed while the main window and its database are still there. This also
    // runs after the test that opens no explorer.
    void TearDown() override
    {
        CloseTagExplorer();
        NotesProgramTest::TearDown();
    }
    // The list is local, so callers get the note's id and not a pointer to it.
    qint64 storeNote(const QString &Title, const QString &Tags)
    {
        TNoteList list(&form->Database(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(travel);
        note->SetTags(Tags);
        note->Store(false);
        return note->idItem();
    }
    // The marker text keeps a missing note apart from a note whose tags are empty.
    QString storedTags(qint64 Note)
    {
        TNoteList stored(&form->Database(), false);
        stored.Load(QString::number(Note));
        return stored.Count() == 1 ? stored.Items(0)->Tags() : QStringLiteral("<no note>");
    }
    // The strip's buttons, left to right, by their tags.
    QStringList stripTags() const
    {
        QStringList tags;
        // Stops at the first index without a button: with TagBtn0 and TagBtn1 present, the search
        // for TagBtn2 fails and two tags are returned.
        for (int i = 0;; ++i) {
            auto *button = notes->TagsPnl->findChild<TTagButton *>(QStringLiteral("TagBtn%1").arg(i));
            if (!button)
                return tags;
            tags << button->text();
        }
    }
    qint32 travel = 0;
};

} // namespace

TEST_F(NotesTagStripRoadTest, ATagsButtonOpensTheExplorerOnThatTag)
{
    storeNote(QStringLiteral("Packing list"), QStringLiteral("travel, beach"));
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Packing list")));
    ASSERT_EQ(stripTags(), (QStringList{"travel", "beach"}));
    auto *beach = notes->TagsPnl->findChild<TTagButton *>(QStringLiteral("TagBtn1"));
    ASSERT_NE(beach, nullptr);
    // No explorer may be open yet, or the one found after the click would prove nothing.
    ASSERT_EQ(TagExplorer(), nullptr);

    QTest::mouseClick(beach, Qt::LeftButton, {}, QPoint(4, beach->height() / 2));
    QPointer<TTagExplorerForm> explorer = TagExplorer();
    ASSERT_FALSE(explorer.isNull()) << "the tag's button opens the tag explorer";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return explorer->isVisible(); }));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return explorer->SelectedTags() == QStringList{"beach"}; }))
        << explorer->SelectedTags().join(u',').toStdString();
    // The note's other tag is listed too, though only "beach" is selected.
    EXPECT_TRUE(explorer->ShownTags().contains(QStringLiteral("travel")));
}

TEST_F(NotesTagStripRoadTest, ACrossTakesTheTagFromTheFocusedNoteOnly)
{
    // Both notes carry "travel", so a removal that reached the whole selection would show in this
    // one.
    const qint64 shopping = storeNote(QStringLiteral("Shopping"), QStringLiteral("travel"));
    const qint64 packing = storeNote(QStringLiteral("Packing list"), QStringLiteral("travel, beach"));
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Shopping")));
    // Ctrl adds the packing list to the selection and focuses it.
    QTest::mouseClick(notes->NotesVT->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rowCenter(QStringLiteral("Packing list")));
    // GetSelection gives the ids joined by commas, so two selected notes split into two parts. The
    // focus is checked as well, because the cross acts on the focused note.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return notes->FocusedNote() && notes->FocusedNote()->idItem() == packing &&
               notes->GetSelection(false).split(u',').size() == 2;
    })) << notes->GetSelection(false).toStdString();
    // "Shopping" has no "beach", so this list shows that the strip has moved on to the packing
    // list.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return stripTags() == QStringList{"travel", "beach"}; }));

    // Index 0 is the cross of the first tag, "travel".
    auto *cross = notes->TagsPnl->findChild<QToolButton *>(QStringLiteral("TagDelBtn0"));
    ASSERT_NE(cross, nullptr);
    ASSERT_TRUE(cross->isEnabled()) << "the cross has its command";
    QTest::mouseClick(cross, Qt::LeftButton);

    // Read without waiting: the removal must be in the database by the time the click returns. The
    // strip below may follow later.
    EXPECT_EQ(storedTags(packing), QStringLiteral("beach")) << "the focused note lost the tag";
    EXPECT_EQ(storedTags(shopping), QStringLiteral("travel")) << "the other selected note keeps it";
    EXPECT_TRUE(qrvltest::waitUntil([&] { return stripTags() == QStringList{"beach"}; }))
        << "the strip shows what is left: " << stripTags().join(u',').toStdString();
    EXPECT_EQ(notes->FocusedNote()->idItem(), packing);
    EXPECT_EQ(notes->GetSelection(false).split(u',').size(), 2) << "both notes stay selected";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("notes_tag_strip_after_remove"));
}
