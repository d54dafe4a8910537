// The preview window on a report of events stored in a real database: its screenshots (normal,
// thumbnails, full screen) and a user paging, zooming and cancelling through it.

#include "reports/preview/preview_form.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/engine/report.h"
#include "reports/layout_tags.h"
#include "reports/preview/report_preview.h"
#include "reports/report_cells.h"
#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QListWidget>
#include <QScrollArea>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPageSetupDialog>
#include <QRadioButton>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A list of the stored events, each row one event of the view (cycling through them when the
// report asks for more rows than there are events), under a reprinted caption row.
class PreviewEventsReport
{
public:
    // Builds the whole report in code: a user data set for the rows, one for the captions, and a
    // page with a header band and a data band. The lambda keeps this and the report keeps the
    // addresses of the data sets, so the object must stay where it was made while the report is in
    // use. Zero rows are allowed.
    PreviewEventsReport(TTaskView &view, int rows) : m_view(view)
    {
        RegisterLayoutCallbacks(report);
        events.RangeEndCount = rows;
        events.OnGetValue = [this](const QString &name) -> QVariant {
            TTaskList &tasks = m_view.Tasks();
            // Besides giving empty cells for an empty view, this keeps the remainder below from
            // dividing by zero.
            if (tasks.Count() == 0)
                return {};
            // With four events, record 5 shows the event at 5 % 4 = 1, so any number of rows can
            // be made from a few stored events.
            TTask *task = tasks.Get(events.RecNo() % tasks.Count());
            if (name == QLatin1String("Title"))
                return task->Title();
            if (name == QLatin1String("StartTime"))
                return m_view.GetFieldText(task, 204, false);
            if (name == QLatin1String("Location"))
                return task->Location();
            return {};
        };
        captions.RangeEndCount = 1;
        // The caption row has a single record whose value for a field is the field's own name, so
        // the column "Title" is headed "Title".
        captions.OnGetValue = [](const QString &name) { return QVariant(name); };
        report.RegisterDataSet(&events);
        report.RegisterDataSet(&captions);
        // The caption source is set for the time in which the columns are built and cleared after
        // the loop, so that no pointer to this object's member is left behind.
        SetCaptionDataSets(&captions, nullptr);

        TReportPage *page = report.AddPage();
        TReportBand *header = page->AddBand(TBandKind::Header);
        header->Height = 20;
        header->ReprintOnNewPage = true;
        TReportBand *data = page->AddBand(TBandKind::MasterData);
        data->DataSet = &events;
        data->Height = 18;
        data->Stretched = true;
        // The link makes the captions depend on the rows: without rows there is no caption row
        // either.
        data->HeaderBand = header;
        // Both values are carried from one column to the next, so they start outside the loop and
        // the columns must be taken from left to right.
        int position = 0, percent = 0;
        const struct
        {
            int width;
            const char *field;
        } columns[] = {{160, "StartTime"}, {0, "Title"}, {0, "Location"}};
        for (const auto &column : columns) {
            QString tag;
            // The 160 and the 2 match the table above, where the fixed widths add up to 160 and
            // two columns have width 0. A change to the columns has to be carried over here.
            MakeLayoutTag(tag, position, percent, column.width, 160, 2);
            AddCaptionMemo(*header, column.width, tag, QString::fromLatin1(column.field));
            // The cell may grow with its text, and the band is stretched as well, so a long title
            // makes its row higher.
            AddCellMemo(*data, column.width, tag, QString::fromLatin1(column.field))->StretchToText = true;
        }
        SetCaptionDataSets(nullptr, nullptr);
    }

    TReport report;
    TUserDataSet events{QStringLiteral("Tasks")};
    TUserDataSet captions{QStringLiteral("Captions")};

private:
    TTaskView &m_view;
};

// The fixture stores four events and opens the preview on a report of them. Because the window
// blocks its caller until it closes, a test hands its actions to preview() as a step that runs
// while the window is open. The window's place and maximised state are shared settings that the
// window itself updates, so both are saved and restored around each test.
class PreviewWindow : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        m_savedRect = Settings::MainForm.Preview;
        m_savedMaximized = Settings::MainForm.PreviewMaximized;
        // Four one-hour events on successive days. One has no location, so an empty cell is
        // printed too, and one has a letter outside ASCII, hence the reading as UTF-8.
        const struct
        {
            const char *title, *location;
            int day, hour;
        } events[] = {{"Planning meeting", "Room 4", 4, 9},
                      {"Dentist", "Main Street 12", 5, 14},
                      {"Release review", "", 6, 11},
                      {"Lunch with Ann", "Corner café", 7, 12}};
        TTaskList list(fresh.get(), false);
        for (const auto &e : events) {
            TTask *task = list.AddNew();
            task->SetTitle(QString::fromUtf8(e.title));
            task->SetLocation(QString::fromUtf8(e.location));
            task->SetStartTime(EncodeDate(2026, 3, e.day) + EncodeTime(e.hour, 0));
            task->SetEndTime(EncodeDate(2026, 3, e.day) + EncodeTime(e.hour + 1, 0));
            // Each event is stored before the view loads them by the ids of the list.
            task->Store(false);
        }
        view = std::make_unique<TTaskView>(fresh.get());
        view->Tasks().Load(list.GetID());
        ASSERT_EQ(view->Tasks().Count(), 4);
    }
    void TearDown() override
    {
        view.reset();
        Settings::MainForm.Preview = m_savedRect;
        Settings::MainForm.PreviewMaximized = m_savedMaximized;
        FreshDatabaseTest::TearDown();
    }

    // Opens the preview of the report modally and runs Step on the window once it shows.
    void preview(PreviewEventsReport &report, const std::function<void(TPreviewForm &)> &step)
    {
        // The second lambda opens the window and returns once it is closed; the first does its
        // work in between. The result is false when the step was not run, which would otherwise
        // let a test pass without checking anything.
        const bool stepped = qrvltest::driveModal<TPreviewForm>(
            [&](TPreviewForm &form) {
                // A failed ASSERT inside the step leaves the step alone, so the cancelling and
                // waiting after it still take place.
                step(form);
                // Whatever the step left, the window must be able to close.
                form.Preview->Cancel();
                qrvltest::waitUntil([&] { return !form.Preview->Running(); });
            },
            [&] { PreviewReportModal(report.report, nullptr); });
        EXPECT_TRUE(stepped);
    }

    std::unique_ptr<TTaskView> view;

private:
    QRect m_savedRect;
    bool m_savedMaximized = true;
};

// The form has actions, and the clickable buttons are widgets the tool bar made for them. The
// result is null when the action has no tool button there, and callers use it without a check.
QToolButton *buttonOf(TPreviewForm &form, QAction *action)
{
    return qobject_cast<QToolButton *>(form.ToolBar->widgetForAction(action));
}

} // namespace

TEST_F(PreviewWindow, Screenshots)
{
    // The window takes its place from the settings when it opens, so they are set before the
    // preview starts.
    Settings::MainForm.PreviewMaximized = false;
    Settings::MainForm.Preview = QRect(40, 40, 1000, 760);
    PreviewEventsReport report(*view, 140);
    preview(report, [&](TPreviewForm &form) {
        // The page count and the status text are final once the preparation has ended, so nothing
        // is compared before that.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form.Preview->Running(); }));
        EXPECT_EQ(form.Preview->PageCount(), 4);
        EXPECT_EQ(form.StatusBar->currentMessage(), QStringLiteral("Page 1 of 4"));
        // This button has two captions: text 41 when the preparation is over, as here, and text 11
        // while it is running.
        EXPECT_EQ(buttonOf(form, form.CancelBtn)->text(), LangText(41));
        EXPECT_TRUE(form.PrintBtn->isEnabled());
        qrvltest::saveScreenshot(&form, QStringLiteral("reports_preview_normal"));

        buttonOf(form, form.ThumbBtn)->click();
        ASSERT_TRUE(form.Preview->ThumbnailVisible());
        EXPECT_EQ(form.Preview->Thumbnails()->count(), 4);
        qrvltest::saveScreenshot(&form, QStringLiteral("reports_preview_thumbnails"));
        buttonOf(form, form.ThumbBtn)->click();
        EXPECT_FALSE(form.Preview->ThumbnailVisible());

        // Kept so that leaving full screen can be compared with the exact state before it.
        const Qt::WindowStates before = form.windowState();
        QTest::keyClick(form.Preview, Qt::Key_F11);
        ASSERT_TRUE(form.FullScreen());
        // isHidden() is true for a widget hidden itself and not for one whose parent is hidden, so
        // an invisible panel is accepted as well.
        EXPECT_TRUE(form.ToolBar->isHidden() || !form.Panel1->isVisible());
        EXPECT_FALSE(form.StatusBar->isVisible());
        qrvltest::saveScreenshot(&form, QStringLiteral("reports_preview_full_screen"));
        QTest::keyClick(form.Preview, Qt::Key_F11);
        EXPECT_FALSE(form.FullScreen());
        EXPECT_EQ(form.windowState(), before);
        EXPECT_TRUE(form.StatusBar->isVisible());
        EXPECT_TRUE(form.Panel1->isVisible());
        // With the preparation over, Esc closes the window, and that ends the modal call.
        QTest::keyClick(form.Preview, Qt::Key_Escape);
    });
    // The full-screen size never became the stored rectangle.
    EXPECT_EQ(Settings::MainForm.Preview.size(), QSize(1000, 760));
    EXPECT_FALSE(Settings::MainForm.PreviewMaximized);
}

TEST_F(PreviewWindow, NewUserPagesZoomsAndCancels)
{
    Settings::MainForm.PreviewMaximized = false;
    Settings::MainForm.Preview = QRect(30, 20, 700, 520);
    // So many rows that the preparation is still running whatever the user does meanwhile.
    PreviewEventsReport report(*view, 50000000);
    // Declared outside the step because it is checked after the window has gone.
    bool closed = false;
    preview(report, [&](TPreviewForm &form) {
        EXPECT_EQ(form.geometry().size(), QSize(700, 520));
        // Four finished pages guarantee that page 3 exists, while the next check makes sure the
        // work is still going on.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form.Preview->PageCount() >= 4; }));
        ASSERT_TRUE(form.Preview->Running());
        EXPECT_EQ(buttonOf(form, form.CancelBtn)->text(), LangText(11));
        EXPECT_FALSE(form.PrintBtn->isEnabled());

        // Types 3 into the page box and clicks it; letters are not taken.
        form.PageEd->selectAll();
        QTest::keyClicks(form.PageEd, QStringLiteral("3x"));
        EXPECT_EQ(form.PageEd->text(), QStringLiteral("3"));
        QTest::mouseClick(form.PageEd, Qt::LeftButton);
        EXPECT_EQ(form.Preview->PageNo(), 3);
        // The total is left out because it grows while pages are being made.
        EXPECT_TRUE(form.StatusBar->currentMessage().startsWith(QStringLiteral("Page 3 of ")));

        // Zooms in twice.
        buttonOf(form, form.ZoomInBtn)->click();
        EXPECT_EQ(form.ZoomCB->currentText(), QStringLiteral("125%"));
        buttonOf(form, form.ZoomInBtn)->click();
        EXPECT_EQ(form.ZoomCB->currentText(), QStringLiteral("150%"));
        // The list shows percent and the preview holds a factor, so 150% is 1.5. The page must
        // survive the zooming.
        EXPECT_DOUBLE_EQ(form.Preview->Zoom(), 1.5);
        EXPECT_EQ(form.Preview->PageNo(), 3);

        // A zoom text that is no number leaves the zoom alone.
        form.ZoomCB->setEditText(QStringLiteral("1.2.3"));
        // Setting the text in code does not send the signal that a user's choice sends, so the
        // handler is called directly.
        form.ZoomCBChange();
        EXPECT_DOUBLE_EQ(form.Preview->Zoom(), 1.5);

        // Picks page width from the list: the page fills the width of the view.
        form.ZoomCB->setCurrentIndex(6);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so the test emits it.
        emit form.ZoomCB->activated(6);
        EXPECT_EQ(form.Preview->ZoomMode(), TZoomMode::zmPageWidth);
        const int viewWidth = form.Preview->ScrollArea()->viewport()->width();
        // The page is 210 mm wide, and its width at this zoom must be the viewport less 20 pixels:
        // a viewport of 680 would need 660, within 2.
        EXPECT_NEAR(form.Preview->Zoom() * 210 * ReportUnitsPerMm, viewWidth - 20, 2);

        // Resizes the window: the new rectangle is kept.
        form.resize(740, 560);
        // The resize reaches the window's handler through the event loop, so the setting is waited
        // for and not read at once.
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return Settings::MainForm.Preview.size() == QSize(740, 560); }));

        // Esc while pages are still being made stops making them; the window stays.
        const int pagesBefore = form.Preview->PageCount();
        QTest::keyClick(form.Preview, Qt::Key_Escape);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form.Preview->Running(); }));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Preview->Engine()->Cancelled());
        EXPECT_EQ(buttonOf(form, form.CancelBtn)->text(), LangText(41));
        EXPECT_TRUE(form.PrintBtn->isEnabled());
        // Pages finished before the stop are kept, and more may have been completed in the
        // meantime.
        EXPECT_GE(form.Preview->PageCount(), pagesBefore);
        // At 40 rows a page the full report would have 1,250,000 pages, so a smaller count shows
        // that it was cut short.
        EXPECT_LT(form.Preview->PageCount(), 50000000 / 40);

        // A second Esc, now that it is over, closes the window.
        QPointer<TPreviewForm> open(&form);
        QTest::keyClick(form.Preview, Qt::Key_Escape);
        closed = qrvltest::waitUntil([&] { return !open || !open->isVisible(); });
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Settings::MainForm.Preview.size(), QSize(740, 560));
    EXPECT_FALSE(Settings::MainForm.PreviewMaximized);

    // Opened maximised and closed so: that is what is kept, not the maximised size.
    Settings::MainForm.PreviewMaximized = true;
    PreviewEventsReport small(*view, 10);
    preview(small, [&](TPreviewForm &form) {
        // A window system may apply the maximised state some time after the window is shown, so it
        // is waited for together with the end of the work.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form.isMaximized() && !form.Preview->Running(); }));
        EXPECT_EQ(form.Preview->PageCount(), 1);
        // A page number beyond the end is brought back to the last page, here from 9 to 1.
        form.Preview->SetPageNo(9);
        EXPECT_EQ(form.Preview->PageNo(), 1);
        QTest::keyClick(form.Preview, Qt::Key_Escape);
    });
    EXPECT_TRUE(Settings::MainForm.PreviewMaximized);
    EXPECT_EQ(Settings::MainForm.Preview.size(), QSize(740, 560));
}

TEST_F(PreviewWindow, AReportWithoutPagesCannotBePrinted)
{
    // Having no rows differs from having no pages: this report still has its page, which comes out
    // empty and can be printed.
    PreviewEventsReport noRows(*view, 0);
    preview(noRows, [&](TPreviewForm &form) {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form.Preview->Running(); }));
        EXPECT_EQ(form.Preview->PageCount(), 1); // one empty page: no rows, so no caption row
        EXPECT_TRUE(form.PrintBtn->isEnabled());
        QTest::keyClick(form.Preview, Qt::Key_Escape);
    });
    // A report without any page.
    TReport empty;
    // The form is declared last and so destroyed first, while the engine and report it refers to
    // still exist. The window is not shown here, and the test runs the engine itself.
    TReportEngine engine(empty);
    TPreviewForm form;
    form.SetEngine(&engine);
    engine.Prepare();
    EXPECT_EQ(form.Preview->PageCount(), 0);
    // The handler is called directly with a page number that does not exist. With a page count of
    // 0 it must leave printing disabled.
    form.PreviewPageChanged(1);
    EXPECT_FALSE(form.PrintBtn->isEnabled());
}

TEST_F(PreviewWindow, PageSetupFromTheToolbarPreparesThePagesAgainWithTheNewSettings)
{
    const Settings::TPageSetupSection saved = Settings::PageSetup;
    // The lengths are in hundredths of a millimetre, so 1000 is 10 mm and 29700 by 21000 is the
    // sheet. The 0 at the end is upright; landscape is stored as 1.
    Settings::PageSetup = {1000, 1000, 1000, 1000, 9, 29700, 21000, 0}; // A4 upright, 10 mm margins
    Settings::MainForm.PreviewMaximized = false;
    Settings::MainForm.Preview = QRect(40, 40, 900, 700);
    PreviewEventsReport report(*view, 40);
    // The first item on the first page lies at the left margin, so its left edge shows which
    // margin the pages were prepared with. It needs a page with an item on it.
    const auto firstLeft = [](TPreviewForm &form) {
        return form.Preview->Engine()->Pages().at(0).Items.at(0).Rect.left();
    };
    preview(report, [&](TPreviewForm &form) {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form.Preview->Running(); }));
        const double leftBefore = firstLeft(form);
        EXPECT_NEAR(leftBefore, 10 * ReportUnitsPerMm, 0.5);
        double shownBefore = 0, shownAfter = 0;
        // A second modal window inside the first: the button's click returns when the page setup
        // dialog has closed.
        const bool stepped = qrvltest::driveModal<QPageSetupDialog>(
            [&](QPageSetupDialog &dialog) {
                // These are the object names inside Qt's own dialog. A name that does not exist
                // gives null, which is checked before use.
                auto *left = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("leftMargin"));
                auto *landscape = dialog.findChild<QRadioButton *>(QStringLiteral("landscape"));
                ASSERT_TRUE(left && landscape);
                qrvltest::saveScreenshot(&dialog, QStringLiteral("reports_page_setup"));
                shownBefore = left->value();
                // The user widens the left margin by one unit of the dialog and turns the paper.
                left->setFocus();
                left->selectAll();
                // The spin box reads its text by the locale, so the number is typed with the
                // locale's decimal sign and the box's own number of decimals.
                QTest::keyClicks(left, QLocale().toString(shownBefore + 1, 'f', left->decimals()));
                // Leaving the field makes the spin box take over the typed text before its value
                // is read.
                QTest::keyClick(left, Qt::Key_Tab);
                shownAfter = left->value();
                landscape->click();
                auto *buttons = dialog.findChild<QDialogButtonBox *>();
                ASSERT_TRUE(buttons);
                buttons->button(QDialogButtonBox::Ok)->click();
            },
            [&] { buttonOf(form, form.PageSetupBtn)->click(); });
        ASSERT_TRUE(stepped);
        ASSERT_DOUBLE_EQ(shownAfter, shownBefore + 1);
        // Accepting the dialog starts the preparation again, so the new pages are waited for
        // before they are looked at.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form.Preview->Running(); }));
        // One more millimetre or inch of margin, stored and on the prepared page.
        const int added = Settings::PageSetup.LeftMargin - 1000;
        // The dialog's unit depends on the system: one millimetre more is 100 in the stored unit,
        // one inch more is 2540.
        EXPECT_TRUE(added == 100 || added == 2540) << added;
        EXPECT_EQ(Settings::PageSetup.PageOrientation, 1);
        EXPECT_EQ(Settings::PageSetup.PaperSize, 9);
        // Dividing by 100 gives millimetres, so the first item must have moved by 1 mm or by 25.4
        // mm.
        EXPECT_NEAR(firstLeft(form) - leftBefore, added / 100.0 * ReportUnitsPerMm, 0.5);
        EXPECT_EQ(form.Preview->Engine()->Pages().at(0).Orientation, QPageLayout::Landscape);
        QTest::keyClick(form.Preview, Qt::Key_Escape);
    });
    // A failed ASSERT in the steps above leaves just its own lambda, so this line is still reached
    // and later tests get the old page setup.
    Settings::PageSetup = saved;
}
