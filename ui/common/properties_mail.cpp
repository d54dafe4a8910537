/*
 * Adds up message counts and sizes on a worker thread. run() clones the connection and hands
 * countFolder a pair of statements with the totals to fill: one pass for an account, or one for
 * the folder and one for each subfolder. The totals grow row by row, so another thread can show
 * them while the count runs. A failure ends up as text in m_error.
 */
#include "ui/common/properties_mail.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// Per message: the stored lengths of headers and bodies; per folder: the attachments' data.
const char *const FolderMessagesSQL =
    "select char_length(Headers)+char_length(Body)+char_length(BodyText) from MessageView where idFolder=:P0";
const char *const FolderAttachmentsSQL =
    "select sum(char_length(Data)) from AttachmentFullView where ItemType=7 and idParent in(select idMessage "
    "from MessageView where idFolder=:P0)";
// The account statements span all its folders at once, so everything lands in the own totals and
// the subfolder totals stay 0.
const char *const AccountMessagesSQL =
    "select char_length(Headers)+char_length(Body)+char_length(BodyText) from MessageView where idFolder in "
    "(select idFolder from MailFolderView where idAccount=:P0)";
const char *const AccountAttachmentsSQL =
    "select sum(char_length(Data)) from AttachmentFullView where ItemType=7 and idParent in(select idMessage "
    "from MessageView where idFolder in (select idFolder from MailFolderView where idAccount=:P0))";

// What a message adds besides its stored texts.
constexpr qint64 MessageOverhead = 2000;

} // namespace

TMailCountThread::TMailCountThread(const TDB &Source, bool Account, qint64 Id, QList<qint64> Subfolders,
                                   QObject *parent)
    : QThread(parent), m_source(Source), m_account(Account), m_id(Id), m_subfolders(std::move(Subfolders))
{
}

TMailCountThread::~TMailCountThread()
{
    // Must precede wait(), which would otherwise last until the whole count is done. The members
    // have to live until run() has returned.
    Cancel();
    wait();
}

void TMailCountThread::countFolder(TDB &DB, const QString &MessageSQL, const QString &AttachmentSQL,
                                   qint64 Id, std::atomic<qint64> &Count, std::atomic<qint64> &Size)
{
    TSQL *rows = DB.PrepareReadSQL(MessageSQL);
    rows->Params()[0].SetAsInt64(Id);
    rows->ExecQuery();
    while (!rows->Eof() && !m_cancelled) {
        // A message without one of its texts has a null length: it counts as empty.
        const qint64 length = rows->Fields(0).IsNull() ? 0 : rows->Fields(0).AsInt64();
        ++Count;
        // A message with texts of 500 characters adds 2500.
        Size += MessageOverhead + length;
        rows->Next();
    }
    rows->Close();
    // Skips the attachment sum, a single statement that the flag could not interrupt.
    if (m_cancelled)
        return;
    // The attachments of a large folder can add up beyond 32 bits.
    Size += qMax<qint64>(0, DB.ReadFieldAsInt64(AttachmentSQL, Id));
}

void TMailCountThread::run()
{
    try {
        m_clone = CloneDBConnection(m_source);
        if (m_account) {
            countFolder(*m_clone, QLatin1String(AccountMessagesSQL), QLatin1String(AccountAttachmentsSQL),
                        m_id, m_totals.OwnCount, m_totals.OwnSize);
        } else {
            countFolder(*m_clone, QLatin1String(FolderMessagesSQL), QLatin1String(FolderAttachmentsSQL), m_id,
                        m_totals.OwnCount, m_totals.OwnSize);
            for (qint64 sub : m_subfolders) {
                if (m_cancelled)
                    break;
                countFolder(*m_clone, QLatin1String(FolderMessagesSQL), QLatin1String(FolderAttachmentsSQL),
                            sub, m_totals.SubCount, m_totals.SubSize);
            }
        }
    } catch (const std::exception &e) {
        // Totals added before the failure stay in place, so a reader has to check Error() first.
        m_error = QString::fromUtf8(e.what());
    }
    // Reached after success and failure alike, so the clone is released on the worker that made
    // it.
    m_clone.reset();
}
