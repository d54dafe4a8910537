// A calendar file dragged in from outside onto the to-do tree of the main window, through the
// program's own import: the import dialog opens on the focused list, OK stores the file's to-dos
// there and the tree shows them; two files at once are refused.

#include "tests/program/todos_program_fixture.h"

#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/todos_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using calendartest::DialogAnswers;
using calendartest::dropFilesFromOutside;

// Drops files on the tree of a live main window and checks the outcome in the answered dialogs,
// the finished signal and the database. openErrands has to run first: it opens the database,
// stores the target list with one to-do and leaves that list focused, which decides where an
// import goes. A drop's return value tells only whether the files were accepted, so both tests
// then wait for calendarFileImported before they read what was stored. The dialog answers and the
// signal spy are set up ahead of the first drop so that nothing it causes is missed.
class ToDosCalendarDropRoadTest : public ToDosProgramTest
{
protected:
    QString calendarFile(const QString &Name)
    {
        // QFile::copy does not overwrite, so a name can be used once per test directory. A failed
        // copy is reported, yet the path is still returned.
        const QString path = dir.filePath(Name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QRVL_FIXTURES_DIR "/icalendar/todos_due_related.ics"), path));
        return path;
    }
    // The main window on the to-dos with a list "Errands" of one to-do chosen; its id in Errands.
    TToDosForm *openErrands(qint64 &Errands)
    {
        TToDosForm *result = nullptr;
        // The ASSERT macros leave their function with a plain return, which a function returning a
        // pointer can't hold. Inside the lambda they end only the lambda; result then stays null,
        // and the callers check for that.
        [&] {
            form->resize(1100, 700);
            form->show();
            ASSERT_TRUE(form->DBOpen(file, true, 0));
            const qint64 errands = makeList(QStringLiteral("Errands"));
            {
                TToDoList list(&form->Database(), false);
                TToDo *toDo = list.AddNew();
                toDo->SetTitle(QStringLiteral("Post the letters"));
                toDo->SetidList(qint32(errands));
                toDo->Store(false);
            }
            TNavButton *button = navigationButton(2);
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            auto *toDos = qobject_cast<TToDosForm *>(form->ActiveForm());
            ASSERT_NE(toDos, nullptr);
            // The lists pane may fill after the click, so its rows are polled. A row can lack an
            // item, hence the null test before the id is read.
            ASSERT_TRUE(qrvltest::waitUntil([&] {
                for (TTreeNode *node : toDos->ListsModel->allNodes())
                    if (node->kind == 0 && node->item && node->item->idItem() == errands)
                        return true;
                return false;
            }));
            for (TTreeNode *node : toDos->ListsModel->allNodes())
                if (node->kind == 0 && node->item && node->item->idItem() == errands)
                    QTest::mouseClick(toDos->ListsVT->viewport(), Qt::LeftButton, {},
                                      toDos->ListsVT->visualRect(toDos->ListsModel->indexOf(node)).center());
            ASSERT_TRUE(
                qrvltest::waitUntil([&] { return shownTitles(toDos).contains(QStringLiteral("Post the letters")); }));
            // Checked before result is set: if the click had focused another list, the failure
            // shows here and not later as a wrong import target.
            ASSERT_EQ(toDos->ListForNewItem(), errands);
            result = toDos;
            Errands = errands;
        }();
        return result;
    }
};

TEST_F(ToDosCalendarDropRoadTest, ACalendarFileDroppedOnTheTreeIsImportedIntoTheFocusedList)
{
    qint64 errands = 0;
    TToDosForm *toDos = openErrands(errands);
    ASSERT_NE(toDos, nullptr);

    const QString upper = calendarFile(QStringLiteral("ERRANDS.ICS"));
    const QString other = calendarFile(QStringLiteral("other.ics"));
    QWidget *tree = toDos->ToDosVT->viewport();
    DialogAnswers answers;
    // A start value that is no list's id, so a handler that never ran can't pass for a correct
    // offer.
    qint64 offered = -1;
    answers.on<TImpiCalDialog>([&offered](TImpiCalDialog *Dialog) {
        // Read before OK is clicked, while the dialog still holds the choice it made by itself.
        offered = Dialog->CalendarsCB->currentData().toLongLong();
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    QSignalSpy imported(toDos, &TToDosForm::calendarFileImported);

    // The refused pair goes first on purpose. The later checks for exactly one signal and one
    // dialog then also prove that it started no import.
    EXPECT_FALSE(dropFilesFromOutside(tree, {upper, other})) << "two files are refused";
    ASSERT_TRUE(dropFilesFromOutside(tree, {upper})) << "one file, its extension in capitals";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return imported.size() == 1; }));
    EXPECT_TRUE(imported.first().first().toBool());
    ASSERT_FALSE(answers.Shown.isEmpty());
    EXPECT_EQ(answers.Shown.first(), QStringLiteral("TImpiCalDialog")) << "only the one drop imports";
    EXPECT_EQ(answers.Shown.count(QStringLiteral("TImpiCalDialog")), 1);
    EXPECT_EQ(offered, errands) << "the dialog offers the list for new to-dos";

    // A separate list object reads the database again, so the titles are those stored and not
    // those the window holds in memory.
    TToDoList stored(&form->Database(), false);
    stored.LoadList(qint32(errands));
    QStringList titles;
    for (int i = 0; i < stored.Count(); ++i)
        titles << stored.Get(i)->Title();
    // Sorted because the load order is not under test; alphabetically the file's two to-dos come
    // before the one from openErrands.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Child"), QStringLiteral("Parent"),
                                   QStringLiteral("Post the letters")}));
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        const QStringList shown = shownTitles(toDos);
        return shown.contains(QStringLiteral("Parent")) && shown.contains(QStringLiteral("Child"));
    })) << "the tree shows the imported to-dos";
}

// The calendars another iCalendar reader ships for its own tests, dropped one by one: each goes
// through the import (its dialog, or the message that it cannot be read) and, holding events and no
// to-dos, adds nothing to the list.
TEST_F(ToDosCalendarDropRoadTest, OutsideCalendarsDroppedOnTheTreeGoThroughTheImport)
{
    const QDir shipped(QStringLiteral("/usr/lib/python3/dist-packages/icalendar/tests"));
    ASSERT_TRUE(shipped.exists()) << "python3-icalendar is needed: tools/install-deps.sh";
    qint64 errands = 0;
    TToDosForm *toDos = openErrands(errands);
    ASSERT_NE(toDos, nullptr);
    DialogAnswers answers;
    answers.on<TImpiCalDialog>([](TImpiCalDialog *Dialog) { QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton); });
    QSignalSpy imported(toDos, &TToDosForm::calendarFileImported);
    const QStringList files = shipped.entryList({QStringLiteral("*.ics")});
    // Keeps the loop from passing on a folder that holds hardly any calendars.
    ASSERT_GT(files.size(), 5);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        // Each file has to add exactly one signal before the next is dropped, so imports never
        // overlap: for the third file before is 2 and the wait ends at 3.
        const qsizetype before = imported.size();
        ASSERT_TRUE(dropFilesFromOutside(toDos->ToDosVT->viewport(), {shipped.filePath(name)}));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return imported.size() == before + 1; }));
    }
    EXPECT_EQ(answers.Shown.count(QStringLiteral("TImpiCalDialog")), files.size()) << "the import's dialog for each";
    ASSERT_EQ(answers.Messages.size(), files.size()) << "and its closing report";
    for (const QString &report : answers.Messages)
        EXPECT_TRUE(report.contains(QStringLiteral("0 to-do"))) << report.toStdString();
    TToDoList stored(&form->Database(), false);
    stored.LoadList(qint32(errands));
    // The one to-do left is the one openErrands stored.
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Title(), QStringLiteral("Post the letters"));
}

} // namespace
