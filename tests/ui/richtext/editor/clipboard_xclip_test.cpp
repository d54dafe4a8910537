// The clipboard between this program and another one on a real X server: a private Xvfb, xclip as
// the other program, and this test program run again on that display as our side (the disabled
// tests below, each one role). Our side reports over its standard output, one "QRVLX <word> …" line
// per event, and keeps the clipboard until the test closes its standard input.

#include "ui/richtext/editor/edit_commands.h"

#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/document/rv_document.h"

#include "app/widgets/clipboard.h"
#include "desktop_peers.h"
#include "test_pictures.h"
#include "tests/common/input_end.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int WaitMs = 30000;

// Bytes of an item-link record as another instance of the program would put them on the clipboard
// (zero bytes inside, so the length comes from the array, not from a count kept by hand).
const char LinkRecordBytes[] = "\x02\x00\x00\x00qrvl://note/42\x00\xff\xfe"
                               "Caption";
const QByteArray LinkRecord(LinkRecordBytes, sizeof(LinkRecordBytes) - 1);

void report(const QString &Line)
{
    std::printf("QRVLX %s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

// Keeps the event loop (and so the clipboard) running until the test closes our standard input.
void serveUntilInputEnds()
{
    qrvltest::serveUntilInputEnds(WaitMs);
}

// Waits until the clipboard offers Format (a paste in another program arrives asynchronously).
const QMimeData *clipboardWith(const QString &Format)
{
    const QMimeData *data = nullptr;
    const bool offered = QTest::qWaitFor(
        [&] {
            data = QGuiApplication::clipboard()->mimeData();
            return data && data->formats().contains(Format);
        },
        WaitMs);
    return offered ? data : nullptr;
}

// Our side in one role, on the display given.
class OurSide
{
public:
    OurSide(const QString &Role, const QString &Display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), Display);
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=DISABLED_ClipboardPeer.") + Role});
    }
    ~OurSide()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(WaitMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The rest of the next report of Word; empty (and not null) without one before the time-out.
    QString waitFor(const QString &Word)
    {
        const QDeadlineTimer deadline(WaitMs);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == QStringLiteral("QRVLX ") + Word ||
                    line.startsWith(QStringLiteral("QRVLX ") + Word + u' '))
                    return line.mid(6 + Word.size()).trimmed();
            }
            if (m_process.state() == QProcess::NotRunning)
                break;
            m_process.waitForReadyRead(200);
        }
        return QStringLiteral("(no report)");
    }

private:
    QProcess m_process;
};

QProcessEnvironment displayEnv(const QString &Display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    return env;
}

// What xclip reads from the clipboard in the type given.
// A query that gets no answer in TimeoutMs (an owner that is just going away) gives nothing, so that
// a caller waiting for an owner asks again.
QByteArray xclipOut(const QString &Display, const QString &Type, int TimeoutMs = WaitMs)
{
    QProcess xclip;
    xclip.setProcessEnvironment(displayEnv(Display));
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", Type});
    if (!xclip.waitForFinished(TimeoutMs)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    if (xclip.exitCode() != 0)
        return {};
    return xclip.readAllStandardOutput();
}

// xclip owning the clipboard with Bytes in the type given, in the foreground until it is stopped.
class XclipIn
{
public:
    XclipIn(const QString &Display, const QString &Type, const QByteArray &Bytes)
    {
        // xclip reads the bytes from a file, not a pipe: nothing depends on our event loop
        // flushing a write while we wait.
        QFile file(m_dir.filePath(QStringLiteral("clip")));
        if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
            return;
        file.close();
        m_process.setProcessEnvironment(displayEnv(Display));
        const QStringList arguments{"-quiet", "-selection", "clipboard", "-i", "-t", Type, file.fileName()};
        m_process.start(QStringLiteral("xclip"), arguments);
        m_process.waitForStarted(WaitMs);
        // xclip takes the clipboard once it has read everything: wait until it offers the type.
        // An xclip that ended before (its display connection lost) is started again; what it
        // said is kept for the failure message.
        m_owning = QTest::qWaitFor(
            [&] {
                if (m_process.state() == QProcess::NotRunning) {
                    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
                    m_process.start(QStringLiteral("xclip"), arguments);
                    m_process.waitForStarted(WaitMs);
                }
                return xclipOut(Display, QStringLiteral("TARGETS"), 2000).contains(Type.toUtf8());
            },
            WaitMs);
    }
    bool Owning() const { return m_owning; }
    // What the xclip runs that ended said on their error output.
    QString Errors() const { return m_errors; }
    ~XclipIn()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(WaitMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_owning = false;
    QString m_errors;
};

class ClipboardAcrossPrograms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClipboardFormats();
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    }
    desktoptest::TXvfb x;
};

} // namespace

// Our side's roles.

TEST(DISABLED_ClipboardPeer, CopyPage)
{
    RegisterClipboardFormats();
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("Read "), 0, {}, {QStringLiteral("anchorZ5"), QStringLiteral("3")});
    doc.InsertText(c, QStringLiteral("the site"), GetLinkTextStyle(doc, true, 0),
                   QStringLiteral("http://example.org/x"));
    doc.InsertPicture(c, ColouredPNG(Qt::red), "png", 0, 0);
    c.select(QTextCursor::Document);
    ASSERT_TRUE(CopyPageViewWithHTML(doc, c));
    report(QStringLiteral("copied"));
    serveUntilInputEnds();
}

TEST(DISABLED_ClipboardPeer, CopyLink)
{
    RegisterClipboardFormats();
    ASSERT_TRUE(PutStreamOnClipboard(LinkRecord, LinkClipboardFormat, true));
    report(QStringLiteral("copied"));
    serveUntilInputEnds();
}

// Pastes what another program offers in Type and reports the route, the text and the links.
void pasteAndReport(const QString &Type)
{
    RegisterClipboardFormats();
    const QMimeData *data = clipboardWith(Type);
    ASSERT_NE(data, nullptr);
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    report(QStringLiteral("route %1").arg(ChoosePasteRoute(*data)));
    ASSERT_TRUE(RichViewEditPaste(doc, c, *data));
    report(QStringLiteral("text ") + doc.Document()->toPlainText());
    QStringList links;
    for (const TRVItem &item : doc.Items())
        if (IsLinkItem(doc, item))
            links << item.Text + u'>' + item.Tag;
    report(QStringLiteral("links ") + links.join(u','));
}

TEST(DISABLED_ClipboardPeer, PasteHTML)
{
    pasteAndReport(QStringLiteral("text/html"));
}

TEST(DISABLED_ClipboardPeer, PasteRTF)
{
    pasteAndReport(QStringLiteral("text/rtf"));
}

TEST(DISABLED_ClipboardPeer, PasteLink)
{
    RegisterClipboardFormats();
    const QMimeData *data = clipboardWith(LinkClipboardFormat);
    ASSERT_NE(data, nullptr);
    report(QStringLiteral("route %1").arg(ChoosePasteRoute(*data)));
    QByteArray stream;
    ASSERT_TRUE(GetClipboardStream(stream, LinkClipboardFormat));
    report(QStringLiteral("bytes ") + QString::fromLatin1(stream.toHex()));
}

// Our page copy read by another program: HTML in UTF-8 with the link and the picture inside it as
// a data: URI (no file named, no anchor), RTF and plain text beside it.
TEST_F(ClipboardAcrossPrograms, OurCopyReachesAnotherProgram)
{
    OurSide ours(QStringLiteral("CopyPage"), x.display());
    ASSERT_EQ(ours.waitFor(QStringLiteral("copied")), QString());
    const QByteArray targets = xclipOut(x.display(), QStringLiteral("TARGETS"));
    for (const char *type : {"text/html", "text/rtf", "text/plain"})
        EXPECT_TRUE(targets.contains(type)) << type << " in " << targets.constData();
    const QString html = QString::fromUtf8(xclipOut(x.display(), QStringLiteral("text/html")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://example.org/x\""))) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("src=\"data:image/png;base64,")), 1);
    EXPECT_FALSE(html.contains(QStringLiteral("anchorZ5")));
    EXPECT_FALSE(html.contains(QStringLiteral("QRVLimg")));
    EXPECT_TRUE(xclipOut(x.display(), QStringLiteral("text/rtf")).startsWith("{\\rtf"));
    EXPECT_EQ(QString::fromUtf8(xclipOut(x.display(), QStringLiteral("text/plain"))),
              QStringLiteral("Read the site"));
}

// Another program's HTML goes the HTML route, its RTF the general one; text and links are kept.
TEST_F(ClipboardAcrossPrograms, AnotherProgramsHTMLAndRTFArePasted)
{
    const struct
    {
        const char *Role, *Type;
        QByteArray Bytes;
        TPasteRoute Route;
        QString Text, Links;
    } cases[] = {
        {"PasteHTML", "text/html",
         QByteArray("<html><body><p>Gr\xc3\xbc\xc3\x9f"
                    "e <a href=\"https://example.net/a?b=1&amp;c=2\">dort</a></p></body></html>"),
         prHTML, QStringLiteral("Grüße dort"), QStringLiteral("dort>https://example.net/a?b=1&c=2")},
        {"PasteRTF", "text/rtf",
         QByteArray("{\\rtf1\\ansi Caf\\'e9 {\\field{\\*\\fldinst HYPERLINK \"http://example.org/r\"}"
                    "{\\fldrslt here}}}"),
         prGeneral, QStringLiteral("Café here"), QStringLiteral("here>http://example.org/r")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Type);
        XclipIn other(x.display(), QLatin1String(k.Type), k.Bytes);
        ASSERT_TRUE(other.Owning()) << other.Errors().toStdString();
        OurSide ours(QLatin1String(k.Role), x.display());
        EXPECT_EQ(ours.waitFor(QStringLiteral("route")), QString::number(k.Route));
        EXPECT_EQ(ours.waitFor(QStringLiteral("text")), k.Text);
        EXPECT_EQ(ours.waitFor(QStringLiteral("links")), k.Links);
    }
}

// Item-link records travel both ways byte for byte, and a pasted one takes the item-link route.
TEST_F(ClipboardAcrossPrograms, ItemLinkRecordsTravelBothWays)
{
    {
        OurSide ours(QStringLiteral("CopyLink"), x.display());
        ASSERT_EQ(ours.waitFor(QStringLiteral("copied")), QString());
        EXPECT_EQ(xclipOut(x.display(), LinkClipboardFormat), LinkRecord);
    }
    XclipIn other(x.display(), LinkClipboardFormat, LinkRecord);
    ASSERT_TRUE(other.Owning()) << other.Errors().toStdString();
    OurSide ours(QStringLiteral("PasteLink"), x.display());
    EXPECT_EQ(ours.waitFor(QStringLiteral("route")), QString::number(prItemLinks));
    EXPECT_EQ(ours.waitFor(QStringLiteral("bytes")), QString::fromLatin1(LinkRecord.toHex()));
}
