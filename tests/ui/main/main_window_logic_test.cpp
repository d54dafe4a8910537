/*
 * Checks the decisions the main window takes about menus, caption, start module, side bar, opening
 * items, database names, tokens and command-line switches. They are free functions of their
 * arguments, so the tests pass in values and compare results; the database name tests also use
 * temporary folders, since some of those functions look at the disk. Where several rules compete,
 * the case tables fix which one wins, and the order of those rules is what a change is likeliest
 * to upset.
 */
#include "ui/main/main_window_logic.h"

#include "app/core/program_folders.h"
#include "app/utils/file_utils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TModuleFlags allEnabled()
{
    return {true, true, true, true, true, true, true, true};
}

} // namespace

// A group is either a plain position of a main menu or, from MenuModuleGroup, a module with a
// position. A module's menu shows in that module and takes the place of the main menu at the same
// position. Mail's menu at 4 meets no main menu, so File, Edit and View all stay. The result
// follows the order of the groups.
TEST(MainWindowLogic, TopMenusShowForTheirModuleAndModuleMenusTakeThePlaceOfMainOnes)
{
    // File (0), Edit (1), View (2), the calendar's own menu at position 1, the mail's at 4.
    const std::vector<int> groups = {0, 1, 2, MenuModuleGroup(1, 1), MenuModuleGroup(5, 4)};
    struct Case
    {
        int viewMode;
        std::vector<bool> visible;
    } cases[] = {
        {-1, {true, true, true, false, false}},
        {0, {true, true, true, false, false}},
        {1, {true, false, true, true, false}}, // the calendar's menu replaces Edit
        {5, {true, true, true, false, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TopMenuVisibility(groups, c.viewMode), c.visible) << c.viewMode;
}

// A plain group such as 5 is not bound to a module and shows in module 3 as well.
TEST(MainWindowLogic, ChildrenOfMainMenusThatBelongToAModuleShowForItOnly)
{
    EXPECT_TRUE(ModuleChildVisible(5, 3));
    EXPECT_TRUE(ModuleChildVisible(MenuModuleGroup(3, 2), 3));
    EXPECT_FALSE(ModuleChildVisible(MenuModuleGroup(3, 2), 4));
    // Module 0 is a real module: its group must not pass for a plain one, nor match -1, which
    // means no module.
    EXPECT_FALSE(ModuleChildVisible(MenuModuleGroup(0, 2), -1));
}

// A separator at an edge marks the side where the module's entries join the main menu: in front
// means append after the main ones, at the end means prepend. With both, the one in front wins.
// Without children, a separator or a main menu to join, the menu moves as a whole.
TEST(MainWindowLogic, MenuMergeKindFollowsTheSeparatorAtTheEdge)
{
    struct Case
    {
        bool children, first, last, main;
        TMenuMerge kind;
    } cases[] = {
        {true, true, false, true, TMenuMerge::AppendToMain},
        {true, false, true, true, TMenuMerge::PrependToMain},
        {true, true, true, true, TMenuMerge::AppendToMain},
        {true, false, false, true, TMenuMerge::MoveWhole},
        {true, true, false, false, TMenuMerge::MoveWhole}, // no main menu at that position
        {false, false, false, true, TMenuMerge::MoveWhole},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuMergeKind(c.children, c.first, c.last, c.main), c.kind);
}

TEST(MainWindowLogic, MenusSortByPositionKeepingTheOrderOfEqualOnes)
{
    const std::vector<int> groups = {0, 2, MenuModuleGroup(1, 1), 10, MenuModuleGroup(3, 2), 1};
    // The positions are 0, 2, 1, 10, 2, 1, and the result lists indexes. Indexes 2 and 5 share
    // position 1, and 1 and 4 share position 2; each pair keeps its order, so the sort must be
    // stable and ignore the module number.
    EXPECT_EQ(SortedMenuOrder(groups), (std::vector<int>{0, 2, 5, 1, 4, 3}));
}

// The cloud name goes before the path, and the user appears just for a server database, written as
// host:path. The application title uses the short name: the file name without folders, or the
// cloud name.
TEST(MainWindowLogic, CaptionNamesTheDatabaseTheServerUserOrTheCloudCopy)
{
    const QString t = ProgramTitle;
    struct Case
    {
        QString db, user, cloud, caption, app;
    } cases[] = {
        {"", "ann", "", t, t},
        {"/home/ann/work.qrvl", "ann", "", "/home/ann/work.qrvl - " + t, "work.qrvl - " + t},
        {"srv:/data/team.qrvl", "ann", "", "ann on srv:/data/team.qrvl - " + t, "team.qrvl - " + t},
        {"/home/ann/work.qrvl", "ann", "Work", "Dropbox:Work - " + t, "Work - " + t},
    };
    for (const Case &c : cases) {
        const TWindowCaption caption = MainWindowCaption(c.db, c.user, c.cloud);
        EXPECT_EQ(caption.Caption, c.caption);
        EXPECT_EQ(caption.ApplicationTitle, c.app);
    }
}

// The candidates are tried in order: argument, setting, stored module, then the first enabled one.
// -1 means not given, and a disabled candidate is passed over: with notes alone enabled, stored 2
// gives 3.
TEST(MainWindowLogic, StartModuleFallsBackToTheFirstEnabledModule)
{
    TModuleFlags noCalendar = allEnabled();
    noCalendar[1] = false;
    TModuleFlags onlyNotes{};
    onlyNotes[3] = true;
    struct Case
    {
        int argument, setting, stored;
        TModuleFlags enabled;
        int expected;
    } cases[] = {
        {-1, 4, 2, allEnabled(), 4},   // the setting wins
        {-1, -1, 2, allEnabled(), 2},  // else the stored one
        {-1, -1, -3, allEnabled(), 0}, // negative stored counts as 0
        {-1, 1, 6, noCalendar, 6},     // a disabled start module gives way to the stored one
        {5, 4, 2, allEnabled(), 5},    // an argument wins
        {1, -1, 0, noCalendar, 0},     // disabled argument: first enabled
        {-1, -1, 2, onlyNotes, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StartViewMode(c.argument, c.setting, c.stored, c.enabled), c.expected)
            << c.argument << " " << c.setting << " " << c.stored;
}

TEST(MainWindowLogic, SideBarCalendarTakesAtMostHalfOfAShortBar)
{
    // Tall bar: the stored height, at least 300.
    TSideBarLayout l = SideBarLayout(true, true, 100, 200, 1000, 5, 1.0);
    EXPECT_TRUE(l.Visible);
    EXPECT_TRUE(l.Splitter);
    EXPECT_EQ(l.Width, 246);
    EXPECT_EQ(l.CalendarHeight, 300);
    l = SideBarLayout(true, true, 400, 450, 1000, 5, 1.0);
    EXPECT_EQ(l.Width, 400);
    EXPECT_EQ(l.CalendarHeight, 450);
    // Below 600: at most half, less the splitter.
    l = SideBarLayout(true, true, 0, 450, 500, 5, 1.0);
    // 500 / 2 - 5 = 245. In a short bar this limit also beats the minimum of 300.
    EXPECT_EQ(l.CalendarHeight, 245);
    // Scaled at 144 dpi.
    l = SideBarLayout(true, true, 0, 0, 2000, 5, 1.5);
    // Both minimums grow with the scale: 246 * 1.5 = 369 and 300 * 1.5 = 450.
    EXPECT_EQ(l.Width, 369);
    EXPECT_EQ(l.CalendarHeight, 450);
    // One pane.
    l = SideBarLayout(true, false, 0, 450, 700, 5, 1.0);
    EXPECT_FALSE(l.Splitter);
    // With a single pane the height is the whole bar, 700, not the stored 450.
    EXPECT_EQ(l.CalendarHeight, 700);
    EXPECT_FALSE(SideBarLayout(false, false, 300, 300, 700, 5, 1.0).Visible);
}

// A private item is refused just when the flag after it is set too, and this comes before the
// check for a disabled module. A lock asks for the password unless the item's module is the one
// already shown.
TEST(MainWindowLogic, EditItemChecksInTheirOrder)
{
    // The mask has one bit per module, so this locks notes (3). An itNoteTab falls under the same
    // bit, an itContact does not.
    const unsigned notesLocked = 1u << 3;
    struct Case
    {
        TEditCheckInput in;
        TEditCheck expected;
    } cases[] = {
        {{itNote, true, true, true, 0, 0}, TEditCheck::PrivateRefused},
        {{itNote, true, false, true, 0, 0}, TEditCheck::Open},
        {{itNote, false, true, false, 0, 0}, TEditCheck::ModuleDisabled},
        {{itNote, true, true, false, 0, 0}, TEditCheck::PrivateRefused}, // private first
        {{itNote, false, false, true, 0, notesLocked}, TEditCheck::AskPassword},
        // The module shown never asks, even when locked.
        {{itNote, false, false, true, 3, notesLocked}, TEditCheck::Open},
        {{itNoteTab, false, false, true, 1, notesLocked}, TEditCheck::AskPassword},
        {{itContact, false, false, true, 1, notesLocked}, TEditCheck::Open},
        // A window in the tray shows no module: the lock holds.
        {{itNote, false, false, true, VisibleModule(3, false, false), notesLocked}, TEditCheck::AskPassword},
        {{itNote, false, false, true, VisibleModule(3, true, true), notesLocked}, TEditCheck::AskPassword},
        {{itNote, false, false, true, VisibleModule(3, true, false), notesLocked}, TEditCheck::Open},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditItemCheck(c.in), c.expected) << int(c.in.Type) << " shown " << c.in.ShownModule;
}

TEST(MainWindowLogic, InsertActionsCreateTheirTypes)
{
    EXPECT_EQ(InsertActionType("InsertTask"), itTask);
    EXPECT_EQ(InsertActionType("InsertToDo"), itToDo);
    EXPECT_EQ(InsertActionType("InsertNote"), itNote);
    EXPECT_EQ(InsertActionType("InsertContact"), itContact);
    // The one pair whose names differ: the type cannot be formed from the action's name alone.
    EXPECT_EQ(InsertActionType("InsertPass"), itPassEntry);
    EXPECT_EQ(InsertActionType("InsertMessage"), itMessage);
}

// Shortening works on the text alone: x.qrvl is shortened although no such file exists. Expanding
// needs the file to be there and returns the name unchanged if neither folder has it. Server names
// and paths elsewhere pass through both ways.
TEST(MainWindowLogic, ShortAndExpandedDatabaseNames)
{
    QTemporaryDir program, databases;
    const QString p = program.path() + "/", d = databases.path() + "/";
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(d + "work.qrvl").open(QIODevice::WriteOnly);
    QFile(p + "both.qrvl").open(QIODevice::WriteOnly);
    QFile(d + "both.qrvl").open(QIODevice::WriteOnly);

    EXPECT_EQ(ShortDBFileName(d + "work.qrvl", p, d), "work.qrvl");
    EXPECT_EQ(ShortDBFileName(p + "x.qrvl", p, d), "x.qrvl");
    EXPECT_EQ(ShortDBFileName("/elsewhere/x.qrvl", p, d), "/elsewhere/x.qrvl");
    EXPECT_EQ(ShortDBFileName("srv:/data/x.qrvl", p, d), "srv:/data/x.qrvl");

    EXPECT_EQ(ExpandDBFileName("work.qrvl", p, d), d + "work.qrvl");
    EXPECT_EQ(ExpandDBFileName("both.qrvl", p, d), p + "both.qrvl"); // the program folder first
    EXPECT_EQ(ExpandDBFileName("gone.qrvl", p, d), "gone.qrvl");
    EXPECT_EQ(ExpandDBFileName("srv:/data/x.qrvl", p, d), "srv:/data/x.qrvl");
    EXPECT_EQ(ExpandDBFileName("/elsewhere/x.qrvl", p, d), "/elsewhere/x.qrvl");
}

// A file already in the list is moved, not added again, and the others keep their order.
TEST(MainWindowLogic, RecentFilesMoveTheOpenedOneFirst)
{
    EXPECT_EQ(RecentFilesWith({}, "a"), QStringList{"a"});
    EXPECT_EQ(RecentFilesWith({"a", "b"}, "a"), (QStringList{"a", "b"}));
    EXPECT_EQ(RecentFilesWith({"a", "b", "c"}, "c"), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(RecentFilesWith({"a", "b"}, "d"), (QStringList{"d", "a", "b"}));
}

TEST(MainWindowLogic, TemporaryNamesAreFreeAndRecognised)
{
    QTemporaryDir dir;
    const QString name = NewTempDBFileName(dir.path());
    EXPECT_TRUE(name.startsWith(dir.path() + "/temp."));
    EXPECT_TRUE(name.endsWith(".qrvl"));
    // The function gives back a free name without creating the file; that is left to the caller.
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_TRUE(IsTemporaryFile(name));
}

TEST(MainWindowLogic, RefreshTokenIsStoredEncipheredWithoutADataPassword)
{
    const QString token = "1//0gRefresh-token_value";
    const QString stored = StoredRefreshToken(token, false);
    EXPECT_NE(stored, token);
    // Being different is not enough: no readable piece of the token may remain.
    EXPECT_FALSE(stored.contains("Refresh"));
    EXPECT_EQ(RefreshTokenFromStored(stored), token);
    // With a data password the column cipher protects it already; older plain values still read.
    EXPECT_EQ(StoredRefreshToken(token, true), token);
    // The reader gets no flag, so it must tell an enciphered value from a plain one by its
    // content.
    EXPECT_EQ(RefreshTokenFromStored(token), token);
    // An empty token stays empty, so "no token" can still be recognised in storage.
    EXPECT_EQ(StoredRefreshToken("", false), "");
}

TEST(MainWindowLogic, CloudTokenPrefixCountsOnlyAtTheStart)
{
    TCloudTokens t = SplitCloudToken("$RT$abc");
    EXPECT_EQ(t.Token, "");
    EXPECT_EQ(t.RefreshToken, "abc");
    t = SplitCloudToken("x$RT$abc");
    // Elsewhere in the text the marker is ordinary content, and the whole string remains the
    // access token.
    EXPECT_EQ(t.Token, "x$RT$abc");
    EXPECT_EQ(t.RefreshToken, "");
}

// Absolute paths also start with a slash, so the slash alone does not make a switch. A switch may
// carry an argument after a space, while a mailto address is something to open.
TEST(MainWindowLogic, StartSwitchesAreNotPaths)
{
    EXPECT_TRUE(IsStartSwitch("/autorun"));
    EXPECT_TRUE(IsStartSwitch("/jumplist newtask"));
    EXPECT_FALSE(IsStartSwitch("/mailto:ann@example.org"));
    EXPECT_FALSE(IsStartSwitch("/home/ann/work.qrvl"));
    EXPECT_FALSE(IsStartSwitch("work.qrvl"));
    EXPECT_FALSE(IsStartSwitch(""));
    QTemporaryDir dir;
    EXPECT_FALSE(IsStartSwitch(dir.path()));
}
