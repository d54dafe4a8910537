// The date and time previews, the working hours, the Today page's groups and the previous-versions
// page: the plain format rules as tables, the rest in the options window on a real database.

#include "options_dialog_fixture.h"

#include "items/core/trash.h"
#include "options/dialog/options_format_pages.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/main_window_services.h"

#include "app/widgets/message_dialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

using namespace optionstest;

namespace {

// Only the first two-letter year is widened, so "d.M.yy yy" becomes "d.M.yyyy yy", and a year that
// already has four letters stays as it is. A format with no year gets the two letters put in
// front: "dd.MM" gives "yydd.MM" and the empty format gives just "yy".
TEST(FormatPreviews, DateFormatShowsFourDigitYears)
{
    const struct
    {
        const char *format;
        const char *preview;
    } cases[] = {{"M/d/yyyy", "M/d/yyyy"}, {"M/d/yy", "M/d/yyyy"},       {"yy-MM-dd", "yyyy-MM-dd"},
                 {"dd.MM", "yydd.MM"},     {"d.M.yy yy", "d.M.yyyy yy"}, {"", "yy"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(PreviewDateFormat(QString::fromLatin1(c.format)).toStdString(), c.preview);
    }
}

TEST(FormatPreviews, TimeTakesTheLocalesDesignator)
{
    // A fixed locale keeps AM and PM the same on every machine. In the table, half past midnight
    // must come out as 12:30, not 0:30, and a doubled quote inside quoted text stands for one
    // apostrophe.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        const char *format;
        QTime time;
        const char *text;
    } cases[] = {{"H:mm", QTime(14, 5), "14:05"},       {"HH:mm", QTime(9, 5), "09:05"},
                 {"h:mm tt", QTime(14, 5), "2:05 PM"},  {"hh:mm tt", QTime(9, 5), "09:05 AM"},
                 {"h:mm tt", QTime(0, 30), "12:30 AM"}, {"h 'o''clock'", QTime(7, 0), "7 o'clock"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatTimeByLocale(QString::fromLatin1(c.format), c.time, english).toStdString(), c.text);
    }
    // The result is cut at 255 characters, however long the format is: 300 pattern letters still
    // give 255.
    EXPECT_EQ(FormatTimeByLocale(QString(300, u'H'), QTime(1, 0), english).size(), 255);
}

// Routes the main window's database lookup to the fixture's database for the length of one test.
class FormatPagesTest : public OptionsDialogTest
{
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        // MainWindowServices() hands out shared state that outlives the test, so a copy is kept to
        // put back in TearDown.
        savedServices = MainWindowServices();
        // The lambda reads the pointer at each call, so it follows a later change of it, but it
        // also captures this test object and must not stay installed after it.
        MainWindowServices().Database = [this] { return fresh.get(); };
    }
    void TearDown() override
    {
        // Restored before the base class tears down, so the lookup no longer points into this test
        // while its parts go away.
        MainWindowServices() = savedServices;
        OptionsDialogTest::TearDown();
    }
    TMainWindowServices savedServices;
};

TEST_F(FormatPagesTest, PreviewsFollowTheChosenFormats)
{
    // Starting with the system formats off lets the combos be used at once and makes the first
    // click on the system box below a tick.
    readSettings("[Formats]\nUseSystem=0\n");
    open();
    auto *date = control<QComboBox>("DateFormatCB");
    auto *preview = control<QLineEdit>("DatePreviewEd");
    EXPECT_TRUE(preview->isReadOnly());
    // The date is read on both sides of the change, so a run across midnight still matches one of
    // the two.
    const QDate before = QDate::currentDate();
    date->setCurrentIndex(date->findText(QStringLiteral("dd.MM.yyyy")));
    const QDate after = QDate::currentDate();
    const QString shown = preview->text();
    EXPECT_TRUE(shown == before.toString(QStringLiteral("dd.MM.yyyy")) ||
                shown == after.toString(QStringLiteral("dd.MM.yyyy")))
        << shown.toStdString();
    EXPECT_TRUE(dialog->ApplyBtn()->isEnabled());

    auto *time = control<QComboBox>("TimeFormatCB");
    time->setCurrentIndex(time->findText(QStringLiteral("h:mm tt")));
    // The time comes from the clock, so only its shape is checked.
    EXPECT_TRUE(control<QLineEdit>("TimePreviewEd")
                    ->text()
                    .contains(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d (AM|PM)$"))))
        << control<QLineEdit>("TimePreviewEd")->text().toStdString();

    auto *system = control<QCheckBox>("SysFormatsCB");
    system->click();
    ASSERT_TRUE(system->isChecked());
    for (const char *name : {"DateFormatCB", "TimeFormatCB", "DatePreviewEd", "TimePreviewEd"})
        EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
    system->click();
    for (const char *name : {"DateFormatCB", "TimeFormatCB", "DatePreviewEd", "TimePreviewEd"})
        EXPECT_TRUE(control<QWidget>(name)->isEnabled()) << name;
}

TEST_F(FormatPagesTest, WorkingHoursNeverEndBeforeTheyStart)
{
    readSettings("");
    open();
    auto *start = control<QTimeEdit>("WorkStartDTP");
    auto *end = control<QTimeEdit>("WorkEndDTP");
    // Whatever hours were loaded, these two calls end at 8:00 to 17:00: the second time lies after
    // the first and so leaves the start alone.
    start->setTime(QTime(8, 0));
    end->setTime(QTime(17, 0));
    // The rows build on each other and must keep their order. From 8:00-17:00, a start of 18:00
    // drags the end to 18:00; an end of 7:30 pulls the start back to 7:30; an end of 16:00 and
    // then a start of 9:00 fit, so the other edit stays.
    const struct
    {
        bool moveStart;
        QTime to, start, end;
    } cases[] = {{true, QTime(18, 0), QTime(18, 0), QTime(18, 0)},
                 {false, QTime(7, 30), QTime(7, 30), QTime(7, 30)},
                 {false, QTime(16, 0), QTime(7, 30), QTime(16, 0)},
                 {true, QTime(9, 0), QTime(9, 0), QTime(16, 0)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to.toString().toStdString());
        (c.moveStart ? start : end)->setTime(c.to);
        EXPECT_EQ(start->time(), c.start);
        EXPECT_EQ(end->time(), c.end);
    }
}

TEST_F(FormatPagesTest, TodayBoxesEnableTheirGroups)
{
    readSettings("");
    const struct
    {
        const char *box;
        std::vector<const char *> controls;
    } groups[] = {
        {"TodayTaskCB", {"TodayTasksPrevUD", "TodayTasksPriorUD", "TodayTasksHideComplCB", "CategoriesBtn"}},
        {"ToDayToDoCB",
         {"TodayToDosPrevUD", "TodayDueDateCB", "TodayToDosHideComplCB", "ToDosCategoriesBtn"}},
        {"ToDayMailCB", {"FoldersBtn"}}};
    for (const bool withDatabase : {true, false}) {
        open(withDatabase);
        for (const auto &g : groups) {
            SCOPED_TRACE(testing::Message() << g.box << " database " << withDatabase);
            auto *box = control<QCheckBox>(g.box);
            // Two clicks cover both states of the box, whichever one it starts in.
            for (int round = 0; round < 2; ++round) {
                box->click();
                for (const char *name : g.controls) {
                    // The name's ending decides the rule: buttons need an open database as well as
                    // the ticked box, other controls only the box. A button added to the table
                    // must keep the "Btn" ending.
                    const bool button = QByteArray(name).endsWith("Btn");
                    EXPECT_EQ(control<QWidget>(name)->isEnabled(),
                              box->isChecked() && (!button || withDatabase))
                        << name;
                }
            }
        }
        // Closes this window before the round without a database; the control pointers fetched
        // above are not valid after this.
        dialog.reset();
    }
}

TEST_F(FormatPagesTest, PreviousVersionsBoxesAndClearingAll)
{
    readSettings("");
    const qint64 contact = bookkeeping::contact(*fresh, QStringLiteral("v0"));
    for (int i = 1; i <= 3; ++i)
        bookkeeping::exec(*fresh,
                          QStringLiteral("update ContactEditView set Subject=:P0 where idContact=:P1"),
                          {QStringLiteral("v%1").arg(i), contact});
    // Without stored versions the delete checks below would prove nothing.
    ASSERT_GT(CountHistoryVersions(fresh.get()), 0);
    open();
    auto *days = control<QCheckBox>("PrevVerDaysCB");
    auto *daysUD = control<QSpinBox>("PrevVerDaysUD");
    auto *steps = control<QCheckBox>("PrevVerStepsCB");
    auto *stepsUD = control<QSpinBox>("PrevVerStepsUD");
    // Zero clears the box, so the next click is sure to tick it. Ticking with zero fills in a
    // default, 90 here and 100 for the steps, and unticking goes back to zero.
    daysUD->setValue(0);
    EXPECT_FALSE(days->isChecked());
    days->click();
    EXPECT_EQ(daysUD->value(), 90);
    days->click();
    EXPECT_EQ(daysUD->value(), 0);
    stepsUD->setValue(0);
    steps->click();
    EXPECT_EQ(stepsUD->value(), 100);
    stepsUD->setValue(7);
    EXPECT_TRUE(steps->isChecked());
    stepsUD->setValue(0);
    EXPECT_FALSE(steps->isChecked());

    auto *del = control<QPushButton>("PrevVerDelBtn");
    ASSERT_TRUE(del->isEnabled());
    answers = {IDNO};
    del->click();
    // One question in all: the changes to the boxes and numbers above asked nothing.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_GT(CountHistoryVersions(fresh.get()), 0);
    EXPECT_TRUE(del->isEnabled());
    answers = {IDYES};
    del->click();
    // At once, before OK.
    EXPECT_EQ(CountHistoryVersions(fresh.get()), 0);
    EXPECT_FALSE(del->isEnabled());
}

// Switching the trash module off tells where deleted items go, until the user ticks the box that
// switches the notice off.
TEST_F(FormatPagesTest, TrashSwitchedOffShowsItsNoticeUntilSwitchedOff)
{
    readSettings("");
    Settings::Trash.InvMessage = true;
    open();
    auto *modules = control<QListWidget>("ModulesCBL");
    QListWidgetItem *trash = nullptr;
    // The module is found by the number in its item data, so the test depends on neither its row
    // nor its caption.
    for (int i = 0; i < modules->count(); ++i)
        if (modules->item(i)->data(Qt::UserRole).toInt() == 7)
            trash = modules->item(i);
    ASSERT_NE(trash, nullptr);
    // If it started unticked, the unticking below would change nothing and no notice would come.
    ASSERT_EQ(trash->checkState(), Qt::Checked);

    int shown = 0;
    // This has to be set up before the unticking, because the notice opens inside that call and
    // holds it until OK is pressed.
    qrvltest::onNextModal<TMessageDialog>(
        [&](TMessageDialog *d) {
            d->DontShowCB->setChecked(true);
            d->OKBtn->click();
        },
        &shown);
    trash->setCheckState(Qt::Unchecked);
    EXPECT_EQ(shown, 1);
    // The setting changes as soon as the notice closes, without OK in the options window.
    EXPECT_FALSE(Settings::Trash.InvMessage);

    // Switched on again and off again: no notice any more (one would wait here for a press).
    trash->setCheckState(Qt::Checked);
    trash->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(Settings::Trash.InvMessage);
}

} // namespace
