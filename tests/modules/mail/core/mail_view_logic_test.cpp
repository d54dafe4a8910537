/*
 * Tests how the mail view turns counts, folders and accounts into what it shows. The first group
 * works on plain values, such as the counter string, the refresh queue, the splitter and the
 * status text. MailViewTreeTest adds a database: a test stores accounts and folders there, loads
 * them into a TMailFolderView and checks the rows, the current account or the icons. Accounts and
 * folders have to be stored before LoadFolderView runs, because the checks read the loaded view.
 */
#include "modules/mail/core/mail_view_logic.h"

#include "tests/modules/mail/mail_view_fixture.h"

#include <gtest/gtest.h>

using namespace MailView;

namespace {

struct CounterCase
{
    TCounts Counts;
    bool BranchSum;
    bool ShowTotal;
    const char16_t *Expected;
};

// Parts are joined with three bars, and a zero is left out: 0 unread of 9 starts with the bars,
// and a total of 0 leaves just the 2. The triangle of a branch sum appears only with an unread
// number, so 5 has it and 0 does not.
TEST(MailViewLogicTest, CounterTextTable)
{
    const CounterCase cases[] = {
        {{3, 120, false}, false, true, u"3|||120"}, {{0, 0, true}, false, true, u"!|||!"},
        {{0, 7, true}, false, true, u"!|||!|||7"},  {{5, 9, false}, true, true, u"\u25BC 5|||9"},
        {{5, 9, false}, true, false, u"\u25BC 5"},  {{0, 9, false}, true, true, u"|||9"},
        {{2, 0, false}, false, true, u"2"},         {{0, 0, false}, false, true, u""},
    };
    for (const CounterCase &c : cases)
        EXPECT_EQ(CounterText(c.Counts, c.BranchSum, c.ShowTotal), QString::fromUtf16(c.Expected))
            << c.Counts.Unread << "/" << c.Counts.Total;
}

// Undoes CounterText: the new mail marker becomes a flag and is taken out of the badge, even with
// a number right behind it, so the marked 4 gives the badge 4. The triangle stays in the badge.
TEST(MailViewLogicTest, CounterTextSplitsIntoBadgeAndTotal)
{
    struct Case
    {
        const char16_t *Text;
        bool NewMail;
        const char16_t *Badge;
        const char16_t *Total;
    };
    const Case cases[] = {
        {u"3|||120", false, u"3", u"120"},   {u"!|||!", true, u"", u""},
        {u"!|||!4|||10", true, u"4", u"10"}, {u"\u25BC 5", false, u"\u25BC 5", u""},
        {u"|||9", false, u"", u"9"},
    };
    for (const Case &c : cases) {
        const TCounterParts parts = SplitCounterText(QString::fromUtf16(c.Text));
        EXPECT_EQ(parts.NewMail, c.NewMail) << QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(parts.Badge, QString::fromUtf16(c.Badge)) << QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(parts.Total, QString::fromUtf16(c.Total)) << QString::fromUtf16(c.Text).toStdString();
    }
}

TEST(MailViewLogicTest, InboxInCapitalsIsShownInbox)
{
    EXPECT_EQ(ShownFolderName(QStringLiteral("INBOX")), QStringLiteral("Inbox"));
    EXPECT_EQ(ShownFolderName(QStringLiteral("Inbox.old")), QStringLiteral("Inbox.old"));
    EXPECT_EQ(ShownFolderName(QStringLiteral("inbox")), QStringLiteral("inbox"));
}

// A second folder that is 0 or equal to the first adds nothing. A change at account level appends
// 0, and if the folder itself is 0 the result still holds it once.
TEST(MailViewLogicTest, FolderChangedNoticeQueuesEachFolderOnce)
{
    struct Case
    {
        qint64 Folder, Other;
        bool AccountLevel;
        QList<qint64> Expected;
    };
    const Case cases[] = {
        {5, 5, false, {5}},      {5, 0, false, {5}}, {5, 6, false, {5, 6}},
        {5, 6, true, {5, 6, 0}}, {0, 0, true, {0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FolderChangedIds(c.Folder, c.Other, c.AccountLevel), c.Expected)
            << c.Folder << "," << c.Other;

    TRefreshQueue queue;
    for (qint64 id : FolderChangedIds(5, 5, false))
        queue.Add(id);
    // Add tells whether the id was new; 5 is already waiting, so it is refused and keeps its
    // place.
    EXPECT_FALSE(queue.Add(5));
    EXPECT_TRUE(queue.Add(6));
    EXPECT_EQ(queue.Ids(), (QList<qint64>{5, 6}));
    queue.Remove(5);
    EXPECT_EQ(queue.TakeFirst(), 6);
    EXPECT_TRUE(queue.IsEmpty());
}

// The 60 pixels grow with the scale. At 1.0 a list of 540 leaves exactly 60 of 600 and stays,
// while 541 leaves 59 and takes the whole height. At 2.0 the limit is 120: 500 leaves 100 and
// snaps, 479 leaves 121 and stays.
TEST(MailViewLogicTest, PreviewSplitterSnapsShutWithinSixtyPixels)
{
    struct Case
    {
        int ListHeight, Available;
        double Scale;
        int Expected;
    };
    const Case cases[] = {
        {300, 600, 1.0, 300}, {540, 600, 1.0, 540}, {541, 600, 1.0, 600},
        {600, 600, 1.0, 600}, {500, 600, 2.0, 600}, {479, 600, 2.0, 479},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SnapListHeight(c.ListHeight, c.Available, c.Scale), c.Expected)
            << c.ListHeight << " " << c.Scale;
    // A width that is refused comes back as -1, here 601 of 800.
    EXPECT_EQ(CheckListWidth(500, 800), 500);
    EXPECT_EQ(CheckListWidth(601, 800), -1);
}

TEST(MailViewLogicTest, StatusTextFollowsTheSwitches)
{
    EnglishTexts english;
    const QString unread = LangTextPart(8563, 3);
    // An empty text would leave the expected strings without their words, so the test ends here.
    ASSERT_FALSE(unread.isEmpty());
    struct Case
    {
        // By position: item count, unread count, selected count. With its switch on, a selection
        // of 3 replaces the unread part; a single selected message does not.
        TStatusSwitches Switches;
        int Selected;
        QString Expected;
    };
    const QString items = LangText(244).replace(QLatin1String("%d"), QStringLiteral("12"));
    const Case cases[] = {
        {{true, true, true}, 1, items + QString(6, u' ') + unread + QStringLiteral(": 4")},
        {{true, true, true}, 3, items + QString(6, u' ') + LangText(1725) + QStringLiteral(": 3")},
        {{true, true, false}, 3, items + QString(6, u' ') + unread + QStringLiteral(": 4")},
        {{false, true, true}, 0, unread + QStringLiteral(": 4")},
        {{false, false, false}, 3, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MailStatusText(12, 4, c.Selected, c.Switches), c.Expected) << c.Selected;
    // Fails if the text has no %d, as the replacement above would then have changed nothing.
    EXPECT_TRUE(items.contains(QStringLiteral("12")));
}

class MailViewTreeTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    // The rows as "kind:name" with their depth as leading dots.
    QStringList rowsOf(const TFolderTreeOptions &options)
    {
        view = std::make_unique<TMailFolderView>(fresh.get());
        LoadFolderView(*view, options.ShowAllInboxes);
        const std::vector<TFolderTreeEntry> rows = BuildFolderTree(*view, options);
        QStringList out;
        for (const TFolderTreeEntry &row : rows) {
            int depth = 0;
            // Parent is an index into the same rows, negative for a top row. Plans under Work
            // under A takes two steps and gets two dots.
            for (int p = row.Parent; p >= 0; p = rows[size_t(p)].Parent)
                ++depth;
            // A row with neither folder nor account is the favourites header, written as a star.
            QString name = row.Folder    ? row.Folder->Name()
                           : row.Account ? row.Account->Name()
                                         : QStringLiteral("*");
            out << QString(depth, u'.') + QString::number(row.Kind) + u':' + name;
        }
        return out;
    }
    std::unique_ptr<TMailFolderView> view;
};

// With no account the answer is null, even for the all inboxes node, so callers have to allow for
// it.
TEST_F(MailViewTreeTest, NoAccountMeansNoCurrentAccount)
{
    TMailAccountList empty(fresh.get());
    empty.LoadAll();
    EXPECT_EQ(ChooseCurrentAccount(empty, 0, 0), nullptr);
    EXPECT_EQ(ChooseCurrentAccount(empty, AllInboxesAccountID, 0), nullptr);
}

TEST_F(MailViewTreeTest, CurrentAccountTable)
{
    const qint32 a = storedAccount(QStringLiteral("A")).idAccount();
    const qint32 b = storedAccount(QStringLiteral("B")).idAccount();
    TMailFolderView folderView(fresh.get());
    LoadFolderView(folderView, true);
    const TMailAccountList &list = folderView.Accounts();
    // Index 0 holds the all inboxes entry, so the search starts at index 1; an id of 2 or less
    // there is passed over for index 2.
    const qint32 first = list.Get(1)->idAccount() > 2 ? list.Get(1)->idAccount() : list.Get(2)->idAccount();
    struct Case
    {
        qint32 Node, Message, Expected;
    };
    // An account node wins over the message's account, so {b, a} gives b. All inboxes goes by the
    // message, and with neither the first account is taken.
    const Case cases[] = {
        {AllInboxesAccountID, 0, first}, {AllInboxesAccountID, b, b}, {a, 0, a}, {b, a, b}, {0, 0, first},
    };
    for (const Case &c : cases) {
        TMailAccount *account = ChooseCurrentAccount(list, c.Node, c.Message);
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->idAccount(), c.Expected) << c.Node << "," << c.Message;
    }
}

// Kinds in the expected rows: 100 is the favourites header, 102 an account among the favourites,
// 101 a folder there and 0 a row of the ordinary tree.
TEST_F(MailViewTreeTest, FavouritesTopBottomAndCompact)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailFolder &work = storedFolder(a, QStringLiteral("Work"));
    // Only Plans is marked as a favourite; Work still appears among the favourites below, as the
    // parent that leads to it.
    storedFolder(a, QStringLiteral("Plans"), work.idItem(), true);
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    storedFolder(b, QStringLiteral("Kept"), 0, true);

    const QStringList top = rowsOf({true, false, false});
    ASSERT_GE(top.size(), 7);
    EXPECT_EQ(top[0], QStringLiteral("0:All inboxes"));
    EXPECT_EQ(top.mid(1, 6), (QStringList{QStringLiteral("100:*"), QStringLiteral("102:A"),
                                          QStringLiteral(".101:Work"), QStringLiteral("..101:Plans"),
                                          QStringLiteral("102:B"), QStringLiteral(".101:Kept")}));
    EXPECT_EQ(top[7], QStringLiteral("0:A"));

    const QStringList first = rowsOf({false, false, false});
    EXPECT_EQ(first[0], QStringLiteral("100:*"));
    EXPECT_FALSE(first.contains(QStringLiteral("0:All inboxes")));

    // The second option moves the favourites to the end, while All inboxes stays on top.
    const QStringList bottom = rowsOf({true, true, false});
    EXPECT_EQ(bottom[0], QStringLiteral("0:All inboxes"));
    EXPECT_EQ(bottom[1], QStringLiteral("0:A"));
    EXPECT_EQ(
        bottom.mid(bottom.size() - 6),
        (QStringList{QStringLiteral("100:*"), QStringLiteral("102:A"), QStringLiteral(".101:Work"),
                     QStringLiteral("..101:Plans"), QStringLiteral("102:B"), QStringLiteral(".101:Kept")}));

    // The compact form drops the account rows and the unmarked parent, so Plans and Kept stand
    // directly under the header.
    const QStringList compact = rowsOf({true, false, true});
    EXPECT_EQ(compact.mid(0, 4), (QStringList{QStringLiteral("0:All inboxes"), QStringLiteral("100:*"),
                                              QStringLiteral(".101:Plans"), QStringLiteral(".101:Kept")}));
    // The account's own branch keeps the folder below its parent.
    EXPECT_TRUE(compact.contains(QStringLiteral("..0:Plans")));
}

TEST_F(MailViewTreeTest, NoFavouritesNoHeader)
{
    storedAccount(QStringLiteral("A"));
    for (const QString &row : rowsOf({true, false, false}))
        EXPECT_FALSE(row.startsWith(QStringLiteral("100:")));
}

TEST_F(MailViewTreeTest, FolderIconsTable)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"), 1, QStringLiteral("mail.example.org"));
    const qint64 trash = a.GetSpecialFolders(mftDeletedItems);
    const qint64 inbox = a.GetSpecialFolders(mftInbox);
    const qint64 belowInbox = storedFolder(a, QStringLiteral("Lists"), inbox).idItem();
    const qint64 belowTrash = storedFolder(a, QStringLiteral("Old"), trash).idItem();
    const qint64 top = storedFolder(a, QStringLiteral("Work")).idItem();
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    const qint64 emptyTrash = b.GetSpecialFolders(mftDeletedItems);
    TMailFolderView folderView(fresh.get());
    LoadFolderView(folderView, true);
    TMailAccount *loaded = folderView.Accounts().FindAccount(a.idAccount());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(AccountIcon(*loaded), fiIMAPAccount);
    EXPECT_EQ(AccountIcon(*folderView.Accounts().Get(0)), fiAllInboxes);
    // Empty means neither messages nor folders below. A's trash holds only the folder Old and so
    // gets the ordinary icon, while B's starts with the empty one.
    const auto isEmpty = [&](qint64 id) {
        return readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), id) == 0 &&
               readInt(QStringLiteral("select count(*) from MailFolderView where idParent=:P0"), id) == 0;
    };
    struct Case
    {
        qint64 Folder;
        int Expected;
    };
    // Folders below the inbox take over its icon; those below Deleted Items do not.
    const Case cases[] = {{inbox, fiInbox},
                          {belowInbox, fiInbox},
                          {belowTrash, fiFolder},
                          {top, fiFolder},
                          {trash, fiDeletedItems}};
    for (const Case &c : cases)
        EXPECT_EQ(FolderIcon(*loaded->FindFolder(c.Folder), isEmpty), c.Expected) << c.Folder;
    TMailAccount *loadedB = folderView.Accounts().FindAccount(b.idAccount());
    ASSERT_NE(loadedB, nullptr);
    EXPECT_EQ(AccountIcon(*loadedB), fiPOP3Account);
    EXPECT_EQ(FolderIcon(*loadedB->FindFolder(emptyTrash), isEmpty), fiEmptyTrash);
    storedMessage(b, emptyTrash, QStringLiteral("gone"), false);
    // The view is not loaded again: the icon changes because isEmpty queries the database when it
    // is called.
    EXPECT_EQ(FolderIcon(*loadedB->FindFolder(emptyTrash), isEmpty), fiDeletedItems);
}

TEST_F(MailViewTreeTest, DotRefusedOnlyOnPasswordImapAndGraph)
{
    struct Case
    {
        int Protocol;
        const char *Server;
        bool Refused;
    };
    // The protocol alone does not decide: protocol 1 refuses the dot on mail.example.org and
    // allows it on imap.gmail.com.
    const Case cases[] = {{1, "mail.example.org", true},
                          {2, "outlook.office365.com", false},
                          {1, "imap.gmail.com", false},
                          {0, "pop.example.org", false}};
    for (const Case &c : cases) {
        TMailAccount &account =
            storedAccount(QString::fromLatin1(c.Server), c.Protocol, QString::fromLatin1(c.Server));
        EXPECT_EQ(FolderNameRefusesDot(account), c.Refused) << c.Server;
    }
    EXPECT_EQ(WithoutSeparator(QStringLiteral("a/b/c"), u'/'), QStringLiteral("abc"));
    // A null separator leaves the name unchanged.
    EXPECT_EQ(WithoutSeparator(QStringLiteral("a/b"), QChar()), QStringLiteral("a/b"));
}

} // namespace
