/*
 * Moves the files of one server folder through a WebDAV client that runs at most two transfers at
 * a time. Open has to come first, since it makes the client and sets the folder object that Find
 * and new uploads use. Download, Upload and Delete then queue work and keep its buffers in
 * m_streams, while transferEnded gathers errors in m_failures under m_lock. Finish waits for the
 * queue, frees the client and turns the gathered errors into one exception.
 */
#include "sync/cloud/cloud_folder_files.h"

#include "sync/dav/webdav/wd_object.h"
#include "sync/dav/webdav/webdav.h"

#include <QBuffer>

TCloudFolderFiles::TCloudFolderFiles(const TServerFileAccess &access, const QString &folderName,
                                     TWDObject::TProgressEvent progress)
    : m_access(access), m_name(folderName), m_progress(std::move(progress))
{
}

TCloudFolderFiles::~TCloudFolderFiles()
{
    // The client goes first: its transfers may still hold the streams.
    m_dav.reset();
}

void TCloudFolderFiles::log(const QString &text) const
{
    if (Log)
        Log(text);
}

void TCloudFolderFiles::Open()
{
    // The name is appended directly, so ServerRoot has to end in a slash: "/sync/" and "icons"
    // give "/sync/icons/".
    const QString url = m_access.ServerRoot + m_name + u'/';
    m_dav = ServerClient(m_access, url);
    m_dav->SetMaxThreads(2);
    m_dav->SetOnDone(
        [this](TWDObject &object, const QString &errorText) { transferEnded(object, errorText); });
    if (m_progress)
        m_dav->SetOnProgress(m_progress);
    TWDObject *folder = nullptr;
    try {
        folder = m_dav->GetRoot();
    } catch (const Exception &) {
        // Not there yet: made below.
    }
    if (!folder) {
        // CreateFolder needs the parent's object, so the client is pointed at the server root
        // first and then back at the folder to list it.
        m_dav->SetURL(m_access.ServerRoot);
        TWDObject *root = m_dav->GetRoot();
        if (!root)
            throw ECloudSyncError(
                QStringLiteral("The server folder %1 cannot be read").arg(m_access.ServerRoot));
        m_dav->CreateFolder(*root, m_name);
        m_dav->SetURL(url);
        folder = m_dav->GetRoot();
        if (!folder)
            throw ECloudSyncError(QStringLiteral("The server folder %1 cannot be read").arg(url));
    }
    m_folder = folder;
    log(QStringLiteral("WebDAV.FilesCount ") + QString::number(m_folder->GetFileCount(false)));
}

TWDObject *TCloudFolderFiles::Find(const QString &name) const
{
    TWDObject *file = m_folder->FindChild(name);
    return file && !file->IsCollection ? file : nullptr;
}

QBuffer &TCloudFolderFiles::Download(TWDObject &file)
{
    log(QStringLiteral("DownloadBegin ") + file.GetName());
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    m_dav->Download(file, buffer.get(), QVariant(), false);
    // Moving the unique_ptr leaves the QBuffer where it is, so the pointer the client holds stays
    // valid, also when the vector grows.
    m_streams.push_back(std::move(buffer));
    return *m_streams.back();
}

TWDObject &TCloudFolderFiles::Upload(TWDObject *file, const QString &name, const QByteArray &bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    // With an existing file the name is not used; only a new file needs it, together with
    // m_folder.
    TWDObject *target = file;
    if (target)
        m_dav->Upload(*target, buffer.get(), QVariant(), false);
    else
        target = &m_dav->UploadNew(*m_folder, name, buffer.get(), QVariant(), false);
    m_streams.push_back(std::move(buffer));
    return *target;
}

void TCloudFolderFiles::Delete(TWDObject &file)
{
    {
        // Noted before the deletion is queued, so that its end finds the object here however early
        // it comes. The guard closes before the client is called because transferEnded takes the
        // same non-recursive mutex.
        std::lock_guard guard(m_lock);
        m_deletes.insert(&file);
    }
    m_dav->Delete(file, true, QVariant());
}

void TCloudFolderFiles::transferEnded(TWDObject &object, const QString &errorText)
{
    std::lock_guard guard(m_lock);
    const bool deleting = m_deletes.count(&object) > 0;
    if (!errorText.isEmpty() && !deleting)
        m_failures << object.GetName() + QStringLiteral(": ") + errorText;
    else if (!deleting)
        log(QStringLiteral("TransferEnd ") + object.GetName());
}

void TCloudFolderFiles::Finish(const QString &failureText)
{
    if (!m_dav)
        return;
    while (!m_dav->WaitForIdle(50))
        if (Cancelled && Cancelled()) {
            // The client is kept on this way out and is freed by the destructor, ahead of the
            // streams.
            m_dav->CancelOperations();
            throw TCloudTransfersStopped();
        }
    // Freed before m_lock is taken, so a last transferEnded can still get the lock.
    m_dav.reset();
    m_folder = nullptr;
    std::lock_guard guard(m_lock);
    // What did not arrive must not be stored as empty, nor a row written for a file the server
    // does not have.
    if (!m_failures.isEmpty())
        throw ECloudSyncError(failureText + m_failures.join(QStringLiteral("; ")));
}
