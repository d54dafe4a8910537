/*
 * Checks how pictures named in pasted HTML, or dropped as files, end up in a note's page. A small
 * server on its own thread holds back its answers, so a test can tell downloads that run side by
 * side from downloads made one after another. The tests swap global hooks for web access and
 * status text, paste through the frame, then compare one pixel of each stored picture with the
 * colour its source was given. The hooks outlive a single test, so they have to be put back
 * afterwards.
 */
#include "ui/richtext/editor/picture_import.h"

#include "editor_fixture.h"
#include "test_pictures.h"

#include "ui/richtext/editor/drop_files.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// One pixel stands for the whole picture. It sits at x = 3, y = 2, so a picture has to be at least
// 4 wide and 3 high for the colour to mean anything.
QColor ColourOf(const QByteArray &Data, const QByteArray &Format)
{
    return PictureImage(Data, Format).pixelColor(3, 2);
}

// An HTTP server on 127.0.0.1 (port 0) that answers nobody until Expected requests are open at
// once, or until Patience has passed since the first; then it answers every request with a PNG.
// It notes the request paths and whether they all arrived before the first answer.
class TGatheringServer
{
public:
    // The socket is bound and listening before the constructor returns, so Port() is valid at once
    // and an early connection waits in the backlog until the thread accepts it.
    TGatheringServer(int Expected, std::chrono::milliseconds Patience) : m_expected(Expected), m_patience(Patience)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 16);
        // The port was left 0 above, so the kernel picked one; getsockname is how the server
        // learns which.
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started in the body, when all members have been initialised, also those declared after
        // m_thread.
        m_thread = std::thread([this] { run(); });
    }
    // The thread is joined before the listening socket is closed, because run() still polls that
    // descriptor. The poll timeout of 20 ms bounds how long an idle loop takes to see m_stop.
    ~TGatheringServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // Returns a copy made under the lock, since the server thread appends to the list while a test
    // reads it. A path appears here when its request is answered, not when it arrives.
    QStringList Paths()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_paths;
    }
    // Stays false until the first answer has gone out, so ask after the paste has finished.
    bool AllTogether()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_together;
    }

private:
    // Serves all connections from one thread. clients and requests run in parallel: requests[i]
    // holds the bytes read so far from clients[i], so entries must be added and erased in both
    // together.
    void run()
    {
        std::vector<int> clients;
        std::vector<QByteArray> requests;
        auto first = std::chrono::steady_clock::time_point();
        // The requests expected here have no body, so the blank line after the headers ends them.
        const auto complete = [](const QByteArray &r) { return r.contains("\r\n\r\n"); };
        while (!m_stop) {
            // Rebuilt every round because clients come and go. Entry 0 is the listening socket,
            // which puts client i at entry i + 1.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (int c : clients)
                fds.push_back({c, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 20);
            if (fds[0].revents & POLLIN) {
                // This client has no entry in fds yet; it is first read in the next round.
                clients.push_back(::accept(m_listen, nullptr, nullptr));
                requests.emplace_back();
            }
            // Runs to fds.size(), not to clients.size(), which may just have grown by one.
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN) {
                    char buf[2048];
                    const ssize_t n = ::read(clients[i - 1], buf, sizeof buf);
                    if (n > 0)
                        requests[i - 1].append(buf, n);
                }
            // Answered requests are erased below, so this counts complete requests still waiting
            // for an answer.
            int ready = 0;
            for (const QByteArray &r : requests)
                ready += complete(r) ? 1 : 0;
            // The default time_point means "not set yet". It is set once and not reset, so the
            // patience runs from the first complete request for the server's whole life.
            if (ready > 0 && first == std::chrono::steady_clock::time_point())
                first = std::chrono::steady_clock::now();
            const bool gathered = ready >= m_expected;
            // With Expected = 3 and a patience of 5000 ms, three open requests are answered at
            // once. A client that asks one at a time leaves ready at 1; after 5 s it is answered
            // with gathered false, and its later requests are answered without a wait.
            if (ready > 0 && (gathered || std::chrono::steady_clock::now() - first > m_patience)) {
                std::lock_guard<std::mutex> g(m_lock);
                // The first batch alone decides the verdict; later ones leave it as it is.
                if (m_answered == 0)
                    m_together = gathered;
                for (size_t i = 0; i < clients.size(); ++i) {
                    if (!complete(requests[i]))
                        continue;
                    // A request line such as "GET /one.png HTTP/1.1" splits at the spaces, and
                    // item 1 is "/one.png". The path is noted before the answer is written, so a
                    // client holding its answer can rely on the path being listed.
                    m_paths << QString::fromLatin1(requests[i].split(' ').value(1));
                    const QByteArray body = ColouredPNG(Qt::magenta);
                    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
                    (void)!::write(clients[i], head.constData(), head.size());
                    (void)!::write(clients[i], body.constData(), body.size());
                    ::close(clients[i]);
                    clients.erase(clients.begin() + long(i));
                    requests.erase(requests.begin() + long(i));
                    // Steps back because the erase moved the next client to this index. At index 0
                    // the unsigned value wraps round, and the loop's ++i brings it to 0 again.
                    --i;
                    ++m_answered;
                }
            }
        }
        // Connections that were never answered are closed when the server stops.
        for (int c : clients)
            ::close(c);
    }
    int m_listen = -1;
    int m_port = 0;
    int m_expected;
    std::chrono::milliseconds m_patience;
    std::thread m_thread;
    // Atomic because the destructor sets it on the test's thread while run() reads it on its own.
    std::atomic<bool> m_stop{false};
    // Guards m_paths and m_together, which both threads use. m_answered is touched by the server
    // thread alone.
    std::mutex m_lock;
    QStringList m_paths;
    bool m_together = false;
    int m_answered = 0;
};

// Gives each test a known web access setting and helpers to store attachments and read back the
// pictures of the page.
class PictureImportTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        // The default value lets downloads through; tests for the offline case replace this hook
        // with one whose first field is true.
        PictureImportWebAccess() = [] { return TWebAccess{}; };
    }
    void TearDown() override
    {
        // The hook is global, so it is cleared here to keep it from reaching the next test.
        PictureImportWebAccess() = {};
        EditorFrameTest::TearDown();
    }
    // Stores a picture attachment with a content id under the item.
    void storePart(qint64 Parent, const QString &CID, const QByteArray &Bytes)
    {
        TAttachmentList parts(fresh.get(), Parent);
        TAttachment *a = parts.AddNew();
        a->SetFileName(QStringLiteral("part.png"));
        a->SetCID(CID);
        a->SetData(Bytes);
        StoreAttachment(*a, false);
    }
    // The colours of the pictures in the page, in order.
    QList<QColor> pictureColours() const
    {
        // Goes through the fragments of each block. A fragment is a run of one character format,
        // so equal pictures side by side could count as one; keep text between them when their
        // number matters.
        QList<QColor> result;
        const QTextDocument *d = frame->Document().Document();
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat() && f.hasProperty(rvpPictureData))
                    result << ColourOf(f.property(rvpPictureData).toByteArray(),
                                       f.property(rvpPictureFormat).toByteArray());
            }
        return result;
    }
};

// Takes the colour from the placeholder itself rather than fixing it here. Without an asked size
// it is 23 x 23, so the sampled pixel lies inside.
QColor PlaceholderColour()
{
    return ColourOf(PlaceholderPicture(0, 0), "png");
}

} // namespace

// A paste's web pictures: requested together (the server answers only once all are open), each
// address once however often the HTML names it, the query after ".png" kept; the pictures arrive
// in the page and the cache is empty afterwards.
TEST_F(PictureImportTest, APastesWebPicturesAreFetchedTogetherOncePerAddress)
{
    // Four picture tags name three addresses, so three requests are expected. If they were made in
    // turn, the patience would run out and AllTogether() would be false.
    TGatheringServer server(3, std::chrono::milliseconds(5000));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    const qint64 id = makeNote(QStringLiteral("Web"), {QStringLiteral("x")});
    frame->LoadNote(loaded(id));
    // The addresses come in double quotes, in single quotes and without quotes, and "&amp;" has to
    // reach the server as "&".
    const QString html = QStringLiteral("<p>a<img src=\"%1/one.png\">b<img src='%1/two.png?size=2&amp;v=1'>"
                                        "c<img src=%1/three.gif>d<img src=\"%1/one.png\"></p>")
                             .arg(base);
    QMimeData data;
    data.setHtml(html);
    QTextCursor c = frame->ActiveEditor()->textCursor();
    ASSERT_TRUE(PasteWithPictureImport(*frame, c, data));

    QStringList paths = server.Paths();
    // Sorted because requests made side by side arrive in no fixed order.
    paths.sort();
    EXPECT_EQ(paths, QStringList({"/one.png", "/three.gif", "/two.png?size=2&v=1"}));
    EXPECT_TRUE(server.AllTogether());
    // Three downloads fill four places. Magenta is the server's colour, so no placeholder has
    // slipped in.
    EXPECT_EQ(pictureColours(), QList<QColor>(4, QColor(Qt::magenta)));
    EXPECT_EQ(FrameImportedImages(*frame).Count(), 0);
}

// While a paste's pictures download, the status panel says so with their addresses; afterwards
// it shows what it showed before. Offline nothing downloads and the panel is left alone.
TEST_F(PictureImportTest, TheStatusPanelTellsOfTheDownloadsMeanwhile)
{
    TGatheringServer server(2, std::chrono::milliseconds(5000));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    QStringList shown;
    QList<int> requestsSeen;
    PictureImportStatus().Get = [] { return QStringLiteral("12 notes"); };
    QList<bool> hourglass;
    // Notes, at every status change, the text, how many requests had been answered and whether the
    // wait cursor was showing.
    PictureImportStatus().Set = [&](const QString &Text) {
        shown << Text;
        requestsSeen << int(server.Paths().size());
        const QCursor *cursor = QGuiApplication::overrideCursor();
        hourglass << (cursor && cursor->shape() == Qt::WaitCursor);
    };
    // The hooks capture locals by reference, and a failed ASSERT leaves the test early. Declared
    // after those locals, this guard is destroyed before them and clears the hooks on every way
    // out.
    const struct Reset
    {
        ~Reset() { PictureImportStatus() = {}; }
    } reset;
    const qint64 id = makeNote(QStringLiteral("Status"), {QStringLiteral("x")});
    frame->LoadNote(loaded(id));
    QMimeData data;
    data.setHtml(QStringLiteral("<p><img src=\"%1/a.png\"><img src=\"%1/b.png\"><img src=\"%1/a.png\"></p>")
                     .arg(base));
    QTextCursor c = frame->ActiveEditor()->textCursor();
    ASSERT_TRUE(PasteWithPictureImport(*frame, c, data));
    // The address named twice in the HTML is listed once. The second entry is the text Get
    // returned, put back.
    EXPECT_EQ(shown, QStringList({LangText(439) + QStringLiteral(" %1/a.png %1/b.png").arg(base),
                                  QStringLiteral("12 notes")}));
    // No request had been answered at the first change and both had been at the second, so the
    // text really frames the download.
    EXPECT_EQ(requestsSeen, QList<int>({0, 2}));
    // The hourglass shows while the HTML is read and is gone afterwards.
    EXPECT_EQ(hourglass, QList<bool>({true, true}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    shown.clear();
    PictureImportWebAccess() = [] { return TWebAccess{true, {}}; };
    QTextCursor again = frame->ActiveEditor()->textCursor();
    ASSERT_TRUE(PasteWithPictureImport(*frame, again, data));
    // Not even the restoring call is made when there is nothing to download.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(server.Paths().size(), 2);
}

// Offline, nothing goes out: every web picture becomes the placeholder.
TEST_F(PictureImportTest, OfflineWebPicturesBecomePlaceholders)
{
    // Would answer a single request at once and list its path, so an empty list shows that none
    // was made.
    TGatheringServer server(1, std::chrono::milliseconds(10));
    PictureImportWebAccess() = [] { return TWebAccess{true, {}}; };
    TImportedImages cache;
    TPictureImporter importer(cache, nullptr);
    const QString url = QStringLiteral("http://127.0.0.1:%1/p.png").arg(server.Port());
    importer.Prefetch(QStringLiteral("<img src=\"%1\">").arg(url));
    QByteArray data, format;
    // Import still succeeds offline: it hands out the placeholder instead of failing.
    ASSERT_TRUE(importer.Import(url, data, format));
    EXPECT_EQ(ColourOf(data, format), PlaceholderColour());
    EXPECT_TRUE(server.Paths().isEmpty());
    // The placeholder: the asked size, or 23 x 23 without one.
    EXPECT_EQ(PictureImage(PlaceholderPicture(40, 0), "png").size(), QSize(40, 23));
}

// "cid:" reaches only the parts of the note on show: another note's part, even with the same
// content id, gives the placeholder; a missing local file gives no picture; a local file is read.
TEST_F(PictureImportTest, ContentIdsComeOnlyFromTheShownNote)
{
    const qint64 shown = makeNote(QStringLiteral("Shown"), {QStringLiteral("x")});
    const qint64 other = makeNote(QStringLiteral("Other"), {QStringLiteral("y")});
    storePart(shown, QStringLiteral("cid:own@x"), ColouredPNG(Qt::green));
    storePart(other, QStringLiteral("cid:foreign@x"), ColouredPNG(Qt::red));
    frame->LoadNote(loaded(shown));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.png"));
    {
        // The inner block closes the file, so its bytes are written out before the paste reads it.
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ColouredPNG(Qt::cyan));
    }
    QMimeData data;
    data.setHtml(QStringLiteral("<p><img src=\"cid:own@x\"><img src=\"cid:foreign@x\">"
                                "<img src=\"%1\"><img src=\"%2\"></p>")
                     .arg(QUrl::fromLocalFile(local).toString(), QUrl::fromLocalFile(dir.filePath("none.png")).toString()));
    QTextCursor c = frame->ActiveEditor()->textCursor();
    ASSERT_TRUE(PasteWithPictureImport(*frame, c, data));
    // Four tags give three pictures: the foreign part keeps its place as a placeholder, while the
    // missing file leaves nothing behind.
    EXPECT_EQ(pictureColours(), QList<QColor>({QColor(Qt::green), PlaceholderColour(), QColor(Qt::cyan)}));
}

// Where dropped files go, by the zone under the mouse.
TEST(DropFiles, DecisionsByFilesAndZone)
{
    // ForceLink is 0 for dzAttach, 1 for dzAttachLink and -1 for zones that don't settle the
    // question. Without a zone one picture goes into the text but two do not, and dzInsert takes
    // even a PDF there. A .wmf counts as a picture for the drag yet stays out of the text, and an
    // empty list answers false to both questions.
    struct Case
    {
        QStringList Files;
        TDropZoneHit Zone;
        bool IntoText;
        int ForceLink;
        bool PicturesOnly;
    } cases[] = {
        {{"/t/a.PNG"}, dzNone, true, -1, true},
        {{"/t/a.png", "/t/b.jpg"}, dzNone, false, -1, true},
        {{"/t/a.png"}, dzAttach, false, 0, true},
        {{"/t/a.png"}, dzAttachLink, false, 1, true},
        {{"/t/a.pdf"}, dzNone, false, -1, false},
        {{"/t/a.pdf", "/t/b.png"}, dzInsert, true, -1, false},
        {{"/t/a.wmf"}, dzNone, false, -1, true},
        {{}, dzInsert, false, -1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Files.join(u',').toStdString() + " zone " + std::to_string(k.Zone));
        EXPECT_EQ(DropFilesIntoText(k.Files, k.Zone), k.IntoText);
        EXPECT_EQ(DropForceLink(k.Zone), k.ForceLink);
        EXPECT_EQ(IsPicturesOnlyDrag(k.Files), k.PicturesOnly);
    }
}

// A picture file dropped on the page lands in the text at the drop point; a read-only page
// refuses the drag.
TEST_F(PictureImportTest, ADroppedPictureLandsInTheTextOnlyOnAWritablePage)
{
    const qint64 id = makeNote(QStringLiteral("Drop"), {QStringLiteral("ab")});
    frame->LoadNote(loaded(id));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drop.png"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ColouredPNG(Qt::blue));
    }
    TRVEditor *e = frame->ActiveEditor();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // cursorRect is in viewport coordinates, which is why the events below go to the viewport. A
    // fresh cursor stands at position 0, so this is the point before "a".
    const QPoint at = e->cursorRect(QTextCursor(e->document())).center();

    e->setReadOnly(true);
    QDragEnterEvent refused(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    e->setReadOnly(false);
    // A new event, because the refused one carries its own accepted state. Position and data are
    // the same, so the read-only flag is the one difference.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(pictureColours(), QList<QColor>({QColor(Qt::blue)}));
    // Qt holds an inline picture as the character U+FFFC, so the picture stands at position 0,
    // before "ab".
    EXPECT_EQ(frame->ActiveEditor()->document()->toRawText(), QStringLiteral("\uFFFCab"));
}
