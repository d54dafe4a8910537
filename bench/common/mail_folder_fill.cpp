/*
 * Sets up one mail account with three folders and fills it with generated mail. FillMailFolders
 * goes over the same indexes twice: first for the archived parents, then for the Inbox messages,
 * whose In-Reply-To names the parent of the same index. fillMessage puts its own thread headers
 * into a corpus message, and a shared batch collects the results for storing. The messages carry
 * the account and folder ids that PrepareMailFolders inserts.
 */
#include "bench/common/mail_folder_fill.h"

#include "bench/common/mail_corpus.h"
#include "mail/model/message_list.h"

#include <tuple>
#include <vector>

namespace {

using namespace MailFolderFill;

// Messages stored per list.
constexpr int StoreBatch = 2000;

// A corpus message with our own thread headers: whole, or its headers up to the Message-ID with
// its first text as a plain body (the list reads headers, and a store of whole multipart messages
// makes the set-up the longest part of a run).
QByteArray fillMessage(TMailCorpusRandom &Random, int Index, const QByteArray &MessageID,
                       const QByteArray &InReplyTo, bool Whole)
{
    const TMailCorpusMessage made = GenerateMailMessage(Random, Index);
    const qsizetype idAt = made.Source.indexOf("Message-ID:");
    QByteArray headers = made.Source.left(idAt);
    headers += "Message-ID: <" + MessageID + ">\r\n";
    if (!InReplyTo.isEmpty())
        headers += "In-Reply-To: <" + InReplyTo + ">\r\nReferences: <" + InReplyTo + ">\r\n";
    // Resumes after the line end of the generated Message-ID, so that line is replaced and the
    // headers and body after it stay as they were.
    if (Whole)
        return headers + made.Source.mid(made.Source.indexOf("\r\n", idAt) + 2);
    QByteArray body = made.Parts.isEmpty() ? QByteArray("Text\n") : made.Parts.first().Decoded.left(2000);
    // Reducing to LF first keeps an existing CR LF from turning into CR CR LF in the next step.
    body.replace("\r\n", "\n");
    body.replace('\n', "\r\n");
    return headers +
           "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\n" +
           body;
}

} // namespace

void PrepareMailFolders(TDB &DB)
{
    // The ids are literals here and must match the constants in namespace MailFolderFill.
    DB.ExecSQLStrings(
        1,
        // The parent lookups leave Deleted Items out: an account without one would find nothing.
        QStringLiteral(
            "insert into MailAccountView (idAccount, Name, InboxFolder, DelFolder) values (101, 'A', "
            "10, 12);"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, "
            "'Inbox');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (11, 0, 101, "
            "'Archive');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (12, 0, 101, "
            "'Deleted Items');"),
        false, false);
}

void FillMailFolders(TDB &DB, const TMailFolderFill &Fill)
{
    TMailCorpusRandom random(20261215);
    auto store = [&DB](const std::vector<std::tuple<QByteArray, qint32, TDateTime>> &Made) {
        TMessageList list(&DB);
        for (const auto &[source, folder, received] : Made) {
            TMessage *message = list.AddNew();
            message->SetSourceText(source);
            message->SetidAccount(Account);
            message->SetidFolder(folder);
            message->SetReceived(received);
            // With 50,000 messages the step is 0.008 days, so the newest 8,875 or so (71 days) are
            // unread.
            message->SetUnread(received > 46300);
        }
        list.Store(false);
    };
    const int count = Fill.Count;
    const TDateTime today = 46371; // 2026-12-15
    std::vector<std::tuple<QByteArray, qint32, TDateTime>> batch;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i) {
            const bool reply = i % 100 < Fill.ReplyPercent;
            const QByteArray parentID = "parent" + QByteArray::number(i) + "@list.example.org";
            const TDateTime received = today - i * (400.0 / count);
            if (pass == 0 && reply)
                batch.emplace_back(fillMessage(random, i, parentID, {}, Fill.WholeMessages), ArchiveFolder,
                                   received - 2);
            else if (pass == 1)
                batch.emplace_back(fillMessage(random, i, "m" + QByteArray::number(i) + "@list.example.org",
                                               reply ? parentID : QByteArray(), Fill.WholeMessages),
                                   InboxFolder, received);
            // The batch is carried across the passes: with 15,000 parents, the last 1,000 share a
            // batch with the first 1,000 Inbox messages, still ahead of them.
            if (int(batch.size()) == StoreBatch) {
                store(batch);
                batch.clear();
            }
        }
    // Stores the remainder, which is empty when the total is a multiple of StoreBatch.
    store(batch);
}
