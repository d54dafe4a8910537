// File > Export > mail (and the mail module's Save as): messages as EML files, below the chosen
// folder in the folder tree of their mail folder when a whole folder is exported, or as PDF.

#include "exchange/importexport/commands/export_names.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QFileInfo>

using namespace impexp;

namespace {

QString datePrefix(TMessage &Message)
{
    return qrvl::DateTimeToQDateTime(Message.Created()).toString(QStringLiteral("yyyy_MM_dd_HH_mm "));
}

QStringList scopeLines()
{
    return LangText(1768).split(u'|');
}

// The mail module's remembered folder: its folder view's stored selection.
qint64 rememberedFolder(TDB &DB, TMailFolderView &FolderView)
{
    if (ImpExpHost().CurrentMailFolder)
        return ImpExpHost().CurrentMailFolder(DB);
    FolderView.Load(0);
    return FolderView.SelectedID();
}

void handOver(TMessageList &Messages, const std::function<void(TMessage &)> &Write)
{
    if (ImpExpHost().LoadMessagesFully) {
        ImpExpHost().LoadMessagesFully(Messages, Write);
        return;
    }
    while (Messages.Count() > 0 && !StatusCancelled())
        Write(*Messages.Get(0));
}

} // namespace

void ExportMessageToEmlFile(TMessage &Message, TMailFolderView *FolderView)
{
    QString sub;
    if (FolderView)
        if (TMailFolder *folder = FolderView->Accounts().FindFolder(Message.idFolder())) {
            const QString path = folder->Path() + folder->Name();
            sub = MakeExportSubfolders(Settings::Files.LastExportDir, path.mid(1));
        }
    const QString name = Settings::Files.LastExportDir + sub + datePrefix(Message) +
                         SanitizeFileName(Message.Subject()) + QStringLiteral(".eml");
    const QString file = ClaimNewFile(name);
    if (file.isEmpty())
        throw Exception(LangText(1739));
    SaveMessageToEml(Message, file);
    StatusStep();
}

void FileExpMailEMLMIClick(QWidget *Owner, bool FromMenu)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(5))
        return;
    SaveActive();
    int scope = 1;
    if (FromMenu) {
        scope = 0;
        if (!ImpExpDialogs().ChooseLine(Owner, LangText(1767), scopeLines(), scope))
            return;
    }
    if (AskExportFolder(Owner).isEmpty())
        return;
    TMessageList messages(db);
    std::unique_ptr<TMailFolderView> folderView;
    if (scope == 1) {
        messages.Load(ModuleSelection(5));
    } else {
        folderView = std::make_unique<TMailFolderView>(db);
        const qint64 id = rememberedFolder(*db, *folderView);
        folderView->Accounts().LoadAll();
        folderView->Accounts().LoadFolders();
        messages.LoadFromFolder(qint32(id), false);
        if (messages.Count() == 0)
            messages.LoadFromAccount(qint32(id), false);
    }
    int count = messages.Count();
    {
        TStatusScope status(LangText(FromMenu ? 1025 : 6690), count);
        TMailFolderView *view = folderView.get();
        handOver(messages, [&messages, view](TMessage &Message) {
            // The message leaves the list whatever happens to its file.
            struct TRemove
            {
                TMessageList &List;
                TMessage &Item;
                ~TRemove()
                {
                    const int at = List.IndexOfItem(&Item);
                    if (at >= 0)
                        List.Delete(at);
                }
            } remove{messages, Message};
            ExportMessageToEmlFile(Message, view);
        });
        if (StatusCancelled())
            count = -1;
    }
    if (FromMenu) {
        if (count < 0)
            return ExportFailed(Owner);
        return ExportSummary(Owner, MessageCountText(count));
    }
    if (count < 0)
        return ImpExpDialogs().Inform(Owner, LangText(6692), LangText(83));
    ImpExpDialogs().Inform(Owner, LangText(6678), LangText(6680));
}

void FileExpMailPDFMIClick(QWidget *Owner, bool FromMenu)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(5))
        return;
    SaveActive();
    TMessageList messages(db);
    if (!FromMenu) {
        if (AskExportFolder(Owner).isEmpty())
            return;
        const QStringList ids = ModuleSelection(5).split(u',', Qt::SkipEmptyParts);
        bool cancelled = false;
        {
            TStatusScope status(QString(), int(ids.size()));
            for (int i = 0; i < ids.size(); ++i) {
                if (StatusCancelled()) {
                    cancelled = true;
                    break;
                }
                messages.Clear();
                messages.Load(ids[i]);
                if (messages.Count() == 1) {
                    TMessage &message = *messages.Get(0);
                    const QString file =
                        ClaimNewFile(Settings::Files.LastExportDir + datePrefix(message) +
                                     SanitizeFileName(message.Subject()) + QStringLiteral(".pdf"));
                    if (!file.isEmpty())
                        ExportMessagesToPDF(messages, file);
                }
                SetStatusProgress(i + 1, int(ids.size()));
            }
        }
        if (cancelled)
            return ImpExpDialogs().Inform(Owner, LangText(6692), LangText(83));
        return ImpExpDialogs().Inform(Owner, LangText(6678), LangText(6680));
    }
    int scope = 0;
    if (!ImpExpDialogs().ChooseLine(Owner, LangText(1767), scopeLines(), scope))
        return;
    TMailFolderView folderView(db);
    const qint64 id = rememberedFolder(*db, folderView);
    if (scope == 1)
        messages.Load(ModuleSelection(5));
    else
        messages.LoadFromFolder(qint32(id), false);
    QString proposed;
    if (scope == 1 && messages.Count() == 1) {
        proposed = SanitizeFileName(messages.Get(0)->Subject()) + QStringLiteral(".pdf");
    } else if (id != 0) {
        folderView.Accounts().LoadAll();
        folderView.Accounts().LoadFolders();
        if (TMailFolder *folder = folderView.Accounts().FindFolder(id)) {
            QString path = folder->Path().mid(1);
            path.replace(u'\\', u'.');
            const QString account = folder->Account() ? folder->Account()->Name() : QString();
            proposed = QFileInfo(UniqueFileName(Settings::Files.LastExportDir +
                                                SanitizeFileName(account + u'.' + path + folder->Name()) +
                                                QStringLiteral(".pdf")))
                           .fileName();
        }
    }
    const QString file =
        AskExportFile(Owner, proposed, QStringLiteral("*.pdf (*.pdf)"), QStringLiteral(".pdf"));
    if (file.isEmpty())
        return;
    int count;
    {
        TStatusScope status(QString(), 1);
        count = ExportMessagesToPDF(messages, file);
    }
    if (count < 0)
        return ExportFailed(Owner);
    ExportSummary(Owner, MessageCountText(count));
}
