/*
 * Runs a date picker with reminder controls against a fresh database, from loading a stored
 * reminder to the rows that storing writes. The usual path is storeReminder to seed rows, open to
 * load them into the frame and show the window, a change to a control, then StoreReminder and
 * rowIDs to read the result back. Seeding has to come before open, because InitReminder is what
 * loads the frame. The hook behind ContactDialogsServices and the program look are shared beyond
 * one test, so TearDown puts both back.
 */
#include "modules/contacts/dialogs/date_field_frame.h"

#include "modules/contacts/dialogs/contact_dialogs_services.h"

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"
#include "items/modules/reminders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <set>

namespace {

// Seeding, loading and counting must all use this one field number, or rowIDs would look past the
// rows the frame writes.
constexpr int dateFrameTestField = 42;

class DateFieldFrameTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        contact = NewItemID(itContact);
        fresh->ExecWriteSQL(1,
                            QStringLiteral("insert into ContactEditView (idContact,Subject,ReadAccess,"
                                           "WriteAccess,idAccount) values(:P0,'Eve',-1,-1,1)"),
                            contact, false);
        // The host is the Qt parent of the line edit and the frame, so both raw pointers stay
        // valid exactly until host is reset.
        host = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(host.get());
        dateText = new QLineEdit(host.get());
        layout->addWidget(dateText);
        frame = new TDateFieldFrame(host.get());
        layout->addWidget(frame);
    }
    void TearDown() override
    {
        // The frame was handed the database by InitReminder, so it is destroyed before the base
        // class tears its part down.
        host.reset();
        // Hooks set by the tests capture locals of the test body by reference. Those locals are
        // gone by now, so a hook left in place would dangle for the next frame that calls it.
        ContactDialogsServices().EditReminderAdvanced = nullptr;
        // The dark screenshot run switches the look for the whole program, so later tests need it
        // put back to light.
        ApplyProgramLook(false);
        FreshDatabaseTest::TearDown();
    }

    // A reminder stored as the contact editor stores one.
    void storeReminder(TDateTime Date, int Days)
    {
        // The time set here is the date itself, not the moment to show the reminder; the lead goes
        // to Store as a number of days. With 7 days the rows read back start 7 days before an
        // anniversary.
        TContFieldReminder reminder(*fresh, contact, dateFrameTestField);
        reminder.SetTime(Date);
        reminder.Store(Days, false, false);
    }
    // The stored rows: their ids and the earliest show time.
    std::set<qint64> rowIDs(TDateTime *Earliest = nullptr)
    {
        // Sorting by ShowTime is what makes the first row the earliest one, which the Earliest
        // result below depends on.
        TSQL *sql = fresh->PrepareReadSQL(QStringLiteral(
            "select idReminder,ShowTime from Reminders where idTask=:P0 and idField=:P1 order by ShowTime"));
        sql->Params()[0].SetAsInt64(contact);
        sql->Params()[1].SetAsInteger(dateFrameTestField);
        sql->ExecQuery();
        std::set<qint64> ids;
        // This has to be read before the loop advances the query. With no rows the result is 0
        // instead of a read past the end.
        if (Earliest)
            *Earliest = sql->Eof() ? 0 : sql->Fields(1).AsDateTime();
        while (!sql->Eof()) {
            ids.insert(sql->Fields(0).AsInt64());
            sql->Next();
        }
        sql->Close();
        return ids;
    }
    // Also works on a frame that is already open: tests call it repeatedly to load another state
    // into the same controls. A failed assertion here only leaves this helper, so the calling test
    // still runs on.
    void open(TDateTime Date)
    {
        frame->InitReminder(*fresh, contact, dateFrameTestField, Date);
        frame->show();
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // The next anniversary of Date from today on.
    static TDateTime nextAnniversary(TDateTime Date)
    {
        QDate day = qrvl::DateOf(Date);
        const QDate today = QDate::currentDate();
        int years = 0;
        // Today itself counts, since the comparison is strict. With 15 March 1980 and a today of 1
        // May 2026, 46 years gives 15 March 2026, which is past, so 47 gives 15 March 2027. Adding
        // the years to the original day each time keeps 29 February for leap years; stepping from
        // result to result would stick at the 28th.
        while (day.addYears(years) < today)
            ++years;
        return qrvl::DateToDateTime(day.addYears(years));
    }

    qint64 contact = 0;
    std::unique_ptr<QWidget> host;
    QLineEdit *dateText = nullptr;
    TDateFieldFrame *frame = nullptr;
};

const TDateTime dateFrameTestBirthday = qrvl::EncodeDate(1980, 3, 15);

TEST_F(DateFieldFrameTest, AReminderSevenDaysBeforeLoadsAsSeven)
{
    storeReminder(dateFrameTestBirthday, 7);
    int changes = 0;
    // Set before open so that a notification sent during loading would be counted too.
    frame->OnReminderChange = [&] { ++changes; };
    open(dateFrameTestBirthday);
    EXPECT_TRUE(frame->ReminderCB->isChecked());
    EXPECT_EQ(frame->DaysUD->Position(), 7);
    EXPECT_EQ(frame->DaysEd->text(), QStringLiteral("7"));
    EXPECT_EQ(frame->Days(), 7);
    // The picker holds the date the contact has, not the day on which the reminder shows.
    EXPECT_EQ(frame->CalendarDTP->date(), QDate(1980, 3, 15));
    EXPECT_EQ(changes, 0) << "loading is no change";
    EXPECT_TRUE(frame->ReminderCB->isEnabled());
    // No EditReminderAdvanced hook is set in this test, which is why the button stays hidden.
    EXPECT_FALSE(frame->RemAdvBtn->isVisibleTo(frame)) << "no calendar dialog to reach";
}

// What storing writes after each change the user can make, on a reminder stored 7 days before.
TEST_F(DateFieldFrameTest, StoringRewritesOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(TDateFieldFrame *)> change;
        TDateTime storedDate;
        // Rewritten rows get new ids, so comparing the id sets tells a rewrite from rows left
        // alone even when the count stays at 20.
        bool sameRows;
        int rows;
        int daysBefore; // of the earliest row
    };
    const TDateTime moved = qrvl::EncodeDate(1980, 4, 2);
    // The date case leaves the controls untouched: its change is only the date passed to
    // StoreReminder, which differs from the one the frame was opened with.
    const std::vector<Case> cases = {
        {"nothing changed", [](TDateFieldFrame *) {}, dateFrameTestBirthday, true, 20, 7},
        {"days changed", [](TDateFieldFrame *f) { f->DaysUD->SetPosition(3); }, dateFrameTestBirthday, false,
         20, 3},
        {"date changed", [](TDateFieldFrame *) {}, moved, false, 20, 7},
        {"box off", [](TDateFieldFrame *f) { f->ReminderCB->setChecked(false); }, dateFrameTestBirthday,
         false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with the same 20 rows on the same contact. The count asserted below
        // also shows that seeding replaces what the previous case left and does not add to it.
        storeReminder(dateFrameTestBirthday, 7);
        const std::set<qint64> before = rowIDs();
        ASSERT_EQ(before.size(), 20u);
        open(dateFrameTestBirthday);
        c.change(frame);
        frame->StoreReminder(c.storedDate);
        TDateTime earliest = 0;
        const std::set<qint64> after = rowIDs(&earliest);
        EXPECT_EQ(after == before, c.sameRows);
        EXPECT_EQ(int(after.size()), c.rows);
        // Subtracting two of these dates gives days, so a reminder moved to 3 days before must
        // give exactly 3. Without rows there is no earliest time to compare.
        if (c.rows > 0)
            EXPECT_EQ(nextAnniversary(c.storedDate) - earliest, c.daysBefore);
        // Storing again with nothing new writes nothing more.
        frame->StoreReminder(c.storedDate);
        EXPECT_EQ(rowIDs(), after);
    }
}

TEST_F(DateFieldFrameTest, WithoutADateOnlyThePickerWorksUntilOneIsPicked)
{
    int dateChanges = 0, reminderChanges = 0;
    // In this fixture the handler is what carries a picked date into the line edit, as a dialog
    // around the frame would.
    frame->OnDateChange = [&] {
        ++dateChanges;
        dateText->setText(ContactDateToText(frame->PickedDate()));
    };
    frame->OnReminderChange = [&] { ++reminderChanges; };
    // A date of 0 stands for no date.
    open(0);
    EXPECT_FALSE(frame->ReminderCB->isChecked());
    // The casts give the braced list one element type; the four parts are different widget
    // classes.
    for (QWidget *part : {static_cast<QWidget *>(frame->ReminderCB), static_cast<QWidget *>(frame->DaysEd),
                          static_cast<QWidget *>(frame->DaysUD), static_cast<QWidget *>(frame->RemAdvBtn)})
        EXPECT_FALSE(part->isEnabled()) << part->objectName().toStdString();
    EXPECT_TRUE(frame->CalendarDTP->isEnabled());

    // Picking reports one date change and enables the reminder controls, but must not count as a
    // change of the reminder.
    frame->CalendarDTP->Pick(QDate(1990, 7, 4));
    EXPECT_EQ(dateChanges, 1);
    EXPECT_EQ(dateText->text(), ContactDateToText(qrvl::EncodeDate(1990, 7, 4)));
    EXPECT_TRUE(frame->ReminderCB->isEnabled());
    EXPECT_TRUE(frame->DaysEd->isEnabled());
    EXPECT_EQ(reminderChanges, 0);

    // Typing days switches the reminder on; so does an arrow.
    host->activateWindow();
    // A widget gets keyboard focus only in the active window, and it may arrive with a later
    // event, hence the wait below before typing.
    QApplication::setActiveWindow(host.get());
    frame->DaysEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame->DaysEd->hasFocus(); }, 5000));
    // With the old text selected, the typed 5 replaces it; otherwise it would be added to the
    // digits already there.
    frame->DaysEd->selectAll();
    QTest::keyClicks(frame->DaysEd, QStringLiteral("5"));
    EXPECT_TRUE(frame->ReminderCB->isChecked());
    EXPECT_EQ(frame->DaysUD->Position(), 5);
    // How many notifications one typed digit causes is left open, so only at least one is
    // required.
    EXPECT_GE(reminderChanges, 1);
    // Switched off by hand first, so that the step from 5 to 6 has to switch it on again by
    // itself.
    frame->ReminderCB->setChecked(false);
    frame->DaysUD->Step(1);
    EXPECT_TRUE(frame->ReminderCB->isChecked());
    EXPECT_EQ(frame->DaysEd->text(), QStringLiteral("6"));

    frame->StoreReminder(frame->PickedDate());
    TDateTime earliest = 0;
    EXPECT_EQ(rowIDs(&earliest).size(), 20u);
    // For 4 July with 6 days the first row shows on 28 June.
    EXPECT_EQ(nextAnniversary(qrvl::EncodeDate(1990, 7, 4)) - earliest, 6);

    frame->SetDateText(QString());
    EXPECT_FALSE(frame->ReminderCB->isEnabled()) << "a cleared text disables the reminder again";
    // Text that cannot be read as a date leaves the controls disabled, just like empty text.
    frame->SetDateText(QStringLiteral("not a date"));
    EXPECT_FALSE(frame->DaysEd->isEnabled());
}

TEST_F(DateFieldFrameTest, AdvancedSettingsThroughTheCalendarsDialog)
{
    int calls = 0, changes = 0;
    bool answer = false;
    // The hook captures answer by reference, so setting it to true later changes the result of the
    // second click without installing a new hook. It edits the reminder even when it returns
    // false, so the frame has to go by the result alone to decide whether the box is switched on.
    ContactDialogsServices().EditReminderAdvanced = [&](QWidget *, TReminder &Reminder) {
        ++calls;
        Reminder.SetMessageText(QStringLiteral("Buy flowers"));
        return answer;
    };
    frame->OnReminderChange = [&] { ++changes; };
    open(dateFrameTestBirthday);
    ASSERT_TRUE(frame->RemAdvBtn->isVisible());
    ASSERT_TRUE(frame->RemAdvBtn->isEnabled());
    frame->RemAdvBtn->click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(frame->ReminderCB->isChecked()) << "cancelled";
    EXPECT_EQ(changes, 0);
    answer = true;
    frame->RemAdvBtn->click();
    EXPECT_TRUE(frame->ReminderCB->isChecked());
    EXPECT_EQ(changes, 1);
    frame->StoreReminder(dateFrameTestBirthday);
    // A second reminder object reads the text from the database, so the check does not rest on
    // what the frame still holds in memory.
    TContFieldReminder stored(*fresh, contact, dateFrameTestField);
    stored.Load();
    EXPECT_EQ(stored.MessageText(), QStringLiteral("Buy flowers"));
    EXPECT_EQ(rowIDs().size(), 20u);
}

TEST_F(DateFieldFrameTest, AGroupsFrameAndADateOnlyFrameShowThePickerOnly)
{
    // With a hook in place, a hidden advanced button can only come from the frame being a group's.
    ContactDialogsServices().EditReminderAdvanced = [](QWidget *, TReminder &) { return true; };
    const qint64 group = NewItemID(itContGroup);
    frame->InitReminder(*fresh, group, dateFrameTestField, dateFrameTestBirthday);
    frame->show();
    host->show();
    // Only direct children are compared, as the picker's own inner widgets would otherwise fail
    // the test for being visible.
    for (QWidget *child : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_EQ(child->isVisible(), child == frame->CalendarDTP) << child->objectName().toStdString();
    EXPECT_EQ(frame->Reminder(), nullptr);
    frame->StoreReminder(dateFrameTestBirthday);
    EXPECT_TRUE(rowIDs().empty());

    // As a local it is destroyed before TearDown deletes the host. Its destructor takes it off the
    // host's list of children, so it is not deleted twice.
    TDateFieldFrame toDo(host.get());
    toDo.Init(7, dateFrameTestBirthday);
    toDo.show();
    // The frame is cut off just left of the reminder box: with the box at x 100 it would be 99
    // wide.
    EXPECT_EQ(toDo.width(), toDo.ReminderCB->x() - 1);
    EXPECT_GE(toDo.width(), toDo.CalendarDTP->width());
    EXPECT_EQ(toDo.CalendarDTP->date(), QDate(1980, 3, 15));
    EXPECT_EQ(toDo.idField(), 7);
}

// The parameter is the look: false for light, true for dark.
class DateFieldFrameScreenshotTest : public DateFieldFrameTest, public ::testing::WithParamInterface<bool>
{
};

// The darkest (light look) or lightest (dark look) text pixel of a label: enabled text stands out more.
int dateFrameTestTextExtreme(const QImage &Picture, const QRect &Rect, bool Dark)
{
    // The start value is the far end of the scale, so the first pixel read can already replace it.
    // Lightness values 30, 200 and 120 give 200 in the dark look and 30 in the light one.
    int extreme = Dark ? 0 : 255;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x) {
            const int l = Picture.pixelColor(x, y).lightness();
            extreme = Dark ? std::max(extreme, l) : std::min(extreme, l);
        }
    return extreme;
}

TEST_P(DateFieldFrameScreenshotTest, WithAndWithoutADate)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    storeReminder(dateFrameTestBirthday, 7);
    // The hook is there only to make the advanced button appear in the picture; nothing clicks it.
    ContactDialogsServices().EditReminderAdvanced = [](QWidget *, TReminder &) { return false; };
    int extremes[2] = {};
    // Both states use the same frame, and their text extremes are kept for the comparison after
    // the loop: index 0 with a date, index 1 without.
    for (const bool withDate : {true, false}) {
        dateText->setText(withDate ? ContactDateToText(dateFrameTestBirthday) : QString());
        open(withDate ? dateFrameTestBirthday : 0);
        host->resize(360, 40);
        const QString name = QStringLiteral("date_field_frame_%1%2")
                                 .arg(withDate ? QStringLiteral("with_date") : QStringLiteral("without_date"),
                                      dark ? QStringLiteral("_dark") : QString());
        const QImage picture(qrvltest::saveScreenshot(host.get(), name));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(qrvltest::mostlyDark(picture), dark);
        // The picture shows the whole host, so the label's position is mapped to host coordinates
        // before its pixels are read.
        const QRect label(frame->Label2->mapTo(host.get(), QPoint()), frame->Label2->size());
        extremes[withDate ? 0 : 1] = dateFrameTestTextExtreme(picture, label, dark);
        // Dimmed or not, the texts are there.
        const int back = picture.pixelColor(label.topLeft()).lightness();
        // The label's top left pixel serves as the background, and the text must differ from it by
        // more than 20 in lightness.
        EXPECT_GT(std::abs(extremes[withDate ? 0 : 1] - back), 20) << name.toStdString();
        if (withDate) {
            EXPECT_GT(qrvltest::inkedPixels(picture, label), 10);
            const QRect days(frame->DaysEd->mapTo(host.get(), QPoint()), frame->DaysEd->size());
            // Two pixels are trimmed on each side so that the edit's border does not pass for the
            // digit.
            EXPECT_GT(qrvltest::inkedPixels(picture, days.adjusted(2, 2, -2, -2)), 5) << "7 days";
            const QRect picker(frame->CalendarDTP->mapTo(host.get(), QPoint()), frame->CalendarDTP->size());
            EXPECT_GT(qrvltest::inkedPixels(picture, picker), 5) << "the drop-down arrow";
        }
    }
    // Enabled text lies further from the background: lighter in the dark look, darker in the light
    // one. The margin of 30 keeps small rendering differences from deciding the test.
    if (dark)
        EXPECT_GT(extremes[0], extremes[1] + 30) << "the disabled texts are dimmer";
    else
        EXPECT_LT(extremes[0] + 30, extremes[1]) << "the disabled texts are paler";
}

// The name generator ends the test names in Light or Dark instead of an index.
INSTANTIATE_TEST_SUITE_P(Looks, DateFieldFrameScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
