// The update check: the version comparison and the page reading as tables, and the whole check
// against an HTTPS server of the test's own on 127.0.0.1 (openssl s_server serving a folder),
// with the history shown in a view that loads nothing.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/program_folders.h"
#include "app/utils/internet_http.h"
#include "app/widgets/link_opening.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_certificates.h"
#include "tests/common/tls_folder_server.h"
#include "tests/common/wait_until.h"
#include "ui/main/auto_update_form.h"
#include "ui/main/update_check.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTextDocument>

namespace {

// The program's side wins or loses by number, not by text: 12.10 beats 12.9 because 10 is above 9,
// though as strings "1" sorts before "9".
TEST(UpdateVersionTest, ComparesNumbersThenBuildThenTagsOfAPreRelease)
{
    struct Case
    {
        // Version is the text a page offers and Program the running one; Sign is seen from the
        // offered side, so 1 means an update and -1 an older offer.
        const char *Version;
        TProgramVersion Program;
        int Sign;
    };
    // A part missing from the offered text is not compared: "12.5.1" equals build 299 of 12.5.1
    // instead of losing to it. Tags such as Beta3 count only when the program's flag is true; with
    // false, Beta3 against Beta2 is a tie.
    const Case cases[] = {
        {"12.5.1", {"12.5.0", 100, false}, 1},
        {"12.10", {"12.9", 100, false}, 1},
        {"12.9", {"12.10", 100, false}, -1},
        {"13", {"12.99.99", 100, false}, 1},
        {"12.5.0", {"12.5.0", 100, false}, 0},
        {"12.5.1 Build 300", {"12.5.1", 299, false}, 1},
        {"12.5.1 Build 298", {"12.5.1", 299, false}, -1},
        {"12.5.1", {"12.5.1", 299, false}, 0},
        // 70000 is 4464 in 16 bits.
        {"12.5.1 Build 70000", {"12.5.1", 4464, false}, 0},
        {"12.6 Beta3", {"12.6 Beta2", 7, true}, 1},
        {"12.6 Beta3", {"12.6 Beta2", 7, false}, 0},
        {"12.6 Beta1", {"12.6 Beta2", 7, true}, -1},
        {"12.6 RC1", {"12.6 Beta2", 7, true}, 1},
    };
    for (const Case &c : cases) {
        const int result = CompareVersions(c.Version, c.Program);
        // Reduces the result to -1, 0 or 1, so CompareVersions is free to return any magnitude.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign)
            << c.Version << " against " << c.Program.Text.toStdString();
    }
}

TEST(UpdateVersionTest, NumbersBuildsAndTagsAreReadAsWritten)
{
    // Positions count from 1 and the reader moves them on. After "12" the dot at 3 is passed too,
    // leaving 4, so the next call starts right at "10".
    int pos = 1;
    EXPECT_EQ(ReadVersionNumber("12.10.3", pos), 12);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(ReadVersionNumber("12.10.3", pos), 10);
    EXPECT_EQ(ReadVersionNumber("12.10.3", pos), 3);
    pos = 1;
    // Without a digit the result is 0 and the position stays put, so a loop over this reader
    // cannot count on it to advance.
    EXPECT_EQ(ReadVersionNumber("x1", pos), 0);
    EXPECT_EQ(pos, 1);
    // The build stops at the first character after its digits, and the word before it is
    // case-sensitive: "build" in lower case gives 0.
    EXPECT_EQ(ReadVersionBuild("12.5 Build 123 beta"), 123);
    EXPECT_EQ(ReadVersionBuild("12.5 build 123"), 0);
    EXPECT_EQ(ReadPreReleaseTag("12.6 Beta2 fix"), "Beta2");
    EXPECT_EQ(ReadPreReleaseTag("12.6 RC1"), "RC1");
    EXPECT_EQ(ReadPreReleaseTag("12.6"), "");
}

TEST(UpdatePageTest, TagsLanguagesAndTheTrimmedHistory)
{
    // The longer name stands first on purpose of the check: a search for the bare prefix
    // Program_Version would stop at Program_Version2 and miss 12.6.
    const QString page = "<Program_Version2></Program_Version2><Program_Version>12.6</Program_Version>"
                         "<Languages>de,fr</Languages><Update_File>https://a/b.exe</Update_File>";
    EXPECT_EQ(ExtractTagValue(page, "Program_Version2"), "");
    EXPECT_EQ(ExtractTagValue(page, "Program_Version"), "12.6");
    EXPECT_EQ(ExtractTagValue(page, "Missing"), "");
    EXPECT_EQ(ExtractTagValue("<A>open only", "A"), "");

    // The code goes in before the extension, and only if the page lists that language; "it" is not
    // in "de,fr", so its address stays unchanged.
    EXPECT_EQ(LocalizedHistoryAddress("https://h/hist.htm", "de", "de,fr"), "https://h/hist_de.htm");
    EXPECT_EQ(LocalizedHistoryAddress("https://h/hist.htm", "it", "de,fr"), "https://h/hist.htm");
    EXPECT_EQ(LocalizedHistoryAddress("https://h/hist.htm", "", "de,fr"), "https://h/hist.htm");

    // Stands for a running 12.6; the caller of TrimHistory decides through this predicate what
    // counts as newer.
    const auto newerThan126 = [](const QString &v) { return CompareVersions(v, {"12.6", 1, false}) > 0; };
    const QString history =
        "<!--600x400-->\r\n<!--12.8-->\r\n<p>Eight</p>\r\n  <!--12.7-->\r\n<p>Seven</p>\r\n"
        "<!--12.6-->\r\n<p>Six</p>\r\n<!--12.5-->\r\n<p>Five</p>";
    // The cut falls at the first version comment that is not newer, here 12.6, and takes
    // everything after it. CRLF becomes LF, while the indent before 12.7 survives.
    EXPECT_EQ(TrimHistory(history, newerThan126),
              "<!--600x400-->\n<!--12.8-->\n<p>Eight</p>\n  <!--12.7-->\n<p>Seven</p>");
    EXPECT_EQ(TrimHistory("<p>first</p>\n<!--12.6-->\n<p>Six</p>", newerThan126), "");
}

TEST(UpdateWindowTest, SizeComesFromTheFirstCommentAndIsLimited)
{
    EXPECT_EQ(HistoryWindowSize("<!--600x400-->", {1920, 1080}), QSize(600, 400));
    // Each side is limited to 80 percent of the available one: 900 asked on 1000 gives 800.
    EXPECT_EQ(HistoryWindowSize("<!--900x900-->", {1000, 1000}), QSize(800, 800));
    // With no size comment the result is an invalid QSize, not an exception; a comment whose width
    // is no number throws instead.
    EXPECT_FALSE(HistoryWindowSize("<p>no comment</p>", {1920, 1080}).isValid());
    EXPECT_ANY_THROW(HistoryWindowSize("<!--abcx400-->", {1920, 1080}));
}

TEST(UpdateWindowTest, TheHistoryLoadsNothingAndOnlyWebLinksOpen)
{
    QStringList opened;
    // Records addresses in place of opening them. The handler refers to a local list, hence the
    // reset at the end of the test.
    SetOpenLinkTargetHandler([&](const QString &url) { opened << url; });
    QTemporaryDir dir;
    // The file really exists and can be read, so a null resource further down means it was
    // refused, not that it was missing.
    QFile secret(dir.path() + "/secret.png");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not for the page");
    secret.close();
    THistoryBrowser view;
    view.setHtml(QString("<p>New</p><img src=\"file://%1\"><img src=\"https://tracker.example/p.gif\">"
                         "<link rel=\"stylesheet\" href=\"https://example.org/s.css\">")
                     .arg(secret.fileName()));
    view.resize(300, 200);
    view.show();
    QCoreApplication::processEvents();
    // Proves that the layout did ask for resources; without this the null image below could simply
    // mean that nothing was requested.
    EXPECT_GT(view.ResourcesAsked(), 0);
    EXPECT_TRUE(view.document()
                    ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(secret.fileName()))
                    .isNull());

    for (const char *link : {"https://www.example.org/notes", "http://www.example.org/"})
        EXPECT_TRUE(HistoryLinkOpens(QUrl(link))) << link;
    // The last entry has an allowed scheme but no host, so the scheme alone is not enough to pass.
    for (const char *link :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "qrvl:/notes/1", "https:"})
        EXPECT_FALSE(HistoryLinkOpens(QUrl(link))) << link;
    // Emitting the signal drives the view's own click handling without a mouse. The file link
    // comes first, and the list must still end up with the web link alone.
    emit view.anchorClicked(QUrl("file:///etc/passwd"));
    emit view.anchorClicked(QUrl("https://www.example.org/notes"));
    EXPECT_EQ(opened, QStringList{"https://www.example.org/notes"});
    SetOpenLinkTargetHandler(nullptr);
}

// Points the program's update globals at a site folder the test fills itself, and puts them back
// afterwards because they outlive each test.
class UpdateCheckTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        ASSERT_TRUE(certificates.Ok());
        savedVersion = ProgramVersionText;
        savedBuild = BuildNumber;
        savedServer = UpdateServer;
        // The running program poses as 12.6.0 build 500, so a page saying 12.6.0 is current and
        // one saying 12.8.0 is newer.
        ProgramVersionText = "12.6.0";
        BuildNumber = 500;
        // Server certificates are checked against this authority: the one for localhost passes,
        // the one from the unknown authority fails.
        UpdateCAFile = certificates.CAFile();
        SetOpenLinkTargetHandler([this](const QString &url) { opened << url; });
        QDir().mkpath(site.path() + "/beta");
    }
    void TearDown() override
    {
        // A window left open by a test would otherwise be found by the next one, since a second
        // check reuses the existing window.
        if (UpdateWindow())
            delete UpdateWindow();
        // The handler holds this fixture's pointer and must go before the fixture does.
        SetOpenLinkTargetHandler(nullptr);
        ProgramVersionText = savedVersion;
        BuildNumber = savedBuild;
        UpdateServer = savedServer;
        UpdateCAFile.clear();
        MainFormTest::TearDown();
    }
    // Opening with WriteOnly truncates, so a second call with the same name replaces the served
    // file. The ASSERT leaves only this helper; the calling test runs on.
    void write(const QString &Name, const QString &Text)
    {
        QFile f(site.path() + "/" + Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text.toUtf8());
    }
    // Base fills %2 in both addresses. The installer address carries an escaped ampersand, which
    // the offer must return decoded.
    void page(const QString &Version, const QString &Base, const QString &Languages = QString())
    {
        write("qrvl.htm", QString("<html><Program_Version>%1</Program_Version>"
                                  "<Update_File_History>%2/history.htm</Update_File_History>"
                                  "<Languages>%3</Languages>"
                                  "<Update_File>%2/setup.bin?a=1&amp;b=2</Update_File></html>")
                              .arg(Version, Base, Languages));
    }
    QTemporaryDir site;
    QTemporaryDir certificateDir;
    // Must stay below certificateDir: members are initialised in declaration order, and this one
    // needs the folder's path.
    TTestCertificates certificates{certificateDir.path()};
    QString savedVersion, savedServer;
    int savedBuild = 0;
    QStringList opened;
};

// The size comes first, then the versions from new to old, the order that trimming relies on. For
// a running 12.6.0 the last section must disappear.
const char *const History = "<!--500x300-->\n"
                            "<!--12.8.0-->\n<h3>12.8</h3><ul><li>Faster search</li>"
                            "<li><a href=\"https://www.example.org/12.8\">Details</a></li></ul>\n"
                            "<!--12.7.0-->\n<h3>12.7</h3><ul><li>Calendar colours</li></ul>\n"
                            "<!--12.6.0-->\n<h3>12.6</h3><ul><li>Old news</li></ul>\n";

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedWithItsHistoryAndTheCurrentOneIsNot)
{
    TTlsFolderServer server(site.path(), certificates.Localhost());
    ASSERT_NE(server.Port(), 0);
    UpdateServer = server.Base();
    write("history.htm", History);

    page("12.6.0", server.Base());
    // A current version is reported by false alone; the message saying so comes from the menu
    // action, not from this call.
    EXPECT_FALSE(form->CheckNewVersion(true));
    EXPECT_EQ(UpdateWindow(), nullptr);
    EXPECT_TRUE(asked.isEmpty()) << asked.join("\n").toStdString();

    // The Help menu says so when this version is current.
    form->Action("HelpNewVerMI")->trigger();
    EXPECT_EQ(asked, QStringList{LangText(2614)});

    page("12.8.0", server.Base());
    // Starts from two earlier failures so that the reset to 0 by a successful check can be seen.
    Settings::Update.CheckError = 2;
    EXPECT_TRUE(form->CheckNewVersion(true));
    ASSERT_NE(UpdateWindow(), nullptr);
    EXPECT_EQ(Settings::Update.CheckError, 0);
    EXPECT_EQ(Settings::Update.LastCheck, qrvl::DateToDateTime(QDate::currentDate()));
    // Both 12.8 and 12.7 lie above the running 12.6.0, so a user who skipped a version reads about
    // it as well.
    const QString shown = UpdateWindow()->WebBrowser1->toPlainText();
    EXPECT_TRUE(shown.contains("Faster search"));
    EXPECT_TRUE(shown.contains("Calendar colours"));
    EXPECT_FALSE(shown.contains("Old news"));
    EXPECT_EQ(UpdateWindow()->size(), QSize(500, 300));
    qrvltest::saveScreenshot(UpdateWindow(), "update_window");

    // A second check brings the same window back with its first history.
    TAutoUpdateForm *first = UpdateWindow();
    write("history.htm", "<p>replaced</p>\n<!--12.9.0-->\n<p>Nine</p>");
    page("12.9.0", server.Base());
    EXPECT_TRUE(form->CheckNewVersion(true));
    EXPECT_EQ(UpdateWindow(), first);
    EXPECT_TRUE(UpdateWindow()->WebBrowser1->toPlainText().contains("Faster search"));

    // Closing frees it.
    QPointer<TAutoUpdateForm> guard = first;
    first->CancelBtn->click();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(UpdateWindow(), nullptr);
}

TEST_F(UpdateCheckTest, ANewerTagWhoseHistoryHasNoNewerLineOffersNothingAndLanguagesPickTheirHistory)
{
    TTlsFolderServer server(site.path(), certificates.Localhost());
    ASSERT_NE(server.Port(), 0);
    UpdateServer = server.Base();
    // The page will claim 12.7.0, but this history ends at 12.6.0. Trimming leaves nothing newer,
    // so no offer is made despite the tag.
    write("history.htm", "<!--500x300-->\n<!--12.6.0-->\n<p>Same</p>\n");
    page("12.7.0", server.Base(), "de,fr");
    EXPECT_FALSE(form->CheckNewVersion(true));
    EXPECT_EQ(UpdateWindow(), nullptr);

    write("history_de.htm", "<!--500x300-->\n<!--12.7.0-->\n<p>Neue Farben</p>\n");
    TUpdateCheck check;
    check.CAFile = certificates.CAFile();
    check.SiteLanguageCode = "de";
    // Calls the fetch without the form, so the authority file and the language have to be set on
    // the check itself.
    const TUpdateOffer offer = FetchUpdateOffer(check, {}, {"12.6.0", 500, false});
    EXPECT_TRUE(offer.Offered);
    EXPECT_TRUE(offer.History.contains("Neue Farben"));
    EXPECT_EQ(offer.Installer, server.Base() + "/setup.bin?a=1&b=2");
    check.SiteLanguageCode = "it";
    // Italian is not listed by the page, so the check falls back to history.htm, which has nothing
    // newer.
    EXPECT_FALSE(FetchUpdateOffer(check, {}, {"12.6.0", 500, false}).Offered);
}

TEST_F(UpdateCheckTest, ACertificateFromAnUnknownAuthorityFails)
{
    TTlsFolderServer server(site.path(), certificates.UnknownCA());
    ASSERT_NE(server.Port(), 0);
    UpdateServer = server.Base();
    write("history.htm", History);
    page("12.8.0", server.Base());
    // Cleared first, so the unchanged 0 at the end shows that a failed check does not count as
    // done.
    Settings::Update.LastCheck = 0;
    // True does not promise a window: a failure returns it too, here with one message and nothing
    // offered.
    EXPECT_TRUE(form->CheckNewVersion(true));
    EXPECT_EQ(UpdateWindow(), nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(Settings::Update.LastCheck, 0);
}

TEST_F(UpdateCheckTest, ThreeSilentFailuresInARowAreShownOnceAndOpenTheDownloadPage)
{
    // A port nobody listens on.
    quint16 closed = 0;
    {
        // The system picks a free port, which has to be read while the probe listens; leaving the
        // block closes it again.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = probe.serverPort();
    }
    UpdateServer = QString("https://127.0.0.1:%1").arg(closed);
    Settings::Update.CheckError = 0;
    // With false, failures are only counted: 1, then 2, without a message. The third one shows it,
    // opens the download page and sets the count back to 0. With true a single failure is told at
    // once.
    EXPECT_TRUE(form->CheckNewVersion(false));
    EXPECT_TRUE(form->CheckNewVersion(false));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Settings::Update.CheckError, 2);
    EXPECT_TRUE(form->CheckNewVersion(false));
    EXPECT_EQ(asked, QStringList{LangText(2619)});
    EXPECT_EQ(opened, QStringList{DownloadPage});
    EXPECT_EQ(Settings::Update.CheckError, 0);
}

TEST(UpdateFetchTest, ANameThatDoesNotResolveMeansNoInternetConnection)
{
    TUpdateCheck check;
    // The resolver answers for the system's: no lookup leaves the machine.
    check.Resolver = [](const QString &) { return QString(); };
    try {
        FetchUpdateOffer(check, {}, {"12.6.0", 500, false});
        // Reached only if the fetch did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), "No internet connection");
    }
}

} // namespace
