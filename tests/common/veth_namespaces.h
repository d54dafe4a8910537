#pragma once

// A private local network for tests of what this computer sends to its neighbours: two network
// namespaces ("here" and "there") joined by a veth pair, with loopback and the link-local
// addresses the test gives only, and a multicast route out by the pair on both sides. Nothing of
// the computer's own network is touched. Everything made goes when the object goes, also after a
// failed check (and what a killed run left behind goes when the next one starts).
//
// A thread of the test enters "here" with TEnteredNamespace: sockets it makes, and threads it
// starts meanwhile, stay in that namespace. Programs run "there" through ThereCommand.

#include <QString>
#include <QStringList>

class TVethNamespaces
{
public:
    // Tag: a few letters telling this test's namespaces from others' (the process id is added).
    // HereAddresses and ThereAddress: "169.254.x.y/16"; the first of HereAddresses is the
    // primary one of its end.
    TVethNamespaces(const QString &Tag, const QStringList &HereAddresses, const QString &ThereAddress);
    ~TVethNamespaces();
    TVethNamespaces(const TVethNamespaces &) = delete;
    TVethNamespaces &operator=(const TVethNamespaces &) = delete;

    // Why the network could not be made (not root, no namespaces, no "ip"); empty when it stands.
    QString SkipReason() const { return m_skipReason; }
    QString Here() const { return m_here; }
    QString There() const { return m_there; }
    // The pair's end in "here".
    QString HereLink() const { return m_hereLink; }
    // Command run inside "there" (a program and its arguments, for QProcess).
    QStringList ThereCommand(const QStringList &Command) const;

private:
    bool run(const QStringList &Command, QString *Errors = nullptr);
    void removeNamespaces();

    QString m_skipReason;
    QString m_here, m_there;
    QString m_hereLink;
    bool m_made = false;
};

// The calling thread inside a named network namespace for as long as the object lives, back in
// its own after.
class TEnteredNamespace
{
public:
    explicit TEnteredNamespace(const QString &Namespace);
    ~TEnteredNamespace();
    TEnteredNamespace(const TEnteredNamespace &) = delete;
    TEnteredNamespace &operator=(const TEnteredNamespace &) = delete;

    // Empty when the thread is inside.
    QString Error() const { return m_error; }

private:
    int m_own = -1;
    QString m_error;
};
