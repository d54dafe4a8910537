#pragma once

// Real second processes for the start-up tests: the peer stand-in (instance_peer) and the program.
// Every test gets its own runtime folder, so the instance sockets and the lock of one test never
// meet those of another test or of a program the user runs.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace starttest {

// A fresh private runtime folder for this process and the processes it starts.
class RuntimeFolder
{
public:
    RuntimeFolder()
    {
        m_old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }
    ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// A started process that is ended when the object goes.
class Child
{
public:
    explicit Child(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(program, arguments);
    }
    ~Child()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // Waits for a line on standard output; false when it did not come within the time.
    bool waitForLine(const QByteArray &line, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains(line + '\n')) {
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    // Waits for the end; the exit code, or -1 when it did not end in time or crashed.
    int finish(int timeoutMs = 60000)
    {
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Ends the process at once, as a crash would.
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Asks the process to end in order, as the session does at log-out.
    int terminate()
    {
        m_process.terminate();
        return finish();
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};

inline QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace starttest
