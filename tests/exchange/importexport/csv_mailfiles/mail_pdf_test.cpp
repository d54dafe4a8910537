/*
 * Exports message lists to PDF and examines the files with the poppler tools: page count, text and
 * embedded pictures. Several tests replace the function behind RenderMessageForPrint() to supply
 * their own HTML or a failure, and the fixture puts the former one back. ExportMessagesToPDF takes
 * messages out of the list as it works, so the count left over tells how far a run came. Runs that
 * fail or are cancelled must leave an existing target untouched, and content from the disk or the
 * web must stay out of the PDF.
 */
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"

#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "tests/app/utils/web_peers.h"
#include "tests/exchange/importexport/csv_mailfiles/cancel_at_progress.h"
#include "tests/exchange/importexport/csv_mailfiles/inline_pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace inlinepictures;

// Arguments go to the program as a list without a shell, so paths need no quoting. The result is
// standard output alone; messages on the error channel are not in it.
QByteArray runTool(const QString &Tool, const QStringList &Args)
{
    QProcess process;
    process.start(Tool, Args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.readAllStandardOutput();
}

// Subject and Body are pasted into the source as they are, so a line break in Subject would start
// a new header line.
void addMessage(TMessageList &List, const QByteArray &Subject, const QByteArray &Body)
{
    List.AddNew()->SetSourceText("From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: " + Subject +
                                 "\r\nContent-Type: text/plain\r\n\r\n" + Body + "\r\n");
}

// A target that a run must leave as it was.
void writeOldFile(const QString &Path)
{
    QFile old(Path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
}

QByteArray fileContent(const QString &Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    return file.readAll();
}

class MailPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // pdftotext and pdfimages come in the same package, so looking for one tool is enough. A
        // skip in SetUp keeps the test body from running, while TearDown still runs.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
    }
    void TearDown() override
    {
        // Some tests install lambdas that capture their locals by reference. Restoring here, which
        // also happens after a failed ASSERT, keeps such a lambda from being called once those
        // locals are gone.
        RenderMessageForPrint() = saved;
        StatusWindowFactory = nullptr;
        ClearAllStatuses();
    }
    QTemporaryDir dir;
    // Copied while the fixture object is constructed, before a test body can replace the function.
    std::function<QString(TMessage &)> saved = RenderMessageForPrint();
};

TEST_F(MailPdfTest, ThreeMessagesOnePdfWithAPageEach)
{
    TMessageList list(nullptr);
    addMessage(list, "First apple", "one");
    addMessage(list, "Second pear", "two");
    addMessage(list, "Third plum", "three");
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    EXPECT_EQ(ExportMessagesToPDF(list, target), 3);
    // The exporter has consumed the list, so a caller cannot go on using its messages afterwards.
    EXPECT_EQ(list.Count(), 0);
    const QByteArray info = runTool(QStringLiteral("pdfinfo"), {target});
    // pdfinfo pads its columns with blanks; simplified() folds each run of them into one, which
    // makes the plain search text match.
    EXPECT_TRUE(info.simplified().contains("Pages: 3")) << info.toStdString();
    // The dash makes pdftotext write to standard output, where runTool picks it up, instead of to
    // a file beside the PDF.
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    for (const char *word : {"First apple", "Second pear", "Third plum", "three"})
        EXPECT_TRUE(text.contains(word)) << word;
}

TEST_F(MailPdfTest, FailedRenderKeepsTheOldFile)
{
    const QString target = dir.filePath(QStringLiteral("old.pdf"));
    writeOldFile(target);
    TMessageList list(nullptr);
    addMessage(list, "Fine", "x");
    // The failing message is the second, so the run breaks off after one page has already been
    // rendered.
    addMessage(list, "Broken one", "y");
    // RenderMessageForPrint() gives access to the stored function itself, so assigning to the
    // call's result replaces the renderer for later exports.
    RenderMessageForPrint() = [](TMessage &Message) -> QString {
        if (Message.Subject() == u"Broken one")
            throw Exception(QStringLiteral("cannot render"));
        return QStringLiteral("<p>ok</p>");
    };
    try {
        ExportMessagesToPDF(list, target);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        // The exporter adds the subject of the message on a new line to the renderer's text, so
        // the user learns which message failed. A plain EXPECT_THROW would not check this wording.
        EXPECT_EQ(e.message(), QStringLiteral("cannot render\nBroken one"));
    }
    EXPECT_EQ(fileContent(target), "old content");
}

TEST_F(MailPdfTest, NothingRenderedWritesNoFile)
{
    TMessageList list(nullptr);
    addMessage(list, "a", "b");
    // An empty string from the renderer means there is nothing to print: the message does not
    // count, and with no page at all no file is created.
    RenderMessageForPrint() = [](TMessage &) { return QString(); };
    const QString target = dir.filePath(QStringLiteral("none.pdf"));
    EXPECT_EQ(ExportMessagesToPDF(list, target), 0);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(MailPdfTest, LocalPicturesAndScriptsStayOut)
{
    // A picture on this disk that the document could load: it must not reach the PDF.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(picture));
    TMessageList list(nullptr);
    addMessage(list, "Pic", "z");
    RenderMessageForPrint() = [&](TMessage &) {
        // The picture is named twice, as a file URL and as a bare path, since either form could
        // lead to the disk. The script would leave the word "ran" in the text if it were executed.
        return QStringLiteral("<p>visible</p><img src=\"%1\"><img src=\"%2\">"
                              "<script>document.write('ran')</script>")
            .arg(QUrl::fromLocalFile(picture).toString(), picture);
    };
    const QString target = dir.filePath(QStringLiteral("pic.pdf"));
    EXPECT_EQ(ExportMessagesToPDF(list, target), 1);
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    EXPECT_TRUE(text.contains("visible"));
    EXPECT_FALSE(text.contains("ran"));
    const QByteArray images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
    // Only empty stand-ins of one pixel: the 40 by 40 picture was not read.
    const QList<QByteArray> lines = images.split('\n');
    // The first two lines of the list are the column titles and a rule. Columns 3 and 4 hold width
    // and height, and the empty piece after the last line break is passed over by the size test.
    // Unlike picturesIn, this looks at rows of every type, masks included.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() > 4)
            EXPECT_TRUE(columns[3] == "1" && columns[4] == "1") << lines[i].toStdString();
    }
}

TEST_F(MailPdfTest, CancelInTheProgressWindowKeepsTheOldFile)
{
    struct TCase
    {
        int CancelAt; // messages rendered when Cancel is clicked
        bool OldFile; // a file of that name exists before the run
    };
    // The value 3 cancels after the last message is rendered, when all that remains is to put the
    // file in place; even then the old file must survive. The value 2 runs without an old file, so
    // nothing may appear under that name.
    for (const TCase &c : {TCase{1, true}, TCase{3, true}, TCase{2, false}}) {
        SCOPED_TRACE(c.CancelAt);
        const QString target = dir.filePath(QStringLiteral("cancel%1.pdf").arg(c.CancelAt));
        if (c.OldFile)
            writeOldFile(target);
        TMessageList list(nullptr);
        addMessage(list, "One", "1");
        addMessage(list, "Two", "2");
        addMessage(list, "Three", "3");
        int clicks = 0;
        CancelAtProgress::Install(c.CancelAt, clicks);
        OpenStatus(QString(), 1, true);
        const int result = ExportMessagesToPDF(list, target);
        CloseStatus();
        StatusWindowFactory = nullptr;
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(result, -1);
        // Each rendered message has left the list by the time Cancel takes effect: cancelling at 1
        // leaves 2 messages, at 3 none.
        EXPECT_EQ(list.Count(), 3 - c.CancelAt);
        if (c.OldFile)
            EXPECT_EQ(fileContent(target), "old content");
        else
            EXPECT_FALSE(QFile::exists(target));
        // No temporary file is left beside the target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.OldFile ? 1 : 0)
            << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
        // The rounds share one directory. Without this the old file of the first round would be
        // counted in the second, giving 2 entries where 1 is expected.
        QFile::remove(target);
    }
}

TEST_F(MailPdfTest, OwnInlinePicturesAreShownByContentID)
{
    // The first message shows its own picture (40 by 30). The second names the same content id and
    // a remote picture but carries no part of that id: it gets neither the first message's picture
    // nor anything from elsewhere. The third carries a 24 by 16 picture under the same content id
    // as the first; each message shows its own.
    TMessageList list(nullptr);
    list.AddNew()->SetSourceText(relatedMessage(
        "With picture", "<html><body><p>look</p><img src=\"cid:pic1@example.org\"></body></html>",
        picturePart("pic1@example.org", 40, 30)));
    // Parts is empty, so the message consists of its HTML alone and the content id it names has no
    // picture behind it.
    list.AddNew()->SetSourceText(relatedMessage(
        "Borrowing",
        "<html><body><p>borrowed</p><img src=\"cid:pic1@example.org\">"
        "<img src=\"http://127.0.0.1:9/remote.png\"></body></html>",
        ""));
    // Upper-case tag, attribute and scheme with single quotes: finding the picture must not depend
    // on letter case or on the kind of quote.
    list.AddNew()->SetSourceText(relatedMessage(
        "Same id", "<html><body><p>again</p><IMG SRC='CID:pic1@example.org'></body></html>",
        picturePart("pic1@example.org", 24, 16)));
    const QString target = dir.filePath(QStringLiteral("inline.pdf"));
    ASSERT_EQ(ExportMessagesToPDF(list, target), 3);
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    for (const char *word : {"look", "borrowed", "again"})
        EXPECT_TRUE(text.contains(word)) << word;
    const QByteArray images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
    // The list is compared in order, following the pages. As the two sizes differ, a picture
    // carried over from the first message would show up as a second 40 by 30.
    const QList<QSize> expected{QSize(40, 30), QSize(24, 16)};
    EXPECT_EQ(picturesIn(images), expected) << images.toStdString();
    // Page by page: the second page has no picture of its own.
    const QByteArray second =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("-f"), QStringLiteral("2"),
                                              QStringLiteral("-l"), QStringLiteral("2"), target});
    // Asked for page 2 alone, so a picture wrongly lent to the second message cannot hide among
    // those of its neighbours.
    EXPECT_TRUE(picturesIn(second).isEmpty()) << second.toStdString();
}

TEST_F(MailPdfTest, NothingIsRequestedFromTheWeb)
{
    // Pictures, a script, a style sheet and a background on a web server that would serve them:
    // the PDF shows the text only, and the server sees no request.
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    QImage image(50, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // The files really are on offer, so their absence from the PDF cannot be put down to a failed
    // download.
    peers.putFile(QStringLiteral("remote.png"), png);
    peers.putFile(QStringLiteral("s.js"), "document.write('ran')");
    peers.putFile(QStringLiteral("s.css"), "p { color: red }");
    TMessageList list(nullptr);
    addMessage(list, "Web", "w");
    RenderMessageForPrint() = [&](TMessage &) {
        // The last picture has a query added, which makes it a different address and so a request
        // of its own. Passing all four addresses in one arg() call replaces the markers in a
        // single pass, so a percent sign inside an address is not taken for a marker.
        return QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head>"
                              "<body background=\"%2\"><p>unreached</p><img src=\"%2\">"
                              "<img src=\"%3\"><script src=\"%4\"></script></body></html>")
            .arg(peers.url(QStringLiteral("/s.css")), peers.url(QStringLiteral("/remote.png")),
                 peers.url(QStringLiteral("/remote.png?again")), peers.url(QStringLiteral("/s.js")));
    };
    const QString target = dir.filePath(QStringLiteral("web.pdf"));
    ASSERT_EQ(ExportMessagesToPDF(list, target), 1);
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    // Proves that the page was rendered; a blank page would pass the checks for absent content as
    // well.
    EXPECT_TRUE(text.contains("unreached")) << text.toStdString();
    EXPECT_FALSE(text.contains("ran"));
    const QByteArray images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
    EXPECT_TRUE(picturesIn(images).isEmpty()) << images.toStdString();
    // The log's own request is the only one it lists: it was read, and nothing else came.
    const QJsonArray log = peers.log();
    ASSERT_EQ(log.size(), 1) << QJsonDocument(log).toJson().toStdString();
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("path")).toString(), QStringLiteral("/__log"));
}

} // namespace
