// The notes window's status panels in the main window as start-up installs them: showing the notes
// module puts the word counts, the focused note's dates and the text frame's zoom panel into the
// main status bar; showing another module takes them out and gives the zoom panel back.

#include "tests/program/notes_program_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_services.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "ui/main/status_panels.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QItemSelectionModel>
#include <QTest>

namespace {

// Stores one notebook and one note through the item lists, then drives the main window over that
// data and reads the results back from the status bar's panels. The notebook's row is focused
// first and the note's row after it, because the second step waits for the note to appear in the
// notes list. The panel count taken before the notes window opens is the baseline for the later
// counts. Captions are polled after a focus change, since they may be filled in later than the
// step that causes them.
class NotesStatusTest : public NotesProgramTest
{
protected:
    // The index of the first panel whose caption is Text; -1 when none.
    int panelCaptioned(const QString &Text) const
    {
        TStatusPanels &bar = *form->StatusPanels();
        for (int i = 0; i < bar.count(); ++i)
            if (bar.panel(i).Caption == Text)
                return i;
        return -1;
    }

    // A member rather than a local, so it exists before SetUp runs and outlasts the test body,
    // where the LangText captions are compared.
    EnglishTexts english;
};

TEST_F(NotesStatusTest, TheNotesPanelsComeWithTheNotesWindowAndGoWithIt)
{
    form->resize(1200, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TStatusPanels &bar = *form->StatusPanels();
    // Taken before openNotes, so it counts only the panels that are there without the notes
    // window.
    const int ownPanels = bar.count();

    // The notebook is stored before the note, which takes its idTree. The waits below read tree
    // and note again, so both lists stay in scope to the end of the test.
    TNoteTreeInfoList trees(&form->Database());
    TTreeInfo *tree = trees.AddNew();
    tree->SetName(QStringLiteral("Home"));
    tree->SetidAccount(1);
    tree->Store(false);
    TNoteList list(&form->Database(), false);
    TNote *note = list.AddNew();
    note->SetTitle(QStringLiteral("Counted"));
    note->SetidTree(qint32(tree->idTree()));
    note->Store(false);
    TNoteTab *page = note->Tabs().AddNew();
    page->SetText(QStringLiteral("one two three"));
    page->Store(false);

    TNotesForm *notes = openNotes();
    ASSERT_NE(notes, nullptr) << "the notes slot shows the notes window";
    EXPECT_EQ(bar.count(), ownPanels + 3) << "the word counts, the dates and the zoom panel";
    // The pointer is kept because this one widget changes parents: the bar while the notes window
    // shows, the text frame otherwise.
    QWidget *zoom = notes->RichEditFrame1->ScalePnl;
    EXPECT_EQ(zoom->parentWidget(), &bar);

    // The notebook's note, focused: its words and its last change.
    TTreeNode *bookRow = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (TTreeNode *node : notes->TreesModel->allNodes())
            if (node->item && node->item->idItem() == tree->idTree() && node->kind == 0)
                bookRow = node;
        return bookRow != nullptr;
    }));
    notes->TreesVT->selectionModel()->setCurrentIndex(notes->TreesModel->indexOf(bookRow),
                                                      QItemSelectionModel::ClearAndSelect);
    TTreeNode *noteRow = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // Cleared on each poll, so a node found while the list was still loading is not kept after
        // the rows are made again.
        noteRow = nullptr;
        for (TTreeNode *node : notes->NotesModel->allNodes())
            if (TNote *shown = TNotesForm::NodeNote(node); shown && shown->idItem() == note->idItem())
                noteRow = node;
        return noteRow != nullptr && !notes->Loading();
    }));
    notes->NotesVT->selectionModel()->setCurrentIndex(
        notes->NotesModel->indexOf(noteRow), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The page text "one two three" has three words, so the %d of the caption becomes 3.
    const QString words = LangText(518).replace(QStringLiteral("%d"), QStringLiteral("3"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return panelCaptioned(words) >= 0; })) << "the word count";
    int dates = -1;
    for (int i = 0; i < bar.count(); ++i)
        if (bar.panel(i).Caption.startsWith(u' ' + LangText(186) + u' '))
            dates = i;
    ASSERT_GE(dates, 0) << "the note's last change";
    const int wordsPanel = panelCaptioned(words);
    // The panel is as wide as its text plus 20 pixels: a caption that measures 90 gives a panel of
    // 110.
    EXPECT_EQ(bar.panel(wordsPanel).Width, bar.fontMetrics().horizontalAdvance(words) + 20);
    EXPECT_EQ(bar.panel(1).Caption, notes->StatusText());
    ASSERT_TRUE(zoom->isVisible());
    const QRect zoomRect = zoom->geometry();
    // The larger index is the panel further right, so the check holds whichever of the two comes
    // first. QRect::right() is the last pixel inside the panel, so a zoom panel that starts
    // directly after it passes.
    EXPECT_GE(zoomRect.left(), bar.panelRect(std::max(wordsPanel, dates)).right()) << "after the two panels";
    EXPECT_LE(zoomRect.right(), bar.width());
    EXPECT_EQ(zoomRect.width(), 203);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_window_notes_status"));

    // A click on the dates shows the next choice of dates; a click on the counts opens the box.
    const int modeBefore = Settings::Notes.StatusMode;
    // Starting from 0 gives the click one known result, 1. The setting is shared by the whole
    // program, so the earlier value is put back after the clicks.
    Settings::Notes.StatusMode = 0;
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.panelRect(dates).center());
    EXPECT_EQ(Settings::Notes.StatusMode, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return bar.panel(dates).Caption.startsWith(u' ' + LangText(185) + u' ');
    })) << "the created date now";
    QStringList boxes;
    // The hook receives the box's text and answers 1 in its place. It holds boxes by reference and
    // is therefore cleared once the checks are done.
    notes->FormatMessageHook = [&](const QString &Text, const QString &Caption, unsigned) {
        boxes << Caption + u'|' + Text;
        return 1;
    };
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.panelRect(panelCaptioned(words)).center());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(LangText(449) + u'|')) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral(": 3."))) << "three words: " << boxes[0].toStdString();
    notes->FormatMessageHook = nullptr;
    Settings::Notes.StatusMode = modeBefore;

    // Another module: the panels go and the zoom panel returns to its frame.
    TNavButton *other = nullptr;
    // Takes the first module in this order that has a navigation button; once one is found, the
    // remaining numbers are passed over.
    for (int module : {2, 1, 4, 0, 5})
        if (!other)
            other = navigationButton(module);
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_NE(form->ActiveForm(), notes);
    EXPECT_EQ(bar.count(), ownPanels);
    EXPECT_LT(panelCaptioned(words), 0);
    EXPECT_EQ(zoom->parentWidget(), notes->RichEditFrame1);
    EXPECT_FALSE(zoom->isVisible());

    // And back again.
    ASSERT_EQ(openNotes(), notes);
    // The same window comes back, so its three panels are added once more to the baseline and not
    // on top of an earlier set.
    EXPECT_EQ(bar.count(), ownPanels + 3);
    EXPECT_EQ(zoom->parentWidget(), &bar);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return panelCaptioned(words) >= 0; }));
}

} // namespace
