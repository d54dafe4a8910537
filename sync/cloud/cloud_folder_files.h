#pragma once

// The files of one folder of a run's server folder (the note icons' pictures, a kind's
// attachments), moved by a client of their own: up to two transfers at a time run while the worker
// goes on merging, and the worker waits for them once, before its local store.
//
// Threads: made, used and freed by one worker. The transfer threads only report their ends here.

#include "sync/cloud/cloud_files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QBuffer;
class TWDObject;
class TWebDAV;

// The run was stopped while files were still on their way: the worker leaves without committing,
// so nothing points at a file that never arrived.
struct TCloudTransfersStopped
{
};

class TCloudFolderFiles
{
public:
    // folderName: below access.ServerRoot, without slashes. progress: given to the client.
    TCloudFolderFiles(const TServerFileAccess &access, const QString &folderName,
                      TWDObject::TProgressEvent progress);
    ~TCloudFolderFiles();
    TCloudFolderFiles(const TCloudFolderFiles &) = delete;
    TCloudFolderFiles &operator=(const TCloudFolderFiles &) = delete;

    // Lists the folder, making it when it cannot be read (a first run); raises when it still
    // cannot be read. Logs "WebDAV.FilesCount " with its number of files.
    void Open();
    TWebDAV &Client() const { return *m_dav; }
    // The file of that name, letter case ignored; null for none or a folder.
    TWDObject *Find(const QString &name) const;
    // Queues the file's download; the bytes are in the returned buffer once Finish has returned.
    QBuffer &Download(TWDObject &file);
    // Queues the upload of bytes over file, or as a new file of that name when file is null; the
    // file that receives them.
    TWDObject &Upload(TWDObject *file, const QString &name, const QByteArray &bytes);
    // Queues the deletion; a failed one is not a failure of the run (the next one tries again).
    void Delete(TWDObject &file);
    // Waits for every transfer, looking every 50 ms, then frees the client. Raises
    // TCloudTransfersStopped when the run stops first, and ECloudSyncError (failureText, then the
    // files and their errors) when a transfer failed.
    void Finish(const QString &failureText);

    std::function<bool()> Cancelled;
    std::function<void(const QString &)> Log;

private:
    void log(const QString &text) const;
    void transferEnded(TWDObject &object, const QString &errorText);

    TServerFileAccess m_access;
    QString m_name;
    TWDObject::TProgressEvent m_progress;
    std::mutex m_lock;
    std::set<const TWDObject *> m_deletes;
    QStringList m_failures;
    // The streams outlive the client, whose transfers may still hold them until it is freed.
    std::vector<std::unique_ptr<QBuffer>> m_streams;
    std::unique_ptr<TWebDAV> m_dav;
    TWDObject *m_folder = nullptr;
};
