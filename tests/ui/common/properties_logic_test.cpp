// The item properties box's decisions, without a display.

#include "ui/common/properties_logic.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"

#include <gtest/gtest.h>

namespace {

// Checks the decisions behind the properties box as plain function calls, most of them as tables
// of inputs and expected results, with the failing case named in the message. They cover the sort
// state and row order of the history, the tick box, the pages shown, the archive days and the
// texts. Expected texts are built with the same language and size functions as the real ones, so
// they hold in any language. Times are in days, so a second is 1/86400.
constexpr double Second = 1.0 / 86400;

// The cases stop at 9.9 and go on at 10.5 seconds; exactly ten is left out because the rounding of
// day fractions would decide it. A change dated before the creation (-5) counts as no change.
TEST(PropertiesLogic, ChangeWithinTenSecondsOfCreationCountsAsNone)
{
    const TDateTime created = 46000.5;
    const struct
    {
        double seconds;
        bool unchanged;
    } cases[] = {{0, true}, {9, true}, {9.9, true}, {10.5, false}, {11, false}, {3600, false}, {-5, true}};
    for (const auto &c : cases)
        EXPECT_EQ(ChangedOnlyAtCreation(created, created + c.seconds * Second), c.unchanged) << c.seconds;
}

// The state is the column number plus one, negative for descending. A click on the sorted column
// flips the sign, and one on another column starts ascending: -3 with a click on column 1 gives 2.
TEST(PropertiesLogic, HeaderClicksTurnTheSortState)
{
    const struct
    {
        int state, column, next;
    } cases[] = {
        {HistorySortDefault, 1, 2}, // a fresh list's date column turns oldest first
        {HistorySortDefault, 0, 1}, // the name column sorts ascending
        {2, 1, -2},
        {1, 0, -1},
        {-1, 0, 1},
        {1, 2, 3},
        {-3, 1, 2},
        {-2, -1, -2}, // no column: unchanged
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextHistorySort(c.state, c.column), c.next) << c.state << " column " << c.column;
}

// The number in each case is the result of comparing older with newer, so 1 puts the older row
// after the newer one, as in the default state -2.
TEST(PropertiesLogic, VersionsCompareByTheSortedColumn)
{
    // The older row has the later name and user, so sorting by text and by date gives opposite
    // results. "Zoe" against "adam" also shows that case is ignored: by character code Z would
    // come first.
    const THistoryRowKeys older{QStringLiteral("beta"), 100.0, QStringLiteral("Zoe")};
    const THistoryRowKeys newer{QStringLiteral("Alpha"), 200.0, QStringLiteral("adam")};
    const struct
    {
        int state, olderFirst;
    } cases[] = {{-2, 1}, {2, -1}, {1, 1}, {-1, -1}, {3, 1}, {-3, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(CompareHistoryRows(older, newer, c.state), c.olderFirst) << c.state;
    EXPECT_EQ(CompareHistoryRows(older, older, -2), 0);
}

// The box has a plain state only when the folder and all its subfolders agree; an empty list
// agrees with either value.
TEST(PropertiesLogic, ShowUnreadBoxAndWhatOKStores)
{
    EXPECT_EQ(ShowUnreadBoxFor(true, {}), TShowUnreadBox::Ticked);
    EXPECT_EQ(ShowUnreadBoxFor(false, {false, false}), TShowUnreadBox::Unticked);
    EXPECT_EQ(ShowUnreadBoxFor(true, {true, false}), TShowUnreadBox::Grayed);
    EXPECT_EQ(ShowUnreadBoxFor(false, {true}), TShowUnreadBox::Grayed);
    EXPECT_EQ(ShowUnreadToStore(TShowUnreadBox::Grayed), std::nullopt) << "a grayed box changes nothing";
    EXPECT_EQ(ShowUnreadToStore(TShowUnreadBox::Ticked), std::optional<bool>(true));
    EXPECT_EQ(ShowUnreadToStore(TShowUnreadBox::Unticked), std::optional<bool>(false));
}

TEST(PropertiesLogic, PagesByKindAndFolderType)
{
    for (TItemType kind : {itContact, itContGroup, itNote, itTask, itToDo, itPassEntry})
        EXPECT_TRUE(KindShowsHistory(kind)) << int(kind);
    for (TItemType kind : {itMessage, itAttachment, itNoteTab, itMailFolder, itPassGroup, itCalendar})
        EXPECT_FALSE(KindShowsHistory(kind)) << int(kind);
    EXPECT_FALSE(FolderShowsAutoArchive(MailFolderTemplates));
    EXPECT_FALSE(FolderShowsAutoArchive(MailFolderArchive));
    for (int type : {MailFolderInbox, MailFolderSpam, -1, -2})
        EXPECT_TRUE(FolderShowsAutoArchive(type)) << type;
}

// Zero days stands for no archiving, whatever number was entered before. Switching archiving on
// keeps a number already there and proposes 30 only in place of 0.
TEST(PropertiesLogic, ArchiveChoiceSetsTheDays)
{
    EXPECT_EQ(AutoDeleteDaysFor(false, 45), 0);
    EXPECT_EQ(AutoDeleteDaysFor(true, 0), 30);
    EXPECT_EQ(AutoDeleteDaysFor(true, 45), 45);
}

TEST(PropertiesLogic, TextsOfCountsAndQuota)
{
    // Placeholders are filled from left to right with texts that are already formatted, so %.1f
    // takes "12.5" as it is, and %% becomes a single percent sign.
    EXPECT_EQ(FormatLangText(QStringLiteral("%s of %s (%.1f%%) %d"), {"a", "b", "12.5", "7"}),
              "a of b (12.5%) 7");
    EXPECT_EQ(FormatLangText(QStringLiteral("no places"), {"x"}), "no places");
    // A placeholder without an argument becomes empty, just as a surplus argument above is
    // ignored.
    EXPECT_EQ(FormatLangText(QStringLiteral("%s and %s"), {"one"}), "one and ");

    EXPECT_EQ(CountWithSubfolders(12, 0), "12") << "empty subfolders add no total";
    // The second number is the sum of both, 12 + 18 = 30, and not the subfolders' share.
    EXPECT_EQ(CountWithSubfolders(12, 18), "12 " + FormatLangText(LangText(6149), {"30"}));
    EXPECT_EQ(SizeWithSubfolders(2048, 0), FormatByteSize(2048));
    EXPECT_EQ(SizeWithSubfolders(2048, 1024),
              FormatByteSize(2048) + ' ' + FormatLangText(LangText(6149), {FormatByteSize(3072)}));
    EXPECT_EQ(CountingSuffix(0), ' ' + LangText(6144));
    // The argument is the number of dots, which lets the text move while counting.
    EXPECT_EQ(CountingSuffix(3), ' ' + LangText(6144) + "...");
    EXPECT_EQ(MailObjectDisplayName("INBOX"), "Inbox");
    // Only the exact name INBOX is rewritten.
    EXPECT_EQ(MailObjectDisplayName("Inbox2"), "Inbox2");

    EXPECT_EQ(QuotaBarPosition(250, 1000), 250);
    EXPECT_EQ(QuotaBarPosition(1, 3), 333);
    // Positions are rounded and not cut off: 2/3 of 1000 is 666.67 and gives 667. A limit of 0
    // gives 0 without dividing.
    EXPECT_EQ(QuotaBarPosition(2, 3), 667);
    EXPECT_EQ(QuotaBarPosition(5, 0), 0);
    const QString quota = QuotaText(512, 2048);
    // Quota figures come in units of 1024 bytes, so they are multiplied before formatting; 512 of
    // 2048 is 25.0 percent, written with the locale's decimal sign.
    EXPECT_TRUE(quota.contains(FormatByteSize(512 * 1024))) << quota.toStdString();
    EXPECT_TRUE(quota.contains(FormatByteSize(2048 * 1024))) << quota.toStdString();
    EXPECT_TRUE(quota.contains(QLocale().toString(25.0, 'f', 1) + '%')) << quota.toStdString();
}

} // namespace
