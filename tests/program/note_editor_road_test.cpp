// A note as a user makes it in the main window, with the editors start-up installs: Insert > Note
// asks its properties (a title typed, a parent picked in the tree picker, an icon in the icon
// picker), the note opens in its own window, text is typed and Ctrl+Enter stores it; opened again
// through the main window, the find dialog and F3 find a word in its page.

#include "tests/program/notes_program_fixture.h"

#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/note_edit_form.h"
#include "modules/notes/note_prop_dialog.h"
#include "tests/common/wait_until.h"
#include "ui/common/find_dialog.h"
#include "ui/common/icon_picker.h"
#include "ui/common/icon_picker_view.h"
#include "ui/common/tree_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

class NoteEditorRoadTest : public NoteEditorsProgramTest
{
protected:
    struct TStoredRow
    {
        QString Title;
        qint64 idParent = -1;
        qint32 Icon = -2;
        QStringList Pages;
    };

    // Runs Step once on the first modal window of type T while a blocking call waits for it.
    template <class T> static std::unique_ptr<QTimer> whenModal(std::function<void(T *)> Step)
    {
        auto poll = std::make_unique<QTimer>();
        poll->setInterval(10);
        auto done = std::make_shared<bool>(false);
        QObject::connect(poll.get(), &QTimer::timeout, [Step, done] {
            auto *shown = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!shown || *done)
                return;
            *done = true;
            Step(shown);
        });
        poll->start();
        return poll;
    }
    TStoredRow storedNote(qint64 ID)
    {
        TNoteList notes(&form->Database(), false);
        notes.Load(QString::number(ID));
        TStoredRow row;
        if (notes.Count() != 1)
            return row;
        TNote *note = notes.Items(0);
        note->LoadTabs(false);
        row.Title = note->Title();
        row.idParent = note->idParent();
        row.Icon = note->IconIndex();
        for (int i = 0; i < note->Tabs().Count(); ++i)
            row.Pages << note->Tabs().Items(i)->Text();
        return row;
    }
};

TEST_F(NoteEditorRoadTest, InsertNoteWithPropertiesTextAndAFindInTheReopenedWindow)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    qint64 trips = 0;
    {
        TNoteList notes(&form->Database(), false);
        TNote *note = notes.AddNew();
        note->SetTitle(QStringLiteral("Trips"));
        notes.Store(false);
        trips = note->idItem();
    }
    constexpr qint32 wantedIcon = 5;

    // The properties dialog: title, parent through the picker, icon through the icon picker, OK.
    bool iconPicked = false;
    auto iconStep = whenModal<TSelIconDialog>([&](TSelIconDialog *picker) {
        for (int i = 0; i < picker->IconsLV->Count(); ++i)
            if (picker->IconsLV->Item(i).idIcon == wantedIcon) {
                picker->IconsLV->SetSelected(i);
                iconPicked = true;
                break;
            }
        QTest::mouseClick(picker->OKBtn, Qt::LeftButton);
    });
    bool propertiesDone = false;
    auto propertiesStep = whenModal<TNotePropDialog>([&](TNotePropDialog *dialog) {
        dialog->TitleEd->RichViewEdit->setFocus();
        dialog->TitleEd->RichViewEdit->selectAll();
        QTest::keyClicks(dialog->TitleEd->RichViewEdit, QStringLiteral("Lisbon"));
        QTest::mouseClick(dialog->ParentBtn, Qt::LeftButton);
        TTreeForm *picker = dialog->ParentPicker();
        if (!picker || !qrvltest::waitUntil([&] { return picker->isVisible(); }))
            return;
        for (QTreeWidgetItemIterator it(picker->TreeVT); *it; ++it)
            if (picker->RowID(*it) == trips) {
                picker->TreeVT->setFocus();
                picker->TreeVT->setCurrentItem(*it);
            }
        QTest::keyClick(picker->TreeVT, Qt::Key_Return);
        if (!qrvltest::waitUntil([&] { return dialog->ParentPicker() == nullptr; }))
            return;
        // The icon picker runs modally inside this step; its own step answers it.
        QTest::mouseClick(dialog->SelectBtn, Qt::LeftButton);
        propertiesDone = true;
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    QAction *insert = form->Action(QStringLiteral("InsertNote"));
    ASSERT_NE(insert, nullptr);
    ASSERT_TRUE(insert->isEnabled()) << "the note editor is in the program";
    insert->trigger();
    ASSERT_TRUE(propertiesDone) << "the properties dialog was answered";
    EXPECT_TRUE(iconPicked);

    TNoteEditForm *editor = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *open = qobject_cast<TNoteEditForm *>(window); open && open->isVisible() && open->Note())
                editor = open;
        return editor != nullptr;
    })) << "the new note opens in its window";
    const qint64 id = editor->Note()->idItem();
    TStoredRow row = storedNote(id);
    EXPECT_EQ(row.Title, QStringLiteral("Lisbon"));
    EXPECT_EQ(row.idParent, trips);
    EXPECT_EQ(row.Icon, wantedIcon);

    QApplication::setActiveWindow(editor);
    TRVEditor *text = editor->RichEditFrame1->ActiveEditor();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Trams in the morning, trams at night"));
    QPointer<TNoteEditForm> closing(editor);
    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return closing.isNull() || !closing->isVisible(); }))
        << "Ctrl+Enter stores and closes";
    row = storedNote(id);
    ASSERT_EQ(row.Pages.size(), 1);
    EXPECT_TRUE(row.Pages.first().contains(QStringLiteral("Trams in the morning, trams at night")))
        << row.Pages.first().toStdString();

    // Opened again from the main window at once, before the closed window is gone: a new window
    // opens, and in it the find dialog finds the first "trams", F3 the next.
    form->EditItem(id, itNote);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return (editor = editorOf(id)) != nullptr; }));
    QApplication::setActiveWindow(editor);
    text = editor->RichEditFrame1->ActiveEditor();
    text->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return text->hasFocus(); }));
    bool found = false;
    auto findStep = whenModal<TFindDialog>([&](TFindDialog *dialog) {
        dialog->FindCB->setFocus();
        dialog->FindCB->lineEdit()->selectAll();
        QTest::keyClicks(dialog->FindCB->lineEdit(), QStringLiteral("trams"));
        QTest::mouseClick(dialog->FindBtn, Qt::LeftButton);
        found = dialog->FFoundText.compare(QStringLiteral("trams"), Qt::CaseInsensitive) == 0;
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(found) << "the dialog found the word";
    EXPECT_EQ(text->textCursor().selectionStart(), 0);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("Trams"));
    QApplication::setActiveWindow(editor);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_F3);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("trams"));
    EXPECT_EQ(text->textCursor().selectionStart(), QStringLiteral("Trams in the morning, ").size());
}

} // namespace
