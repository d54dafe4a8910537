#pragma once

// What the notes window's tests against other programs share: a private X server, this test
// program run again on it in a helper role (a disabled test), and xclip and xdotool as the other
// programs. A helper reports over its standard output, one "QRVLX <word> …" line per event, and
// keeps running (its clipboard and its files served) until the test closes its standard input.

#include "tests/common/input_end.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>

namespace notesx {

// Generous: a loaded machine starts a helper, its engine and its window slowly. Every wait that
// reaches it fails the test.
constexpr int WaitMs = 60000;

inline void report(const QString &Line)
{
    std::printf("QRVLX %s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

inline QProcessEnvironment displayEnv(const QString &Display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    return env;
}

// Xvfb on a display number it picks itself. -noreset: a short-lived client (xclip -o) leaving just
// as a helper connects would otherwise reset the server under the helper.
class XServer
{
public:
    XServer()
    {
        m_process.start(QStringLiteral("Xvfb"),
                        {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        if (!m_process.waitForStarted(WaitMs))
            return;
        const QDeadlineTimer deadline(WaitMs);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(500);
        const QByteArray number = m_process.readLine().trimmed();
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Empty when the server did not start.
    QString display() const { return m_display; }
    // Runs xdotool on the display; true when it ended with 0.
    bool xdotool(const QStringList &Arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnv(m_display));
        tool.start(QStringLiteral("xdotool"), Arguments);
        return tool.waitForFinished(WaitMs) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

private:
    QProcess m_process;
    QString m_display;
};

// This test program again, running the disabled test Test (suite.name) on the display.
class Helper
{
public:
    Helper(const QString &Test, const QString &Display, const QStringList &Arguments = {}) : m_test(Test)
    {
        QProcessEnvironment env = displayEnv(Display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        QStringList{QStringLiteral("--gtest_also_run_disabled_tests"),
                                    QStringLiteral("--gtest_filter=") + Test} +
                            Arguments);
    }
    ~Helper()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(WaitMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The rest of the helper's next unread report of Word; nothing when it ended or the wait ran out.
    std::optional<QString> waitFor(const QString &Word)
    {
        const QDeadlineTimer deadline(WaitMs);
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("QRVLX ")))
                    m_lines << line.mid(6);
                else if (line.startsWith(QStringLiteral("[  FAILED")) ||
                         line.contains(QStringLiteral("Failure")))
                    std::fprintf(stderr, "helper %s: %s\n", qPrintable(m_test), qPrintable(line));
            }
            for (qsizetype i = m_read; i < m_lines.size(); ++i)
                if (m_lines[i] == Word || m_lines[i].startsWith(Word + u' ')) {
                    m_read = i + 1;
                    return m_lines[i].mid(Word.size()).trimmed();
                }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(200);
        }
    }
    // Closes the helper's input and waits for its end; true when it ended by itself and its own
    // checks passed.
    bool finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(WaitMs))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QString m_test;
    QProcess m_process;
    QStringList m_lines;
    qsizetype m_read = 0;
};

// What xclip reads from the clipboard in Type; nothing when no owner answered in TimeoutMs.
inline QByteArray xclipOut(const QString &Display, const QString &Type, int TimeoutMs = WaitMs)
{
    QProcess xclip;
    xclip.setProcessEnvironment(displayEnv(Display));
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", Type});
    if (!xclip.waitForFinished(TimeoutMs)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

// xclip owning the clipboard with Bytes in Type until it goes.
class XclipIn
{
public:
    XclipIn(const QString &Display, const QString &Type, const QByteArray &Bytes)
    {
        // From a file, not a pipe: xclip owns the clipboard once it has read all of it.
        QFile file(m_dir.filePath(QStringLiteral("clip")));
        if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
            return;
        file.close();
        m_process.setProcessEnvironment(displayEnv(Display));
        const QStringList arguments{"-quiet", "-selection", "clipboard", "-i", "-t", Type, file.fileName()};
        m_process.start(QStringLiteral("xclip"), arguments);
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
    ~XclipIn()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(WaitMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool owning() const { return m_owning; }
    QString errors() const { return m_errors; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_owning = false;
    QString m_errors;
};

} // namespace notesx
