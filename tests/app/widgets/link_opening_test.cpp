/*
 * Checks how a link's text and the surrounding state decide what opening it does, and that the
 * link then reaches the right target. The fixture replaces the desktop, mail, question and item
 * services with callbacks that record their arguments, so a test reads the outcome from its lists.
 * One test covers the decision alone through LinkActionFor, one the calls made by OpenLinkTarget,
 * and one the real message box for a missing file.
 */
#include "app/widgets/link_opening.h"

#include "app/core/exception.h"
#include "app/widgets/mail_handoff.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

char databaseToken;
// Only the address counts: a non-null database pointer with no TDB object behind it, so code run
// by these tests must not dereference it.
TDB *const OpenDB = reinterpret_cast<TDB *>(&databaseToken);

// Installs recording callbacks for each test. They capture this fixture, which is destroyed after
// its test, so TearDown has to clear all four registrations.
class LinkOpening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLinkOpeningServices({
            [this] { return mainWindow; },
            [] { return OpenDB; },
            [](const QString &url) {
                return url.startsWith("qrvl:///home/u/mine.qrvl/", Qt::CaseInsensitive);
            },
            [this](const QString &url, bool select) { items << (select ? "select " : "edit ") + url; },
        });
        SetDesktopOpenHandler([this](const QString &link) {
            desktop << link;
            return true;
        });
        SetOpenLinkQuestionHandler([this](const QString &link) {
            asked << link;
            return answer;
        });
        SetDesktopMailHandler([this](const TDesktopMailMessage &m) {
            mails << m;
            return true;
        });
    }
    void TearDown() override
    {
        SetLinkOpeningServices({});
        SetDesktopOpenHandler(nullptr);
        SetOpenLinkQuestionHandler(nullptr);
        SetDesktopMailHandler(nullptr);
    }
    // Read by the callbacks at the time of the call, so a test can change either flag between two
    // calls. With answer at false, each question counts as refused.
    bool mainWindow = true;
    bool answer = false;
    QStringList items, desktop, asked;
    QList<TDesktopMailMessage> mails;
};

} // namespace

TEST_F(LinkOpening, DispatchTable)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString missing = dir.path() + "/gone.txt";
    using A = TLinkAction;
    // One link with its circumstances and the expected action. Neighbouring rows differ in one
    // point: the same mailto link goes to the desktop without a main window, and the same missing
    // path gets the missing file question only with checkFile on. An existing folder still needs
    // the user's consent, and a Windows path is taken as a file, not as a link with the scheme
    // "c".
    struct Case
    {
        QString link;
        bool checkFile, alt, mainWindow;
        A action;
    } cases[] = {
        {"", false, false, true, A::None},
        {"mailto:ann@example.org", false, false, true, A::ComposeMail},
        {"MAILTO:ann@example.org", false, false, true, A::ComposeMail},
        {"mailto:ann@example.org", false, false, false, A::OpenWithDesktop},
        {"https://example.org/page", false, false, true, A::OpenWithDesktop},
        {"HTTP://example.org", true, false, true, A::OpenWithDesktop},
        {"qrvl:///home/u/mine.qrvl/contacts/5", false, false, true, A::OpenItem},
        {"QRVL:///home/u/mine.qrvl/notes/7/2", false, true, true, A::SelectItem},
        {"qrvl:///home/u/other.qrvl/contacts/5", false, false, true, A::AskThenOpen},
        {folder, true, false, true, A::AskThenOpen},
        {missing, true, false, true, A::AskMissingFile},
        {missing, false, false, true, A::AskThenOpen},
        {"file://" + missing, true, false, true, A::AskMissingFile},
        {"C:\\Docs\\report.txt", true, false, true, A::AskMissingFile},
        {"\\\\server\\share\\a.txt", false, false, true, A::AskThenOpen},
        {"javascript:alert(1)", false, false, true, A::AskThenOpen},
        {"ftp://example.org/file", false, false, true, A::AskThenOpen},
        {"tel:+4930123", false, false, true, A::AskThenOpen},
        {"www.example.org", false, false, true, A::AskThenOpen},
    };
    for (const Case &c : cases) {
        mainWindow = c.mainWindow;
        EXPECT_EQ(LinkActionFor(c.link, c.checkFile, c.alt), c.action) << c.link.toStdString();
    }
}

TEST_F(LinkOpening, LinksReachTheirTargets)
{
    OpenLinkTarget("https://example.org");
    OpenLinkTarget("qrvl:///home/u/mine.qrvl/contacts/5");
    // The scheme is matched in any case, the list is split at the comma, and only the bare address
    // of a recipient with a display name is kept.
    OpenLinkTarget("MAILTO:Ann <ann@example.org>, bob@example.org");
    // An empty link must leave no trace; the exact list comparisons below would show one.
    OpenLinkTarget("");
    EXPECT_EQ(desktop, QStringList{"https://example.org"});
    EXPECT_EQ(items, QStringList{"edit qrvl:///home/u/mine.qrvl/contacts/5"});
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Recipients, QStringList({"ann@example.org", "bob@example.org"}));
    EXPECT_TRUE(asked.isEmpty());

    // Anything else opens only after the user agreed.
    OpenLinkTarget("/etc/hostname");
    EXPECT_EQ(asked, QStringList{"/etc/hostname"});
    EXPECT_EQ(desktop.size(), 1);
    // The same path as before, now with consent: the desktop gets the link after the question.
    answer = true;
    OpenLinkTarget("ftp://example.org/file");
    EXPECT_EQ(desktop.last(), "ftp://example.org/file");
}

// Both answers end in an exception whose message tells the caller what to do with the link:
// "remove" for Yes, "dontremove" for No.
TEST_F(LinkOpening, MissingFileAsksWhetherToRemoveTheLink)
{
    QTemporaryDir dir;
    const QString missing = dir.path() + "/gone.txt";
    for (auto [button, message] :
         {std::pair{QMessageBox::Yes, "remove"}, std::pair{QMessageBox::No, "dontremove"}}) {
        QString shown;
        // Has to be queued before OpenLinkTarget, which blocks in the modal box; the box's own
        // event loop then fires the timer and the button is clicked. The binding is copied by name
        // because C++17 lambdas cannot capture structured bindings directly.
        QTimer::singleShot(0, qApp, [&shown, button = button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->button(button)->click();
        });
        try {
            OpenLinkTarget(missing, QString(), true);
            // Returning normally is a failure too, since the caller would not learn the answer.
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_TRUE(shown.contains(missing)) << shown.toStdString();
    }
    EXPECT_TRUE(desktop.isEmpty());
}
