// The decisions of the File and Tools menus' database commands, as tables without a display.

#include "ui/main/main_commands_logic.h"

#include "items/core/tags.h"
#include "ui/main/tag_menu_colors.h"

#include "app/start/settings.h"
#include "app/utils/picture_stream.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace {

// Checks the functions that decide what the main window's commands act on: sync profiles, cloud
// and print commands, mail accounts, address texts, avatar squares, tag shortcuts and tag colours.
// Many tests walk a table of inputs and wanted results and put the row's name or inputs into the
// failure message. Profile lists are reduced to their ids, so both the selection and its order are
// compared. The tag colour test works on the shared TagTables, which it clears before and after
// use.
std::vector<qint32> ids(const std::vector<TSyncProfileRow> &rows)
{
    std::vector<qint32> out;
    for (const auto &r : rows)
        out.push_back(r.Id);
    return out;
}

// One profile of each kind that matters: manual 0 is stored as a signed-out cloud row.
const std::vector<TSyncProfileRow> Profiles = {
    {1, 1, "Outlook"}, {2, 6, "Google"}, {3, 25, "Cloud"},     {4, 26, "Holidays"}, {5, 20, "Phone"},
    {6, 9, "CalDAV"},  {7, 21, "Droid"}, {8, 0, "Signed out"}, {9, 4, "File"},      {10, 26, "Sports"},
};

TEST(SyncMenuTest, CloudSubscriptionsAndKindlessRowsStayOutOfTheSyncMenu)
{
    // Kinds 25, 26 and 0 drop out, which removes ids 3, 4, 10 and 8; the rest keep the table's
    // order.
    EXPECT_EQ(ids(SyncMenuProfiles(Profiles)), (std::vector<qint32>{1, 2, 5, 6, 7, 9}));
    // Only kind 26 is a subscription. The kind 25 row is in neither of the two lists.
    EXPECT_EQ(ids(SubscriptionProfiles(Profiles)), (std::vector<qint32>{4, 10}));
}

TEST(SyncMenuTest, SyncAllStartsFromTheLastAndOfflineOnlyTheLocalKinds)
{
    EXPECT_EQ(SyncAllProfiles(Profiles, false), (std::vector<qint32>{9, 7, 6, 5, 2, 1}));
    // Offline, ids 6 and 2 go because their kinds, 9 and 6, are not local; the reversed order
    // stays.
    EXPECT_EQ(SyncAllProfiles(Profiles, true), (std::vector<qint32>{9, 7, 5, 1}));
    // Id 8 of kind 0 can be removed although the sync menu does not show it. Kinds 25 and 26 are
    // not offered here either.
    EXPECT_EQ(RemovableSyncProfiles(Profiles), (std::vector<qint32>{9, 8, 7, 6, 5, 2, 1}));
}

TEST(SyncMenuTest, LocalKinds)
{
    // Sweeps the whole range instead of the known kinds, so a kind wrongly treated as local is
    // caught too.
    for (int kind = 0; kind <= 30; ++kind)
        EXPECT_EQ(IsLocalSyncKind(kind), kind == 0 || kind == 1 || kind == 4 || kind == 20 || kind == 21)
            << kind;
}

TEST(SyncMenuTest, SyncShortcutIsTheFirstSyncCommandOfTheKind)
{
    // The first number is the one returned, the second the kind it is searched by. For kind 6, 999
    // lies below the sync commands and is skipped, so 1001 wins over 1002; 1000 itself is accepted
    // for kind 9. Kind 20 gives 1099 although 1100 stands before it in the table.
    const TShortcutRow table[] = {
        {0, 0, 1, 0},    {999, 6, 2, 0},   {1000, 9, 3, 0},  {1001, 6, 4, 0},
        {1002, 6, 5, 0}, {1100, 20, 6, 0}, {1099, 20, 7, 0},
    };
    EXPECT_EQ(FindSyncShortcut(table, 6), 1001);
    EXPECT_EQ(FindSyncShortcut(table, 9), 1000);
    EXPECT_EQ(FindSyncShortcut(table, 20), 1099);
    // A kind without a row gives 0, which callers can tell from a sync command.
    EXPECT_EQ(FindSyncShortcut(table, 21), 0);
}

TEST(CloudMenuTest, ItemsFollowTheProfileAndTheMenu)
{
    struct Row
    {
        bool profile, connected, fileMenu;
        TCloudMenuState want;
    };
    // The first wanted flag is set only without a profile and the second follows the connection.
    // The third needs a profile and the File menu, so it alone changes between the last two rows.
    // The last two flags are set with a profile in either menu.
    const Row rows[] = {
        {false, true, true, {true, true, false, false, false}},
        {false, false, true, {true, false, false, false, false}},
        {true, true, true, {false, true, true, true, true}},
        {true, true, false, {false, true, false, true, true}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CloudMenuState(r.profile, r.connected, r.fileMenu), r.want)
            << r.profile << r.connected << r.fileMenu;
}

TEST(MailAccountsTest, ReceiveAllSkipsAccountsWithoutTheOptionSendAllDoesNot)
{
    // Account 1 is in neither result although its option is set. Account 4 has the option off,
    // which keeps it out of receiving but not out of sending.
    const std::vector<TMailAccountRow> accounts = {
        {1, "Global", true}, {3, "Home", true}, {4, "Work", false}, {5, "List", true}};
    EXPECT_EQ(ReceiveAllAccounts(accounts), (std::vector<qint32>{3, 5}));
    EXPECT_EQ(SendAllAccounts(accounts), (std::vector<qint32>{3, 4, 5}));
}

TEST(PrintRangeTest, CalendarRangeFollowsItsViewMode)
{
    // Lies outside the other ranges, so a fall back to today cannot pass for one of them.
    const QDate today(2026, 12, 14);
    TCalendarPrintState s;
    s.PlannerFirst = QDate(2026, 3, 30);
    s.PlannerDays = 7;
    s.Current = QDate(2024, 2, 10);
    s.RangeFrom = QDate(2026, 1, 5);
    s.RangeTo = QDate(2026, 1, 9);
    struct Row
    {
        int mode;
        TPrintRange want;
    };
    // Mode 1 ends PlannerDays after the first day: 30 March + 7 is 6 April. Modes 2 and 3 take the
    // whole month and year of Current, and 2024 is a leap year, so February ends on the 29th. Mode
    // 4 uses the stored range; modes 0 and 5 fall back to today.
    const Row rows[] = {
        {1, {QDate(2026, 3, 30), QDate(2026, 4, 6)}},
        {2, {QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {3, {QDate(2024, 1, 1), QDate(2024, 12, 31)}},
        {4, {QDate(2026, 1, 5), QDate(2026, 1, 9)}},
        {0, {today, today}},
        {5, {today, today}},
    };
    for (const Row &r : rows) {
        s.ViewMode = r.mode;
        EXPECT_EQ(CalendarPrintRange(s, today), r.want) << r.mode;
    }
}

TEST(PrintRangeTest, FileCommandsTakeTheShownViewsRange)
{
    TCalendarPrintState s;
    s.Current = QDate(2026, 4, 15);
    s.RangeFrom = QDate(2026, 1, 5);
    s.RangeTo = QDate(2026, 1, 9);
    // Every day is printed but Sunday, so fourteen printed days take sixteen.
    const auto noSundays = [](int count, QDate from) {
        // Starts at -1 so that count 0 gives the first printed day. A Sunday fails the first test
        // and leaves seen alone. From Monday 13 April 2026 and count 14, the Sundays at offsets 6
        // and 13 are passed over and 16 is returned, the day after the last of fourteen printed
        // days.
        int seen = -1;
        for (int offset = 0;; ++offset)
            if (from.addDays(offset).dayOfWeek() != 7 && ++seen == count)
                return offset;
    };
    const auto everyDay = [](int count, QDate) { return count; };
    struct Row
    {
        const char *name;
        int mode;
        QDate first;
        // In order: days of the week view, weeks of the month view and months of the year view.
        TCalendarViewSizes sizes;
        bool sundaysOff;
        TPrintRange want;
        bool known;
    };
    // Day counts above seven round up to full weeks: eight days from 13 April print fourteen, to
    // the 26th. Six weeks print as the exact month only when the first week holds the 1st. The
    // week of 30 March does; the week of 23 March ends on the 29th, so all 42 days to 3 May are
    // printed. Four weeks from 30 March end after 28 days, on 26 April. An unknown mode gives the
    // current date and clears the known flag.
    const Row rows[] = {
        {"day: the current date",
         0,
         QDate(2026, 3, 30),
         {},
         false,
         {QDate(2026, 4, 15), QDate(2026, 4, 15)},
         true},
        {"week of seven days",
         1,
         QDate(2026, 4, 13),
         {7, 6, 12},
         false,
         {QDate(2026, 4, 13), QDate(2026, 4, 19)},
         true},
        {"week of five days",
         1,
         QDate(2026, 4, 13),
         {5, 6, 12},
         false,
         {QDate(2026, 4, 13), QDate(2026, 4, 17)},
         true},
        {"eight days print two weeks",
         1,
         QDate(2026, 4, 13),
         {8, 6, 12},
         false,
         {QDate(2026, 4, 13), QDate(2026, 4, 26)},
         true},
        {"two weeks without Sundays",
         1,
         QDate(2026, 4, 13),
         {8, 6, 12},
         true,
         {QDate(2026, 4, 13), QDate(2026, 4, 28)},
         true},
        {"six weeks holding the 1st: exactly the month",
         2,
         QDate(2026, 3, 30),
         {7, 6, 12},
         false,
         {QDate(2026, 4, 1), QDate(2026, 4, 30)},
         true},
        {"six weeks starting late: the weeks shown",
         2,
         QDate(2026, 3, 23),
         {7, 6, 12},
         false,
         {QDate(2026, 3, 23), QDate(2026, 5, 3)},
         true},
        {"four weeks shown",
         2,
         QDate(2026, 3, 30),
         {7, 4, 12},
         false,
         {QDate(2026, 3, 30), QDate(2026, 4, 26)},
         true},
        {"year of six months",
         3,
         QDate(2026, 3, 1),
         {7, 6, 6},
         false,
         {QDate(2026, 3, 1), QDate(2026, 8, 31)},
         true},
        {"list: its range", 4, QDate(2026, 3, 30), {}, false, {QDate(2026, 1, 5), QDate(2026, 1, 9)}, true},
        {"week agenda: seven days",
         10,
         QDate(2026, 4, 13),
         {},
         false,
         {QDate(2026, 4, 13), QDate(2026, 4, 19)},
         true},
        {"unknown view", 6, QDate(2026, 3, 30), {}, false, {QDate(2026, 4, 15), QDate(2026, 4, 15)}, false},
    };
    for (const Row &r : rows) {
        s.ViewMode = r.mode;
        s.PlannerFirst = r.first;
        // Starts as the opposite of the wanted value, so a call that leaves it unset fails.
        bool known = !r.known;
        // The two lambdas have different types, so each branch is wrapped in std::function to give
        // the conditional one common type.
        const std::function<int(int, QDate)> offset = r.sundaysOff ? std::function<int(int, QDate)>(noSundays)
                                                                   : std::function<int(int, QDate)>(everyDay);
        EXPECT_EQ(FilePrintRange(s, r.sizes, offset, &known), r.want) << r.name;
        EXPECT_EQ(known, r.known) << r.name;
    }
}

TEST(PrintRangeTest, PrintCommandsAreEnabledByModuleSelectionAndDatabase)
{
    struct Row
    {
        const char *name;
        bool connected;
        int mode;
        bool form;
        int selected;
        bool preview, print;
        TFilePrintEnabled want;
    };
    // Mail, mode 5, goes by the selection and not by the two report flags: one message enables
    // both commands, several only the second, none neither. Modes 1 and 2 follow the report flags
    // whatever is selected. The trash, a closed database and a missing module window turn both off
    // even when the flags are set.
    const Row rows[] = {
        {"mail, two selected", true, 5, true, 2, false, false, {false, true}},
        {"mail, one selected", true, 5, true, 1, false, false, {true, true}},
        {"mail, none selected", true, 5, true, 0, false, false, {false, false}},
        {"calendar with its printing", true, 1, true, 0, true, true, {true, true}},
        {"module without its report yet", true, 2, true, 3, false, false, {false, false}},
        {"trash", true, 7, true, 1, true, true, {false, false}},
        {"no database", false, 1, true, 1, true, true, {false, false}},
        {"no module window", true, 1, false, 0, true, true, {false, false}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FilePrintEnabled(r.connected, r.mode, r.form, r.selected, r.preview, r.print), r.want)
            << r.name;
}

TEST(PrintRangeTest, PreviewPrintsSeveralSelectedOrOneNoteElseAllDisplayed)
{
    const QString shown = QStringLiteral("1,2,3");
    // A single id counts as a selection only in mode 3: "2" stays "2" there but becomes "1,2,3" in
    // mode 1. Two ids are kept in both modes, and an empty selection gives everything displayed.
    const struct
    {
        const char *selection;
        int mode;
        const char *want;
    } rows[] = {{"2,3", 1, "2,3"}, {"2", 1, "1,2,3"}, {"", 1, "1,2,3"},
                {"2", 3, "2"},     {"", 3, "1,2,3"},  {"2,3", 3, "2,3"}};
    for (const auto &r : rows)
        EXPECT_EQ(PrintPreviewIds(QLatin1String(r.selection), shown, r.mode), QLatin1String(r.want))
            << r.selection << " " << r.mode;
}

TEST(PrintRangeTest, TodayItemsWithoutEventsPrintAsToDos)
{
    // The argument counts events, so zero selects the plain to-do print.
    EXPECT_EQ(TodayPrintKind(0), TTodayPrint::ToDos);
    EXPECT_EQ(TodayPrintKind(2), TTodayPrint::EventsAndToDos);
}

TEST(AddressTextTest, TrailingCommaOfAListIsDropped)
{
    // Exactly one trailing comma goes, together with a blank after it: ",," leaves one comma. The
    // comma inside the quoted name must stay.
    const std::pair<const char *, const char *> rows[] = {
        {"Ann <ann@example.org>,", "Ann <ann@example.org>"},
        {"ann@example.org, ", "ann@example.org"},
        {"Ann <ann@example.org>", "Ann <ann@example.org>"},
        {"\"Doe, Ann\" <ann@example.org>,,", "\"Doe, Ann\" <ann@example.org>,"},
        {"", ""},
    };
    for (const auto &[in, want] : rows)
        EXPECT_EQ(AddressMenuText(in), QString(want)) << in;
}

TEST(AddressTextTest, NoticesViaInfoDrawOnlyInitials)
{
    struct Row
    {
        const char *email, *name;
        bool want;
    };
    // Both conditions are needed and ignore case: the address must begin with info@, so noinfo@
    // does not match, and the name must contain "via info", with more text allowed after it.
    const Row rows[] = {
        {"info@service.example", "Ann via Info", true},  {"INFO@service.example", "ann VIA INFO desk", true},
        {"info@service.example", "Service Info", false}, {"ann@service.example", "Ann via Info", false},
        {"noinfo@service.example", "x via info", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(SenderDrawsInitialsOnly(r.email, r.name), r.want) << r.email << " " << r.name;
}

TEST(AvatarSquareTest, WiderPicturesCutAtTheCropLeftOrCentredTallerAtTheCropTop)
{
    const TCropRect none;
    // Only Left and Top matter below: this crop is 60 wide, yet the wanted squares keep the
    // picture's shorter side.
    const TCropRect crop{30, 20, 90, 80};
    struct Row
    {
        QSize picture;
        TCropRect crop;
        QRect want;
    };
    // A wide picture without a crop is centred: (200 - 100) / 2 = 50. A tall one starts at the top
    // instead. A square picture is used whole and ignores the crop. Left 180 is held at 200 - 100
    // = 100, so the square still fits, and an empty picture gives an empty rectangle.
    const Row rows[] = {
        {{200, 100}, none, {50, 0, 100, 100}},
        {{200, 100}, crop, {30, 0, 100, 100}},
        {{100, 300}, none, {0, 0, 100, 100}},
        {{100, 300}, crop, {0, 20, 100, 100}},
        {{80, 80}, crop, {0, 0, 80, 80}},
        // A crop rectangle beyond the picture never leaves it.
        {{200, 100}, TCropRect{180, 0, 199, 99}, {100, 0, 100, 100}},
        {{0, 0}, none, {}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(AvatarSquare(r.picture, r.crop), r.want) << r.picture.width() << "x" << r.picture.height();
}

TEST(AvatarSquareTest, CacheKeyJoinsIdAndSize)
{
    EXPECT_EQ(AvatarCacheKey(42, QSize(32, 24)), "42_32_24");
    // One contact is drawn in several sizes, so the sizes must not share a cache entry.
    EXPECT_NE(AvatarCacheKey(42, QSize(32, 32)), AvatarCacheKey(42, QSize(16, 16)));
}

TEST(TagShortcutPlanTest, RemovedLinesFreeTheirActionsUnchangedOnesOnlyGetTheKey)
{
    // The first list holds the old tags, the second the new lines as tag=key. Work has no line any
    // more, Home and Urgent keep theirs, and New has no old tag.
    const TTagShortcutPlan plan =
        PlanTagShortcuts({"Work", "Home", "Urgent"}, {"Home=16456", "Urgent=16469", "New=16462"});
    EXPECT_EQ(plan.Removed, QStringList{"Work"});
    // Order counts in this comparison: the kept tags come from the end of the old list, Urgent
    // before Home.
    const QList<QPair<QString, int>> updated{{"Urgent", 16469}, {"Home", 16456}};
    EXPECT_EQ(plan.Updated, updated);
    const QList<QPair<QString, int>> added{{"New", 16462}};
    EXPECT_EQ(plan.Added, added);
}

} // namespace

TEST(TagMenuColorsTest, TextIsWhiteOnDarkTagsBlackOnLightAndUntouchedOtherwise)
{
    // The colours are shared by the whole process; without clearing them, an earlier entry could
    // give "Plain" a colour.
    TagTables().Colors.Clear();
    // Colours are stored blue in the high byte.
    TagTables().Colors.SetValue("Night", QString::number(0x402010));
    // Reads as blue 0x80, green 0xFF and red 0xFF, a light yellow, while 0x402010 above is a dark
    // blue.
    TagTables().Colors.SetValue("Sun", QString::number(0x80FFFF));
    struct Row
    {
        const char *tag;
        int flags;
        std::optional<QColor> want;
    };
    // No value means the caller's text colour stays. That happens for a tag without a colour, and
    // for flags 2 and 4 even when the tag has one; flag 1 changes nothing.
    const Row rows[] = {
        {"Night", 0, QColor(Qt::white)}, {"Sun", 0, QColor(Qt::black)}, {"Plain", 0, std::nullopt},
        {"Night", 2, std::nullopt},      {"Sun", 4, std::nullopt},      {"Night", 1, QColor(Qt::white)},
    };
    for (const Row &r : rows)
        EXPECT_EQ(TagsMMIAdjustFont(r.tag, r.flags), r.want) << r.tag << " " << r.flags;

    QImage item(20, 4, QImage::Format_RGB32);
    item.fill(Qt::white);
    QPainter p(&item);
    // Without a colour nothing is drawn and false tells the caller so. The white fill above makes
    // painted pixels easy to tell from untouched ones.
    EXPECT_FALSE(TagsMMIDraw(p, QRect(0, 0, 20, 4), "Plain"));
    EXPECT_TRUE(TagsMMIDraw(p, QRect(0, 0, 20, 4), "Sun"));
    // Painting is finished before the pixels are read back.
    p.end();
    EXPECT_EQ(item.pixelColor(0, 0), QColor(0xFF, 0xFF, 0x80));
    // Column 18 in the bottom row is the last one painted: the fill covers 19 of the 20 columns
    // over the full height.
    EXPECT_EQ(item.pixelColor(18, 3), QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(item.pixelColor(19, 0), QColor(Qt::white)) << "one pixel left at the right";
    // Leaves no colours behind for tests that run later in the same process.
    TagTables().Colors.Clear();
}
