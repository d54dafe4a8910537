#include "exchange/importexport/csv_mailfiles/mail_files.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/file_utils.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QFileInfo>
#include <QSaveFile>

QString &LastSaveExtension()
{
    static QString extension;
    return extension;
}

bool FolderExists(TMailFolderView &FolderView, qint64 idFolder)
{
    return idFolder != 0 && FolderView.Accounts().FindFolder(idFolder) != nullptr;
}

QString MessageFileTitle(TMessage &Message)
{
    const QString subject = Message.Subject();
    return subject.isEmpty() ? Message.From() : subject;
}

QString MessageFileName(TMessage &Message, const QString &Extension)
{
    return SanitizeFileName(MessageFileTitle(Message)) + Extension;
}

int ImportEmlFiles(TDB &DB, const QStringList &Files, qint64 idFolder)
{
    TMailFolderView view(&DB);
    view.Load(0);
    TMailAccountList &accounts = view.Accounts();
    accounts.LoadAll();
    accounts.LoadFolders();
    qint64 target = idFolder != 0 ? idFolder : view.SelectedID();
    qint32 idAccount = 0;
    if (FolderExists(view, target)) {
        for (int i = 0; i < accounts.Count() && idAccount == 0; ++i)
            if (accounts.Get(i)->FindFolder(target))
                idAccount = accounts.Get(i)->idAccount();
    } else {
        if (accounts.Count() == 0 || accounts.Get(0)->GetSpecialFolders(mftInbox) == 0)
            return 0;
        target = accounts.Get(0)->GetSpecialFolders(mftInbox);
        idAccount = accounts.Get(0)->idAccount();
        view.SetSelectedID(target);
        view.Store();
    }

    // Sizes first, so that a file too large stops the run before anything is written.
    for (const QString &file : Files)
        if (QFileInfo(file).size() > MaxImportFileSize)
            throw EImportFileTooLarge(QStringLiteral("%1: the file is too large.").arg(file));
    SetStatusText(LangText(1014));
    TMessageList messages(&DB);
    TImportTransaction transaction(DB);
    for (int i = 0; i < Files.size(); ++i) {
        TMessage *message = messages.AddNew();
        message->SetidFolder(qint32(target));
        message->SetidAccount(idAccount);
        message->SetStatus(msNew);
        message->SetSourceText(ReadImportFile(Files[i]));
        message->Store(true, true, true);
        messages.Delete(messages.IndexOfItem(message));
        SetStatusProgress(i + 1, int(Files.size()));
        if (StatusCancelled())
            return -1;
    }
    transaction.Commit();
    return int(Files.size());
}

void SaveMessageToEml(TMessage &Message, const QString &FileName)
{
    const QByteArray source = Message.SourceFull();
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size() || !file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
}
