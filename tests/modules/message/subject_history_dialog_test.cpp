// The subject history box: where checked and unchecked subjects go, adding, renaming, deleting,
// the "do not save" question, Enter and Escape, and what OK writes to the settings file.

#include "modules/message/subject_history_dialog.h"

#include "app/core/ini_file.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using qrvltest::onNextModal;
using qrvltest::waitUntil;

namespace {

// The flags already hold the new state of the changed row, and the answer is the row the subject
// should move to. In each case that equals the number of other checked subjects: with rows 0, 2
// and 3 checked and row 1 just unchecked, the answer is 3, right behind the pinned group once the
// row has been taken out.
TEST(SubjectRowAfterCheck, PinnedSubjectsStayTogetherOnTop)
{
    struct Case
    {
        const char *name;
        std::vector<bool> checked; // after the change
        int changed;
        int row;
    };
    const Case cases[] = {
        {"newly pinned goes to the end of the pinned group", {true, true, false, false, true}, 4, 2},
        {"unpinned goes right after the last pinned", {true, false, true, true, false}, 1, 3},
        {"unpinned last of the group stays", {true, true, false, false}, 1, 1},
        {"first pinned subject goes to the top", {false, false, true}, 2, 0},
        {"the only pinned one unpinned stays", {false, false, false}, 0, 0},
        {"pinned already at the end of the group stays", {true, true, false}, 1, 1},
        {"unpinned in the middle of the pinned group", {true, false, true, false}, 1, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubjectRowAfterCheck(c.checked, c.changed), c.row) << c.name;
}

// The box reads its subjects from global lists and writes them back on OK, so this fixture swaps
// in known lists and a known "do not save" setting before each test and restores the former ones
// afterwards. Two pinned and three history subjects give five rows, with rows 0 and 1 checked. The
// helpers reach the rows through the tree's model and send real key presses and clicks.
class SubjectHistoryDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Filled in the order in which Saved declares its members, so the two have to be changed
        // together.
        m_saved = {PinnedSubjects, SubjectHistory, Settings::Mail.DontSaveSubjects};
        PinnedSubjects = {"Weekly report", "Invoice"};
        SubjectHistory = {"Lunch", "Holiday plans", "Minutes"};
        Settings::Mail.DontSaveSubjects = false;
    }
    void TearDown() override
    {
        // Tests that press OK change these globals, which would otherwise carry over into later
        // tests of the same run.
        PinnedSubjects = m_saved.pinned;
        SubjectHistory = m_saved.history;
        Settings::Mail.DontSaveSubjects = m_saved.dontSave;
    }

    // Shows the box and gives it the keyboard.
    static void open(TManageSubjectsDialog &dialog)
    {
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus needs an active window, so the wait comes before the tree is focused. A
        // failed wait ends this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.SubjectsVT->setFocus();
    }
    // Column 0 holds the check box and column 1 the subject, which is the default as most tests
    // read the text.
    static QModelIndex cell(TManageSubjectsDialog &dialog, int row, int column = 1)
    {
        return dialog.SubjectsVT->model()->index(row, column);
    }
    // The open in-place editor (a finished one may linger hidden until it is deleted).
    static QLineEdit *editor(TManageSubjectsDialog &dialog)
    {
        for (QLineEdit *edit :
             dialog.SubjectsVT->viewport()->findChildren<QLineEdit *>(QStringLiteral("VTTextEdit")))
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    static void doubleClick(TManageSubjectsDialog &dialog, int row)
    {
        const QRect r = dialog.SubjectsVT->visualRect(cell(dialog, row));
        // The event goes to the viewport, because visualRect gives viewport coordinates and an
        // item view takes its mouse events there. A double click on the subject flips its check
        // box.
        QTest::mouseDClick(dialog.SubjectsVT->viewport(), Qt::LeftButton, {}, r.center());
    }
    static QString rowText(TManageSubjectsDialog &dialog, int row)
    {
        return cell(dialog, row).data().toString();
    }

private:
    struct Saved
    {
        QStringList pinned, history;
        bool dontSave;
    } m_saved;
};

TEST_F(SubjectHistoryDialog, OpensWithPinnedSubjectsCheckedOnTop)
{
    TManageSubjectsDialog dialog;
    open(dialog);
    const QAbstractItemModel *model = dialog.SubjectsVT->model();
    ASSERT_EQ(model->rowCount(), 5);
    const QStringList texts = {"Weekly report", "Invoice", "Lunch", "Holiday plans", "Minutes"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(rowText(dialog, row), texts[row]);
        // The two pinned subjects fill rows 0 and 1, and the history follows unchecked.
        EXPECT_EQ(cell(dialog, row, 0).data(Qt::CheckStateRole).toInt(),
                  row < 2 ? Qt::Checked : Qt::Unchecked);
        EXPECT_TRUE(cell(dialog, row, 0).data().toString().isEmpty());
    }
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), LangText(6236));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), LangText(1902));
    EXPECT_EQ(dialog.windowTitle(), LangText(6233));
    EXPECT_EQ(dialog.SubjectsVT->visualRect(cell(dialog, 0)).height(), 22);
    // The width comes from the translated title in the header's own font plus 10 pixels, so the
    // check holds for different languages and fonts.
    EXPECT_EQ(dialog.SubjectsVT->columnWidth(0),
              dialog.SubjectsVT->header()->fontMetrics().horizontalAdvance(LangText(6236)) + 10);
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 300));
    EXPECT_FALSE(dialog.DontSaveCB->isChecked());
    qrvltest::saveScreenshot(&dialog, QStringLiteral("subject_history_dialog"));
}

TEST_F(SubjectHistoryDialog, CheckBoxChangesMoveTheSubject)
{
    struct Case
    {
        const char *name;
        QStringList pinned, history;
        int toggled; // row double-clicked
        QStringList order;
        QStringList pinnedAfter;
    };
    // In the first case the rows are A, B, c, d, e. Checking row 4 leaves two other pinned
    // subjects, so e moves to row 2 and c and d slide down by one.
    const Case cases[] = {
        {"pinning a history subject puts it at the end of the pinned group",
         {"A", "B"},
         {"c", "d", "e"},
         4,
         {"A", "B", "e", "c", "d"},
         {"A", "B", "e"}},
        {"unpinning the first pinned one puts it right after the last pinned",
         {"A", "B", "C"},
         {"d"},
         0,
         {"B", "C", "A", "d"},
         {"B", "C"}},
        {"pinning with nothing pinned puts it on top", {}, {"a", "b", "c"}, 2, {"c", "a", "b"}, {"c"}},
        {"unpinning the only pinned one leaves it in place", {"A"}, {"b"}, 0, {"A", "b"}, {}},
    };
    for (const Case &c : cases) {
        // Set before the box is built, since it takes its subjects from these lists. The box is
        // not confirmed here, so the cases do not affect each other.
        PinnedSubjects = c.pinned;
        SubjectHistory = c.history;
        TManageSubjectsDialog dialog;
        open(dialog);
        doubleClick(dialog, c.toggled);
        QStringList order;
        for (int row = 0; row < dialog.SubjectsVT->model()->rowCount(); ++row)
            order << rowText(dialog, row);
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(dialog.ShownSubjects(true), c.pinnedAfter) << c.name;
        // The moved subject is the one selected.
        const QModelIndexList selected = dialog.SubjectsVT->selectionModel()->selectedRows(1);
        ASSERT_EQ(selected.size(), 1) << c.name;
        // Pinned followed by history is the order of the rows on opening, so the row number from
        // before the move finds the subject's name.
        const QString moved = (c.pinned + c.history).at(c.toggled);
        EXPECT_EQ(selected.front().data().toString(), moved) << c.name;
    }
}

TEST_F(SubjectHistoryDialog, AddedSubjectIsPinnedOnTopAndACancelledOneLeavesNothing)
{
    TManageSubjectsDialog dialog;
    open(dialog);
    QTest::keyClick(dialog.SubjectsVT, Qt::Key_Insert);
    ASSERT_TRUE(editor(dialog));
    // The new row is there while its name is still being typed, and the Add button stays off until
    // the edit has ended.
    EXPECT_EQ(dialog.SubjectsVT->model()->rowCount(), 6);
    EXPECT_FALSE(dialog.AddBtn->isEnabled());
    QTest::keyClick(editor(dialog), Qt::Key_Escape);
    // Escape in the editor takes the unfinished row away again. That can happen a little after the
    // key press, so the row count is waited for.
    ASSERT_TRUE(waitUntil([&] { return dialog.SubjectsVT->model()->rowCount() == 5; }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rowText(dialog, 0), "Weekly report");
    EXPECT_TRUE(dialog.SubjectsVT->selectionModel()->isRowSelected(0, {}));
    EXPECT_TRUE(dialog.AddBtn->isEnabled());

    // The second round goes through the button instead of the Insert key; both have to open an
    // editor.
    QTest::mouseClick(dialog.AddBtn, Qt::LeftButton);
    ASSERT_TRUE(editor(dialog));
    QTest::keyClicks(editor(dialog), "Budget");
    QTest::keyClick(editor(dialog), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the editor only ends the edit";
    // The edit must be over before the next Return, which is meant for the tree and closes the box
    // with OK.
    ASSERT_TRUE(waitUntil([&] { return !dialog.SubjectsVT->IsEditing() && dialog.AddBtn->isEnabled(); }));
    EXPECT_EQ(dialog.SubjectsVT->model()->rowCount(), 6);
    EXPECT_EQ(rowText(dialog, 0), "Budget");

    QTest::keyClick(dialog.SubjectsVT, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The new subject is pinned although nobody checked it, and it comes before the older pinned
    // ones; the history stays as it was.
    EXPECT_EQ(PinnedSubjects, QStringList({"Budget", "Weekly report", "Invoice"}));
    EXPECT_EQ(SubjectHistory, QStringList({"Lunch", "Holiday plans", "Minutes"}));
}

TEST_F(SubjectHistoryDialog, RenameWithF2AndEnterKeepsTheBoxOpen)
{
    TManageSubjectsDialog dialog;
    open(dialog);
    // Row 3 is the second history subject, behind two pinned ones and "Lunch".
    dialog.SubjectsVT->setCurrentIndex(cell(dialog, 3));
    QTest::keyClick(dialog.SubjectsVT, Qt::Key_F2);
    ASSERT_TRUE(editor(dialog));
    EXPECT_EQ(editor(dialog)->text(), "Holiday plans");
    editor(dialog)->selectAll();
    QTest::keyClicks(editor(dialog), "Trip");
    // This is the Enter key of the number pad, where the adding test uses Return. Both must end
    // the edit without closing the box.
    QTest::keyClick(editor(dialog), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rowText(dialog, 3), "Trip");
    // Once Rename is enabled again the edit is over, so the Escape below acts on the box and not
    // on an editor.
    ASSERT_TRUE(waitUntil([&] { return dialog.RenameBtn->isEnabled(); }));

    // Escape outside the editor closes the box without changing the lists.
    QTest::keyClick(dialog.SubjectsVT, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    // The new name lived in the box alone: the global lists are written on OK, so "Trip" is
    // dropped.
    EXPECT_EQ(SubjectHistory, QStringList({"Lunch", "Holiday plans", "Minutes"}));
}

TEST_F(SubjectHistoryDialog, DeleteMovesTheFocusToTheNextSubject)
{
    TManageSubjectsDialog dialog;
    open(dialog);
    auto *selection = dialog.SubjectsVT->selectionModel();
    selection->setCurrentIndex(cell(dialog, 1),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Adds row 2 to the selection without moving the current row, so one Delete has to remove two
    // subjects.
    selection->select(cell(dialog, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(dialog.SubjectsVT, Qt::Key_Delete);
    ASSERT_EQ(dialog.SubjectsVT->model()->rowCount(), 3);
    // With rows 1 and 2 gone, the former row 3 slides up to row 1 and becomes both the current row
    // and the one selected.
    EXPECT_EQ(dialog.SubjectsVT->currentIndex().row(), 1);
    EXPECT_EQ(rowText(dialog, 1), "Holiday plans");
    EXPECT_EQ(selection->selectedRows().size(), 1);

    // With the first subject deleted the focus goes to the new first one.
    selection->setCurrentIndex(cell(dialog, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::mouseClick(dialog.DeleteBtn, Qt::LeftButton);
    ASSERT_EQ(dialog.SubjectsVT->model()->rowCount(), 2);
    EXPECT_EQ(dialog.SubjectsVT->currentIndex().row(), 0);
    EXPECT_EQ(rowText(dialog, 0), "Holiday plans");
    // The click was on the button, so the box has to hand the keyboard back to the tree for the
    // next key press.
    EXPECT_TRUE(dialog.SubjectsVT->hasFocus());
}

TEST_F(SubjectHistoryDialog, DontSaveAsksWhetherToRemoveTheHistory)
{
    struct Case
    {
        QMessageBox::StandardButton answer;
        QStringList history;
    };
    const Case cases[] = {
        {QMessageBox::Yes, {}},
        {QMessageBox::No, {"Lunch", "Holiday plans", "Minutes"}},
    };
    for (const Case &c : cases) {
        TManageSubjectsDialog dialog;
        open(dialog);
        QString asked;
        int shown = 0;
        // Prepared before the click, because the question opens and is answered while the click is
        // still being handled.
        onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                asked = box->text();
                box->button(c.answer)->click();
            },
            &shown);
        QTest::mouseClick(dialog.DontSaveCB, Qt::LeftButton);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(asked, LangText(6235));
        // The answer decides about the history alone. The check box stays on with Yes and with No.
        EXPECT_TRUE(dialog.DontSaveCB->isChecked());
        EXPECT_EQ(dialog.ShownSubjects(false), c.history);
        dialog.OKBtn->click();
        EXPECT_TRUE(Settings::Mail.DontSaveSubjects);
        EXPECT_EQ(SubjectHistory, c.history);
        // Pinned subjects are kept whatever the answer was.
        EXPECT_EQ(PinnedSubjects, QStringList({"Weekly report", "Invoice"}));
        // OK has changed the globals, so they are put back before the next case builds its box.
        SubjectHistory = {"Lunch", "Holiday plans", "Minutes"};
        Settings::Mail.DontSaveSubjects = false;
    }

    // Turning it off, or on with nothing unpinned, asks nothing.
    SubjectHistory.clear();
    TManageSubjectsDialog dialog;
    open(dialog);
    qrvltest::ModalCounter counter;
    QTest::mouseClick(dialog.DontSaveCB, Qt::LeftButton);
    QTest::mouseClick(dialog.DontSaveCB, Qt::LeftButton);
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(SubjectHistoryDialog, OnlyTheFirstTenHistorySubjectsAreWritten)
{
    QTemporaryDir dir;
    // The order matters: the values are put back by index at the end of the test.
    const QStringList savedFolders = {DataFolder, DatabaseFolder, TempFolder, IniFileName};
    DataFolder = dir.path() + "/Quorvantelix Mail/";
    DatabaseFolder = DataFolder;
    TempFolder = dir.path() + "/tmp/";
    QDir().mkpath(DataFolder);
    QDir().mkpath(TempFolder);
    IniFileName = DataFolder + "QRVL.ini";
    LanguageSearchFolder = qrvltest::sourceDir() + "/resources/languages";
    // Read before the subjects are set, so that loading cannot replace the lists the test is
    // about.
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    PinnedSubjects = {"P1"};
    SubjectHistory.clear();
    for (int i = 1; i <= 12; ++i)
        SubjectHistory << QStringLiteral("Subject %1").arg(i);
    {
        TManageSubjectsDialog dialog;
        open(dialog);
        // Unpinning the pinned one makes 13 history subjects, the unpinned one first.
        doubleClick(dialog, 0);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The limit applies to the file and not to the list in memory, which keeps all 12 subjects
    // plus the one unpinned.
    ASSERT_EQ(SubjectHistory.size(), 13);
    EXPECT_TRUE(PinnedSubjects.isEmpty());
    WriteSettings();
    IniFile ini;
    ini.load(IniFileName);
    QStringList written;
    // Reads numbered keys from 1 up to the first one missing, so an eleventh written subject would
    // make the list too long.
    for (int i = 1; ini.hasKey("MailSubject", QString::number(i)); ++i)
        written << ini.value("MailSubject", QString::number(i));
    // The ten are "P1" and "Subject 1" to "Subject 9", since the unpinned subject went to the
    // front of the history.
    EXPECT_EQ(written, SubjectHistory.mid(0, 10));
    EXPECT_EQ(written.front(), "P1");
    EXPECT_FALSE(ini.hasKey("MailPinnedSubject", "1"));

    DataFolder = savedFolders[0];
    DatabaseFolder = savedFolders[1];
    TempFolder = savedFolders[2];
    IniFileName = savedFolders[3];
}

TEST_F(SubjectHistoryDialog, DarkLook)
{
    Settings::Options.Theme = 1;
    ApplyProgramLook(true);
    {
        TManageSubjectsDialog dialog;
        open(dialog);
        dialog.SubjectsVT->setCurrentIndex(cell(dialog, 2));
        qrvltest::saveScreenshot(&dialog, QStringLiteral("subject_history_dialog_dark"));
        // Lightness runs from 0 to 255, so a value below 100 means a dark background without tying
        // the test to one exact colour.
        EXPECT_LT(dialog.SubjectsVT->viewport()->palette().color(QPalette::Base).lightness(), 100);
    }
    Settings::Options.Theme = 0;
    ApplyProgramLook(false);
}

} // namespace
