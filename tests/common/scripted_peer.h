#pragma once

// A peer inside the test process that plays a transcript on one TCP connection, on 127.0.0.1 with
// a free port: it waits for exact bytes from the client, sends replies whole or in small pieces,
// pauses, closes in the middle of a reply or holds the connection open without answering. A
// mismatch ends the play and is reported by Failure(). Destroying the peer closes everything.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class TScriptedPeer
{
public:
    TScriptedPeer();
    ~TScriptedPeer();

    // Transcript steps, played in order once a client connects.
    TScriptedPeer &Expect(const QByteArray &bytes);
    TScriptedPeer &Send(const QByteArray &bytes);
    // Sends in pieces of Chunk bytes, each as a write of its own after a short pause.
    TScriptedPeer &SendSplit(const QByteArray &bytes, int chunk);
    TScriptedPeer &Pause(int ms);
    // A hostile server: sends bytes again and again until the client closes the connection or
    // maxBytes went out (so a client without bounds still ends the test).
    TScriptedPeer &Flood(const QByteArray &bytes, qint64 maxBytes);
    // Sends bytes every ms milliseconds, at most count times or until the client closes.
    TScriptedPeer &Drip(const QByteArray &bytes, int ms, int count);
    // Marks a point the test can wait for (WaitForMark).
    TScriptedPeer &Mark();
    TScriptedPeer &Close();
    // Answers nothing more and keeps the connection until the client closes it.
    TScriptedPeer &Stall();

    // Starts listening; the port is then known.
    void Start();
    quint16 Port() const { return m_port; }
    bool WaitForMark(int ms);
    // Waits until the transcript has been played to its end (or failed).
    bool WaitDone(int ms);
    QString Failure() const;
    // Everything the client sent so far.
    QByteArray Received() const;

private:
    struct TStep
    {
        enum Kind { Expect, Send, SendSplit, Pause, Mark, Close, Stall, Flood, Drip } What;
        QByteArray Bytes;
        int Number = 0;
        qint64 Limit = 0;
    };
    std::vector<TStep> m_steps;
    int m_listener = -1;
    int m_client = -1;
    int m_stop[2] = {-1, -1}; // a pipe that ends waits when the peer is destroyed
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_marks = 0;
    int m_marksTaken = 0;
    bool m_done = false;
    QString m_failure;
    QByteArray m_received;

    void play();
    bool waitReadable(int fd);
    // Waits until fd takes bytes; false when the peer is being destroyed.
    bool waitWritable(int fd);
    void finish(const QString &failure);
};
