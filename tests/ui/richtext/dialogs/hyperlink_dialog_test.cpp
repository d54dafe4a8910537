/*
 * Checks the hyperlink dialog from the outside: which page it opens on for an address, how the
 * text box follows the address box, and what Results gives back after typing or picking. Init
 * always comes first, then the simulated user input, then the reading of the boxes or of Results.
 * The last used kind and the item picker are shared by the whole program, so a ResetKind at the
 * top of each test puts them back. The picker and the file chooser are replaced by functions, so
 * no second window opens. The free functions that complete addresses and shorten file paths are
 * tested directly as well.
 */
#include "ui/richtext/dialogs/hyperlink_dialog.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Declare it before any dialog in a test: it is then destroyed last, and it cleans up even when a
// failed ASSERT leaves the test early.
struct ResetKind
{
    ResetKind() { LastHyperlinkKind = hkItem; }
    ~ResetKind()
    {
        LastHyperlinkKind = hkItem;
        // An empty function removes a picker that a test installed, so the next test does not call
        // it.
        HyperlinkItemPicker() = {};
    }
};

// What OK gives back, as "text|url".
QString results(const THyperlinkDialog &d)
{
    QString text, url;
    d.Results(text, url);
    return text + u'|' + url;
}

} // namespace

TEST(HyperlinkDialog, AURLOpensOnThePageOfItsKindWhateverTheLastKind)
{
    ResetKind reset;
    struct Case
    {
        const char *url;
        int last;
        int page;
        // The object name of the box that must hold the address, or nullptr when there is none to
        // check.
        const char *box;
    };
    // In the rows with an address the last kind differs from the expected page, so a dialog that
    // simply reopened the last page would fail. The last row has no address, and there the last
    // kind decides.
    const Case cases[] = {
        {"www.example.org", hkFile, hkInternet, "IntLinkEd"},
        {"/home/me/notes.txt", hkInternet, hkFile, "FileNameEd"},
        {"qrvl://Main/contact/12", hkInternet, hkItem, "ItemLinkEd"},
        {"mailto:me@example.org", hkItem, hkInternet, "IntLinkEd"},
        {"", hkFile, hkFile, nullptr},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.url);
        LastHyperlinkKind = t.last;
        THyperlinkDialog d;
        d.Init(QStringLiteral("text"), QString::fromUtf8(t.url), false);
        EXPECT_EQ(d.ActivePage(), t.page);
        // Asked without a dialog, the function answers hkFile for an empty address.
        EXPECT_EQ(HyperlinkKindOf(QString::fromUtf8(t.url)), t.url[0] ? t.page : hkFile);
        if (t.box) {
            // findChild looks the box up by its object name, so renaming a box in the dialog
            // breaks this line.
            EXPECT_EQ(d.findChild<QLineEdit *>(QLatin1String(t.box))->text(), QString::fromUtf8(t.url));
        }
        EXPECT_EQ(d.TextEd->text(), QStringLiteral("text"));
    }
}

TEST(HyperlinkDialog, TheTextFollowsTheAddressUntilTheUserTypesOne)
{
    ResetKind reset;
    LastHyperlinkKind = hkInternet;
    THyperlinkDialog d;
    d.Init(QString(), QString(), false);
    d.show();
    // Typing then replaces whatever Init put into the box.
    d.IntLinkEd->selectAll();
    QTest::keyClicks(d.IntLinkEd, QStringLiteral("www.a.org"));
    EXPECT_EQ(d.TextEd->text(), QStringLiteral("www.a.org"));
    d.TextEd->selectAll();
    QTest::keyClicks(d.TextEd, QStringLiteral("Site"));
    QTest::keyClicks(d.IntLinkEd, QStringLiteral("/x"));
    // Once the user has typed a text, a longer address no longer overwrites it.
    EXPECT_EQ(d.TextEd->text(), QStringLiteral("Site"));
    EXPECT_EQ(results(d), QStringLiteral("Site|https://www.a.org/x"));
}

TEST(HyperlinkDialog, ThreePickedItemsGiveTheirNamesAndLockTheOtherKinds)
{
    ResetKind reset;
    // Stands in for the item selection: names separated by commas, addresses each ended by a line
    // break, and true for a confirmed choice.
    HyperlinkItemPicker() = [](QWidget *, const QString &, QString &names, QString &urls) {
        names = QStringLiteral("Anna,Ben,Carl");
        urls = QStringLiteral("qrvl://db/c/1\r\nqrvl://db/c/2\r\nqrvl://db/c/3\r\n");
        return true;
    };
    THyperlinkDialog d;
    d.Init(QString(), QString(), false);
    d.show();
    QTest::mouseClick(d.BrowseBtn, Qt::LeftButton);
    // The box shows a space after each comma, while Results below returns the names just as the
    // picker gave them.
    EXPECT_EQ(d.TextEd->text(), QStringLiteral("Anna, Ben, Carl"));
    EXPECT_TRUE(d.TextEd->isReadOnly());
    EXPECT_TRUE(d.ItemLinkEd->isReadOnly());
    EXPECT_FALSE(d.InternetRB->isEnabled());
    EXPECT_FALSE(d.FileRB->isEnabled());
    // The line breaks turn into ", " and the one after the third address must not produce an empty
    // fourth.
    EXPECT_EQ(results(d), QStringLiteral("Anna,Ben,Carl|qrvl://db/c/1, qrvl://db/c/2, qrvl://db/c/3"));
}

TEST(HyperlinkDialog, ResultsAndFileLinks)
{
    ResetKind reset;
    // Quotation marks are dropped from the address.
    EXPECT_EQ(HyperlinkURLResult(QStringLiteral("https://a.example/\"x\"")), QStringLiteral("https://a.example/x"));
    // A bare mail address gets its scheme added.
    EXPECT_EQ(HyperlinkURLResult(QStringLiteral("me@example.org")), QStringLiteral("mailto:me@example.org"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program folder lies inside the temporary directory, which leaves room for a file next to
    // it that does not belong to the program.
    const QString program = dir.path() + QStringLiteral("/program");
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/docs")));
    QFile inside(program + QStringLiteral("/docs/a.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    QFile outside(dir.path() + QStringLiteral("/b.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    struct Case
    {
        QString chosen;
        bool portable;
        QString expected;
    };
    // A portable link becomes relative only inside the program folder: docs/a.txt is shortened,
    // b.txt next to the folder keeps its full path. A file that does not exist falls back to the
    // folder it would be in, and a folder can be linked itself.
    const Case cases[] = {
        {inside.fileName(), true, QStringLiteral("docs/a.txt")},
        {inside.fileName(), false, inside.fileName()},
        {outside.fileName(), true, outside.fileName()},
        {program + QStringLiteral("/docs/gone.txt"), false, program + QStringLiteral("/docs")},
        {program + QStringLiteral("/docs"), true, QStringLiteral("docs")},
    };
    for (const Case &t : cases)
        EXPECT_EQ(FileLinkForProgram(t.chosen, program, t.portable), t.expected) << t.chosen.toStdString();

    THyperlinkDialog d;
    d.Init(QStringLiteral("a"), QString(), false);
    // Takes the place of the file selection window and returns the path the user would have
    // chosen.
    d.ChooseFile = [&](QWidget *, const QString &start) {
        EXPECT_EQ(start, LangText(2325));
        return outside.fileName();
    };
    // With an empty address and hkItem as the last kind the dialog opens on the item page, so the
    // file kind is chosen before its button is used.
    d.FileRB->setChecked(true);
    QTest::mouseClick(d.FileBrowseBtn, Qt::LeftButton);
    EXPECT_EQ(d.FileNameEd->text(), outside.fileName());
}

TEST(HyperlinkDialog, InternetOnlyAndWhatItShows)
{
    ResetKind reset;
    THyperlinkDialog d;
    // The last argument restricts the dialog to internet addresses, which switches off the other
    // two kinds.
    d.Init(QStringLiteral("Project page"), QStringLiteral("https://example.org/project"), true);
    EXPECT_EQ(d.ActivePage(), hkInternet);
    EXPECT_FALSE(d.ItemRB->isEnabled());
    EXPECT_FALSE(d.FileRB->isEnabled());
    EXPECT_EQ(d.windowTitle(), LangText(572));
    EXPECT_EQ(d.Label6->text(), LangText(585));
    EXPECT_EQ(d.InternetRB->text(), LangText(575));
    EXPECT_EQ(d.OKBtn->text(), LangText(10));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QString path = qrvltest::saveScreenshot(&d, QStringLiteral("hyperlink_dialog_internet"));
    // Loading the picture again shows that a readable file was written.
    EXPECT_FALSE(QImage(path).isNull());

    THyperlinkDialog items;
    items.Init(QString(), QString(), false);
    // When items are allowed, a second hint is added on a new line; the restricted dialog above
    // shows the first alone.
    EXPECT_EQ(items.Label6->text(), LangText(585) + QStringLiteral("\r\n ") + LangText(586));
    items.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&items));
    qrvltest::saveScreenshot(&items, QStringLiteral("hyperlink_dialog_items"));
}
