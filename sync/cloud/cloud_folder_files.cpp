#include "sync/cloud/cloud_folder_files.h"

#include <QBuffer>

TCloudFolderFiles::~TCloudFolderFiles()
{
    m_dav.reset();
}

void TCloudFolderFiles::Open(const TServerFileAccess &Access, const QString &Name)
{
    const QString url = Access.ServerRoot + Name + u'/';
    m_dav = ServerClient(Access, url);
    m_dav->SetMaxThreads(2);
    m_dav->SetOnDone(
        [this](TWDObject &object, const QString &errorText) { transferEnded(object, errorText); });
    if (Progress)
        m_dav->SetOnProgress(Progress);
    TWDObject *folder = nullptr;
    try {
        folder = m_dav->GetRoot();
        if (folder)
            folder->GetChildCount();
    } catch (const Exception &) {
        // Not there yet: made below.
        folder = nullptr;
    }
    if (!folder) {
        m_dav->SetURL(Access.ServerRoot);
        TWDObject *root = m_dav->GetRoot();
        if (!root)
            throw ECloudSyncError(
                QStringLiteral("The server folder %1 cannot be read").arg(Access.ServerRoot));
        m_dav->CreateFolder(*root, Name);
        m_dav->SetURL(url);
        folder = m_dav->GetRoot();
        if (!folder)
            throw ECloudSyncError(QStringLiteral("The server folder %1 cannot be read").arg(url));
    }
    m_folder = folder;
    log(QStringLiteral("WebDAV.FilesCount ") + QString::number(m_folder->GetFileCount(false)));
}

QBuffer *TCloudFolderFiles::stream(const QByteArray &Bytes, QIODevice::OpenMode Mode)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(Bytes);
    buffer->open(Mode);
    m_streams.push_back(std::move(buffer));
    return m_streams.back().get();
}

QBuffer &TCloudFolderFiles::Download(TWDObject &File)
{
    QBuffer *into = stream(QByteArray(), QIODevice::ReadWrite);
    m_dav->Download(File, into, QVariant(), false);
    return *into;
}

void TCloudFolderFiles::Upload(TWDObject &File, const QByteArray &Bytes)
{
    m_dav->Upload(File, stream(Bytes, QIODevice::ReadOnly), QVariant(), false);
}

TWDObject &TCloudFolderFiles::UploadNew(const QString &Name, const QByteArray &Bytes)
{
    return m_dav->UploadNew(*m_folder, Name, stream(Bytes, QIODevice::ReadOnly), QVariant(), false);
}

void TCloudFolderFiles::QueueDelete(TWDObject &File)
{
    {
        std::lock_guard guard(m_lock);
        m_deletes.insert(&File);
    }
    m_dav->Delete(File, true, QVariant());
}

void TCloudFolderFiles::transferEnded(TWDObject &Object, const QString &ErrorText)
{
    std::lock_guard guard(m_lock);
    const bool deleting = m_deletes.count(&Object) > 0;
    if (!ErrorText.isEmpty() && !deleting)
        m_failures << Object.GetName() + QStringLiteral(": ") + ErrorText;
    else if (!deleting)
        log(QStringLiteral("TransferEnd ") + Object.GetName());
}

void TCloudFolderFiles::Finish(const std::function<bool()> &Cancelled, const QString &What)
{
    if (!m_dav)
        return;
    while (!m_dav->WaitForIdle(50))
        if (Cancelled && Cancelled()) {
            m_dav->CancelOperations();
            throw TFolderTransfersStopped();
        }
    std::lock_guard guard(m_lock);
    if (!m_failures.isEmpty())
        throw ECloudSyncError(What + QStringLiteral(": ") + m_failures.join(QStringLiteral("; ")));
}
