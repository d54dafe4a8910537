/*
 * Checks two in-memory histories, recent activity lines and the path of the focused control, each
 * reported newest first with a time stamp per line. The histories, the ActiveControl callback, the
 * focus timer and the default locale belong to the whole process, so the fixture clears or
 * restores them around each test. Focus tests install a lambda as ActiveControl, record by direct
 * calls or through the timer, and compare the report once texts() has cut off the stamps.
 */
#include "app/core/log_files_history.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

// Each test starts with empty histories and leaves no timer, callback or changed locale to the
// next one.
class LogHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLogHistories(); }
    void TearDown() override
    {
        // The locals of the test body are gone by now while ActiveControl may still refer to them,
        // so the timer stops and the callback goes before the histories are cleared.
        StopFocusHistory();
        ActiveControl = nullptr;
        ClearLogHistories();
        QLocale::setDefault(savedLocale);
    }
    // A default-constructed QLocale is a copy of the current default, taken here before the test
    // body can change it.
    QLocale savedLocale;
};

// Matches colons only: a history stamped under a locale with another separator would come out as
// unstamped.
const QRegularExpression stamped(QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d\d  (.*)$)"));

// The text after the time stamp of each line.
QStringList texts(const QString &history)
{
    QStringList out;
    for (const QString &line : history.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const auto match = stamped.match(line);
        // A line without a stamp is kept and marked, so that a comparison fails visibly instead of
        // passing over it.
        out << (match.hasMatch() ? match.captured(1) : QStringLiteral("<unstamped> ") + line);
    }
    return out;
}

} // namespace

TEST_F(LogHistoryTest, StampsTheTimeOfDayWithTheLocalesSeparator)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LogTimeStamp(QTime(9, 5, 3, 7)), "09:05:03.007  ");
    EXPECT_EQ(LogTimeStamp(QTime(23, 59, 59, 999)), "23:59:59.999  ");
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    const QString finnish = QLocale().timeFormat(QLocale::ShortFormat);
    // The last expectation rests on the locale data using a dot for Finnish times, so this is
    // checked first.
    ASSERT_TRUE(finnish.contains(u'.')) << finnish.toStdString();
    EXPECT_EQ(LogTimeStamp(QTime(9, 5, 3, 7)), "09.05.03.007  ");
}

TEST_F(LogHistoryTest, KeepsTheNewestTwentyActivityLines)
{
    EXPECT_EQ(RecentLogLines(), "");
    for (int i = 1; i <= 21; ++i)
        AddLogLine(QStringLiteral("line %1").arg(i));
    const QStringList lines = texts(RecentLogLines());
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines.first(), "line 21");
    EXPECT_EQ(lines.last(), "line 2");
    EXPECT_FALSE(RecentLogLines().endsWith(u'\n'));
}

TEST_F(LogHistoryTest, BuildsTheFocusPathOutermostFirst)
{
    QObject form;
    form.setObjectName(QStringLiteral("MainForm"));
    QObject panel(&form);
    // The panel above it has no object name, so its class name, QObject, takes its place in the
    // path.
    QObject edit(&panel);
    edit.setObjectName(QStringLiteral("SubjectEdit"));
    EXPECT_EQ(FocusPath(&edit), "MainForm QObject SubjectEdit");
    EXPECT_EQ(FocusPath(&form), "MainForm");
    EXPECT_EQ(FocusPath(nullptr), "");
}

TEST_F(LogHistoryTest, RecordsOnlyFocusThatMoved)
{
    QObject form;
    form.setObjectName(QStringLiteral("Form"));
    QObject first(&form);
    first.setObjectName(QStringLiteral("First"));
    QObject second(&form);
    second.setObjectName(QStringLiteral("Second"));
    QObject *focus = nullptr;
    // Captures the variable by reference, so a test moves the focus by assigning to focus.
    ActiveControl = [&focus] { return focus; };

    RecordFocusHistory();
    EXPECT_EQ(ActiveControlHistory(), "");
    focus = &first;
    RecordFocusHistory();
    // The same control again adds no line.
    RecordFocusHistory();
    focus = &second;
    RecordFocusHistory();
    // No focus adds no line either, so the history still ends with Second.
    focus = nullptr;
    RecordFocusHistory();
    EXPECT_EQ(texts(ActiveControlHistory()), (QStringList{"Form Second", "Form First"}));
    // The report's own call records where the focus is at that moment.
    focus = &first;
    EXPECT_EQ(texts(ActiveControlHistory()), (QStringList{"Form First", "Form Second", "Form First"}));

    // All the objects stay alive together, so each has an address of its own and counts as another
    // control.
    std::vector<std::unique_ptr<QObject>> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back(std::make_unique<QObject>());
        many.back()->setObjectName(QStringLiteral("c%1").arg(i));
        focus = many.back().get();
        RecordFocusHistory();
    }
    // Twelve more controls, c0 to c11, push out everything before c2. This call adds nothing, as
    // the focus is still on c11.
    const QStringList kept = texts(ActiveControlHistory());
    ASSERT_EQ(kept.size(), 10);
    EXPECT_EQ(kept.first(), "c11");
    EXPECT_EQ(kept.last(), "c2");
}

TEST_F(LogHistoryTest, TheTimerRecordsFocusWhileTheEventLoopRuns)
{
    QObject edit;
    edit.setObjectName(QStringLiteral("Edit"));
    int asked = 0;
    ActiveControl = [&] {
        ++asked;
        return &edit;
    };
    // processEvents may return early when nothing is pending, so the loop goes on until the full
    // time has passed.
    auto runEvents = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    StartFocusHistory();
    runEvents(1200);
    EXPECT_GE(asked, 2);
    StopFocusHistory();
    const int afterStop = asked;
    runEvents(700);
    EXPECT_EQ(asked, afterStop);
    // Without a callback the report cannot add a line itself: the one "Edit" came from the timer,
    // whose repeated ticks on the same control gave a single line.
    ActiveControl = nullptr;
    EXPECT_EQ(texts(ActiveControlHistory()), QStringList{"Edit"});
}
