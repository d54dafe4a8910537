#pragma once

// Listens, on its own attachment, for named database events and reports how often each was posted
// by transactions committed since the previous report. Used to see the change events of the
// triggers arrive from another process, as the program's windows would.

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace schematest {

class EventListener
{
public:
    // `engineRoot` and `lockDir` must be what the writing processes use, and must be set before this
    // process makes its first engine call. At most 15 names.
    EventListener(const QString &engineRoot, const QString &lockDir, const QString &dbPath,
                  const QStringList &names);
    ~EventListener();

    bool isValid() const;
    QString error() const;

    // Waits up to `timeoutMs` for a delivery and returns the count per name (0 for names not
    // posted). A timeout returns all zeros.
    std::map<QString, unsigned> waitForCounts(int timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace schematest
