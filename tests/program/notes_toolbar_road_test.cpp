// The notes window's tool bar and its pastes in the main window on a fresh database, by mouse and
// keys: the bar holds its buttons in their default order; sub-notes come from the add button's
// drop-down, one is indented and one deleted by their buttons; a copied note is pasted twice
// through the Edit menu of the main menu bar. After each step the notes are read back from the
// database on a list of their own. Pictures of the filled bar in the light and the dark look.

#include "tests/program/notes_program_fixture.h"

#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notes_layout_rules.h"
#include "modules/notes/note_prop_dialog.h"
#include "modules/notes/notes_form.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

class NotesToolbarRoadTest : public NotesProgramTest
{
protected:
    void TearDown() override
    {
        NotesProgramTest::TearDown();
        ApplyProgramLook(false);
    }

    // A note as the database holds it.
    struct TStored
    {
        qint64 ID = 0;
        QString Title;
        qint64 idParent = -1;
    };
    // The notes of a notebook outside the trash, read on a list of their own.
    QList<TStored> storedNotes(qint32 Tree)
    {
        TNoteList list(&form->Database(), false);
        list.LoadTree(Tree);
        QList<TStored> notes;
        for (int i = 0; i < list.Count(); ++i)
            notes << TStored{list.Items(i)->idItem(), list.Items(i)->Title(), list.Items(i)->idParent()};
        return notes;
    }
    static QList<TStored> titled(const QList<TStored> &Notes, const QString &Title)
    {
        QList<TStored> found;
        for (const TStored &note : Notes)
            if (note.Title == Title)
                found << note;
        return found;
    }
    static std::string shape(const QList<TStored> &Notes)
    {
        QStringList parts;
        for (const TStored &note : Notes)
            parts << QStringLiteral("%1 #%2 (parent %3)").arg(note.Title).arg(note.ID).arg(note.idParent);
        return parts.join(QStringLiteral(", ")).toStdString();
    }

    TTreeNode *noteRow(qint64 ID) const
    {
        for (TTreeNode *node : notes->NotesModel->allNodes())
            if (TNote *note = TNotesForm::NodeNote(node); note && note->idItem() == ID)
                return node;
        return nullptr;
    }
    // Clicks the note's row and waits until the editor shows it.
    void clickNote(qint64 ID)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(ID) != nullptr; })) << "row of note " << ID;
        const QPoint at = notes->NotesVT->visualRect(notes->NotesModel->indexOf(noteRow(ID))).center();
        ASSERT_TRUE(notes->NotesVT->viewport()->rect().contains(at)) << "note " << ID << " is on screen";
        QTest::mouseClick(notes->NotesVT->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            const TNote *shown = notes->RichEditFrame1->Note();
            return notes->FocusedNote() && notes->FocusedNote()->idItem() == ID && shown &&
                   shown->idItem() == ID && notes->NotesVT->hasFocus();
        })) << "the editor shows note "
            << ID << "; focused " << (notes->FocusedNote() ? notes->FocusedNote()->idItem() : 0)
            << ", tree focused " << notes->NotesVT->hasFocus() << ", focus "
            << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QString());
    }
    void settle()
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !ViewLoadPending(&notes->Notes()); }));
        QCoreApplication::processEvents();
    }
    // The tool bar's button of the item with Tag.
    QToolButton *toolbarButton(int Tag) const
    {
        for (QAction *item : notes->TopTB->actions())
            if (!item->isSeparator() && MenuItemTag(item) == Tag)
                return qobject_cast<QToolButton *>(notes->TopTB->widgetForAction(item));
        return nullptr;
    }
    // Clicks a tool bar button once its command is usable.
    void clickButton(int Tag)
    {
        QToolButton *button = toolbarButton(Tag);
        ASSERT_NE(button, nullptr) << "button " << Tag;
        ASSERT_TRUE(button->isVisible()) << "button " << Tag;
        ASSERT_TRUE(qrvltest::waitUntil([&] { return button->isEnabled(); }))
            << "button " << Tag << " is usable";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A sub-note of the focused note from the add button's drop-down, titled in its properties
    // dialog; the drop-down and the dialog run modally inside the click.
    void addChildFromToolbar(const QString &Title)
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        QToolButton *add = toolbarButton(-410);
        ASSERT_NE(add, nullptr);
        ASSERT_EQ(add->popupMode(), QToolButton::MenuButtonPopup);
        QAction *child = notes->CommandAction("AddAsChild");
        ASSERT_TRUE(qrvltest::waitUntil([&] { return child->isEnabled(); })) << "add child is usable";
        bool picked = false, answered = false;
        QTimer poll;
        poll.setInterval(10);
        const QDeadlineTimer deadline(20000);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A step that never comes must fail the test, not leave a modal loop running.
            if (deadline.hasExpired()) {
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
                else if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    modal->reject();
                return;
            }
            if (!picked) {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu || !menu->actions().contains(child) || !child->isEnabled())
                    return;
                picked = true;
                // After this tick: the dialog the entry opens runs modally, and this timer does not
                // fire again inside its own tick.
                QTimer::singleShot(0, menu, [menu, child] {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(child).center());
                });
                return;
            }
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
        // The arrow part of the button opens the drop-down.
        QTest::mousePress(add, Qt::LeftButton, {}, QPoint(add->width() - 4, add->height() / 2));
        QTest::mouseRelease(add, Qt::LeftButton, {}, QPoint(add->width() - 4, add->height() / 2));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return answered; })) << "the drop-down and the dialog showed";
        poll.stop();
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return notes->FocusedNote() && notes->FocusedNote()->Title() == Title;
        })) << "the new sub-note is chosen";
    }
    // Edit > Paste from the main menu bar by keys: Alt gives the bar the keyboard, the arrows walk
    // to the Edit menu and down to Paste, Return picks it.
    void pasteFromMenuBarByKeys()
    {
        QMenuBar *bar = form->menuBar();
        QAction *editTop = nullptr;
        for (QAction *top : bar->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String("NoteEditMI") && top->isVisible())
                editTop = top;
        ASSERT_NE(editTop, nullptr);
        QMenu *edit = editTop->menu();
        QTest::keyClick(notes->NotesVT, Qt::Key_Alt);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->hasFocus(); }))
            << "Alt gives the menu bar the keys";
        for (int step = 0; step < bar->actions().size() && bar->activeAction() != editTop; ++step)
            QTest::keyClick(bar, Qt::Key_Right);
        ASSERT_EQ(bar->activeAction(), editTop);
        QTest::keyClick(bar, Qt::Key_Down);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return edit->isVisible(); })) << "the Edit menu opens";
        for (int step = 0; step < edit->actions().size() && edit->activeAction() != notes->Paste; ++step)
            QTest::keyClick(edit, Qt::Key_Down);
        ASSERT_EQ(edit->activeAction(), notes->Paste);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !QApplication::activePopupWidget(); }));
        QApplication::setActiveWindow(form.get());
    }
    // Edit > Paste from the main menu bar, opened and clicked with the mouse.
    void pasteFromMenuBar()
    {
        QMenuBar *bar = form->menuBar();
        QAction *editTop = nullptr;
        for (QAction *top : bar->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String("NoteEditMI") && top->isVisible())
                editTop = top;
        ASSERT_NE(editTop, nullptr) << "the notes window's Edit menu is in the main bar";
        QMenu *edit = editTop->menu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editTop).center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return edit->isVisible(); })) << "the Edit menu opens";
        ASSERT_TRUE(edit->actions().contains(notes->Paste));
        ASSERT_TRUE(notes->Paste->isEnabled()) << "Paste is usable with notes on the clipboard";
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(notes->Paste).center());
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !QApplication::activePopupWidget(); }));
        // The offscreen platform does not give the window back its activation when a menu closes.
        QApplication::setActiveWindow(form.get());
    }

    TNotesForm *notes = nullptr;
};

TEST_F(NotesToolbarRoadTest, ToolbarButtonsAndMenuBarPastesChangeTheStoredNotes)
{
    form->resize(1700, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }));
    const qint32 home = notes->TreeForNewNote();
    ASSERT_GT(home, 0);

    // The bar holds the add button, then the default commands in order, each named for a screen reader.
    EXPECT_EQ(ToolbarLayoutText(notes->TopTB), Notes::notesDefaultToolbarLayout);
    for (const QString &number : Notes::notesDefaultToolbarLayout.split(u',')) {
        if (number == QLatin1String("2"))
            continue;
        QToolButton *button = toolbarButton(number.toInt());
        ASSERT_NE(button, nullptr) << number.toStdString();
        EXPECT_FALSE(button->accessibleName().isEmpty()) << number.toStdString();
    }
    ASSERT_NE(toolbarButton(-410), nullptr);
    EXPECT_EQ(notes->TopTB->actions().indexOf(toolbarButton(-410)->defaultAction()), 0)
        << "the add button first";

    // The add button's click makes a top-level note.
    ASSERT_NO_FATAL_FAILURE(settle());
    bool titledTrip = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TNotePropDialog *>(QApplication::activeModalWidget());
        if (!dialog || titledTrip)
            return;
        titledTrip = true;
        dialog->TitleEd->RichViewEdit->setFocus();
        QTest::keyClicks(dialog->TitleEd->RichViewEdit, QStringLiteral("Trip"));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    poll.start();
    ASSERT_NO_FATAL_FAILURE(clickButton(-410));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return titledTrip; })) << "the properties dialog of the new note";
    poll.stop();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return titled(storedNotes(home), "Trip").size() == 1; }))
        << shape(storedNotes(home));
    const qint64 trip = titled(storedNotes(home), "Trip").first().ID;
    EXPECT_EQ(titled(storedNotes(home), "Trip").first().idParent, 0);

    // Two sub-notes from the add button's drop-down.
    ASSERT_NO_FATAL_FAILURE(clickNote(trip));
    ASSERT_NO_FATAL_FAILURE(addChildFromToolbar("Hotel"));
    ASSERT_NO_FATAL_FAILURE(clickNote(trip));
    ASSERT_NO_FATAL_FAILURE(addChildFromToolbar("Tickets"));
    QList<TStored> stored = storedNotes(home);
    ASSERT_EQ(titled(stored, "Hotel").size(), 1) << shape(stored);
    ASSERT_EQ(titled(stored, "Tickets").size(), 1) << shape(stored);
    const qint64 hotel = titled(stored, "Hotel").first().ID;
    const qint64 tickets = titled(stored, "Tickets").first().ID;
    EXPECT_EQ(titled(stored, "Hotel").first().idParent, trip) << shape(stored);
    EXPECT_EQ(titled(stored, "Tickets").first().idParent, trip) << shape(stored);

    // The indent button puts Tickets under its sibling before it.
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(clickNote(tickets));
    ASSERT_NO_FATAL_FAILURE(clickButton(-1922));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const QList<TStored> now = titled(storedNotes(home), "Tickets");
        return now.size() == 1 && now.first().idParent == hotel;
    })) << shape(storedNotes(home));

    // Copied by keys, then pasted twice under Trip through the main menu bar, by mouse and by keys:
    // two copies.
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(clickNote(tickets));
    QTest::keyClick(notes->NotesVT, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(NoteClipboardFormat));
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_NO_FATAL_FAILURE(clickNote(trip));
        if (paste == 1)
            ASSERT_NO_FATAL_FAILURE(pasteFromMenuBar());
        else
            ASSERT_NO_FATAL_FAILURE(pasteFromMenuBarByKeys());
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return titled(storedNotes(home), "Tickets").size() == 1 + paste;
        })) << shape(storedNotes(home));
        EXPECT_FALSE(QApplication::clipboard()->mimeData()->data(NoteClipboardFormat).isEmpty())
            << "the notes stay on the clipboard";
    }
    stored = storedNotes(home);
    QList<qint64> copies;
    for (const TStored &note : titled(stored, "Tickets"))
        if (note.ID != tickets) {
            copies << note.ID;
            EXPECT_EQ(note.idParent, trip) << "under the focused note: " << shape(stored);
        }
    ASSERT_EQ(copies.size(), 2) << shape(stored);
    EXPECT_EQ(titled(stored, "Tickets").size(), 3) << shape(stored);

    // The delete button, answered yes, takes one copy away and leaves the rest.
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(clickNote(copies.first()));
    bool confirmed = false;
    QTimer yes;
    yes.setInterval(10);
    QObject::connect(&yes, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || confirmed || !box->button(QMessageBox::Yes))
            return;
        confirmed = true;
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    yes.start();
    ASSERT_NO_FATAL_FAILURE(clickButton(-415));
    yes.stop();
    ASSERT_TRUE(confirmed) << "the delete question showed";
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (const TStored &note : storedNotes(home))
            if (note.ID == copies.first())
                return false;
        return true;
    })) << shape(storedNotes(home));
    stored = storedNotes(home);
    EXPECT_EQ(titled(stored, "Tickets").size(), 2) << shape(stored);
    EXPECT_EQ(titled(stored, "Trip").size(), 1) << shape(stored);
    EXPECT_EQ(titled(stored, "Hotel").size(), 1) << shape(stored);
}

// The filled bar in the light and the dark look, for a person to look at.
class NotesToolbarPictureTest : public NotesToolbarRoadTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NotesToolbarPictureTest, TheFilledToolbar)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    form->resize(1700, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    QWidget *top = notes->TopTB->parentWidget();
    ASSERT_TRUE(notes->TopTB->isVisible());
    // Every default button shows its words inside the bar.
    for (const QString &number : Notes::notesDefaultToolbarLayout.split(u',')) {
        if (number == QLatin1String("2"))
            continue;
        QToolButton *button = toolbarButton(number.toInt());
        ASSERT_NE(button, nullptr) << number.toStdString();
        EXPECT_FALSE(button->text().isEmpty()) << number.toStdString();
        EXPECT_TRUE(notes->TopTB->rect().contains(button->geometry())) << number.toStdString() << " fits";
    }
    const QImage shot = top->grab().toImage();
    qint64 darkPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkPixels += shot.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    EXPECT_EQ(darkPixels * 2 > qint64(shot.width()) * shot.height(), dark) << "the bar takes the look";
    qrvltest::saveScreenshot(top, QStringLiteral("notes_toolbar_") + (dark ? "dark" : "light"));
}

INSTANTIATE_TEST_SUITE_P(Looks, NotesToolbarPictureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
