// The decisions of the options pages without widgets: nearest choices, the backup page's button
// and label states, the cloud quota address and the support mail of a short quota.

#include "options/dialog/options_page_tools.h"

#include "app/utils/file_utils.h"
#include "tests/items/english_texts.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace {

// Ascending, with 10 entries, so the highest index is 9. The neighbours 42 and 48 provide the tie
// the test below needs.
constexpr std::array<int, 10> YearMonths{3, 6, 9, 12, 18, 24, 30, 36, 42, 48};

} // namespace

TEST(OptionsPageTools, NearestValueKeepsTheFirstOfEquallyNearEntries)
{
    // For 46 the distance to 48 is 2 and to 42 it is 4, so entry 9 wins. For 45 both are 3 away
    // and the earlier entry, 8, wins. An empty table gives the value back unchanged with index -1.
    struct Case
    {
        int value;
        std::span<const int> table;
        // The last index that counts, not the number of entries: 3 limits the search to 3, 6, 9
        // and 12, so 46 ends at 12.
        int highIndex;
        int nearest;
        int index;
    } cases[] = {
        {46, YearMonths, 9, 48, 9},     {45, YearMonths, 9, 42, 8}, // 42 and 48 are both 3 away
        {20, YearMonths, 9, 18, 4},     {12, YearMonths, 9, 12, 3},
        {-5, YearMonths, 9, 3, 0},      {1000, YearMonths, 9, 48, 9},
        {46, YearMonths, 3, 12, 3}, // only the entries up to the highest index count
        {100, ToDoPurgeDays, 7, 62, 4}, {-1, ToDoPurgeDays, 7, -1, 0},
        {0, ToDoPurgeDays, 7, 0, 7}, // 0 is listed last, and -1 and 1 are equally near
        {17, {}, -1, 17, -1},
    };
    // Both functions run on the same input, so the value and the index cannot drift apart
    // unnoticed.
    for (const Case &c : cases) {
        EXPECT_EQ(NearestValue(c.value, c.table, c.highIndex), c.nearest) << c.value;
        EXPECT_EQ(NearestValueIndex(c.value, c.table, c.highIndex), c.index) << c.value;
    }
}

// A backup needs the service and at least one usable target. Signing in and the authorisation
// button are judged separately, so each case states all three results.
TEST(OptionsPageTools, BackupButtonFollowsTheChosenTargets)
{
    EnglishTexts texts;
    // The common start of the cases: the service is enabled and the rest keeps its defaults. Each
    // case changes only what it is about, in a lambda called on the spot.
    auto facts = [] {
        TBackupControlFacts f;
        f.ServiceEnabled = true;
        return f;
    };
    struct Case
    {
        const char *what;
        TBackupControlFacts facts;
        bool signedIn, backup, auth;
    } cases[] = {
        {"database folder",
         [&] {
             // FolderType stays at its default, the database folder, which needs no path.
             auto f = facts();
             f.FolderChecked = true;
             return f;
         }(),
         false, true, false},
        {"chosen folder given",
         [&] {
             auto f = facts();
             f.FolderChecked = true;
             f.FolderType = 1;
             f.Folder = "/b";
             return f;
         }(),
         false, true, false},
        {"chosen folder empty, no online",
         [&] {
             auto f = facts();
             f.FolderChecked = true;
             f.FolderType = 1;
             // Two blanks: a path made of spaces counts as no path.
             f.Folder = "  ";
             return f;
         }(),
         false, false, false},
        {"chosen folder empty, cloud signed in",
         [&] {
             // The chosen folder has no path, but the cloud target works, so the button stays
             // enabled: one usable target is enough.
             auto f = facts();
             f.FolderChecked = true;
             f.FolderType = 1;
             f.OnlineChecked = true;
             f.CloudLogin = "a";
             f.CloudPassword = "p";
             return f;
         }(),
         true, true, true},
        {"cloud without password",
         [&] {
             // Without the password there is no sign-in and no backup, yet a login is given, so
             // the authorisation button is enabled.
             auto f = facts();
             f.OnlineChecked = true;
             f.CloudLogin = "a";
             return f;
         }(),
         false, false, true},
        {"Google Drive token",
         [&] {
             auto f = facts();
             f.OnlineChecked = true;
             f.Service = bsGoogleDrive;
             f.GDToken = "t";
             return f;
         }(),
         true, true, false},
        {"OneDrive needs its own token",
         [&] {
             // Only a Google token is set. A token counts for its own service alone, so this is
             // not a sign-in.
             auto f = facts();
             f.OnlineChecked = true;
             f.Service = bsOneDrive;
             f.GDToken = "t";
             return f;
         }(),
         false, false, false},
        {"Dropbox token",
         [&] {
             auto f = facts();
             f.OnlineChecked = true;
             f.Service = bsDropbox;
             f.DBToken = "t";
             return f;
         }(),
         true, true, false},
        {"offline with online backup",
         [&] {
             // The folder target would work by itself, but a ticked online backup blocks the
             // button while offline. The next case drops the online target and is allowed.
             auto f = facts();
             f.FolderChecked = true;
             f.OnlineChecked = true;
             f.OfflineMode = true;
             return f;
         }(),
         false, false, false},
        {"offline, folder only",
         [&] {
             auto f = facts();
             f.FolderChecked = true;
             f.OfflineMode = true;
             return f;
         }(),
         false, true, false},
        {"no backup service",
         [&] {
             auto f = facts();
             f.ServiceEnabled = false;
             f.FolderChecked = true;
             return f;
         }(),
         false, false, false},
    };
    for (const Case &c : cases) {
        const TBackupControlStates s = BackupControlStates(c.facts);
        EXPECT_EQ(s.SignedIn, c.signedIn) << c.what;
        EXPECT_EQ(s.BackupEnabled, c.backup) << c.what;
        EXPECT_EQ(s.AuthEnabled, c.auth) << c.what;
        EXPECT_EQ(s.AuthTextId, c.signedIn ? 1363 : 1362) << c.what;
    }
}

TEST(OptionsPageTools, BackupStatusNamesRunsFailuresAndSizes)
{
    EnglishTexts texts;
    // The first of January 2020 stands for "no backup yet". Dates count in days, so adding 0.5
    // makes the other one noon on 4 March 2026.
    const TDateTime never = qrvl::EncodeDate(2020, 1, 1), last = qrvl::EncodeDate(2026, 3, 4) + 0.5;
    struct Case
    {
        const char *what;
        // Filled by position: database present, backup running, time of the last backup, size or
        // result, reason of a failed upload. Among the results -1 is a failure and -2 a cancelled
        // upload.
        TBackupStatusFacts facts;
        int button;
        // An empty lastText means that a date is expected and is checked loosely below; an empty
        // sizeText really has to be empty.
        QString lastText, sizeText;
        bool timer;
    } cases[] = {
        {"running", {true, true, last, 500, {}}, 11, LangText(1366), {}, true},
        {"no database", {false, false, last, 500, {}}, 1419, LangText(4474), FormatByteSize(0), false},
        {"never backed up", {true, false, never, 500, {}}, 1419, LangText(4474), FormatByteSize(0), false},
        {"size 0", {true, false, last, 0, {}}, 1419, LangText(4474), FormatByteSize(0), false},
        {"done", {true, false, last, 123456789, {}}, 1419, {}, FormatByteSize(123456789), false},
        {"cancelled upload", {true, false, last, -2, {}}, 1419, {}, LangText(6307), false},
        {"failed upload", {true, false, last, -1, {}}, 1419, {}, LangText(1365), false},
        {"failed with a reason",
         {true, false, last, -1, "timeout"},
         1419,
         {},
         LangText(1365) + " (timeout)",
         false},
        {"storage full", {true, false, last, 4000, "storage-full"}, 1419, {}, LangText(1369), false},
        {"done but upload failed",
         {true, false, last, 4000, "refused"},
         1419,
         {},
         LangText(1365) + " (refused)",
         false},
    };
    for (const Case &c : cases) {
        const TBackupStatusTexts t = BackupStatusTexts(c.facts);
        EXPECT_EQ(t.ButtonTextId, c.button) << c.what;
        // How a date is written depends on the format in use, so only the year is looked for, in
        // its long or short form.
        if (!c.lastText.isEmpty())
            EXPECT_EQ(t.LastText, c.lastText) << c.what;
        else
            EXPECT_TRUE(t.LastText.contains(QStringLiteral("2026")) ||
                        t.LastText.contains(QStringLiteral("26")))
                << c.what << ": " << t.LastText.toStdString();
        // A reason outweighs the size: 4000 with "refused" shows the failure text with the reason
        // in brackets, and "storage-full" has a text of its own.
        EXPECT_EQ(t.SizeText, c.sizeText) << c.what;
        EXPECT_EQ(t.RestartTimer, c.timer) << c.what;
    }
}

TEST(OptionsPageTools, QuotaAddressCarriesTheLoginAsOneEncodedSegment)
{
    // A root ending in remote.php/webdav/ has webdav/ replaced by dav/files/ and the login;
    // another root gets the whole remote.php/dav/files/ path appended, with or without a slash at
    // its end.
    struct Case
    {
        // The slashes, question mark and hash of "a b/../c?d#e" become %2F, %3F and %23, so a
        // login can neither leave its folder nor start a query.
        const char *root, *login, *url;
    } cases[] = {
        {"https://cloud.example/qrvl/remote.php/webdav/", "ann",
         "https://cloud.example/qrvl/remote.php/dav/files/ann/"},
        {"https://cloud.example/qrvl/remote.php/webdav/", "ann@mail.example",
         "https://cloud.example/qrvl/remote.php/dav/files/ann%40mail.example/"},
        {"http://127.0.0.1:8080/quota/sized/1/2", "a b/../c?d#e",
         "http://127.0.0.1:8080/quota/sized/1/2/remote.php/dav/files/a%20b%2F..%2Fc%3Fd%23e/"},
        {"http://h/", "J\u00f6rg", "http://h/remote.php/dav/files/J%C3%B6rg/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CloudQuotaURL(QString::fromUtf8(c.root), QString::fromUtf8(c.login)),
                  QString::fromLatin1(c.url))
            << c.login;
}

TEST(OptionsPageTools, SupportMailKeepsEveryCharacterOfSubjectAndBody)
{
    // Subject and body hold the characters that mean something in an address: & ? @ # = and %.
    const QString subject = QStringLiteral("Space & more?");
    const QString body = QStringLiteral("Konto j\u00f6rg@x.example: 100 MB, 3 copies #1 = 50%");
    const QString url = SupportMailURL(QStringLiteral("support@example.com"), subject, body);
    EXPECT_TRUE(url.startsWith(QStringLiteral("mailto:support@example.com?subject=")));
    // Only unreserved characters stay as they are: nothing in the texts can end the query early.
    const QString query = url.mid(url.indexOf(u'?') + 1);
    // The one & separates subject from body. The & of "Space & more?" would be a second one if it
    // were not encoded.
    EXPECT_EQ(query.count(u'&'), 1) << query.toStdString();
    EXPECT_EQ(query.count(u'?'), 0);
    EXPECT_EQ(query.count(u'#'), 0);
    // In Latin-1 the same letter would be the single byte %F6.
    EXPECT_TRUE(url.contains(QStringLiteral("j%C3%B6rg"))) << "UTF-8, not a code page: " << url.toStdString();
    // QUrlQuery does not read a plus sign as a space, so spaces written as plus signs would fail
    // the comparison too.
    const QUrlQuery parsed(query);
    EXPECT_EQ(parsed.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(parsed.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
}

TEST(OptionsPageTools, SpaceIsShortUnlessAllCopiesFitBelowTheFreeSpace)
{
    // The cases agree with a need of one copy more than is kept: 3 copies of 100 MB need more than
    // 400 MB, so 400 is short and 450 is not, and a single copy fits in 201 MB. With size and free
    // space both 0 nothing lies below the free space, so that is short as well.
    constexpr qint64 MB = 1024 * 1024;
    struct Case
    {
        qint64 size;
        int copies;
        qint64 free;
        bool shortOfSpace;
    } cases[] = {
        {100 * MB, 3, 350 * MB, true},  {100 * MB, 3, 450 * MB, false},
        {100 * MB, 3, 400 * MB, true}, // exactly full is not below
        {100 * MB, 1, 201 * MB, false}, {0, 3, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupSpaceShort(c.size, c.copies, c.free), c.shortOfSpace) << c.free / MB;
}

TEST(OptionsPageTools, FormatTextFillsThePlacesInOrder)
{
    // The values are texts even for %d.
    EXPECT_EQ(FormatText(QStringLiteral("%s of %s (%d)"), {"1 MB", "2 MB", "3"}),
              QStringLiteral("1 MB of 2 MB (3)"));
    // Too few values leave the remaining places as they stand.
    EXPECT_EQ(FormatText(QStringLiteral("%s and %s"), {"only"}), QStringLiteral("only and %s"));
    // A percent sign with no letter after it is not a place, and the spare value is dropped.
    EXPECT_EQ(FormatText(QStringLiteral("100%"), {"x"}), QStringLiteral("100%"));
    // Filled-in text is not searched for places again, so a value containing %s cannot use up the
    // next value.
    EXPECT_EQ(FormatText(QStringLiteral("%s"), {"%s"}), QStringLiteral("%s"));
}
