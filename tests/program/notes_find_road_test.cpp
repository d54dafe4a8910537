// A user's main road through the notes module in the main window, as start-up installs it: a
// notebook added in the notebooks pane and a note in it, formatted text with a link typed into its
// page, the note found by a word in the search box and by the find dialog, deleted to the trash,
// opened from the trash as the trash window opens items and restored there; the note is back with
// its text, bold word and link, and the mouse's back button steps the history.

#include "tests/program/notes_program_fixture.h"

#include "items/core/item_types.h"
#include "items/core/item_rows_by_id.h"
#include "ui/common/search_edit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class NotesFindRoadTest : public NoteEditorsProgramTest
{
protected:
    // Whether the document holds Text as one bold run, and Address as a link to itself.
    static bool boldRun(const QTextDocument &Doc, const QString &Text)
    {
        for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text() == Text)
                    return it.fragment().charFormat().fontWeight() >= QFont::Bold;
        return false;
    }
    static QString linkTarget(const QTextDocument &Doc, const QString &Address)
    {
        for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text() == Address && it.fragment().charFormat().isAnchor())
                    return it.fragment().charFormat().anchorHref();
        return {};
    }
    // Types into the search box as a user does and waits for the tree it narrows.
    void search(const QString &Text)
    {
        TMySearchEdit *box = notes->FindCB;
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        const int before = rebuilds;
        if (Text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, Text);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !notes->Loading(); }));
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    int rebuilds = 0;
};

TEST_F(NotesFindRoadTest, ANoteFoundDeletedRestoredFromTheTrashKeepsItsTextAndTheBackButtonSteps)
{
    form->resize(1280, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    notes = openNotes();
    ASSERT_NE(notes, nullptr);
    QObject::connect(notes, &TNotesForm::treeRebuilt, [this] { ++rebuilds; });
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return notes->Trees().Count() > 0; }));

    // A notebook and a note in it, with a bold word and an address typed into its page.
    ASSERT_NO_FATAL_FAILURE(addNotebook(QStringLiteral("Travel")));
    const qint32 travel = notes->FocusedTreeID();
    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("Packing list")));
    const qint64 packing = notes->FocusedNote()->idItem();
    QTextEdit *page = notes->RichEditFrame1->ActiveEditor();
    QTest::keyClicks(page, QStringLiteral("Take the "));
    QTest::keyClick(page, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(page, QStringLiteral("passport"));
    QTest::keyClick(page, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(page, QStringLiteral(" and read https://example.org/guide "));
    ASSERT_TRUE(boldRun(*page->document(), QStringLiteral("passport"))) << page->toHtml().toStdString();
    ASSERT_EQ(linkTarget(*page->document(), QStringLiteral("https://example.org/guide")),
              QStringLiteral("https://example.org/guide"));
    ASSERT_NO_FATAL_FAILURE(quickAdd(QStringLiteral("Maps")));
    QTest::keyClicks(notes->RichEditFrame1->ActiveEditor(), QStringLiteral("City centre and the harbour"));

    // The search box narrows the tree to the note whose page holds the word.
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("passport")));
    EXPECT_EQ(shownTitles(), QStringList{"Packing list"});
    ASSERT_NO_FATAL_FAILURE(search(QString()));
    EXPECT_EQ(shownTitles().size(), 2);

    // The find dialog goes from the shown note to the word in the other note's page.
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Maps")));
    notes->FindSBClick();
    TFindDialog *dialog = NotesFindDialog();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->isVisible(); }));
    dialog->AllRB->setChecked(true);
    dialog->FindCB->setFocus();
    dialog->FindCB->lineEdit()->selectAll();
    QTest::keyClicks(dialog->FindCB->lineEdit(), QStringLiteral("guide"));
    bool answered = false;
    QObject::connect(notes, &TNotesForm::findRunDone, [&] { answered = true; });
    QTest::mouseClick(dialog->FindBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return answered && notes->FocusedNote() && notes->FocusedNote()->idItem() == packing &&
               notes->RichEditFrame1->ActiveEditor()->textCursor().selectedText() == QLatin1String("guide");
    }));
    dialog->close();
    QApplication::setActiveWindow(form.get());

    // Deleted to the trash by the tree's Delete command (its question answered yes).
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Packing list")));
    notes->CommandsMessageHook = [](const QString &, const QString &, unsigned) { return int(IDYES); };
    QAction *remove = notes->CommandAction("Delete");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return remove->isEnabled(); }));
    remove->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !noteRow(QStringLiteral("Packing list")); }));
    ASSERT_TRUE(ItemIsInTrash(form->Database(), packing));

    // Opened from the trash as the trash window opens its items; its Restore button brings it back.
    form->EditItem(packing, itNote, true);
    TNoteEditForm *editor = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return (editor = editorOf(packing)) != nullptr; }));
    QTest::mouseClick(editor->DeleteBtn, Qt::LeftButton);
    ASSERT_FALSE(ItemIsInTrash(form->Database(), packing));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteRow(QStringLiteral("Packing list")) != nullptr; }))
        << "the restored note is back in the tree";
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Packing list")));
    EXPECT_EQ(notes->FocusedNote()->idTree(), travel);
    const QTextDocument &text = *notes->RichEditFrame1->ActiveEditor()->document();
    EXPECT_TRUE(text.toPlainText().startsWith(QLatin1String("Take the passport and read https://example.org/guide")))
        << text.toPlainText().toStdString();
    EXPECT_TRUE(boldRun(text, QStringLiteral("passport")));
    EXPECT_EQ(linkTarget(text, QStringLiteral("https://example.org/guide")), QStringLiteral("https://example.org/guide"));

    // The mouse's back button goes to the note shown before.
    ASSERT_NO_FATAL_FAILURE(clickNote(QStringLiteral("Maps")));
    QTest::mouseRelease(form.get(), Qt::BackButton, {}, QPoint(form->width() / 2, form->height() / 2));
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return notes->FocusedNote() && notes->FocusedNote()->idItem() == packing; }));
}

} // namespace
