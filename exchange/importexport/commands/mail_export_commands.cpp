// File > Export > mail (and the mail module's Save as): messages as EML files, below the chosen
// folder in the folder tree of their mail folder when a whole folder is exported, or as PDF.

#include "exchange/importexport/commands/export_names.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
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

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace impexp;

namespace {

QString datePrefix(TMessage &Message)
{
    return qrvl::DateTimeToQDateTime(Message.Created()).toString(QStringLiteral("yyyy_MM_dd_HH_mm "));
}

// The claimed file stays empty until the finished PDF replaces it; a message that ends without its
// PDF (a cancel, nothing rendered, a failure) gives the name back instead of leaving an empty file.
void exportToClaimedFile(TMessageList &Messages, const QString &File)
{
    int written = 0;
    try {
        written = ExportMessagesToPDF(Messages, File);
    } catch (...) {
        QFile::remove(File);
        throw;
    }
    if (written <= 0)
        QFile::remove(File);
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

// One EML run, from the folder choice until every message of the list is written or the user
// cancels. Messages that must be downloaded first arrive later, from the mail engine, so the run
// outlives the command when they are pending; it reports and frees itself at its end.
class TEmlExportRun : public QObject
{
public:
    TEmlExportRun(TDB *DB, QWidget *Owner, bool FromMenu)
        : m_messages(DB), m_owner(Owner), m_fromMenu(FromMenu)
    {
        m_poll.setInterval(100);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (StatusCancelled())
                finish(true);
        });
    }
    TMessageList &Messages() { return m_messages; }
    std::unique_ptr<TMailFolderView> FolderView;
    bool Done() const { return m_done; }

    void Start()
    {
        m_count = m_messages.Count();
        OpenStatus(LangText(m_fromMenu ? 1025 : 6690), m_count, true);
        const auto write = [this](TMessage &Message) { Write(Message); };
        if (ImpExpHost().LoadMessagesFully)
            ImpExpHost().LoadMessagesFully(m_messages, this, write);
        else
            while (m_messages.Count() > 0 && !StatusCancelled())
                write(*m_messages.Get(0));
        if (!m_done && (m_messages.Count() == 0 || StatusCancelled() || !m_error.isEmpty()))
            finish(StatusCancelled());
        if (!m_done)
            m_poll.start();
    }

private:
    void Write(TMessage &Message)
    {
        if (m_done)
            return;
        {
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
            } remove{m_messages, Message};
            if (m_error.isEmpty()) {
                try {
                    ExportMessageToEmlFile(Message, FolderView.get());
                } catch (const Exception &E) {
                    m_error = E.message();
                }
            }
        }
        // Called from the engine after Start returned: this delivery may end the run.
        if (m_poll.isActive() && (m_messages.Count() == 0 || !m_error.isEmpty()))
            finish(false);
    }

    void finish(bool Cancelled)
    {
        m_done = true;
        m_poll.stop();
        if ((Cancelled || !m_error.isEmpty()) && m_messages.Count() > 0 && ImpExpHost().CancelMessageLoads)
            ImpExpHost().CancelMessageLoads();
        CloseStatus();
        const int count = Cancelled || !m_error.isEmpty() ? -1 : m_count;
        QWidget *owner = m_owner.data();
        if (!m_error.isEmpty())
            ImpExpDialogs().Inform(owner, m_error, LangText(80));
        else if (m_fromMenu && count < 0)
            ExportFailed(owner);
        else if (m_fromMenu)
            ExportSummary(owner, MessageCountText(count));
        else if (count < 0)
            ImpExpDialogs().Inform(owner, LangText(6692), LangText(83));
        else
            ImpExpDialogs().Inform(owner, LangText(6678), LangText(6680));
        // A run that outlived its command frees itself; one that ended inside it is the command's.
        if (m_detached)
            deleteLater();
    }

public:
    // The command returns while downloads are pending: from now on the run owns itself.
    void Detach() { m_detached = true; }

private:
    TMessageList m_messages;
    QPointer<QWidget> m_owner;
    bool m_fromMenu;
    int m_count = 0;
    bool m_done = false;
    bool m_detached = false;
    QString m_error;
    QTimer m_poll;
};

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
    auto run = std::make_unique<TEmlExportRun>(db, Owner, FromMenu);
    TMessageList &messages = run->Messages();
    if (scope == 1) {
        messages.Load(ModuleSelection(5));
    } else {
        run->FolderView = std::make_unique<TMailFolderView>(db);
        TMailFolderView &folderView = *run->FolderView;
        const qint64 id = rememberedFolder(*db, folderView);
        folderView.Accounts().LoadAll();
        folderView.Accounts().LoadFolders();
        messages.LoadFromFolder(qint32(id), false);
        if (messages.Count() == 0)
            messages.LoadFromAccount(qint32(id), false);
    }
    run->Start();
    if (!run->Done())
        run.release()->Detach();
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
                        exportToClaimedFile(messages, file);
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
