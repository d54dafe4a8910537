// The trash window's Edit commands: undo, redo, cut, copy and paste go to the focused search box;
// undo and redo fall back on the module's stack, whose changes the list then shows, and the
// trash's own restore and purge record nothing there.

#include "tests/common/modal_drive.h"
#include "tests/modules/crossviews/trash_form_fixture.h"

#include "app/core/language.h"
#include "db/db_events.h"
#include "items/core/undo_database.h"
#include "items/modules/contact_undo.h"
#include "items/modules/contacts.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

namespace {

class TrashFormEditTest : public TrashFormTest
{
protected:
    void TearDown() override
    {
        MainWindowServices() = {};
        TrashFormTest::TearDown();
    }
    // The enabled states as the Edit menu shows them when it opens.
    QString editStates()
    {
        auto *edit = form->TBXToolbar1->findChild<QMenu *>(QStringLiteral("TrashEditMI"));
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return QString();
        emit edit->aboutToShow();
        QString states;
        for (QAction *action : {form->Undo, form->Redo, form->Cut, form->Copy, form->Paste})
            states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    }
    bool focusOn(QWidget *Widget)
    {
        form->activateWindow();
        Widget->setFocus();
        QDeadlineTimer deadline(10000);
        while (QApplication::focusWidget() != Widget && !deadline.hasExpired()) {
            Widget->setFocus();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return QApplication::focusWidget() == Widget;
    }
};

TEST_F(TrashFormEditTest, TheSearchBoxTakesTheEditCommands)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(focusOn(form->FindCB));
    QApplication::clipboard()->clear();
    QTest::keyClicks(form->FindCB, QStringLiteral("anna"));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(editStates(), QStringLiteral("10000")) << "typed, nothing selected, nothing to paste";

    // Each step acts on the box and leaves its text, the clipboard and the menu states so.
    const struct
    {
        const char *Name;
        std::function<void()> Act;
        QString Text, Clipboard, States;
    } steps[] = {
        {"select", [this] { form->FindCB->selectAll(); }, "anna", "", "10110"},
        {"copy", [this] { form->Copy->trigger(); }, "anna", "anna", "10111"},
        {"cut", [this] { form->Cut->trigger(); }, "", "anna", "10001"},
        {"paste", [this] { form->Paste->trigger(); }, "anna", "anna", "10001"},
        {"paste again", [this] { form->Paste->trigger(); }, "annaanna", "anna", "10001"},
        {"undo", [this] { form->Undo->trigger(); }, "anna", "anna", "10001"},
        // A one-line box keeps no redo of its own, and the empty stack has none either.
        {"redo", [this] { form->Redo->trigger(); }, "anna", "anna", "10001"},
    };
    for (const auto &step : steps) {
        step.Act();
        EXPECT_EQ(form->FindCB->text(), step.Text) << step.Name;
        EXPECT_EQ(QApplication::clipboard()->text(), step.Clipboard) << step.Name;
        EXPECT_EQ(editStates(), step.States) << step.Name;
    }

    // In the list the commands have no editing control; with an empty stack they all rest.
    ASSERT_TRUE(waitShown());
    ASSERT_TRUE(focusOn(form->ItemsVT));
    EXPECT_EQ(editStates(), QStringLiteral("00000"));
    form->Cut->trigger();
    form->Undo->trigger();
    EXPECT_EQ(form->FindCB->text(), QStringLiteral("anna"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("anna"));
}

TEST_F(TrashFormEditTest, UndoFallsBackOnTheModuleStackAndTheListFollows)
{
    RegisterContactUndoKind();
    const qint64 anna = bookkeeping::contact(*db, QStringLiteral("Anna"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NE(TrashUndoStack, nullptr);
    EXPECT_EQ(form->UndoStack(), TrashUndoStack);
    EXPECT_EQ(form->GetDisplayed(), QString());

    // Another part of the program deletes Anna to the trash, recording it on the trash's stack.
    TContactList contacts(db.get(), false, false, false);
    static_cast<TItemUndoStack *>(TrashUndoStack)->RegisterList(contacts);
    contacts.Load(QString::number(anna));
    ASSERT_EQ(contacts.Count(), 1);
    contacts.DeleteItem(anna, true, false);
    ASSERT_TRUE(inTrash(anna));
    ASSERT_NO_FATAL_FAILURE(refill());
    EXPECT_EQ(form->GetDisplayed(), QString::number(anna));

    ASSERT_TRUE(focusOn(form->ItemsVT));
    bool sidebar = false;
    MainWindowServices().SidebarFocused = [&sidebar] { return sidebar; };
    EXPECT_EQ(editStates().left(2), QStringLiteral("00")) << "the stack is offered from the side bar only";
    sidebar = true;
    EXPECT_EQ(editStates().left(2), QStringLiteral("10"));

    form->Undo->trigger();
    ASSERT_TRUE(waitShown());
    EXPECT_FALSE(inTrash(anna));
    EXPECT_TRUE(bookkeeping::exists(*db, anna));
    EXPECT_EQ(form->GetDisplayed(), QString()) << "the undone deletion leaves the list";
    EXPECT_EQ(editStates().left(2), QStringLiteral("01"));

    form->Redo->trigger();
    ASSERT_TRUE(waitShown());
    EXPECT_TRUE(inTrash(anna));
    EXPECT_EQ(form->GetDisplayed(), QString::number(anna));
    EXPECT_EQ(editStates().left(2), QStringLiteral("10"));
}

TEST_F(TrashFormEditTest, RestoreAndPurgeRecordNothingAndTheStackEndsWithTheDatabase)
{
    const qint64 anna = bookkeeping::contact(*db, QStringLiteral("Anna"));
    const qint64 bert = bookkeeping::contact(*db, QStringLiteral("Bert"));
    trashAt(anna, thursday());
    trashAt(bert, thursday());
    ASSERT_NO_FATAL_FAILURE(open());
    TUndoStack *stack = TrashUndoStack;
    ASSERT_NE(stack, nullptr);

    ASSERT_NO_FATAL_FAILURE(select({anna}));
    form->RestoreSBClick();
    ASSERT_TRUE(waitShown());
    ASSERT_FALSE(inTrash(anna));
    ASSERT_NO_FATAL_FAILURE(select({bert}));
    QStringList asked;
    qrvltest::driveModal<QMessageBox>(
        [&](QMessageBox &Box) {
            asked << Box.text();
            Box.button(QMessageBox::Yes)->click();
        },
        [this] { form->DeleteSBClick(); }, QMessageBox::Yes, &asked);
    EXPECT_EQ(asked, QStringList{LangText(2807)});
    ASSERT_TRUE(waitShown());
    ASSERT_FALSE(bookkeeping::exists(*db, bert));
    EXPECT_FALSE(stack->CanUndo());
    EXPECT_FALSE(stack->CanRedo());

    // A second window of the same database shares the stack; closing the database frees it.
    TTrashForm second(db.get());
    EXPECT_EQ(TrashUndoStack, stack);
    TDBEvents::DoEvent(dbeAfterClose);
    EXPECT_EQ(TrashUndoStack, nullptr);
    EXPECT_EQ(form->UndoStack(), nullptr);
}

} // namespace
