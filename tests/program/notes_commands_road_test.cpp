// The notes window's commands in the main window on a fresh database, by mouse and keys: a note
// typed into the quick-add bar, two sub-notes added through the rows' menu and the properties
// dialog, a title made bold and red through the title format submenu, a note moved and indented,
// copied by the rows' menu and pasted into a new notebook. After each step the notes are read back
// from the database on a list of their own.

#include "tests/program/notes_program_fixture.h"

#include "app/tagtext/text_tags.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notebooks_rules.h"
#include "modules/notes/notes_form.h"
#include "tests/common/wait_until.h"
#include "modules/notes/note_prop_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class NotesCommandsRoadTest : public NotesProgramTest
{
protected:
    // A note as the database holds it.
    struct TStored
    {
        qint64 ID = 0;
        QString TitleHTML;
        qint64 idParent = -1;
        qint32 Index = -1;
        QList<qint64> Pages; // page ids in their order
    };

    // The notes of a notebook by plain title, read on a list of their own.
    QMap<QString, TStored> storedNotes(qint32 Tree)
    {
        TNoteList list(&form->Database(), false);
        list.LoadTree(Tree);
        QMap<QString, TStored> notes;
        for (int i = 0; i < list.Count(); ++i) {
            TNote *note = list.Items(i);
            note->LoadTabs(false);
            TStored row{note->idItem(), note->TitleHTML(), note->idParent(), note->Index(), {}};
            for (int p = 0; p < note->Tabs().Count(); ++p)
                row.Pages << note->Tabs().Items(p)->idItem();
            notes.insert(note->Title(), row);
        }
        return notes;
    }
    // The idParent and Index of the notes named, in one text, for messages that show the whole shape.
    static std::string shape(const QMap<QString, TStored> &Notes)
    {
        QStringList parts;
        for (auto it = Notes.cbegin(); it != Notes.cend(); ++it)
            parts << QStringLiteral("%1(parent %2, index %3)").arg(it.key()).arg(it->idParent).arg(it->Index);
        return parts.join(u' ').toStdString();
    }

    // A sub-note of the row through the rows' menu, titled in its properties dialog.
    void addChild(const QString &Parent, const QString &Title)
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_NO_FATAL_FAILURE(openRowMenu(Parent));
        bool answered = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TNotePropDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            dialog->TitleEd->RichViewEdit->setFocus();
            dialog->TitleEd->RichViewEdit->selectAll();
            QTest::keyClicks(dialog->TitleEd->RichViewEdit, Title);
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        poll.start();
        // The dialog runs modally inside the click.
        ASSERT_NO_FATAL_FAILURE(clickEntry(notes->NotePM, notes->CommandAction("AddAsChild")));
        poll.stop();
        ASSERT_TRUE(answered) << "the properties dialog showed";
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return notes->FocusedNote() && notes->FocusedNote()->Title() == Title &&
                   notes->RichEditFrame1->ActiveEditor()->hasFocus();
        })) << "the new sub-note is chosen and its page takes the keys";
    }
    // The command runs as its tool-bar button does (the buttons themselves are driven in
    // notes_toolbar_road_test.cpp), right after a click on the note's row.
    void runTreeCommand(const char *Name, const QString &Title)
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_NO_FATAL_FAILURE(clickNote(Title));
        QAction *command = notes->CommandAction(Name);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return command->isEnabled(); }))
            << Name << " is enabled; tree focused: " << notes->NotesVT->hasFocus() << ", chosen: "
            << (notes->FocusedNote() ? notes->FocusedNote()->Title().toStdString() : std::string("none"));
        command->trigger();
    }
    // The title runs of a stored title: its text, and whether every run is bold and of Color.
    static bool wholeTitle(const QString &TitleHTML, const QString &Text, bool Bold, TColor Color)
    {
        TTagsList runs;
        runs.SetTagText(TitleHTML);
        if (runs.Text() != Text || runs.Count() != 1)
            return false;
        for (const TTag &tag : runs[0])
            if (tag.Style.testFlag(fsBold) != Bold || (Color != clNone && tag.Color != Color))
                return false;
        return true;
    }
};

TEST_F(NotesCommandsRoadTest, NotesAddedFormattedArrangedAndCopiedIntoAnotherNotebook)
{
    form->resize(1200, 760);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }))
        << "a fresh database has a notebook";
    const qint32 home = notes->TreeForNewNote();
    ASSERT_GT(home, 0);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notebookRow(home) != nullptr; }));
    QTest::mouseClick(notes->TreesVT->viewport(), Qt::LeftButton, {},
                      notes->TreesVT->visualRect(notes->TreesModel->indexOf(notebookRow(home))).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->FocusedTreeID() == home; }))
        << "the notebook is chosen";

    // The quick-add bar makes a top-level note; the rows' menu adds two sub-notes to it.
    ASSERT_NO_FATAL_FAILURE(quickAdd("Trip"));
    qint64 trip = 0, hotel = 0, tickets = 0, ticketsPage = 0;
    {
        const QMap<QString, TStored> stored = storedNotes(home);
        ASSERT_EQ(stored.keys(), QStringList{"Trip"}) << shape(stored);
        trip = stored["Trip"].ID;
        EXPECT_EQ(stored["Trip"].idParent, 0);
        EXPECT_EQ(stored["Trip"].Pages.size(), 1) << "one empty page, stored with the note";
    }
    ASSERT_NO_FATAL_FAILURE(addChild("Trip", "Hotel"));
    ASSERT_NO_FATAL_FAILURE(addChild("Trip", "Tickets"));
    {
        const QMap<QString, TStored> stored = storedNotes(home);
        ASSERT_EQ(stored.keys(), QStringList({"Hotel", "Tickets", "Trip"})) << shape(stored);
        hotel = stored["Hotel"].ID;
        tickets = stored["Tickets"].ID;
        EXPECT_EQ(stored["Hotel"].idParent, trip) << shape(stored);
        EXPECT_EQ(stored["Hotel"].Index, 0) << shape(stored);
        EXPECT_EQ(stored["Tickets"].idParent, trip) << shape(stored);
        EXPECT_EQ(stored["Tickets"].Index, 1) << "after the last sub-note: " << shape(stored);
        for (const TStored &note : stored)
            ASSERT_EQ(note.Pages.size(), 1) << "one empty page each: " << shape(stored);
        ticketsPage = stored["Tickets"].Pages.first();
    }

    // Bold through the title format submenu; red through its colour submenu's dialog entry.
    constexpr TColor red = 0x0000FF;
    int colourAsked = 0;
    notes->FormatChooseColorHook = [&](qint32 &Color) {
        ++colourAsked;
        Color = qint32(red);
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(openRowMenu("Tickets"));
    ASSERT_NO_FATAL_FAILURE(clickEntry(notes->NotePM, notes->FormatFontSMI->menuAction()));
    EXPECT_FALSE(notes->FontBoldMI->isChecked());
    ASSERT_NO_FATAL_FAILURE(clickEntry(notes->FormatFontSMI, notes->FontBoldMI));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !QApplication::activePopupWidget(); }));
    EXPECT_TRUE(wholeTitle(storedNotes(home)["Tickets"].TitleHTML, "Tickets", true, clNone))
        << storedNotes(home)["Tickets"].TitleHTML.toStdString();
    ASSERT_NO_FATAL_FAILURE(openRowMenu("Tickets"));
    ASSERT_NO_FATAL_FAILURE(clickEntry(notes->NotePM, notes->FormatFontSMI->menuAction()));
    EXPECT_TRUE(notes->FontBoldMI->isChecked()) << "the menu sees the stored bold title";
    ASSERT_NO_FATAL_FAILURE(clickEntry(notes->FormatFontSMI, notes->FontColorMI->menuAction()));
    QAction *more = nullptr;
    for (QAction *entry : notes->FontColorMI->actions())
        if (MenuItemTag(entry) == -1)
            more = entry;
    ASSERT_NO_FATAL_FAILURE(clickEntry(notes->FontColorMI, more));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !QApplication::activePopupWidget(); }));
    EXPECT_EQ(colourAsked, 1);
    QString ticketsTitle = storedNotes(home)["Tickets"].TitleHTML;
    EXPECT_TRUE(wholeTitle(ticketsTitle, "Tickets", true, red)) << ticketsTitle.toStdString();
    EXPECT_EQ(storedNotes(home)["Hotel"].TitleHTML, QStringLiteral("Hotel")) << "the other titles stay plain";

    // Moved up, down again, then indented under its sibling before it.
    ASSERT_NO_FATAL_FAILURE(clickNote("Tickets"));
    const struct
    {
        const char *Command;
        qint64 TicketsParent;
        qint32 TicketsIndex;
        qint32 HotelIndex;
    } moves[] = {{"Up", trip, 0, 1}, {"Down", trip, 1, 0}, {"Right", hotel, 0, 0}};
    for (const auto &move : moves) {
        SCOPED_TRACE(move.Command);
        ASSERT_NO_FATAL_FAILURE(runTreeCommand(move.Command, "Tickets"));
        const QMap<QString, TStored> stored = storedNotes(home);
        EXPECT_EQ(stored["Tickets"].idParent, move.TicketsParent) << shape(stored);
        EXPECT_EQ(stored["Tickets"].Index, move.TicketsIndex) << shape(stored);
        EXPECT_EQ(stored["Hotel"].idParent, trip) << shape(stored);
        EXPECT_EQ(stored["Hotel"].Index, move.HotelIndex) << shape(stored);
        ASSERT_NE(notes->FocusedNote(), nullptr);
        EXPECT_EQ(notes->FocusedNote()->idItem(), tickets) << "the moved note stays chosen";
    }

    // Copied by the rows' menu, then pasted by Ctrl+V into a new notebook's empty tree.
    ASSERT_NO_FATAL_FAILURE(openRowMenu("Tickets"));
    ASSERT_NO_FATAL_FAILURE(clickEntry(notes->NotePM, notes->Copy));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !QApplication::activePopupWidget(); }));
    ASSERT_NO_FATAL_FAILURE(addNotebook("Archive"));
    const qint32 archive = notes->FocusedTreeID();
    ASSERT_NE(archive, home);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return notes->NotesModel->allNodes().empty() || !noteRow("Trip"); }));
    QTest::mouseClick(notes->NotesVT->viewport(), Qt::LeftButton, {},
                      QPoint(notes->NotesVT->viewport()->width() / 2, 10));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->NotesVT->hasFocus(); }));
    QTest::keyClick(notes->NotesVT, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedNotes(archive).contains("Tickets"); }))
        << "the pasted note is stored in the new notebook";
    {
        const QMap<QString, TStored> pasted = storedNotes(archive);
        ASSERT_EQ(pasted.size(), 1) << shape(pasted);
        EXPECT_NE(pasted["Tickets"].ID, tickets) << "a copy, not the note itself";
        EXPECT_EQ(pasted["Tickets"].idParent, 0);
        EXPECT_EQ(pasted["Tickets"].Index, 0);
        EXPECT_EQ(pasted["Tickets"].TitleHTML, ticketsTitle) << "the title keeps its format";
        ASSERT_EQ(pasted["Tickets"].Pages.size(), 1) << "the page comes along";
        EXPECT_NE(pasted["Tickets"].Pages.first(), ticketsPage) << "as a page of its own";
        const QMap<QString, TStored> kept = storedNotes(home);
        EXPECT_EQ(kept.size(), 3) << shape(kept);
        EXPECT_EQ(kept["Tickets"].idParent, hotel) << "the original stays where it was";
    }
}

} // namespace
