// A to-do as a user makes it in the main window, with the editor start-up installs: Insert > New
// to-do opens the editor; a title is typed, a due date and time set, the reminder ticked, a
// participant typed and taken with Enter, a parent picked in the tree picker and a contact
// assigned through the contact picker; OK stores it, and the rows read back on the main window's
// connection hold every one of those values.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/language.h"
#include "items/modules/contacts.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/core/participant_rules.h"
#include "modules/todos/editor/assignee_frame.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "program/todo_editor_setup.h"
#include "tests/common/wait_until.h"
#include "ui/common/ac_edit.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/time_combo.h"
#include "ui/common/tree_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace {

class ToDoEditorRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallToDoEditorHooks();
        // Told once per program run; this test is the run.
        CalendarView::MissingMailAccountWarned() = false;
    }
    void TearDown() override
    {
        QList<QPointer<TToDoDialog>> editors;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TToDoDialog *>(window))
                editors << editor;
        for (const QPointer<TToDoDialog> &editor : editors)
            if (editor) {
                editor->SetModalResult(TToDoDialog::mrOK);
                delete editor.data();
            }
        MainFormTest::TearDown();
        ItemEditorHooks() = {};
        ToDoEditorServices() = {};
    }
    static TToDoDialog *openEditor()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TToDoDialog *>(window);
                editor && editor->isVisible() && editor->ToDo())
                return editor;
        return nullptr;
    }
    qint64 storeParent(const QString &Title)
    {
        TToDoList list(&form->Database(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(EnsureDefaultToDoList(&form->Database(), 0, false));
        list.Store(false);
        return todo->idItem();
    }
    qint64 storeContact(const QString &First, const QString &Last, const QString &EMail)
    {
        TContactList list(&form->Database(), false, false, false);
        TContact *person = list.AddNew();
        person->SetFieldByID(ContactField::FirstName, First);
        person->SetFieldByID(ContactField::LastName, Last);
        person->SetFieldByID(ContactField::EMail, EMail);
        list.Store(false);
        return person->idItem();
    }
};

TEST_F(ToDoEditorRoadTest, InsertToDoWithDueReminderParticipantParentAndAssigneeStoresThemAll)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 trips = storeParent(QStringLiteral("Trips"));
    const qint64 ann =
        storeContact(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@example.org"));
    // The contact picker of the contacts module is not in the program yet: the user's choice of
    // Ann comes through its hook, and the window must pass the ids it holds.
    QString offered = QStringLiteral("unasked");
    ToDoEditorServices().PickContacts = [&](QWidget *, TDB &, const QString &, QString &IDs) {
        offered = IDs;
        IDs = QString::number(ann);
        return true;
    };

    QAction *insert = form->Action(QStringLiteral("InsertToDo"));
    ASSERT_NE(insert, nullptr);
    ASSERT_TRUE(insert->isEnabled()) << "the to-do editor is in the program";
    insert->trigger();
    TToDoDialog *editor = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return (editor = openEditor()) != nullptr; }));
    QApplication::setActiveWindow(editor);
    EXPECT_FALSE(editor->ToDo()->IsStored()) << "a new to-do, stored only on OK";

    // The title.
    editor->TitleEd->RichViewEdit->setFocus();
    QTest::keyClicks(editor->TitleEd->RichViewEdit, QStringLiteral("Book the ferry"));

    // The due date through its calendar (a click on the unticked field opens it and ticks the
    // field), then the due time.
    const QDate dueDay = QDate::currentDate().addDays(10);
    auto *dueField = editor->EndDateDTP->findChild<QLineEdit *>();
    ASSERT_NE(dueField, nullptr);
    QTest::mouseClick(dueField, Qt::LeftButton, Qt::NoModifier, QPoint(8, dueField->height() / 2));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->EndDateDTP->CalendarOpen(); }));
    ASSERT_TRUE(editor->EndDateDTP->isChecked());
    editor->EndDateDTP->calendarWidget()->window()->hide();
    editor->EndDateDTP->setDate(dueDay);
    ASSERT_TRUE(editor->EndTimeDTP->isEnabled()) << "a ticked due date brings its time";
    editor->EndTimeDTP->SetTime(std::floor(editor->EndTimeDTP->Time()) + (14 * 60 + 30) / 1440.0);

    // The reminder.
    ASSERT_FALSE(editor->ReminderCB->isChecked());
    QTest::mouseClick(editor->ReminderCB, Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, editor->ReminderCB->height() / 2));
    ASSERT_TRUE(editor->ReminderCB->isChecked());

    // A participant typed and taken with Enter. Without a mail account to send the invitation the
    // first participant of the run brings a warning, which the user reads and closes.
    QString warning;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warning = box->text();
            box->accept();
        }
    });
    answer.start();
    editor->ParticEd->setFocus();
    QTest::keyClicks(editor->ParticEd, QStringLiteral("Bo Ek <bo@example.org>"));
    if (editor->ParticEd->DropDown())
        QTest::keyClick(editor->ParticEd, Qt::Key_Escape);
    QTest::keyClick(editor->ParticEd, Qt::Key_Return);
    answer.stop();
    EXPECT_EQ(warning, LangText(1732)) << "the missing mail account is told once";
    ASSERT_EQ(editor->ToDo()->Participants().Count(), 1);

    // The parent through the tree picker under the parent button.
    QTest::mouseClick(editor->ParentBtn, Qt::LeftButton);
    TTreeForm *picker = editor->ParentPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return picker->isVisible(); }));
    for (QTreeWidgetItemIterator it(picker->TreeVT); *it; ++it)
        if (picker->RowID(*it) == trips) {
            picker->TreeVT->setFocus();
            picker->TreeVT->setCurrentItem(*it);
        }
    QTest::keyClick(picker->TreeVT, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->ParentPicker() == nullptr; }));
    EXPECT_EQ(editor->ParentBtn->text(), QStringLiteral("Trips"));

    // The assignee through the notes tool bar's assign button.
    ASSERT_NE(editor->AssigneeBtn, nullptr);
    ASSERT_TRUE(editor->AssigneeBtn->isEnabled()) << "the contact picker is there";
    editor->AssigneeBtn->trigger();
    EXPECT_EQ(offered, QString()) << "no assignee yet";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->AssigneeFrame2->isVisible(); }))
        << "the chip strip shows the assigned contact";

    QPointer<TToDoDialog> closing(editor);
    const qint64 id = editor->ToDo()->idItem();
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return closing.isNull() || !closing->isVisible(); }))
        << "OK stores and closes";

    TToDoList stored(&form->Database(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1) << "the new to-do is stored";
    TToDo *todo = stored.Get(0);
    EXPECT_EQ(todo->Title(), QStringLiteral("Book the ferry"));
    EXPECT_EQ(todo->idParent(), trips);
    const QDateTime due = qrvl::DateTimeToQDateTime(todo->EndTime());
    EXPECT_EQ(due, QDateTime(dueDay, QTime(14, 30)));
    ASSERT_EQ(todo->Reminders().Count(), 1) << "the ticked reminder";
    EXPECT_NE(todo->Reminders().Get(0)->Time(), 0.0);
    EXPECT_LE(todo->Reminders().Get(0)->Time(), todo->EndTime() + 1e-6) << "at the latest at the due time";
    ASSERT_EQ(todo->Participants().Count(), 1);
    EXPECT_EQ(todo->Participants().Items(0)->Email(), QStringLiteral("bo@example.org"));
    EXPECT_EQ(todo->Assignees(), QStringList{QString::number(ann)});
}

} // namespace
