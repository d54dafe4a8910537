// Pictures of the editor for a person to look at: a new to-do with the more options unfolded, a
// read-only stored to-do, and one opened from the trash, in the light and the dark look.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

using todoeditortest::ToDoDialogTest;

// The bool parameter is the look, false for light and true for dark, so the one test body below
// runs once for each. The dialogs, the database and the stored to-dos come from the base fixture;
// this class adds only the look's cleanup and the shared tidiness check.
class ToDoDialogScreenshot : public ToDoDialogTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The look outlives the dialogs of a test, so the light one is put back at the end;
        // otherwise whatever runs after the dark round in the same process would start dark.
        ToDoDialogTest::TearDown();
        ApplyProgramLook(false);
    }

    // The labelled controls show their labels, the buttons their captions, and the left column
    // fits without a sideways scroll.
    static void expectTidy(TToDoDialog *Dialog)
    {
        // EXPECT rather than ASSERT lets the loop go on, so one run names every empty label by its
        // object name.
        for (QLabel *label : {Dialog->PriorityLbl, Dialog->CategoryLbl, Dialog->Label6})
            EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        for (QPushButton *button :
             {Dialog->OKBtn, Dialog->CancelBtn, Dialog->DeleteBtn, Dialog->SaveAndNewBtn})
            EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
        // A scroll area has to scroll sideways once its content's minimum width exceeds the
        // viewport: a minimum of 310 in a viewport of 300 would fail here, 300 in 300 passes.
        EXPECT_LE(Dialog->Panel1->widget()->minimumSizeHint().width(), Dialog->Panel1->viewport()->width())
            << "the left column fits without a horizontal scroll";
    }
};

TEST_P(ToDoDialogScreenshot, NewReadOnlyAndTrashed)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    Settings::MainForm.ToDoEd = QRect(0, 0, 920, 640);

    // Set before the editor is opened, since the unfolded fields are expected as soon as it shows.
    Settings::ToDos.MoreExpanded = true;
    QPointer<TToDoDialog> created = openEditor(0);
    ASSERT_TRUE(created);
    created->TitleEd->LoadTagText(QStringLiteral("Plan the garden party"));
    created->TextMem->LoadTagText(QStringLiteral("Invite the neighbours, order chairs."));
    // Lets pending layout and paint work finish, so that the widths measured and the picture taken
    // are the final ones.
    QApplication::processEvents();
    expectTidy(created);
    EXPECT_TRUE(created->MoreFieldsPan->isVisible());
    qrvltest::saveScreenshot(created, QStringLiteral("todo_editor_new%1").arg(suffix));
    // Each part frees its editors before the next one opens; the trash part below counts on
    // exactly one being open.
    todoeditortest::FreeToDoEditors();

    Settings::ToDos.MoreExpanded = false;
    // Declared outside the block because the list and its to-do are gone when the editor is opened
    // by this id.
    qint64 locked = 0;
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Tax return"));
        todo->SetidList(defaultList);
        todo->SetPriority(2);
        todo->SetCompletion(25);
        todo->SetStatusReadOnly(true);
        list.Store(false);
        locked = todo->idItem();
    }
    QPointer<TToDoDialog> readOnly = openEditor(locked);
    ASSERT_TRUE(readOnly);
    ASSERT_TRUE(readOnly->ReadOnlyCB->isChecked());
    EXPECT_FALSE(readOnly->PriorityCB->isEnabled());
    QApplication::processEvents();
    expectTidy(readOnly);
    qrvltest::saveScreenshot(readOnly, QStringLiteral("todo_editor_read_only%1").arg(suffix));
    todoeditortest::FreeToDoEditors();

    const qint64 trashed = storeToDo(QStringLiteral("Old shopping list"));
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(trashed));
        list.DeleteItem(list.Get(0), true, false);
    }
    // The editor is not handed back here, so it is picked from the open ones; the size check
    // guards first() against an empty list.
    ShowToDoEditor(trashed, nullptr, true);
    ASSERT_EQ(todoeditortest::OpenToDoEditors().size(), 1);
    TToDoDialog *fromTrash = todoeditortest::OpenToDoEditors().first();
    EXPECT_EQ(fromTrash->DeleteBtn->text(), LangText(180));
    QApplication::processEvents();
    expectTidy(fromTrash);
    qrvltest::saveScreenshot(fromTrash, QStringLiteral("todo_editor_trash%1").arg(suffix));
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDoDialogScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
