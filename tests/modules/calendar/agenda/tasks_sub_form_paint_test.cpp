#include "modules/calendar/agenda/tasks_sub_form.h"

#include "tests/modules/calendar/agenda/agenda_sample_forecast.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/weather_data.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "items/core/categories.h"
#include "items/modules/base_task.h"
#include "modules/calendar/agenda/agenda_delegate.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/core/agenda_layout.h"

#include <QImage>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

// A namespace of its own: the test files of this executable share unity batches.
namespace agendapainttest {
namespace {

using namespace Agenda;
using namespace calendartest;

constexpr double hour = 1.0 / 24;

bool sameColour(const QColor &A, const QColor &B, int Tolerance = 6)
{
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) <
           Tolerance;
}

// The agenda pane alone in a plain host, on a database of its own.
class AgendaPaintTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CalendarWindowTest::SetUp());
        // Times as a user's settings write them, not the test locale's with seconds.
        m_savedFormats = DisplayFormats;
        DisplayFormats.ShortTimeFormat = QStringLiteral("H:mm");
        m_savedRequest = WeatherHooks().RequestWeatherData;
        // Every update asks for a forecast: the test's arrives as a download would hand it over.
        WeatherHooks().RequestWeatherData = [this](TWeatherReceived Done) {
            QTimer::singleShot(0, qApp, [this, Done] { Done(forecast); });
        };
    }
    void TearDown() override
    {
        host.reset();
        WeatherHooks().RequestWeatherData = m_savedRequest;
        DisplayFormats = m_savedFormats;
        SetCurrentWeather(nullptr);
        ApplyProgramLook(false);
        CalendarWindowTest::TearDown();
    }

    // Shows the pane in its host, updates it and waits until its load has been merged.
    void makePane(TAgendaHost Host, TDateTime SideBarDate, int Width, int Height, bool ExpectItems = true)
    {
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        pane = new TTasksSubForm(db.get(), Host, host.get());
        pane->SetSideBarDate(SideBarDate);
        layout->addWidget(pane);
        host->resize(Width, Height);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        pane->UpdateData();
        if (ExpectItems) {
            ASSERT_TRUE(qrvltest::waitUntil([this] { return pane->Rows().HasItemRows(); }));
        }
        waitIdle();
        if (!SideBarDate) {
            ASSERT_TRUE(qrvltest::waitUntil([this] { return CurrentWeather() == forecast; }));
        }
    }

    void resizeHost(int Width, int Height)
    {
        host->resize(Width, Height);
        QCoreApplication::processEvents();
    }

    QImage paintedList() const { return pane->TasksVT->viewport()->grab().toImage(); }

    int rowOf(TAgendaRowKind Kind, int DayOffset) const
    {
        const QList<TAgendaRow> &rows = pane->Rows().Rows;
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].Kind == Kind && rows[r].DayOffset == DayOffset)
                return r;
        return -1;
    }
    int rowOfTitle(const QString &Title) const
    {
        for (int r = 0; r < pane->Rows().Rows.size(); ++r)
            if (TBaseTask *task = pane->ItemOfRow(r); task && task->Title() == Title)
                return r;
        return -1;
    }
    QRect rowRect(int Row) const
    {
        const QRect cell = pane->TasksVT->visualRect(pane->IndexOfRow(Row));
        return QRect(0, cell.top(), pane->TasksVT->viewport()->width(), cell.height());
    }
    // Whether the weather of the day was painted: some point of its day row finds it.
    bool weatherPainted(int DayOffset) const
    {
        const QRect row = rowRect(rowOf(arkDay, DayOffset));
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                if (pane->WeatherHits().Hit(DayOffset, QPoint(x, y)))
                    return true;
        return false;
    }

    std::unique_ptr<QWidget> host;
    TTasksSubForm *pane = nullptr;
    std::shared_ptr<const TWeatherData> forecast;

private:
    std::function<void(TWeatherReceived)> m_savedRequest;
    TDisplayFormats m_savedFormats;
};

// The Today view's week around today: yesterday grey, today framed in blue, the weather from today
// on, a completed item, an all-day item, a to-do and a tagged item with a wrapped title.
class AgendaPaintLookTest : public AgendaPaintTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AgendaPaintLookTest, TodayPane)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Today.TasksPreviewPrior = 1;
    Settings::Today.TasksPreview = 3;
    const TDateTime day = today();
    storeEvent(QStringLiteral("Stand-up"), day - 1 + 9 * hour, day - 1 + 9.5 * hour);
    storeEvent(QStringLiteral("Company offsite"), day, day + 1, true);
    const qint64 breakfast =
        storeEvent(QStringLiteral("Breakfast with the team"), day + 7 * hour, day + 8 * hour);
    editEvent(breakfast, nullptr, [](TTask &E) { E.SetCompletion(100); });
    // A category's colour box at the right of the title.
    TCategoryList categories(db.get());
    TCategory *family = categories.AddNew();
    family->SetName(QStringLiteral("Family"));
    family->SetColor(ColorFromRGB(40, 170, 60));
    family->Store(false);
    const qint64 call = storeEvent(QStringLiteral("Evening call"), day + 22 * hour, day + 23 * hour);
    editEvent(call, nullptr, [&](TTask &E) { E.Category().SetidCategory(family->idCategory()); });
    const qint64 planning = storeEvent(
        QStringLiteral("Planning of the next release with everybody who works on the agenda and its drawing"),
        day + 1 + 10 * hour, day + 1 + 11 * hour);
    editEvent(planning, nullptr, [](TTask &E) {
        E.SetTags(QStringLiteral("work,release"));
        E.SetPriority(2);
    });
    storeToDo(QStringLiteral("Send the report"), day + 1 + 14 * hour, day + 1 + 15 * hour, true);
    forecast = agendatest::SampleForecast(day);
    ASSERT_NO_FATAL_FAILURE(makePane(TAgendaHost::Today, 0, 440, 760));

    const QImage shot = paintedList();
    const TAgendaMetrics &m = pane->Metrics();

    // Yesterday's box is grey inside, today's framed in blue.
    const QRect yesterday = rowRect(rowOf(arkDay, -1));
    ASSERT_FALSE(yesterday.isEmpty());
    EXPECT_TRUE(sameColour(shot.pixelColor(yesterday.width() / 2, yesterday.top() + m.ListTopMargin + 4),
                           ToQColor(AgendaColor(acPastDay, dark))));
    const QRect todayRow = rowRect(rowOf(arkDay, 0));
    EXPECT_TRUE(sameColour(shot.pixelColor(m.ListLeftMargin, todayRow.top() + todayRow.height() / 2),
                           ToQColor(AgendaColor(acTodayFrame, dark))));
    // The blue frame goes on down the sides of today's items.
    const QRect offsite = rowRect(rowOfTitle(QStringLiteral("Company offsite")));
    EXPECT_TRUE(sameColour(shot.pixelColor(m.ListLeftMargin, offsite.top() + offsite.height() / 2),
                           ToQColor(AgendaColor(acTodayFrame, dark))));

    // The weather of today and the following days, none for yesterday.
    EXPECT_TRUE(weatherPainted(0));
    EXPECT_TRUE(weatherPainted(1));
    EXPECT_FALSE(weatherPainted(-1));

    // The arrow stands on the first timed item, in list order, that is neither over nor done.
    int expected = -1;
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    for (int r = 0; r < pane->Rows().Rows.size() && expected < 0; ++r)
        if (TBaseTask *t = pane->ItemOfRow(r);
            t && AgendaArrowEligible(t->AllDay(), t->EndTime(), t->Completion(), now))
            expected = r;
    ASSERT_GE(expected, 0);
    EXPECT_EQ(pane->FArrowNode, expected);

    // The completed item's box is ticked.
    const int breakfastRow = rowOfTitle(QStringLiteral("Breakfast with the team"));
    ASSERT_GE(breakfastRow, 0);
    EXPECT_TRUE(pane->NodeOfRow(breakfastRow)->checked);

    // The wrapped, tagged title takes more than a line.
    const int planningRow = rowOfTitle(QStringLiteral(
        "Planning of the next release with everybody who works on the agenda and its drawing"));
    ASSERT_GE(planningRow, 0);
    EXPECT_GE(pane->RowHeight(planningRow), pane->DefaultRowHeight() + m.TextHeight);
    EXPECT_EQ(rowRect(planningRow).height(), pane->RowHeight(planningRow));

    // The report's row selected in the focused list: highlighted, with its focus rectangle.
    const int report = rowOfTitle(QStringLiteral("Send the report"));
    ASSERT_GE(report, 0);
    host->activateWindow();
    pane->TasksVT->setFocus();
    pane->TasksVT->selectionModel()->setCurrentIndex(
        pane->IndexOfRow(report), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QImage selected = paintedList();
    const QRect reportRow = rowRect(report);
    const QColor highlight = pane->TasksVT->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(sameColour(selected.pixelColor(reportRow.width() - 60, reportRow.top() + 3), highlight, 30),
              pane->TasksVT->hasFocus());

    // The category box is drawn in the category's colour at the title's right.
    const QRect callRow = rowRect(rowOfTitle(QStringLiteral("Evening call")));
    bool boxFound = false;
    for (int x = callRow.width() / 2; x < callRow.width() && !boxFound; ++x)
        boxFound = sameColour(selected.pixelColor(x, callRow.top() + callRow.height() / 2),
                              ToQColor(ColorFromRGB(40, 170, 60)));
    EXPECT_TRUE(boxFound);

    const QString path = qrvltest::saveScreenshot(host.get(), dark ? QStringLiteral("agenda_today_pane_dark")
                                                                   : QStringLiteral("agenda_today_pane"));
    EXPECT_FALSE(path.isEmpty());
}

TEST_P(AgendaPaintLookTest, SideBarPane)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const TDateTime first = today() + 1;
    const qint64 review = storeEvent(QStringLiteral("Design review"), first + 10 * hour, first + 11 * hour);
    editEvent(review, nullptr, [](TTask &E) { E.SetTags(QStringLiteral("work")); });
    storeEvent(QStringLiteral("Holiday"), first + 3, first + 4, true);
    storeToDo(QStringLiteral("Pay the rent"), first + 3 + 9 * hour, first + 3 + 10 * hour, true);
    ASSERT_NO_FATAL_FAILURE(makePane(TAgendaHost::SideBar, first, 260, 420));

    // Days without items take no room; a day with items has its caption row.
    const TAgendaMetrics &m = pane->Metrics();
    for (int offset = 0; offset < 7; ++offset) {
        const int dayRow = rowOf(arkDay, offset);
        ASSERT_GE(dayRow, 0) << offset;
        const bool hasItems = offset == 0 || offset == 3;
        EXPECT_EQ(pane->RowHeight(dayRow), hasItems ? m.TextHeight + 8 : 0) << offset;
        EXPECT_EQ(rowRect(dayRow).height(), pane->RowHeight(dayRow)) << offset;
    }
    // The side bar has no check boxes: the title starts at the title cell's left.
    const int reviewRow = rowOfTitle(QStringLiteral("Design review"));
    ASSERT_GE(reviewRow, 0);
    EXPECT_EQ(pane->TitleRect(reviewRow).left(),
              pane->TasksVT->visualRect(pane->IndexOfRow(reviewRow, 1)).left());

    const QString path =
        qrvltest::saveScreenshot(host.get(), dark ? QStringLiteral("agenda_side_bar_pane_dark")
                                                  : QStringLiteral("agenda_side_bar_pane"));
    EXPECT_FALSE(path.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Looks, AgendaPaintLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

TEST_F(AgendaPaintTest, EmptySideBarShowsItsText)
{
    ASSERT_NO_FATAL_FAILURE(makePane(TAgendaHost::SideBar, today() + 200, 260, 300, false));
    ASSERT_EQ(pane->Rows().Rows.size(), 14);
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(pane->RowHeight(r), 0) << r;
    // The text is there: its letters cover part of the list's top left, and nothing lies below it.
    const QImage shot = paintedList();
    const QColor background = shot.pixelColor(shot.width() - 1, shot.height() - 1);
    auto inked = [&](int Top, int Bottom) {
        int n = 0;
        for (int y = Top; y < Bottom; ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += !sameColour(shot.pixelColor(x, y), background);
        return n;
    };
    EXPECT_GT(inked(0, 40), 100);
    EXPECT_EQ(inked(60, shot.height()), 0);
    EXPECT_FALSE(qrvltest::saveScreenshot(host.get(), QStringLiteral("agenda_side_bar_empty")).isEmpty());
}

// Rows are measured once per width: a long title wraps in a narrow list, tags that no longer fit
// beside a title get a line of their own, and going back to a width seen before lays out nothing.
TEST_F(AgendaPaintTest, RowHeightsFollowTheWidth)
{
    // Pictures at a title's right narrow it: the cases carry different pictures, so each list
    // width is several title widths.
    struct Case
    {
        QString Title;
        QString Tags;
        int Priority;
        bool ToDo;
        bool TallerWhenNarrow;
    };
    const QList<Case> cases = {
        {QStringLiteral("Lunch"), QString(), 0, false, false},
        {QStringLiteral("Planning of the next release with everybody who works on the agenda"), QString(), 0,
         false, true},
        {QStringLiteral("Gym"), QStringLiteral("health,sport,outdoors,weekly"), 0, false, true},
        {QStringLiteral("Bank"), QString(), 2, false, false},
        {QStringLiteral("Renew the passport before the summer holidays begin"), QString(), 0, true, true},
    };
    const TDateTime day = today() + 1;
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const TDateTime start = day + (9 + i) * hour;
        if (c.ToDo) {
            storeToDo(c.Title, start, start + hour, true);
            continue;
        }
        const qint64 id = storeEvent(c.Title, start, start + hour);
        editEvent(id, nullptr, [&](TTask &E) {
            E.SetTags(c.Tags);
            E.SetPriority(c.Priority);
        });
    }
    constexpr int wide = 760, narrow = 280, height = 700;
    ASSERT_NO_FATAL_FAILURE(makePane(TAgendaHost::Today, 0, wide, height));
    const int lineHeight = pane->DefaultRowHeight();

    auto heights = [&] {
        QList<int> h;
        for (const Case &c : cases) {
            const int row = rowOfTitle(c.Title);
            EXPECT_GE(row, 0) << c.Title.toStdString();
            h << pane->RowHeight(row);
            // The list laid its rows out with those heights.
            EXPECT_EQ(rowRect(row).height(), h.last()) << c.Title.toStdString();
            // The title is laid out inside its cell.
            const QRect cell = pane->TasksVT->visualRect(pane->IndexOfRow(row, 1));
            EXPECT_TRUE(cell.contains(pane->TitleRect(row))) << c.Title.toStdString();
        }
        return h;
    };
    const QList<int> wideHeights = heights();
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(wideHeights[i], lineHeight) << cases[i].Title.toStdString();

    const int layoutsBeforeNarrow = pane->TasksDelegate->MeasureLayouts();
    resizeHost(narrow, height);
    const QList<int> narrowHeights = heights();
    for (int i = 0; i < cases.size(); ++i)
        if (cases[i].TallerWhenNarrow)
            EXPECT_GT(narrowHeights[i], lineHeight) << cases[i].Title.toStdString();
        else
            EXPECT_EQ(narrowHeights[i], lineHeight) << cases[i].Title.toStdString();
    // A tags line is one text line and its chips' room.
    EXPECT_EQ(narrowHeights[2], lineHeight + pane->Metrics().TextHeight + 7);
    const int layoutsNarrow = pane->TasksDelegate->MeasureLayouts();
    EXPECT_GT(layoutsNarrow, layoutsBeforeNarrow);

    resizeHost(wide, height);
    EXPECT_EQ(heights(), wideHeights);
    EXPECT_EQ(pane->TasksDelegate->MeasureLayouts(), layoutsNarrow) << "the width was measured before";
    // Day and spacer rows have no title to lay out.
    EXPECT_TRUE(pane->TitleRect(rowOf(arkDay, 0)).isEmpty());
}

TEST_F(AgendaPaintTest, DropFrameSurroundsTheDayUnderTheDrag)
{
    const TDateTime day = today() + 1;
    storeEvent(QStringLiteral("Dentist"), day + 9 * hour, day + 10 * hour);
    ASSERT_NO_FATAL_FAILURE(makePane(TAgendaHost::Today, 0, 420, 500));
    const int dayRow = rowOf(arkDay, 1);
    ASSERT_GE(dayRow, 0);
    const QColor frame = ToQColor(AgendaColor(acDropFrame, false));
    const TAgendaMetrics &m = pane->Metrics();
    const QRect row = rowRect(dayRow);
    const QPoint side(m.ListLeftMargin, row.top() + row.height() / 2);
    EXPECT_FALSE(sameColour(paintedList().pixelColor(side), frame));

    pane->mDropTargetNode = dayRow;
    pane->FDragDate = day;
    pane->FShowTargetFrame = true;
    const QImage shot = paintedList();
    EXPECT_TRUE(sameColour(shot.pixelColor(side), frame));
    // Down the side of the day's item as well, and not around another day.
    const QRect item = rowRect(rowOfTitle(QStringLiteral("Dentist")));
    EXPECT_TRUE(sameColour(shot.pixelColor(m.ListLeftMargin, item.top() + item.height() / 2), frame));
    const QRect todayRow = rowRect(rowOf(arkDay, 0));
    EXPECT_FALSE(
        sameColour(shot.pixelColor(m.ListLeftMargin, todayRow.top() + todayRow.height() / 2), frame));

    // Another day under the drag: the frame is not drawn here.
    pane->FDragDate = day + 1;
    EXPECT_FALSE(sameColour(paintedList().pixelColor(side), frame));
}

} // namespace
} // namespace agendapainttest
