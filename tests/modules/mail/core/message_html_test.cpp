/*
 * Feeds HTML mail bodies to PrepareMessageHtml and checks the document that comes back: active
 * content is gone, readable text is kept, and remote pictures are blocked or restored as asked.
 * The result pairs the new HTML with a count of blocked pictures. Two properties are tested again
 * and again: preparing the output a second time changes nothing, and unblocking undoes blocking.
 * Inputs are short literals, fixture files and a corpus installed on the system.
 * PrepareMessageHtmlNoStyles is checked as well; it returns the body's content without the
 * surrounding document.
 */
#include "modules/mail/core/message_html.h"

#include "tests/common/test_support.h"

#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Gives an empty string when the file cannot be opened. Callers assert that the text is not empty,
// because empty input would prepare to empty output and many checks would pass on nothing.
QString readHtmlFixture(const QString &name)
{
    QFile file(qrvltest::fixturePath(QStringLiteral("mail/html/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The src of every IMG of prepared HTML, in document order.
QStringList imageSources(const QString &html)
{
    // Suited to prepared output, where tags are lower case and values stand in double quotes; raw
    // mail may differ in both. The whitespace required before src keeps an attribute such as
    // data-src from matching.
    static const QRegularExpression img(QStringLiteral("<img\\b[^>]*?\\ssrc=\"([^\"]*)\""));
    QStringList sources;
    for (auto it = img.globalMatch(html); it.hasNext();)
        sources.append(it.next().captured(1));
    return sources;
}

struct PrepareCase
{
    const char *Name;
    const char *Input;
    bool Block;
    const char *Contains;    // the output holds this text
    const char *NotContains; // and not this one
    // Counts pictures that are blocked in the output, including those that already were in the
    // input.
    int Blocked;
};

// Blocking puts "about:disabled_" before the address and unblocking takes it off again. The prefix
// must not be added twice: an address that already has it stays as it is, which "disabled_about"
// being absent proves, and still counts as 1. Embedded pictures (cid: and data:) need no network
// and are left alone, as are addresses in text and links.
TEST(MessageHtmlTest, PreparationTable)
{
    // Some rows depend on how HTML is parsed. The "\t" in the script link is a real tab inside the
    // scheme name, which must not hide it. A parser drops the first line break after <pre>, so the
    // writer has to put one back for the content to survive. Style sheets are written unescaped,
    // since "&gt;" would break the selector "p > b". Where a row has no text to forbid,
    // NotContains holds a sequence that is not in the input.
    const PrepareCase cases[] = {
        {"http picture blocked", "<img src=\"http://a.invalid/p.png\">", true,
         "src=\"about:disabled_http://a.invalid/p.png\"", "src=\"http", 1},
        {"https picture blocked", "<img src=\"https://a.invalid/p.png\">", true,
         "src=\"about:disabled_https://a.invalid/p.png\"", "src=\"https", 1},
        {"protocol-relative picture blocked", "<img src=\"//a.invalid/p.png\">", true,
         "src=\"about:disabled_//a.invalid/p.png\"", "src=\"//", 1},
        {"cid picture left alone", "<img src=\"cid:logo@x\">", true, "src=\"cid:logo@x\"", "disabled", 0},
        {"data picture left alone", "<img src=\"data:image/png;base64,AAAA\">", true,
         "src=\"data:image/png;base64,AAAA\"", "disabled", 0},
        {"blocked stays blocked and counts", "<img src=\"about:disabled_http://a.invalid/p.png\">", true,
         "src=\"about:disabled_http://a.invalid/p.png\"", "disabled_about", 1},
        {"unblocking restores the address", "<img src=\"about:disabled_http://a.invalid/p.png\">", false,
         "src=\"http://a.invalid/p.png\"", "disabled", 0},
        {"unblocked picture keeps its address", "<img src=\"http://a.invalid/p.png\">", false,
         "src=\"http://a.invalid/p.png\"", "disabled", 0},
        {"text addresses untouched when blocking",
         "<p>see http://a.invalid/x</p><a href=\"http://a.invalid/y\">y</a>", true,
         "see http://a.invalid/x</p><a href=\"http://a.invalid/y\">", "~|~", 0},
        {"picture outside a table fitted", "<img src=\"cid:a\" style=\"width:600px\">", false,
         "style=\"width:600px;max-width:100%;height:auto\"", "<table", 0},
        {"picture inside a table keeps its size",
         "<table><tr><td><img src=\"cid:a\" width=\"600\"></td></tr></table>", false,
         "<img src=\"cid:a\" width=\"600\">", "max-width", 0},
        {"link target dropped", "<a href=\"https://a.invalid\" target=\"_blank\">x</a>", false,
         "<a href=\"https://a.invalid\">x</a>", "target", 0},
        {"base with target dropped", "<head><base target=\"_blank\"></head><body>x</body>", false,
         "<body>x</body>", "<base", 0},
        {"engine switch header dropped",
         "<head><meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"></head>", false, "<head></head>",
         "meta", 0},
        {"refresh header dropped",
         "<head><meta http-equiv=\"refresh\" content=\"0;url=http://a.invalid\"></head>", false,
         "<head></head>", "refresh", 0},
        {"charset header kept",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>", false,
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">", "refresh", 0},
        {"script goes with its content", "<p>a</p><script>var secret=1;</script><p>b</p>", false,
         "<p>a</p><p>b</p>", "secret", 0},
        {"handler attributes go", "<p onclick=\"x()\" ONMOUSEOVER=\"y()\" class=\"c\">t</p>", false,
         "<p class=\"c\">t</p>", "x()", 0},
        {"script link goes, its text stays", "<a href=\"java\tscript:x()\">t</a>", false, "<a>t</a>",
         "script:", 0},
        {"srcdoc goes with its frame", "<iframe srcdoc=\"&lt;b&gt;in&lt;/b&gt;\"></iframe><p>out</p>", false,
         "<p>out</p>", "srcdoc", 0},
        {"special characters escaped", "<p title='a\"b'>1 &lt; 2 &amp; 3</p>", false,
         "<p title=\"a&quot;b\">1 &lt; 2 &amp; 3</p>", "a\"b", 0},
        {"style sheet kept as written", "<style>p > b { color: red }</style>", false,
         "<style>p > b { color: red }</style>", "&gt;", 0},
        {"leading line break of pre kept", "<pre>\n\nx</pre>", false, "<pre>\n\nx</pre>", "<pre>\nx", 0},
    };
    for (const PrepareCase &c : cases) {
        const TPreparedHtml prepared = PrepareMessageHtml(QString::fromUtf8(c.Input), c.Block);
        EXPECT_TRUE(prepared.Html.contains(QString::fromUtf8(c.Contains)))
            << c.Name << ": " << prepared.Html.toStdString();
        // Letter case is ignored here, unlike in the check above, so that a leftover in another
        // spelling is still found.
        EXPECT_FALSE(prepared.Html.contains(QString::fromUtf8(c.NotContains), Qt::CaseInsensitive))
            << c.Name << ": " << prepared.Html.toStdString();
        // Even a bare fragment comes back as a whole document. The opening tag is matched without
        // its ">", which leaves room for attributes.
        EXPECT_TRUE(prepared.Html.startsWith(QLatin1String("<html")) &&
                    prepared.Html.endsWith(QLatin1String("</html>")))
            << c.Name;
        EXPECT_EQ(prepared.BlockedImages, c.Blocked) << c.Name;
    }
}

TEST(MessageHtmlTest, EmptyInputGivesEmptyOutput)
{
    // Empty input is the exception to the wrapping: no html element is put around nothing.
    EXPECT_TRUE(PrepareMessageHtml(QString(), true).Html.isEmpty());
    EXPECT_TRUE(PrepareMessageHtmlNoStyles(QString()).isEmpty());
}

TEST(MessageHtmlTest, BlockingThenUnblockingRestoresEveryPicture)
{
    const QString original = readHtmlFixture(QStringLiteral("remote.html"));
    ASSERT_FALSE(original.isEmpty());
    // The comparison is with the unblocked preparation, not with the file itself, because
    // preparing also rewrites markup that has nothing to do with pictures.
    const QString plain = PrepareMessageHtml(original, false).Html;
    const TPreparedHtml blocked = PrepareMessageHtml(original, true);
    EXPECT_EQ(blocked.BlockedImages, 4);
    // Takes the blocked document as new input, so the original addresses must be recoverable from
    // the output alone.
    EXPECT_EQ(PrepareMessageHtml(blocked.Html, false).Html, plain);
    // A blocked address begins with "about:", so one that still begins with "http" or "//" was
    // missed.
    for (const QString &src : imageSources(blocked.Html))
        EXPECT_FALSE(src.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ||
                     src.startsWith(QLatin1String("//")))
            << src.toStdString();
}

// Every hostile sample, either way: nothing that runs, embeds, refreshes or leaves the page is left,
// the readable text stays, and a second preparation changes nothing.
TEST(MessageHtmlTest, HostileSamplesAreDefused)
{
    // Looks for white space, "on", letters and an equals sign anywhere in the output, not just
    // inside tags. A sample's readable text must therefore not contain such a sequence.
    static const QRegularExpression handler(QStringLiteral("\\son[a-z]+\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    // These are searched for in the whole output, text included. A new sample whose wording
    // contains, say, "import" or "refresh" would fail although its markup was cleaned properly.
    const char *const forbidden[] = {
        "<script", "<iframe",         "<frame",    "<object",   "<embed",        "<applet",    "<svg",
        "<math",   "<base",           "<noscript", "<template", "<video",        "<audio",     "<input",
        "<form",   "javascript:",     "vbscript:", "srcdoc",    "refresh",       "set-cookie", "target=",
        "ping=",   "contenteditable", "prefetch",  "import",    "data:text/html"};
    // The text guards against the opposite mistake, a preparation that removes too much along with
    // the hostile markup.
    const struct
    {
        const char *File;
        const char *Text;
    } samples[] = {
        {"scripts.html", "Please confirm your account."},
        {"handlers.html", "fine link"},
        {"embedding.html", "Body text stays."},
        {"remote.html", "Newsletter with pictures."},
        {"broken.html", "row two"},
    };
    for (const auto &sample : samples) {
        const QString input = readHtmlFixture(QString::fromLatin1(sample.File));
        ASSERT_FALSE(input.isEmpty()) << sample.File;
        // Cleaning must not depend on whether pictures are blocked, so both settings go through
        // the same checks.
        for (const bool block : {false, true}) {
            const QString out = PrepareMessageHtml(input, block).Html;
            for (const char *word : forbidden)
                EXPECT_FALSE(out.contains(QLatin1String(word), Qt::CaseInsensitive))
                    << sample.File << " keeps " << word << ": " << out.toStdString();
            EXPECT_FALSE(handler.match(out).hasMatch()) << sample.File << ": " << out.toStdString();
            EXPECT_TRUE(out.contains(QLatin1String(sample.Text))) << sample.File;
            // Prepared HTML may be prepared again, so the output has to be a fixed point. With
            // blocking on, this also covers addresses that already carry the prefix.
            EXPECT_EQ(PrepareMessageHtml(out, block).Html, out) << sample.File << " block " << block;
            // Without blocking, remote addresses are allowed to stay, so the picture check applies
            // to this setting only.
            if (block)
                for (const QString &src : imageSources(out))
                    EXPECT_FALSE(src.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ||
                                 src.startsWith(QLatin1String("//")))
                        << sample.File << ": " << src.toStdString();
        }
    }
}

TEST(MessageHtmlTest, DeepNestingIsWrittenWithoutRecursion)
{
    // A writer that called itself for each element would need 5000 nested calls here and could run
    // out of stack. The closing html tag at the end shows that the output was written to
    // completion.
    const int depth = 5000;
    const QString input = QStringLiteral("<div>").repeated(depth) + QStringLiteral("deep") +
                          QStringLiteral("</div>").repeated(depth);
    const QString out = PrepareMessageHtml(input, true).Html;
    EXPECT_TRUE(out.contains(QLatin1String("deep")));
    EXPECT_TRUE(out.endsWith(QLatin1String("</html>")));
}

// The exact comparison shows that the result is a fragment: no html or body tags, nothing from the
// head. Style and script elements go together with their content, the onclick attribute is
// removed, and the link to an embedded cid: sheet stays.
TEST(MessageHtmlTest, NoStylesKeepsTheBodyWithoutStylesAndScripts)
{
    const QString out = PrepareMessageHtmlNoStyles(QStringLiteral(
        "<html><head><style>p{color:red}</style></head><body><style>b{}</style><p onclick=\"x()\">text</p>"
        "<link rel=\"stylesheet\" href=\"cid:sheet\"><script>evil()</script></body></html>"));
    EXPECT_EQ(out, QStringLiteral("<p>text</p><link rel=\"stylesheet\" href=\"cid:sheet\">"));
}

TEST(MessageHtmlTest, TrackingPixelGoesOnlyAsTheBodysFirstElement)
{
    // The host list is shared state reached through a reference, so this assignment is visible to
    // PrepareMessageHtml.
    TrackingPixelHosts() = {QStringLiteral("trk.example.invalid")};
    const QString pixel =
        QStringLiteral("<div><img src=\"http://trk.example.invalid/ae.edm.edm_open?tracelog=7\"></div>");
    // Removal needs both a listed host and the first place in the body. A div around the picture
    // does not protect it, but a paragraph before it does, and so does an unlisted host with the
    // same path.
    const struct
    {
        QString Body;
        bool Kept;
    } cases[] = {
        {pixel + QStringLiteral("<p>hello</p>"), false},
        {QStringLiteral("<p>hello</p>") + pixel, true},
        {QStringLiteral(
             "<div><img src=\"http://other.invalid/ae.edm.edm_open?tracelog=7\"></div><p>hello</p>"),
         true},
    };
    for (const auto &c : cases) {
        const QString out =
            PrepareMessageHtml(QStringLiteral("<body>") + c.Body + QStringLiteral("</body>"), false).Html;
        // The query text "tracelog" stands for the picture, as it occurs nowhere else in the
        // bodies.
        EXPECT_EQ(out.contains(QLatin1String("tracelog")), c.Kept) << c.Body.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String("<p>hello</p>")));
    }
    // Leaves the list empty for the tests that follow. The checks in the loop are EXPECTs, so a
    // failure does not skip this.
    TrackingPixelHosts().clear();
}

} // namespace

namespace {

// The HTML bodies of Python's e-mail test data (Debian package libpython3.11-testsuite): real
// senders' markup comes out with the same guarantees as the hostile samples.
TEST(MessageHtmlTest, CorpusBodiesPrepareSafelyAndStably)
{
    const QDir dir(QStringLiteral("/usr/lib/python3.11/test/test_email/data"));
    TMessageList list(nullptr);
    int bodies = 0;
    // A missing directory gives an empty list and the loop does not run; the count at the end
    // turns that into a failure. Sorting by name keeps the order the same from run to run.
    for (const QString &name : dir.entryList({QStringLiteral("msg_*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        TMessage *message = list.AddNew();
        message->SetSourceText(file.readAll());
        const QString html = message->BodyHTML();
        // Messages without an HTML part are left out of the count as well, so it reflects bodies
        // that were really prepared.
        if (html.trimmed().isEmpty())
            continue;
        ++bodies;
        // The corpus has no expected text per file, so the checks are those that hold for any
        // input that is not empty: a complete document, no script element and a stable second
        // pass.
        for (const bool block : {false, true}) {
            const QString out = PrepareMessageHtml(html, block).Html;
            EXPECT_TRUE(out.startsWith(QLatin1String("<html")) && out.endsWith(QLatin1String("</html>")))
                << name.toStdString();
            EXPECT_FALSE(out.contains(QLatin1String("<script"), Qt::CaseInsensitive)) << name.toStdString();
            EXPECT_EQ(PrepareMessageHtml(out, block).Html, out) << name.toStdString();
        }
    }
    EXPECT_GE(bodies, 3) << "the corpus lost its HTML bodies";
}

} // namespace
