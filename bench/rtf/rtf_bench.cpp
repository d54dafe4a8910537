// A large page read and written as RTF by us, beside Qt's own HTML of the same document.

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "tests/common/time_bound.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdio>

namespace {

// Compares full round trips of one large document: RTF loaded and saved by our code, HTML parsed
// and written by QTextDocument. buildPage makes the document once, and both inputs are derived
// from it before the timing starts. Each trip then works on a new document, so nothing carries
// over. tripsPerSecond repeats a trip until this much CPU time is spent, and the two rates give
// the ratio.
constexpr qint64 RunNanoseconds = 3'000'000'000;

// Noise hardly compresses, so each picture adds a real load of bytes to the page. Another seed
// gives another picture.
QByteArray noisePng(int seed)
{
    QImage image(120, 120, QImage::Format_RGB32);
    // The generator needs a state other than zero, since zero would shift and xor to zero for
    // good; the small seeds used here keep it clear of that.
    quint32 x = 2463534242u + quint32(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int i = 0; i < image.width(); ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5; // a fixed pattern, the same on every run
            image.setPixel(i, y, x | 0xFF000000u);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Fills the document with 30 parts of 45 paragraphs with 15 runs each, 20,250 runs in all, plus a
// picture in each part and a table in parts 0, 6, 12, 18 and 24.
void buildPage(TRVDocument &doc)
{
    doc.Style() = TRVStyle::NoteEditorStyle();
    // Bold and red are copies of style 0 with one property changed, so they differ from the base
    // text in that alone.
    TFontInfo bold = doc.Style().TextStyles.at(0);
    bold.Style = fsBold;
    doc.Style().TextStyles.append(bold);
    TFontInfo red = doc.Style().TextStyles.at(0);
    red.Color = QColor(200, 0, 0);
    doc.Style().TextStyles.append(red);
    // Counted after both styles are appended, so that run % styles reaches them too.
    const int styles = int(doc.Style().TextStyles.size());
    QTextCursor c(doc.Document());
    const QString words = QStringLiteral(
        "Meeting notes about the caf\u00e9 budget, \u0437\u0430\u043c\u0435\u0442\u043a\u0438 and plans ");
    // Runs on across paragraphs and parts: neighbouring runs get different styles, and each link
    // gets an address of its own.
    int run = 0;
    for (int part = 0; part < 30; ++part) {
        for (int para = 0; para < 45; ++para) {
            doc.InsertParagraph(c, para % 2);
            for (int k = 0; k < 15; ++k, ++run) {
                const int style = run % styles;
                const bool jump = doc.Style().TextStyles.at(style).Jump;
                doc.InsertText(c, words, style,
                               jump ? QStringLiteral("https://example.org/%1").arg(run) : QString());
            }
        }
        doc.InsertParagraph(c, 0);
        doc.InsertPicture(c, noisePng(part), "png", 0, 0);
        if (part % 6 == 0) {
            doc.InsertParagraph(c, 0);
            QTextTable *t = c.insertTable(6, 4);
            for (int r = 0; r < 6; ++r)
                for (int col = 0; col < 4; ++col) {
                    QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
                    doc.InsertText(cc, QStringLiteral("cell %1.%2").arg(r).arg(col), (r + col) % styles);
                }
            // insertTable leaves the cursor in the first cell; without this move the next part
            // would be written inside the table.
            c.movePosition(QTextCursor::End);
        }
    }
}

// The machine running this is often busy with builds, so both sides are timed by the CPU time of
// this thread (both are single-threaded), not by the wall clock.
qint64 threadCpuNanoseconds()
{
    return qrvltest::threadCpuTime().count();
}

// The first trip is not counted, so one-time set-up stays out of the rate. The clock is read after
// each whole trip and the overshoot counts on both sides of the division: trips of 0.8 s stop
// after four, at 3.2 s, and give 1.25 per second.
template <class F> double tripsPerSecond(F &&trip)
{
    trip(); // warm up
    const qint64 start = threadCpuNanoseconds();
    qint64 trips = 0;
    qint64 spent = 0;
    while (spent < RunNanoseconds) {
        trip();
        ++trips;
        spent = threadCpuNanoseconds() - start;
    }
    return trips * 1e9 / double(spent);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform when constructed. A value already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TRVDocument page;
    buildPage(page);
    const QByteArray rtf = SaveRTFToStream(page);
    const QString html = page.Document()->toHtml();
    // A QString holds two bytes per UTF-16 unit, hence the 2; the RTF is already bytes.
    std::printf("page: %.1f MB of RTF, %.1f MB of HTML\n", rtf.size() / 1048576.0,
                html.size() * 2 / 1048576.0);

    {
        // Where our trip spends its time, for whoever tunes it next.
        const qint64 start = threadCpuNanoseconds();
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        LoadRTFFromStream(doc, rtf);
        // Reading includes making the empty document; the write time below is what remains of the
        // total after this.
        const qint64 read = threadCpuNanoseconds() - start;
        (void)SaveRTFToStream(doc);
        std::printf("one trip: read %.0f ms, write %.0f ms of CPU\n", read / 1e6,
                    (threadCpuNanoseconds() - start - read) / 1e6);
    }
    const double ours = tripsPerSecond([&] {
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        LoadRTFFromStream(doc, rtf);
        const QByteArray out = SaveRTFToStream(doc);
        // A cheap sign that the trip kept the content: it compares sizes only, and it warns
        // without stopping the run.
        if (out.size() != rtf.size())
            std::printf("warning: RTF changed size on the trip\n");
    });
    const double peer = tripsPerSecond([&] {
        QTextDocument doc;
        doc.setHtml(html);
        (void)doc.toHtml();
    });
    // A ratio above 1 means the RTF trip took less CPU time than the HTML one.
    std::printf("rtf: ours %.2f trips/s, qt-html %.2f trips/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
