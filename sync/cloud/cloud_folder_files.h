#pragma once

// The files of a kind's own folder below the run's server folder (note icons, note pages): the
// folder listed once (made on a first run), transfers queued two at a time while the merge goes
// on, and one wait for all of them before the kind stores its local changes. A transfer that
// failed fails the merge, so no local item or row points at a file that never arrived.

#include "sync/cloud/cloud_files.h"
#include "sync/dav/webdav/wd_object.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QBuffer;

// The run was stopped while files were still on their way: the merge leaves without committing.
struct TFolderTransfersStopped
{
};

class TCloudFolderFiles
{
public:
    TCloudFolderFiles() = default;
    // The transfers end before the streams they hold are freed.
    ~TCloudFolderFiles();
    TCloudFolderFiles(const TCloudFolderFiles &) = delete;
    TCloudFolderFiles &operator=(const TCloudFolderFiles &) = delete;

    std::function<void(const QString &)> Log;
    TWDObject::TProgressEvent Progress;

    // Lists the folder Name of the access's server folder, making it when it cannot be read; logs
    // "WebDAV.FilesCount " with the number of files in it.
    void Open(const TServerFileAccess &Access, const QString &Name);
    TWDObject &Folder() const { return *m_folder; }
    TWebDAV &Client() const { return *m_dav; }

    // Queued; the stream stays valid until this object is freed.
    QBuffer &Download(TWDObject &File);
    void Upload(TWDObject &File, const QByteArray &Bytes);
    TWDObject &UploadNew(const QString &Name, const QByteArray &Bytes);
    void QueueDelete(TWDObject &File);

    // Waits until every transfer has ended, looking every 50 ms. A stop cancels them and raises
    // TFolderTransfersStopped; failed transfers raise ECloudSyncError with What and their texts.
    void Finish(const std::function<bool()> &Cancelled, const QString &What);

private:
    void log(const QString &Text) const
    {
        if (Log)
            Log(Text);
    }
    QBuffer *stream(const QByteArray &Bytes, QIODevice::OpenMode Mode);
    void transferEnded(TWDObject &Object, const QString &ErrorText);

    std::mutex m_lock;
    std::set<const TWDObject *> m_deletes;
    QStringList m_failures;
    // The streams outlive the client, whose transfers may still hold them until it is freed.
    std::vector<std::unique_ptr<QBuffer>> m_streams;
    std::unique_ptr<TWebDAV> m_dav;
    TWDObject *m_folder = nullptr;
};
