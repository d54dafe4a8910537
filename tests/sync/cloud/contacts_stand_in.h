#pragma once

// A contacts worker that ends without its results, for runs whose other workers wait for them:
// stopped on its own (it sets no done event of its kind) or failing with Failure.

#include "sync/cloud/cloud_files.h"
#include "sync/cloud/cloud_sync_thread.h"

#include <QString>

class TContactsWithoutResults : public TBaseOwnCloudThread
{
public:
    TContactsWithoutResults(TOwnCloudSyncThread &Run, const QString &Failure = QString())
        : TBaseOwnCloudThread(Run, TCloudKind::Contacts), m_failure(Failure)
    {
    }
    ~TContactsWithoutResults() override { StopAndWait(); }

protected:
    void ExecuteSync() override
    {
        if (!m_failure.isEmpty())
            throw ECloudSyncError(m_failure);
    }

private:
    QString m_failure;
};
