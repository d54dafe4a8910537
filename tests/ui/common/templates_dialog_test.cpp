/*
 * Exercises the dialog that manages stored views, and the panel that picks a template, against a
 * test database. A dialog test first stores its views, then queues a lambda with onNextModal, and
 * only then calls ManageViewTemplates, because that call does not return until the lambda has
 * closed the dialog. The result is true after OK and false after Cancel, and what was really
 * stored is read back through a new list. The fixture's hooks count how often the module window
 * and the side bar are refreshed. The panel test needs no modal loop and works on the frame
 * directly.
 */
#include "ui/common/templates_dialog.h"

#include "app/core/language.h"
#include "app/widgets/base_forms.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "main_window_database.h"
#include "ui/common/main_window_services.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/templates_logic.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using qrvltest::onNextModal;

// The three expected flags are delete, move up and move down. Row 0 of 3 gives {true, false,
// true}, as nothing lies above it, and row 2 of 3 gives {true, true, false}. The last case is the
// blank row shown when there are no views: it is current, yet nothing can be deleted, so all three
// are off.
TEST(TemplatesLogic, ButtonStates)
{
    struct Case
    {
        // A current row of -1 means that no row is selected.
        int current, rows;
        bool firstHasTemplate;
        TTemplatesButtons expected;
    };
    const Case cases[] = {
        {-1, 3, true, {false, false, false}}, {0, 3, true, {true, false, true}},
        {1, 3, true, {true, true, true}},     {2, 3, true, {true, true, false}},
        {0, 1, true, {true, false, false}},   {0, 1, false, {false, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemplatesButtonStates(c.current, c.rows, c.firstHasTemplate), c.expected)
            << c.current << " of " << c.rows;
}

// A module window that counts its reloads.
class CountingModule : public TSyncForm
{
public:
    void UpdateData() override { ++updates; }
    int updates = 0;
};

class TemplatesDialogTest : public MainWindowDatabaseTest
{
protected:
    // The hooks capture this fixture, so the counts belong to the running test alone and start at
    // 0.
    void SetUp() override
    {
        MainWindowDatabaseTest::SetUp();
        MainWindowServices().CurrentModuleWindow = [this] { return &module; };
        MainWindowServices().UpdateSideBar = [this] { ++sideBars; };
    }
    // Stores views of the kind with these names, in this order; the one named Default is the default.
    void addViews(TTemplateType type, const QStringList &names, const QString &Default = QString())
    {
        // The position in names becomes the stored index, which fixes the order. With the Default
        // argument left out no name matches it, so none of the named views is the default.
        TTemplateList list(fresh.get());
        for (int i = 0; i < names.size(); ++i) {
            TTemplate *t = list.AddNew();
            t->SetTemplateType(type);
            t->SetName(names[i]);
            t->SetIndex(i);
            t->SetText({QStringLiteral("view %1").arg(i)});
            t->SetDefault(names[i] == Default);
        }
        list.Store(false);
    }
    // Loads a new list from the database instead of asking the dialog, so a test sees only what
    // was really stored, in the order in which it loads.
    QStringList storedNames(TTemplateType type)
    {
        TTemplateList list(fresh.get());
        list.Load(type);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Get(i)->Name();
        return names;
    }
    // Renames through the grid's own inline editor, as a user would: F2 opens it on the current
    // cell, Ctrl+A marks the old name so that typing replaces it, and Return commits. A failed
    // ASSERT leaves only this helper, not the test that called it.
    static void renameRow(TTemplatesDialog *d, int row, const QString &name)
    {
        d->TemplatesSG->setCurrentCell(row, 0);
        QTest::keyClick(d->TemplatesSG, Qt::Key_F2);
        auto *editor = d->TemplatesSG->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the typed text once the key is through.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->TemplatesSG->item(row, 0)->text() == name; }));
    }
    // Call this before the click that opens the box, since that click returns only once the box is
    // closed. It answers one box, so each further box needs another call.
    static void answerNextBox(QMessageBox::StandardButton button)
    {
        onNextModal<QMessageBox>([button](QMessageBox *box) { box->button(button)->click(); });
    }

    CountingModule module;
    int sideBars = 0;
};

TEST_F(TemplatesDialogTest, WithoutViewsOneEmptyDisabledRow)
{
    // Without this flag the test could pass although the dialog never opened, because the
    // expectations in the lambda would simply not run.
    bool checked = false;
    onNextModal<TTemplatesDialog>([&](TTemplatesDialog *d) {
        EXPECT_EQ(d->TemplatesSG->rowCount(), 1);
        EXPECT_FALSE(d->TemplatesSG->isEnabled());
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        EXPECT_FALSE(d->MoveUpBtn->isEnabled());
        EXPECT_FALSE(d->MoveDownBtn->isEnabled());
        EXPECT_FALSE(d->SetDefBtn->isVisible());
        EXPECT_EQ(d->windowTitle(), LangText(1305));
        qrvltest::saveScreenshot(d, QStringLiteral("views_empty"));
        checked = true;
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ManageViewTemplates(&module, ttContactsView));
    EXPECT_TRUE(checked);
}

// Row 2 becomes Anniversaries and moves up one, so Week, Holidays, Birthdays ends as Week,
// Anniversaries, Holidays. The view of another kind is there to show that storing one kind leaves
// the others alone.
TEST_F(TemplatesDialogTest, RenameMoveAndOkStoresAndRefreshes)
{
    addViews(ttTasksView, {"Week", "Holidays", "Birthdays"}, "Holidays");
    addViews(ttToDosView, {"Other kind"});
    onNextModal<TTemplatesDialog>([&](TTemplatesDialog *d) {
        ASSERT_EQ(d->TemplatesSG->rowCount(), 3);
        EXPECT_TRUE(d->TemplatesSG->isEnabled());
        d->TemplatesSG->setCurrentCell(1, 0);
        qrvltest::saveScreenshot(d, QStringLiteral("views_list"));
        renameRow(d, 2, QStringLiteral("Anniversaries"));
        d->TemplatesSG->setCurrentCell(2, 0);
        EXPECT_FALSE(d->MoveDownBtn->isEnabled());
        QTest::mouseClick(d->MoveUpBtn, Qt::LeftButton);
        // The selection follows the moved view from row 2 to row 1, so a second click would move
        // the same view again.
        EXPECT_EQ(d->TemplatesSG->currentRow(), 1);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(ManageViewTemplates(&module, ttTasksView));
    EXPECT_EQ(storedNames(ttTasksView), QStringList({"Week", "Anniversaries", "Holidays"}));
    EXPECT_EQ(storedNames(ttToDosView), QStringList({"Other kind"}));
    EXPECT_EQ(module.updates, 1);
    EXPECT_EQ(sideBars, 1);
}

// Cancel discards edits held in the dialog, but a confirmed deletion writes the whole list at
// once, including a rename made earlier. The later Cancel still returns false and does not bring
// back the old state.
TEST_F(TemplatesDialogTest, CancelKeepsNamesUnlessADeletionStoredThem)
{
    addViews(ttMailView, {"Unread", "Flagged", "Big"});
    // Rename, Cancel: the old name stays.
    onNextModal<TTemplatesDialog>([&](TTemplatesDialog *d) {
        renameRow(d, 0, QStringLiteral("New mail"));
        EXPECT_EQ(d->TemplatesSG->item(0, 0)->text(), QStringLiteral("New mail"));
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ManageViewTemplates(&module, ttMailView));
    EXPECT_EQ(storedNames(ttMailView), QStringList({"Unread", "Flagged", "Big"}));

    // A deletion answered No changes nothing; answered Yes it stores the rename with it.
    onNextModal<TTemplatesDialog>([&](TTemplatesDialog *d) {
        renameRow(d, 0, QStringLiteral("New mail"));
        d->TemplatesSG->setCurrentCell(2, 0);
        answerNextBox(QMessageBox::No);
        QTest::mouseClick(d->DeleteBtn, Qt::LeftButton);
        EXPECT_EQ(d->TemplatesSG->rowCount(), 3);
        answerNextBox(QMessageBox::Yes);
        QTest::mouseClick(d->DeleteBtn, Qt::LeftButton);
        EXPECT_EQ(d->TemplatesSG->rowCount(), 2);
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ManageViewTemplates(&module, ttMailView));
    EXPECT_EQ(storedNames(ttMailView), QStringList({"New mail", "Flagged"}));
}

TEST_F(TemplatesDialogTest, DeletingTheLastViewLeavesAnEmptyDisabledRow)
{
    addViews(ttContactsView, {"Family"});
    onNextModal<TTemplatesDialog>([&](TTemplatesDialog *d) {
        d->TemplatesSG->setCurrentCell(0, 0);
        answerNextBox(QMessageBox::Yes);
        QTest::mouseClick(d->DeleteBtn, Qt::LeftButton);
        EXPECT_EQ(d->TemplatesSG->rowCount(), 1);
        EXPECT_EQ(d->TemplatesSG->item(0, 0)->text(), QString());
        EXPECT_FALSE(d->TemplatesSG->isEnabled());
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        // The blank row is only a placeholder: OK must not store it as a view without a name,
        // which the empty list below confirms.
        d->OKBtn->click();
    });
    EXPECT_TRUE(ManageViewTemplates(&module, ttContactsView));
    EXPECT_TRUE(storedNames(ttContactsView).isEmpty());
}

TEST_F(TemplatesDialogTest, PanelChoosesTheDefaultAndTellsItsHostOnce)
{
    struct Case
    {
        QStringList names;
        QString defaultName;
        bool selectDefault;
        QStringList entries;
        // The chosen index counts the fixed entry at 0, so Visit, the second view, is 2. Setup
        // reports a change only when it selects a default; staying on entry 0 gives no call.
        int chosen, calls;
        bool enabled;
    };
    const Case cases[] = {
        {{"Call", "Visit"}, "Visit", true, {LangText(1308), "Call", "Visit", LangText(1309)}, 2, 1, true},
        {{"Call", "Visit"}, "Visit", false, {LangText(1308), "Call", "Visit", LangText(1309)}, 0, 0, true},
        {{"Call", "Visit"}, "", true, {LangText(1308), "Call", "Visit", LangText(1309)}, 0, 0, true},
        {{}, "", true, {LangText(1308)}, 0, 0, false},
    };
    // Views stored by one case stay in the database for the next, so each case uses a kind of its
    // own.
    const TTemplateType kinds[] = {ttTask, ttToDo, ttContactsCSVImport, ttCannedResponse};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case &c = cases[k];
        addViews(kinds[k], c.names, c.defaultName);
        TTemplatePanelFrame frame;
        int calls = 0;
        QObject *lastSender = nullptr;
        // The handler must be in place before Setup, because Setup itself reports the default it
        // chooses, with the frame as sender.
        frame.OnChange = [&](QObject *sender) {
            ++calls;
            lastSender = sender;
        };
        frame.Setup(fresh.get(), kinds[k], c.selectDefault, false);
        QStringList entries;
        for (int i = 0; i < frame.TemplatesCB->count(); ++i)
            entries << frame.TemplatesCB->itemText(i);
        EXPECT_EQ(entries, c.entries) << k;
        EXPECT_EQ(frame.TemplatesCB->currentIndex(), c.chosen) << k;
        EXPECT_EQ(calls, c.calls) << k;
        EXPECT_EQ(frame.TemplatesCB->isEnabled(), c.enabled) << k;
        if (c.calls) {
            EXPECT_EQ(lastSender, &frame);
        }
        // Here Setup has chosen index 2 and reported once, so switching to index 1 is a real
        // change and brings the count to 2.
        if (k == 0) {
            frame.resize(260, 26);
            frame.show();
            qrvltest::saveScreenshot(&frame, QStringLiteral("template_panel"));
            // The user's choice reaches the host with the combo as sender.
            frame.TemplatesCB->setCurrentIndex(1);
            EXPECT_EQ(calls, 2);
            EXPECT_EQ(lastSender, frame.TemplatesCB);
        }
    }
    // The first case left two views of this kind, so the frame is disabled by the read-only
    // argument and not for want of entries.
    TTemplatePanelFrame readOnly;
    readOnly.Setup(fresh.get(), ttTask, false, true);
    EXPECT_FALSE(readOnly.isEnabled());
}

} // namespace
