/*
 * Checks the main window's view, key, weather and add-button logic by calling free functions with
 * plain values, without building a window. The usual shape is a local table of cases and a loop
 * over it; the EXPECT macros let the loop go on after a failure, and the text streamed after them
 * tells which row failed. Functions that change their argument in place get a newly built struct
 * for each case, so no case sees another's result. The last test paints into an image in memory
 * and reads its pixels back. Modules are plain indexes: 0 is Today, 1 the calendar, 3 notes, 4
 * contacts, 5 mail, 6 passwords and 7 the trash.
 */
#include "ui/main/add_button_paint.h"
#include "ui/main/main_keys_logic.h"
#include "ui/main/main_view_logic.h"
#include "ui/main/main_weather_logic.h"

#include "app/widgets/menu_shortcuts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>

// A view command can be unavailable in two ways: shown but disabled, or not shown. A missing
// module or pane disables it, while a layout without grid lines hides it.
TEST(MainViewLogic, CommandStatePerModule)
{
    using C = TViewCommand;
    struct Case
    {
        const char *name;
        C command;
        // Each row names just the fields that matter to it; the others keep the defaults of
        // TViewContext, so changing a default can change the outcome of many rows.
        TViewContext context;
        // The first flag is enabled, the second visible: {false, true} is a greyed entry, {true,
        // false} a hidden one.
        TViewCommandState state;
    } cases[] = {
        {"status bar always", C::StatusBar, {.Module = 0}, {true, true}},
        {"reminders need a reminder module",
         C::RemWindow,
         {.Module = 5, .ReminderModulesEnabled = false},
         {false, true}},
        {"side-bar to-dos need to-dos", C::SubForm, {.Module = 1, .ToDosEnabled = false}, {false, true}},
        {"side-bar calendar needs events",
         C::Calendars,
         {.Module = 2, .EventsEnabled = false},
         {false, true}},
        {"custom bar in calendar", C::CustomViewBar, {.Module = 1}, {true, true}},
        {"custom bar in notes, not customised", C::CustomViewBar, {.Module = 3}, {false, true}},
        {"custom bar in notes, customised",
         C::CustomViewBar,
         {.Module = 3, .ViewIsCustomized = true},
         {true, true}},
        {"custom bar in trash", C::CustomViewBar, {.Module = 7}, {false, true}},
        {"grid lines not in Today", C::GridLines, {.Module = 0}, {false, true}},
        {"grid lines not in notes", C::AlternateLines, {.Module = 3}, {false, true}},
        {"grid lines in contacts", C::GridLines, {.Module = 4}, {true, true}},
        {"grid lines hidden in mail view 3", C::GridLines, {.Module = 5, .MailView = 3}, {true, false}},
        {"grid lines in mail view 1", C::GridLines, {.Module = 5, .MailView = 1}, {true, true}},
        {"vertical grid hidden in mail view 3", C::VGridLines, {.Module = 5, .MailView = 3}, {true, false}},
        {"vertical grid hidden in contacts split 3",
         C::VGridLines,
         {.Module = 4, .ContactsVerticalSplit = 3},
         {true, false}},
        {"vertical grid in contacts split 1",
         C::VGridLines,
         {.Module = 4, .ContactsVerticalSplit = 1},
         {true, true}},
        {"vertical grid hidden with vertical entries",
         C::VGridLines,
         {.Module = 6, .PassVertEntryMode = true},
         {true, false}},
        {"alternate lines in mail view 3", C::AlternateLines, {.Module = 5, .MailView = 3}, {true, true}},
        // A command whose window is not in the program is shown disabled, never dead.
        {"reminders without the reminders window",
         C::RemWindow,
         {.Module = 1, .RemindersWindow = false},
         {false, true}},
        {"side-bar to-dos without the to-do pane",
         C::SubForm,
         {.Module = 1, .ToDoPane = false},
         {false, true}},
        {"side-bar calendar without the calendar frame",
         C::Calendars,
         {.Module = 2, .CalendarPane = false},
         {false, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewCommandState(c.command, c.context), c.state) << c.name;
}

// The pane that is already showing keeps the first place, and a pane switched on alone becomes
// first whatever the stored order was. Switching a pane off leaves the order flag as it is.
// Example: with to-dos on and calendarFirst still true, switching the calendar on gives
// calendarFirst false.
TEST(MainViewLogic, SideBarSwitchesChooseTheOrder)
{
    struct Case
    {
        const char *name;
        bool toDos, calendar, calendarFirst;
        // Chooses the function under test: true toggles the calendar, false the to-dos.
        bool toggleCalendar;
        bool toDosAfter, calendarAfter, calendarFirstAfter;
    } cases[] = {
        {"calendar on with both off goes first", false, false, false, true, false, true, true},
        {"calendar on beside to-dos goes second", true, false, true, true, true, true, false},
        {"to-dos on beside a calendar: calendar first", false, true, false, false, true, true, true},
        {"to-dos on alone", false, false, true, false, true, false, false},
        {"calendar off keeps the order", true, true, true, true, true, false, true},
        {"to-dos off keeps the order", true, true, false, false, false, true, false},
    };
    for (const Case &c : cases) {
        // The braces clear the section, so the flags of the modules not set below start out false.
        Settings::TMainFormSection m{};
        m.ShowSubForm[2] = c.toDos;
        m.ShowSubFormCalendar[2] = c.calendar;
        m.SubFormCalendarIsFirst[2] = c.calendarFirst;
        if (c.toggleCalendar)
            ToggleSideBarCalendar(m, 2);
        else
            ToggleSideBarToDos(m, 2);
        EXPECT_EQ(m.ShowSubForm[2], c.toDosAfter) << c.name;
        EXPECT_EQ(m.ShowSubFormCalendar[2], c.calendarAfter) << c.name;
        EXPECT_EQ(m.SubFormCalendarIsFirst[2], c.calendarFirstAfter) << c.name;
        // The switches are stored per module; toggling those of module 2 must leave the
        // neighbouring entry alone.
        EXPECT_FALSE(m.ShowSubForm[1] || m.ShowSubFormCalendar[1]) << c.name;
    }
}

// The lower limit of the side bar's width is 246 px times the scale, the upper one is what the
// client leaves after splitter and module: 1000 - 4 - 400 = 596. When the two conflict the lower
// one wins: a client of 500 leaves just 96, yet the result is 246.
TEST(MainViewLogic, SplitterLimits)
{
    struct Width
    {
        int requested, client, splitter, moduleMin;
        double scale;
        int width;
    } widths[] = {
        {300, 1000, 4, 400, 1.0, 300}, {100, 1000, 4, 400, 1.0, 246}, {800, 1000, 4, 400, 1.0, 596},
        {300, 500, 4, 400, 1.0, 246},  {100, 1000, 4, 400, 2.0, 492},
    };
    for (const Width &w : widths)
        EXPECT_EQ(SideBarWidthLimit(w.requested, w.client, w.splitter, w.moduleMin, w.scale), w.width)
            << w.requested << " in " << w.client;

    // With to-dos shown, 300 px of the client stay reserved for them, so 700 of 800 becomes 500.
    // The smallest height is the calendar's own 180, or 50 more (230) when the automatic flag is
    // off. Without to-dos the client height itself is the limit: 700 stays, 900 becomes 800.
    struct Height
    {
        int requested, client;
        bool toDos, automatic;
        int calendar;
        int height;
    } heights[] = {
        {250, 800, true, true, 180, 250},  {100, 800, true, true, 180, 180},
        {100, 800, true, false, 180, 230}, {700, 800, true, true, 180, 500},
        {700, 800, false, true, 180, 700}, {900, 800, false, false, 180, 800},
    };
    for (const Height &h : heights)
        EXPECT_EQ(SideBarCalendarHeightLimit(h.requested, h.client, h.toDos, h.automatic, h.calendar, 1.0),
                  h.height)
            << h.requested;
}

// The expected widths fit three quarters of what the window has beyond 1000 px times the scale,
// but at least 205. For 1300 that is 0.75 * 300 = 225; for 1200 it would be 150, so 205 holds; for
// 2000 at scale 1.5 it is 0.75 * (2000 - 1500) = 375.
TEST(MainViewLogic, SearchBoxWidth)
{
    struct Case
    {
        int window;
        double scale;
        int width;
    } cases[] = {{1200, 1.0, 205}, {2000, 1.0, 750}, {1000, 1.0, 205},
                 {1300, 1.0, 225}, {1600, 1.0, 450}, {2000, 1.5, 375}};
    for (const Case &c : cases)
        EXPECT_EQ(SearchBoxWidth(c.window, c.scale), c.width) << c.window;
}

namespace {

// Reduces the buttons to their text flags, in bar order, so that a whole bar compares with one
// list.
std::vector<bool> texts(const std::vector<TToolButtonFit> &buttons)
{
    std::vector<bool> out;
    for (const TToolButtonFit &b : buttons)
        out.push_back(b.ShowText);
    return out;
}

// Four buttons of 30 px icon, texts of 40, 50, 60 and 70 px; the third hidden.
std::vector<TToolButtonFit> bar(bool withText)
{
    // The visible icons take 3 * 30 = 90 px and the visible texts 40 + 50 + 70 = 160, so the full
    // bar needs 250. The hidden button counts for nothing in these sums.
    return {{true, withText, 30, 40, 0},
            {true, withText, 30, 50, 0},
            {false, withText, 30, 60, 0},
            {true, withText, 30, 70, 0}};
}

} // namespace

// Texts go from the right until the bar fits and come back from the left. At 249 the 70 px text
// goes, leaving 180; at 179 the 50 px text goes too, leaving 130. Coming back takes 12 px of spare
// room: the first text needs 90 + 40 + 12 = 142, and at 141 it stays away. This gap keeps a bar
// from flickering between both states at the limit.
TEST(MainViewLogic, ToolbarFitting)
{
    struct Case
    {
        const char *name;
        // The third button is hidden, so fitting by width leaves its flag as bar() set it: true in
        // the shrinking rows, false in the growing ones. Hiding the texts by hideText clears it as
        // well.
        std::vector<TToolButtonFit> start;
        int width;
        bool hideText;
        std::vector<bool> shown;
    } cases[] = {
        {"all fit", bar(true), 250, false, {true, true, true, true}},
        {"one too narrow: the last text goes", bar(true), 249, false, {true, true, true, false}},
        {"narrower: the next one", bar(true), 179, false, {true, false, true, false}},
        {"nothing fits: icons only", bar(true), 50, false, {false, false, true, false}},
        {"wide enough for the first text only", bar(false), 90 + 40 + 12, false, {true, false, false, false}},
        {"a pixel short of it", bar(false), 90 + 40 + 11, false, {false, false, false, false}},
        {"wide: all texts back", bar(false), 1000, false, {true, true, false, true}},
        {"hidden texts stay hidden when wide", bar(true), 1000, true, {false, false, false, false}},
        {"hidden texts stay hidden when narrow", bar(false), 10, true, {false, false, false, false}},
    };
    // The reference is not const because FitToolbarButtons rewrites the text flags in the case
    // itself.
    for (Case &c : cases) {
        FitToolbarButtons(c.start, c.width, c.hideText);
        EXPECT_EQ(texts(c.start), c.shown) << c.name;
    }

    // A negative help context keeps its button icon-only, and growing stops at it in order.
    std::vector<TToolButtonFit> fixed = bar(false);
    fixed[0].HelpContext = -1;
    FitToolbarButtons(fixed, 1000, false);
    EXPECT_EQ(texts(fixed), (std::vector<bool>{false, true, false, true}));
    // The needed width follows the texts now shown: three icons plus the second and fourth text,
    // without the first button's 40 px.
    EXPECT_EQ(ToolbarNeededWidth(fixed), 90 + 50 + 70);
}

// Command 100 does not depend on a module flag: it is returned even when all of them are off.
TEST(MainKeysLogic, HotKeysFollowTheEnabledModules)
{
    // This declaration alone need not set the flags, so fill() must run before they are read.
    TModuleFlags all;
    all.fill(true);
    EXPECT_EQ(HotKeyCommands(all), (QList<int>{100, 101, 102, 103, 104, 105, 106, 107}));
    TModuleFlags some = all;
    some[6] = false; // passwords
    some[7] = false; // trash: the sticky-notes key follows it
    EXPECT_EQ(HotKeyCommands(some), (QList<int>{100, 101, 102, 103, 104, 105}));
    TModuleFlags none{};
    EXPECT_EQ(HotKeyCommands(none), (QList<int>{100}));
}

TEST(MainKeysLogic, BindingsCoverTheDefaultTableOnce)
{
    QSet<int> commands;
    QSet<QString> names;
    for (const TShortcutBinding &b : MainShortcutBindings()) {
        EXPECT_FALSE(commands.contains(b.Command)) << b.Command;
        commands.insert(b.Command);
        names.insert(QLatin1String(b.ActionName));
    }
    // Commands were just found to be unique, and a set drops duplicates, so equal sizes mean that
    // no action name serves two commands.
    EXPECT_EQ(names.size(), commands.size());
    // Every bound command that has a default in the settings table keeps it.
    struct Default
    {
        int command;
        QKeySequence key;
    } defaults[] = {
        {101, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {106, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {200, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {205, QKeySequence(Qt::CTRL | Qt::Key_9)},
        {206, QKeySequence(Qt::CTRL | Qt::Key_5)},
        {700, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {701, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {704, QKeySequence(Qt::Key_F6)},
        {804, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
        {806, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
    };
    for (const Default &d : defaults) {
        // ASSERT rather than EXPECT: a command without a binding ends the test here, before its
        // default key is looked up.
        ASSERT_TRUE(commands.contains(d.command)) << d.command;
        // Stays 0 when the table has no row for the command; with several rows the last one would
        // count.
        int code = 0;
        for (const TShortcutRow &row : ShortcutTable())
            if (row.command == d.command)
                code = row.defaultCode;
        EXPECT_EQ(ShortCutToKeySequence(code), d.key) << d.command;
    }
    // Commands without a default key still bind.
    EXPECT_TRUE(commands.contains(107));
    EXPECT_TRUE(commands.contains(1013));
}

// A key code is a key number plus modifier bits, 0x4000 for Ctrl and 0x2000 for Shift. The
// settings keep such codes as decimal text: "24659" is 0x6053, Ctrl+Shift+S, and "16465" is
// 0x4051, Ctrl+Q.
TEST(MainKeysLogic, RefusedKeysListAndHelpKey)
{
    const QString text = ShortcutListText({0x4000 | 0x2000 | 'T', 0x4000 | 0x2000 | 'S'});
    // The expected text is built from Qt's native form because key names differ between platforms
    // and languages.
    EXPECT_EQ(text, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T).toString(QKeySequence::NativeText) +
                        QStringLiteral(", ") +
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText));
    EXPECT_TRUE(HelpKeyFree({{100, "24659"}, {701, "16465"}}));
    // 112 is F1 with no modifier bits, so another command holds the help key. 8304 below is 0x2000
    // + 112 and therefore a different key.
    EXPECT_FALSE(HelpKeyFree({{100, "24659"}, {702, "112"}}));
    EXPECT_TRUE(HelpKeyFree({{702, "8304"}})); // Shift+F1 is not F1
}

// The wait must be longer than 1000 ms: after an insertion at 5000, 6000 is still refused and 6001
// is allowed. The same gate answers all rows, so a refused press must not restart the wait, or
// 6001 would fail.
TEST(MainKeysLogic, DateTimeKeyWaitsASecondFromTheLastInsertion)
{
    TDateTimeKeyGate gate;
    EXPECT_TRUE(gate.Allowed(0));
    gate.Inserted(5000);
    struct Case
    {
        qint64 at;
        bool allowed;
    } cases[] = {{5000, false}, {5999, false}, {6000, false}, {6001, true}};
    for (const Case &c : cases)
        EXPECT_EQ(gate.Allowed(c.at), c.allowed) << c.at;
}

// An item carries its place's index in the stored list, not its row in the menu. The entry that
// begins with the current location's name is left out, yet Oslo keeps index 2, because the choice
// is later looked up in the full list. The current location comes last, with tag -1.
TEST(MainWeatherLogic, MenuItems)
{
    const QString here = QStringLiteral("Current location");
    const QStringList places = {"Berlin=52.52;13.40", "Current location (old)=1;2", "Oslo=59.91;10.75"};
    using Items = std::vector<TWeatherMenuItem>;
    EXPECT_EQ(WeatherMenuItems(places, "Oslo", here, QString()),
              (Items{{"Berlin", 0, false}, {"Oslo", 2, true}, {here, -1, false}}));
    // A known town is appended to the label for display; the check mark still goes by the plain
    // name.
    EXPECT_EQ(WeatherMenuItems(places, here, here, "Potsdam"),
              (Items{{"Berlin", 0, false}, {"Oslo", 2, false}, {here + " (Potsdam)", -1, true}}));
    EXPECT_EQ(WeatherMenuItems({}, "x", here, QString()), (Items{{here, -1, false}}));
}

// A tag of 0 or more picks from the list, -1 asks for the current location. A choice that changes
// nothing, has no coordinate pair or lies outside the list returns None and leaves all four
// settings untouched.
TEST(MainWeatherLogic, Choices)
{
    const QString here = QStringLiteral("Current location");
    const QStringList places = {"Berlin=52.52;13.40", "Nowhere=55", "Bad=abc;13.5", "Oslo=59.91;10.75"};
    struct Case
    {
        const char *name;
        QString before;
        int tag;
        TWeatherChoice choice;
        QString after;
        // 999 stands for an unknown coordinate: both are 999 until the location is found, and
        // "abc" gives 999 while its partner 13.5 is kept. Rows that change nothing expect the
        // starting values 1 and 2.
        double lat, lng;
    } cases[] = {
        {"a place", "Oslo", 0, TWeatherChoice::Place, "Berlin", 52.52, 13.40},
        {"the chosen place again", "Berlin", 0, TWeatherChoice::None, "Berlin", 1, 2},
        {"no coordinates", "Oslo", 1, TWeatherChoice::None, "Oslo", 1, 2},
        {"a coordinate that is no number", "Oslo", 2, TWeatherChoice::Place, "Bad", 999, 13.5},
        {"located", "Oslo", -1, TWeatherChoice::Located, here, 999, 999},
        {"located again", here, -1, TWeatherChoice::None, here, 1, 2},
        {"outside the list", "Oslo", 7, TWeatherChoice::None, "Oslo", 1, 2},
    };
    for (const Case &c : cases) {
        Settings::TTasksSection tasks{};
        tasks.WeatherLocation = c.before;
        tasks.WeatherWeatherLat = 1;
        tasks.WeatherWeatherLng = 2;
        tasks.WeatherExpires = 46000.5;
        EXPECT_EQ(ApplyWeatherChoice(c.tag, places, here, tasks), c.choice) << c.name;
        EXPECT_EQ(tasks.WeatherLocation, c.after) << c.name;
        EXPECT_DOUBLE_EQ(tasks.WeatherWeatherLat, c.lat) << c.name;
        EXPECT_DOUBLE_EQ(tasks.WeatherWeatherLng, c.lng) << c.name;
        // A new place sets the expiry to 0, so weather stored for the old place no longer counts
        // as current.
        EXPECT_DOUBLE_EQ(tasks.WeatherExpires, c.choice == TWeatherChoice::None ? 46000.5 : 0) << c.name;
    }
}

// The divider belongs to row 0 alone, hot or not, and the coloured shadow to the hot state in any
// row.
TEST(AddButtonPaint, RowDividerAndHotShadow)
{
    struct Case
    {
        int row;
        bool hot;
        bool divider;
        bool shadow;
    } cases[] = {
        {0, false, true, false}, {1, false, false, false}, {0, true, true, true}, {2, true, false, true}};
    const QColor fill(0xF0, 0xF0, 0xF0);
    for (const Case &c : cases) {
        QImage image(40, 30, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the white ground must be set before anything is
        // compared with it.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            PaintAddButton(painter, c.row, QRect(10, 0, 24, 28), fill, c.hot);
        }
        // The rectangle moved 1 px right and 2 px down, filled with the strip's colour.
        EXPECT_EQ(image.pixelColor(30, 5), fill) << c.row;
        // The moved rectangle covers x 11 to 34 and y 2 to 29, so this pixel lies just outside its
        // corner and must stay white.
        EXPECT_EQ(image.pixelColor(10, 1), QColor(Qt::white)) << c.row;
        // The divider one pixel left of the moved rectangle.
        EXPECT_EQ(image.pixelColor(10, 15) != QColor(Qt::white), c.divider) << c.row;
        // White and the fill are greys with equal red and blue, so neither can count as blue, and
        // both are far lighter than the limit of 120 for ink. The scan starts at x = 12 to keep
        // the divider at x = 10 out of it.
        bool blue = false, ink = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 12; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                blue = blue || (p.blue() > p.red() + 60);
                ink = ink || p.lightness() < 120;
            }
        EXPECT_EQ(blue, c.shadow) << c.row << c.hot;
        EXPECT_TRUE(ink) << "the sign is drawn";
    }
}
