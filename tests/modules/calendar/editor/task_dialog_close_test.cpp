// Closing the editor: the question only after a change, its three answers, a refused store that
// keeps the window with its edits, and the window's remembered bounds.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QToolButton>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

using editortest::TaskDialogWindowTest;
using qrvltest::ModalCounter;
using qrvltest::onNextModal;

class TaskDialogClose : public TaskDialogWindowTest
{
};

TEST_F(TaskDialogClose, UnchangedEditorClosesWithoutAsking)
{
    const qint64 id = storeEvent(QStringLiteral("Lunch"), at(2026, 2, 3, 12), at(2026, 2, 3, 13));
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ModalCounter boxes;
    dialog->close();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(windows.contains(id)) << "unregistered when it goes";
}

TEST_F(TaskDialogClose, ChangedEditorAsksAndFollowsTheAnswer)
{
    for (const editortest::TCloseCase &c : editortest::CloseCases) {
        const qint64 id = storeEvent(QStringLiteral("Review"), at(2026, 2, 4, 9), at(2026, 2, 4, 10));
        QPointer<TTaskDialog> dialog = openEditor(id);
        ASSERT_TRUE(dialog);
        dialog->LocationCB->setEditText(QStringLiteral("Room 7"));
        ASSERT_TRUE(dialog->Modified());

        const editortest::TCloseQuestion asked = editortest::CloseAnswering(dialog, c.Answer);
        EXPECT_EQ(asked.Shown, 1) << c.Answer;
        EXPECT_EQ(asked.Text, LangText(19419));
        EXPECT_EQ(asked.Caption, LangText(82));
        if (c.Closes) {
            EXPECT_TRUE(gone(dialog)) << c.Answer;
        } else {
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("Room 7")) << "the edits stay";
        }
        EXPECT_EQ(storedText(QStringLiteral("Location"), id), c.Stored ? QStringLiteral("Room 7") : QString())
            << c.Answer;
        freeEditors();
    }
}

TEST_F(TaskDialogClose, YesWithARefusedStoreKeepsTheWindowAndItsEdits)
{
    // Two busy events already overlap: storing the second is refused.
    storeEvent(QStringLiteral("Board"), at(2026, 2, 5, 10), at(2026, 2, 5, 11), false, true);
    const qint64 id =
        storeEvent(QStringLiteral("Budget"), at(2026, 2, 5, 10, 30), at(2026, 2, 5, 11, 30), false, true);
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    dialog->LocationCB->setEditText(QStringLiteral("Hall"));

    int questions = 0, refusals = 0;
    QString refusal;
    onNextModal<QMessageBox>(
        [&](QMessageBox *box) {
            onNextModal<QMessageBox>(
                [&](QMessageBox *notice) {
                    refusal = notice->text();
                    notice->accept();
                },
                &refusals);
            box->button(QMessageBox::Yes)->click();
        },
        &questions);
    dialog->close();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(refusals, 1);
    EXPECT_NE(refusal, LangText(19419));
    ASSERT_TRUE(dialog) << "a refused store must not lose the edits by closing";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("Hall"));
    EXPECT_EQ(storedText(QStringLiteral("Location"), id), QString());

    // The window still asks on the next close; No now leaves without storing.
    onNextModal<QMessageBox>([&](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, &questions);
    dialog->close();
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(storedText(QStringLiteral("Location"), id), QString());
}

TEST_F(TaskDialogClose, NothingIsAskedAfterOK)
{
    const qint64 id = storeEvent(QStringLiteral("Call"), at(2026, 2, 6, 8), at(2026, 2, 6, 9));
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    dialog->LocationCB->setEditText(QStringLiteral("Phone"));
    ModalCounter boxes;
    dialog->OKBtn->click();
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(storedText(QStringLiteral("Location"), id), QStringLiteral("Phone"));
}

TEST_F(TaskDialogClose, BoundsAreTakenFittedAndRecorded)
{
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    Settings::MainForm.TaskEd = QRect(desktop.left() + 10, desktop.top() + 10, 700, 480);
    const qint64 id = storeEvent(QStringLiteral("Sized"), at(2026, 2, 7, 8), at(2026, 2, 7, 9));
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->size(), QSize(700, 480));

    dialog->resize(740, 500);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return Settings::MainForm.TaskEd.size() == QSize(740, 500); }, 5000))
        << "a resize is recorded";
    // Larger than the screen is not recorded, so the next editor does not open larger.
    dialog->resize(desktop.width() + 200, desktop.height() + 200);
    QApplication::processEvents();
    EXPECT_EQ(Settings::MainForm.TaskEd.size(), QSize(740, 500));
    dialog->close();
    ASSERT_TRUE(gone(dialog));

    // A remembered rectangle beyond the desktop is moved and shrunk into it.
    const QRect far(desktop.right() - 100, desktop.bottom() - 50, desktop.width() * 2, 900);
    Settings::MainForm.TaskEd = far;
    dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->geometry(), FitRectToDesktop(far));
    EXPECT_LE(dialog->width(), desktop.width());
    EXPECT_LT(dialog->geometry().center().x(), desktop.right()) << "moved back onto the desktop";
}

TEST_F(TaskDialogClose, MaximizedWindowKeepsTheRectangleToRestoreTo)
{
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const QRect remembered(desktop.left() + 20, desktop.top() + 20, 700, 500);
    Settings::MainForm.TaskEd = remembered;
    Settings::MainForm.TaskEdMaximized = true;
    const qint64 id = storeEvent(QStringLiteral("Wide"), at(2026, 2, 8, 8), at(2026, 2, 8, 9));
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_EQ(Settings::MainForm.TaskEd.size(), remembered.size())
        << "the maximized size is not the window's own";

    dialog->showNormal();
    dialog->close();
    ASSERT_TRUE(gone(dialog));
    EXPECT_FALSE(Settings::MainForm.TaskEdMaximized) << "written when the window goes";
}

TEST_F(TaskDialogClose, ClosingRemembersTheKeepDurationButton)
{
    for (const bool keep : {true, false}) {
        Settings::Tasks.KeepDuration = !keep;
        const qint64 id = storeEvent(QStringLiteral("Kept"), at(2026, 2, 9, 8), at(2026, 2, 9, 9));
        QPointer<TTaskDialog> dialog = openEditor(id);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->KeepDurationBtn->isChecked(), !keep) << "shown as remembered";
        dialog->KeepDurationBtn->setChecked(keep);
        dialog->SetModalResult(TTaskDialog::mrCancel);
        dialog->close();
        ASSERT_TRUE(gone(dialog));
        EXPECT_EQ(Settings::Tasks.KeepDuration, keep);
    }
}

} // namespace
