// Drags between two programs on a real X server: a private Xvfb (its display number chosen by the
// server itself) with the mouse and keys driven by xdotool. Both sides are this test program run
// again in a helper role (the disabled tests below) on that display; they report over their
// standard output, one "QRVLX <word> …" line per event.

#include "ui/common/attachments_frame.h"
#include "ui/common/dropper.h"

#include "app/widgets/base_forms.h"
#include "tests/common/input_end.h"
#include "tests/ui/common/attachments_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// One minute bounds each wait for a report, each xdotool run and the helpers' own serving. A wait
// returns as soon as its event comes, so the length is only felt when something hangs.
constexpr int XDragWaitMs = 60000;

void xdragReport(const QString &line)
{
    // The prefix sets reports apart from gtest's own lines on the same output.
    // XDragHelper::waitFor cuts it off with mid(6), so the prefix and that number have to change
    // together.
    std::printf("QRVLX %s\n", line.toUtf8().constData());
    // In a helper, standard output is a pipe, which stdio buffers in blocks. Without the flush a
    // report would stay in the buffer while the test waits for it.
    std::fflush(stdout);
}

// Runs the event loop until the test closes this helper's standard input (or done says so).
void xdragServeUntilInputEnds(const std::function<bool()> &done = {})
{
    qrvltest::serveUntilInputEnds(XDragWaitMs, done);
}

// Gives "x y" in screen coordinates, the form xdragPointOf reads back and xdotool expects. A 300
// by 220 widget whose area starts at 640,60 has its centre at 149,109 and gives "789 169".
QString xdragGlobalCenter(QWidget *widget, QRect rect)
{
    const QPoint at = widget->mapToGlobal(rect.center());
    return QStringLiteral("%1 %2").arg(at.x()).arg(at.y());
}

// A private X server for one test.
class XDragServer
{
public:
    XDragServer()
    {
        // The exec replaces the shell, so terminate() in the destructor reaches Xvfb itself.
        // Redirections apply from left to right: descriptor 3 first takes the pipe, and only then
        // is standard output silenced, so the display number is all that arrives here. In the
        // other order the number would be lost too.
        m_process.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 "
                                                  "1280x800x24 3>&1 >/dev/null 2>&1")});
        // Waits for the whole line with the number. If the process ends early, for instance
        // because Xvfb is not installed, the loop stops at once, the line is empty and m_display
        // stays empty, which the tests assert on first.
        QElapsedTimer clock;
        clock.start();
        while (!m_process.canReadLine() && clock.elapsed() < XDragWaitMs &&
               m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(1000);
        const QByteArray number = m_process.readLine().trimmed();
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XDragServer()
    {
        // A polite end first, so that the server can remove its lock file and socket; kill()
        // follows only after ten seconds. The last wait collects the process before the QProcess
        // is destroyed.
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// This program again, running one helper role on the display.
class XDragHelper
{
public:
    // The role is the full gtest name of one disabled test and becomes the filter, so renaming a
    // helper test means changing the strings in the tests as well.
    XDragHelper(const QString &role, const QString &display) : m_role(role)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        // The filter leaves one test, which gtest would give to the first shard. A helper that
        // inherited, say, index 2 of 4 would run nothing and never report "ready".
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        m_process.setProcessEnvironment(env);
        // The helper's error output goes straight to this test's own, so the pipe read in waitFor
        // carries standard output alone.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + role});
    }
    ~XDragHelper()
    {
        // The end of its input is the helper's signal to leave. One that is still busy after five
        // seconds, such as after a test that stopped halfway, is killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The next unread report of that word (its rest), waiting for it; empty after the time-out.
    QString waitFor(const QString &word)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Takes in every complete line before looking for the word. Reports are kept; of the
            // other lines only those that look like a failed gtest expectation are passed on, with
            // the role's name, so that a failure inside a helper can be seen.
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("QRVLX ")))
                    m_lines << line.mid(6);
                else if (line.contains(QStringLiteral("Failure")) ||
                         line.startsWith(QStringLiteral("Expected")) ||
                         line.startsWith(QStringLiteral("  Actual")) ||
                         line.startsWith(QStringLiteral("Value of")))
                    std::fprintf(stderr, "helper %s: %s\n", qPrintable(m_role), qPrintable(line));
            }
            // The space after the word keeps "drop" from matching "dropup 1 …". A hit moves m_read
            // past it, and later calls no longer see the reports that were skipped, so waits must
            // follow the order in which the helper reports. The skipped lines stay in m_lines for
            // finish().
            for (int i = m_read; i < m_lines.size(); ++i)
                if (m_lines[i] == word || m_lines[i].startsWith(word + u' ')) {
                    m_read = i + 1;
                    // The added space makes the result of a bare word non-empty: "dragging" gives
                    // " ". An empty string therefore means that the report did not come.
                    return m_lines[i].mid(word.size()).trimmed() + QStringLiteral(" ");
                }
            if (clock.elapsed() > XDragWaitMs ||
                (m_process.state() == QProcess::NotRunning && !m_process.canReadLine()))
                return QString();
            m_process.waitForReadyRead(200);
        }
    }
    // Every report so far, once the helper has ended.
    QStringList finish()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(XDragWaitMs);
        // No helper sends this word, so the call reads all the output that is left into m_lines
        // and returns once the ended process has nothing more.
        waitFor(QStringLiteral("never reported"));
        return m_lines;
    }

private:
    QString m_role;
    QProcess m_process;
    QStringList m_lines;
    // Index in m_lines of the first report that waitFor has not yet passed.
    int m_read = 0;
};

// Reads "789 169 " as the point 789,169; the empty part after the last space is skipped. With
// fewer than two parts, as after a time-out, the result is the null point, which the tests check
// before moving the mouse.
QPoint xdragPointOf(const QString &text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    return parts.size() >= 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint();
}

// Blocks until xdotool has ended, so the steps of a gesture keep their order. A tool that cannot
// be started, takes too long or exits with an error gives false.
bool xdragTool(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(XDragWaitMs) && tool.exitCode() == 0;
}

// Presses on the source's attachment, waits until the drag runs, and moves onto the target until
// it has seen the drag twice (so that its first answer has reached the source).
void xdragOnto(const QString &display, XDragHelper &source, QPoint from, XDragHelper &target, QPoint to)
{
    // The fatal assertions need a function returning void, and they leave only this function, not
    // the calling test.
    ASSERT_TRUE(xdragTool(display, {"mousemove", QString::number(from.x()), QString::number(from.y())}));
    ASSERT_TRUE(xdragTool(display, {"mousedown", "1"}));
    ASSERT_FALSE(source.waitFor("dragging").isEmpty()); // the hold starts it
    ASSERT_TRUE(xdragTool(display, {"mousemove", QString::number(to.x()), QString::number(to.y())}));
    ASSERT_FALSE(target.waitFor("over").isEmpty());
    // Moving to the same point would cause no motion, so the second move goes four pixels further,
    // which is still well inside the target.
    ASSERT_TRUE(xdragTool(display, {"mousemove", QString::number(to.x() + 4), QString::number(to.y() + 4)}));
    ASSERT_FALSE(target.waitFor("over").isEmpty());
}

} // namespace

TEST(AttachmentsXDragTest, DraggedOutFilesExistAtTheDropAndEscapeAsksForNone)
{
    // Declared before the helpers and so destroyed after them: the display must outlive the
    // programs that are connected to it.
    XDragServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    for (const bool escape : {false, true}) {
        XDragHelper source(QStringLiteral("AttachmentsXHelper.DISABLED_DragSource"), x.display());
        XDragHelper target(QStringLiteral("AttachmentsXPlainHelper.DISABLED_DropTarget"), x.display());
        const QPoint from = xdragPointOf(source.waitFor("ready"));
        const QPoint to = xdragPointOf(target.waitFor("ready"));
        ASSERT_FALSE(from.isNull());
        ASSERT_FALSE(to.isNull());
        xdragOnto(x.display(), source, from, target, to);
        if (escape) {
            ASSERT_TRUE(xdragTool(x.display(), {"key", "Escape"}));
            // The button is released only after the source has reported the end of the drag.
            // Released earlier, it could still count as a drop.
            ASSERT_FALSE(source.waitFor("enddrag").isEmpty());
            ASSERT_TRUE(xdragTool(x.display(), {"mouseup", "1"}));
            const QStringList said = source.finish();
            EXPECT_TRUE(said.filter(QRegularExpression("^dropup")).isEmpty())
                << said.join("; ").toStdString();
            EXPECT_TRUE(target.finish().filter(QRegularExpression("^drop ")).isEmpty());
            continue;
        }
        ASSERT_TRUE(xdragTool(x.display(), {"mouseup", "1"}));
        // The target opens the files inside its drop event, so "exists=1 content=payload" shows
        // that the file was already written at that moment, not some time later.
        const QString dropped = target.waitFor("drop");
        EXPECT_TRUE(dropped.contains("outbound.txt exists=1 content=payload")) << dropped.toStdString();
        ASSERT_FALSE(source.waitFor("enddrag").isEmpty());
        const QStringList said = source.finish();
        EXPECT_EQ(said.filter(QRegularExpression("^dropup")).size(), 1) << said.join("; ").toStdString();
    }
}

TEST(AttachmentsXDragTest, ADropOnAHiddenFilesFrameReachesItsVisibleTwin)
{
    XDragServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    XDragHelper source(QStringLiteral("AttachmentsXHelper.DISABLED_DragSource"), x.display());
    XDragHelper target(QStringLiteral("AttachmentsXHelper.DISABLED_HiddenFrameTarget"), x.display());
    // The target reports "ready" with the centre of its whole window, while its "over" and "twin"
    // lines come from the event hook of the visible icons frame. Their arrival thus shows that the
    // drag was handed on to that frame.
    const QPoint from = xdragPointOf(source.waitFor("ready"));
    const QPoint to = xdragPointOf(target.waitFor("ready"));
    xdragOnto(x.display(), source, from, target, to);
    ASSERT_TRUE(xdragTool(x.display(), {"mouseup", "1"}));
    const QString dropped = target.waitFor("twin");
    EXPECT_TRUE(dropped.contains("outbound.txt")) << dropped.toStdString();
    EXPECT_FALSE(source.waitFor("enddrag").isEmpty());
}

// The helper roles, run only by the tests above.

class AttachmentsXHelper : public AttachmentsFixture
{
};

TEST_F(AttachmentsXHelper, DISABLED_DragSource)
{
    AttachmentViewMode = 0;
    TAppWindowForm window;
    auto *layout = new QVBoxLayout(&window);
    auto *frame = new TAttachmFilesFrame(&window);
    layout->addWidget(frame);
    window.setGeometry(60, 60, 420, 220);
    frame->Load(db.get(), note, false, false);
    frame->AddFiles({file("outbound.txt", "payload")}, 0, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    frame->SelectAttachment(frame->ShownAttachments().front());
    TDropper *dropper = frame->Dropper();
    int dropUps = 0;
    bool ended = false;
    // The handler already installed is kept and runs first, so the report shows the list as that
    // handler left it. Replacing it without the call would test this lambda instead of the frame.
    const auto dropUp = dropper->OnDropUp;
    dropper->OnDropUp = [&](QStringList &files) {
        dropUp(files);
        xdragReport(QStringLiteral("dropup %1 %2").arg(++dropUps).arg(files.join(u'|')));
    };
    const auto endDrag = dropper->OnEndDrag;
    // Reports the number of dropups so far along with the end; after Escape the line is "enddrag
    // 0".
    dropper->OnEndDrag = [&] {
        endDrag();
        ended = true;
        xdragReport(QStringLiteral("enddrag %1").arg(dropUps));
    };
    // Timers run inside the drag's own loop too.
    QTimer watch;
    bool dragging = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The flag makes this a single report per drag; without it the timer would repeat the line
        // every 20 ms.
        if (dropper->IsDropping() && !dragging) {
            dragging = true;
            xdragReport(QStringLiteral("dragging"));
        }
    });
    watch.start(20);
    QListWidget *list = frame->FilesLV;
    // Sent last, when the handlers and the timer are in place, because the test may press the
    // button as soon as it reads this. visualItemRect is relative to the viewport, so the viewport
    // does the mapping.
    xdragReport(QStringLiteral("ready ") +
                xdragGlobalCenter(list->viewport(), list->visualItemRect(list->item(0))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, XDragWaitMs));
    // The target fetches the files after the drag has ended: serve it until the test is done.
    xdragServeUntilInputEnds();
    // The role has a single attachment, so each dropup must have listed one temporary file for
    // deletion, and a drag ended by Escape none.
    EXPECT_EQ(TempFilesToDelete.size(), qsizetype(dropUps));
}

TEST(AttachmentsXPlainHelper, DISABLED_DropTarget)
{
    struct Target : QWidget
    {
        bool dropped = false;
        void dragEnterEvent(QDragEnterEvent *e) override { e->acceptProposedAction(); }
        void dragMoveEvent(QDragMoveEvent *e) override
        {
            // Without accepting the move there would be no drop event. Each move gives one "over",
            // and xdragOnto waits for two of them.
            e->acceptProposedAction();
            xdragReport(QStringLiteral("over"));
        }
        void dropEvent(QDropEvent *e) override
        {
            // One entry per file, such as "outbound.txt exists=1 content=payload". A file that
            // cannot be opened gives "exists=0" and empty content, so the test shows what was
            // wrong.
            QStringList seen;
            for (const QUrl &url : e->mimeData()->urls()) {
                QFile f(url.toLocalFile());
                const bool exists = f.open(QIODevice::ReadOnly);
                seen << QStringLiteral("%1 exists=%2 content=%3")
                            .arg(QFileInfo(url.toLocalFile()).fileName())
                            .arg(exists ? 1 : 0)
                            .arg(QString::fromUtf8(f.readAll()));
            }
            e->acceptProposedAction();
            xdragReport(QStringLiteral("drop ") + seen.join(QStringLiteral("; ")));
            dropped = true;
        }
    } target;
    target.setAcceptDrops(true);
    target.setGeometry(640, 60, 300, 220);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    xdragReport(QStringLiteral("ready ") + xdragGlobalCenter(&target, target.rect()));
    // Ends by itself after a drop; in the Escape round no drop comes, and the test ends it by
    // closing the input.
    xdragServeUntilInputEnds([&] { return target.dropped; });
}

TEST_F(AttachmentsXHelper, DISABLED_HiddenFrameTarget)
{
    TAppWindowForm window;
    auto *layout = new QVBoxLayout(&window);
    auto *frame = new TAttachmFilesFrame(&window);
    auto *icons = new TTestIconsFrame(&window);
    layout->addWidget(frame);
    layout->addWidget(icons);
    window.setGeometry(640, 60, 300, 220);
    frame->Load(db.get(), note, false, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The icons frame must come back as the selected view; otherwise the files frame would be the
    // visible one and the drop would prove nothing.
    ASSERT_EQ(SelectAttachmentsView(&window, 3, false), icons);
    // The hidden frame still holds the window, as when its page is not shown.
    frame->RegisterDragDropTargets();
    bool dropped = false;
    icons->onEvent = [&](QEvent *e) {
        if (e->type() == QEvent::DragMove)
            xdragReport(QStringLiteral("over"));
        // The cast relies on the event type just checked. The flag is set after the report, since
        // it lets the serving loop below end.
        if (e->type() == QEvent::Drop) {
            QStringList names;
            for (const QUrl &url : static_cast<QDropEvent *>(e)->mimeData()->urls())
                names << url.toLocalFile();
            xdragReport(QStringLiteral("twin ") + names.join(u'|'));
            dropped = true;
        }
    };
    xdragReport(QStringLiteral("ready ") + xdragGlobalCenter(&window, window.rect()));
    xdragServeUntilInputEnds([&] { return dropped; });
}
