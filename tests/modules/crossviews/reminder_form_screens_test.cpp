// The reminders window offscreen, light and dark: two-line rows of events, a to-do and an
// anniversary, the snoozed tab, and the snooze box opened with recent durations.

#include "tests/modules/crossviews/reminder_form_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "items/core/database_params.h"
#include "items/core/item_types.h"
#include "ui/common/table_pictures.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// The bool parameter is the look, false for light and true for dark; it sets the program's look,
// the screenshot names and the brightness expected of the picture. The single test takes one
// window through states that build on each other: five due reminders, two of them snoozed, the tab
// with the three left, the tab with the two, then the open snooze box. Later counts therefore
// depend on the earlier steps.
class ReminderFormScreensTest : public ReminderFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The look belongs to the program and not to a window, so a dark run would otherwise carry
        // over into the next test.
        ApplyProgramLook(false);
        ReminderFormTest::TearDown();
    }
    QString shotName(const QString &Name) const
    {
        // The two runs get different names: "rows" gives reminders_rows in light and
        // reminders_rows_dark in dark.
        return QStringLiteral("reminders_") + Name + (GetParam() ? QStringLiteral("_dark") : QString());
    }
};

TEST_P(ReminderFormScreensTest, RowsSnoozedTabAndSnoozeBox)
{
    ApplyProgramLook(GetParam());
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // A TDateTime counts days with the time as fraction, so the floor is today's midnight and
    // today to today + 1 spans the whole day.
    const TDateTime today = std::floor(now);
    // Event ids carry their kind, as the program makes them: the kind column's picture comes from it.
    const qint64 event = qint64(itTask) << 56;
    addEvent(
        event | 1,
        QStringLiteral("Team meeting\r\nRoom 4, bring the <a "
                       "href=\"https://example.invalid/figures\">quarterly figures</a> and the new plan"),
        now + 30.0 / 1440, now + 90.0 / 1440, now - 1.0 / 1440);
    addEvent(event | 2, QStringLiteral("Dentist"), now - 2.0 / 24, now - 1.0 / 24, now - 2.5 / 24);
    addEvent(event | 3, QStringLiteral("Conference day"), today, today + 1, now - 3.0 / 24);
    addEvent(event | 4, QStringLiteral("Flight to Lisbon\r\nGate B12"), now + 2, now + 2.1, now - 4.0 / 24);
    // The reminder points to the contact by idTask 9 and to the Wedding field by idField 150. Its
    // show time lies in the past, so it is due at once like the events.
    db->ExecSQLStrings(
        1,
        QStringLiteral("insert into ContactFields (idField,Name,Enabled) values(150,'Wedding',1);"
                       "insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Subject,"
                       "Status) values(9,1,-1,-1,'Ann Lee',0);"
                       "insert into Reminders (idReminder,idTask,ShowTime,SoundType,MessageText,"
                       "idField) values(309,9,'2020-01-01',0,'!  2520270312',150);"),
        false, false);
    WriteDatabaseParam(*db, QStringLiteral("LastReminders"), QStringLiteral("10,60"));
    RemSched::ReminderScheduler().StartReminders();
    RemSched::ReminderScheduler().ResumeReminderTimer();
    ASSERT_NE(ReminderForm(), nullptr);
    TReminderForm &form = *ReminderForm();
    // Four events and the contact. The due reminders are presented within the two scheduler calls,
    // so no waiting is needed.
    ASSERT_EQ(form.ActiveReminderCount(), 5);
    // Two of them snoozed, so the second tab has rows.
    form.RemindersVT->clearSelection();
    form.RemindersVT->topLevelItem(0)->setSelected(true);
    form.RemindersVT->topLevelItem(1)->setSelected(true);
    form.SnoozeSelected(45.0 / 1440);
    form.show();
    form.resize(760, 330);
    form.RemindersTC->setCurrentIndex(0);
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 3);

    const QImage rows = QImage(qrvltest::saveScreenshot(&form, shotName(QStringLiteral("rows"))));
    ASSERT_FALSE(rows.isNull());
    EXPECT_EQ(qrvltest::mostlyDark(rows), GetParam());
    // A two-line subject makes its row taller than a one-line row.
    QTreeWidget &vt = *form.RemindersVT;
    // Both start values lie outside real heights, so a list without rows would fail the comparison
    // too.
    int tallest = 0, lowest = 1 << 20;
    for (int i = 0; i < vt.topLevelItemCount(); ++i) {
        const int h = vt.visualItemRect(vt.topLevelItem(i)).height();
        tallest = std::max(tallest, h);
        lowest = std::min(lowest, h);
    }
    EXPECT_GT(tallest, lowest);
    // The first column shows each event's picture.
    const QPixmap eventPicture = TableIconPixmap(TablePicture::picEvent, GetParam());
    // QImage counts images of different formats as different, so both sides are converted to one
    // format before they are compared.
    const QImage eventImage = eventPicture.toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(eventImage.isNull());
    int events = 0;
    for (int i = 0; i < vt.topLevelItemCount(); ++i) {
        if (vt.topLevelItem(i)->text(2).contains(QStringLiteral("Ann Lee")))
            continue;
        SCOPED_TRACE(vt.topLevelItem(i)->text(2).toStdString());
        ++events;
        const QIcon icon = vt.topLevelItem(i)->icon(0);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(eventPicture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  eventImage);
    }
    // Three rows are left and at most one is the contact, so at least two events were checked
    // whichever two rows were snoozed.
    EXPECT_GE(events, 2);

    form.RemindersTC->setCurrentIndex(1);
    ASSERT_EQ(vt.topLevelItemCount(), 2);
    EXPECT_FALSE(vt.isColumnHidden(3));
    qrvltest::saveScreenshot(&form, shotName(QStringLiteral("snoozed")));

    form.RemindersTC->setCurrentIndex(0);
    vt.topLevelItem(0)->setSelected(true);
    form.FillSnoozeChoices();
    EXPECT_EQ(form.RemindCB->itemData(0).toInt(), 10);
    EXPECT_EQ(form.RemindCB->itemData(1).toInt(), 60);
    form.RemindCB->showPopup();
    // The popup is a window of its own and would be missing from a picture of the form.
    QWidget *popup = form.RemindCB->view()->window();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return popup->isVisible(); }));
    qrvltest::saveScreenshot(popup, shotName(QStringLiteral("snooze_box")));
    form.RemindCB->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Looks, ReminderFormScreensTest, ::testing::Values(false, true));

} // namespace
