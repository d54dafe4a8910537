#include "exchange/importexport/csv_mailfiles/mail_pdf.h"

#include "app/core/exception.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QUrl>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QByteArray runTool(const QString &Tool, const QStringList &Args)
{
    QProcess process;
    process.start(Tool, Args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.readAllStandardOutput();
}

void addMessage(TMessageList &List, const QByteArray &Subject, const QByteArray &Body)
{
    List.AddNew()->SetSourceText("From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: " + Subject +
                                 "\r\nContent-Type: text/plain\r\n\r\n" + Body + "\r\n");
}

class MailPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
    }
    void TearDown() override { RenderMessageForPrint() = saved; }
    QTemporaryDir dir;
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
    EXPECT_EQ(list.Count(), 0);
    const QByteArray info = runTool(QStringLiteral("pdfinfo"), {target});
    EXPECT_TRUE(info.simplified().contains("Pages: 3")) << info.toStdString();
    const QByteArray text = runTool(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    for (const char *word : {"First apple", "Second pear", "Third plum", "three"})
        EXPECT_TRUE(text.contains(word)) << word;
}

TEST_F(MailPdfTest, FailedRenderKeepsTheOldFile)
{
    const QString target = dir.filePath(QStringLiteral("old.pdf"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    TMessageList list(nullptr);
    addMessage(list, "Fine", "x");
    addMessage(list, "Broken one", "y");
    RenderMessageForPrint() = [](TMessage &Message) -> QString {
        if (Message.Subject() == u"Broken one")
            throw Exception(QStringLiteral("cannot render"));
        return QStringLiteral("<p>ok</p>");
    };
    try {
        ExportMessagesToPDF(list, target);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("cannot render\nBroken one"));
    }
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old content");
}

TEST_F(MailPdfTest, NothingRenderedWritesNoFile)
{
    TMessageList list(nullptr);
    addMessage(list, "a", "b");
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
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() > 4)
            EXPECT_TRUE(columns[3] == "1" && columns[4] == "1") << lines[i].toStdString();
    }
}

} // namespace
