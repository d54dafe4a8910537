/*
 * Routes a request for a new mail to the composer functions installed in services(), or else to
 * the desktop's client through xdg-email. ComposeMail tries the item composer first and falls back
 * to SendMailThroughMAPI, which tries the other composer before it builds a TDesktopMailMessage.
 * On that last path recipients shrink to bare addresses, an HTML body to text, and stored
 * attachments become files on disk. Service entries may be unset, so they are tested before they
 * are called. The services, the replacement handler and the copy folders are function statics that
 * last until the program ends.
 */
#include "app/widgets/mail_handoff.h"

#include "app/core/program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextDocumentFragment>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

TMailHandoffServices &services()
{
    // A function's static is built on first use, so a setter that runs while other globals are
    // still being constructed finds it ready.
    static TMailHandoffServices s;
    return s;
}

std::function<bool(const TDesktopMailMessage &)> &desktopMailHandler()
{
    static std::function<bool(const TDesktopMailMessage &)> h;
    return h;
}

// Copies of database attachments live until the program ends, as the desktop's client reads them
// at its own pace.
std::vector<std::unique_ptr<QTemporaryDir>> &attachmentCopyFolders()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    return folders;
}

qint64 defaultAccount(TDB *DB)
{
    // Without an installed reader the answer is 0, the same as for a database without an account,
    // and the callers then pass over the composer.
    return services().ReadDefaultMailAccountId ? services().ReadDefaultMailAccountId(DB) : 0;
}

bool hasFolder(const QString &fileName)
{
    return fileName.contains(u'/') || fileName.contains(u'\\');
}

// A stored attachment's name as a file name of its own: never a path, never "." or "..".
QString safeCopyName(const QString &fileName)
{
    QString name = fileName;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    // With one of these names the path would lead to a folder, which cannot be opened for writing,
    // so a fixed name takes its place.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("attachment");
    return name;
}

QString copyFolder()
{
    // The pattern is appended directly to the base, so TempFolder has to end with a separator, as
    // the fallback does.
    const QString base = TempFolder.isEmpty() ? QDir::tempPath() + u'/' : TempFolder;
    QDir().mkpath(base);
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("mail-XXXXXX"));
    if (!folder->isValid())
        return {};
    const QString path = folder->path();
    // The static list takes ownership. A QTemporaryDir left in this function would delete its
    // folder on return, before the client could read from it.
    attachmentCopyFolders().push_back(std::move(folder));
    return path;
}

} // namespace

void SetMailHandoffServices(TMailHandoffServices Services)
{
    services() = std::move(Services);
}

void SetDesktopMailHandler(std::function<bool(const TDesktopMailMessage &)> Handler)
{
    desktopMailHandler() = std::move(Handler);
}

// Walks the text once, with quotes, comments and brackets as states in which separators do not
// count. From "Lee, Ann" <ann@x>; bob@y (home), with the name in quotes, it returns ann@x and
// bob@y: the comma falls inside the quotes and the comment is skipped.
QStringList ParseRecipientAddresses(const QString &Recipients)
{
    QStringList addresses;
    auto finish = [&addresses](QString bracketed, QString plain) {
        QString address = (bracketed.isNull() ? plain : bracketed).trimmed();
        if (address.contains(u'@') && !address.contains(u' '))
            addresses << address;
    };
    QString plain, bracketed;
    bool quoted = false, inBrackets = false;
    int comment = 0;
    for (qsizetype i = 0; i < Recipients.size(); ++i) {
        const QChar c = Recipients[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < Recipients.size())
                ++i;
            else if (c == u'"')
                quoted = false;
        } else if (comment > 0) {
            if (c == u'(')
                ++comment;
            else if (c == u')')
                --comment;
        } else if (inBrackets) {
            if (c == u'>')
                inBrackets = false;
            else
                bracketed += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'(') {
            comment = 1;
        } else if (c == u'<') {
            inBrackets = true;
            // Empty but not null: finish() reads null as "no brackets seen". An entry such as
            // bob@x <> therefore yields an empty address and is dropped instead of falling back to
            // the text outside the brackets.
            bracketed = QLatin1String("");
        } else if (c == u',' || c == u';') {
            finish(bracketed, plain);
            plain.clear();
            bracketed = QString();
        } else {
            plain += c;
        }
    }
    // The last entry has no separator after it. For an empty text this adds nothing, as there is
    // no "@".
    finish(bracketed, plain);
    return addresses;
}

QStringList DesktopMailArguments(const TDesktopMailMessage &Message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!Message.Subject.isEmpty())
        args << QStringLiteral("--subject") << Message.Subject;
    if (!Message.Body.isEmpty())
        args << QStringLiteral("--body") << Message.Body;
    for (const QString &file : Message.Files)
        args << QStringLiteral("--attach") << file;
    for (const QString &address : Message.Recipients)
        if (!address.startsWith(u'-'))
            args << address;
    return args;
}

bool CallDesktopMailClient(const TDesktopMailMessage &Message)
{
    if (desktopMailHandler())
        return desktopMailHandler()(Message);
    // The arguments go as a list with no shell in between, so spaces and quotes in the subject or
    // body need no escaping. True means only that the program was started, not that a mail was
    // sent.
    return QProcess::startDetached(QStringLiteral("xdg-email"), DesktopMailArguments(Message));
}

void ShowNewMessageEditor(qint64 AccountID, const QString &Subject, const QString &Body,
                          const TMailAttachmentFiles *Attachments, const QString &Recipients, bool SendAtOnce,
                          bool BodyIsHTML)
{
    if (services().ShowNewMessageEditor)
        services().ShowNewMessageEditor(AccountID, Subject, Body, Attachments, Recipients, SendAtOnce,
                                        BodyIsHTML);
}

void ComposeMail(TDB *DB, const QString &Subject, const QString &Body, qint64 ItemID,
                 const QString &Recipients)
{
    // If only ShowNewMessageEditor is installed, a default account still gets the composer, by way
    // of SendMailThroughMAPI below.
    if (const qint64 account = defaultAccount(DB); account != 0 && services().NewMessageWithItemAttachments) {
        services().NewMessageWithItemAttachments(account, Subject, Body, ItemID, Recipients);
        return;
    }
    TMailAttachmentFiles attachments;
    if (ItemID != 0 && DB && services().LoadItemAttachments)
        attachments = services().LoadItemAttachments(DB, ItemID);
    // The list is a local variable, so the pointer is valid only during this call. A composer that
    // needs the attachments later has to copy them.
    SendMailThroughMAPI(DB, Subject, Body, &attachments, Recipients, false);
}

void SendMailThroughMAPI(TDB *DB, const QString &Subject, const QString &Body,
                         const TMailAttachmentFiles *Attachments, const QString &Recipients, bool SendAtOnce,
                         bool BodyIsHTML)
{
    if (const qint64 account = defaultAccount(DB); account != 0 && services().ShowNewMessageEditor) {
        services().ShowNewMessageEditor(account, Subject, Body, Attachments, Recipients, SendAtOnce,
                                        BodyIsHTML);
        return;
    }
    // The desktop's client is handed a plain body.
    const QString text = BodyIsHTML ? QTextDocumentFragment::fromHtml(Body).toPlainText() : Body;
    TDesktopMailMessage message{Subject, text, ParseRecipientAddresses(Recipients), {}};
    QString folder;
    if (Attachments)
        for (const TMailAttachmentFile &attachment : *Attachments) {
            if (hasFolder(attachment.FileName)) {
                if (QFileInfo(attachment.FileName).isFile())
                    message.Files << attachment.FileName;
                continue;
            }
            // The folder is made for the first stored attachment and shared by those after it. If
            // that fails, this attachment is left out and the next one tries again.
            if (folder.isEmpty() && (folder = copyFolder()).isEmpty())
                continue;
            QFile copy(folder + u'/' + safeCopyName(attachment.FileName));
            // A copy that was not written in full is not attached. The file closes at the end of
            // its round, so its data is flushed before the client starts.
            if (copy.open(QIODevice::WriteOnly) && copy.write(attachment.Data) == attachment.Data.size())
                message.Files << copy.fileName();
        }
    // The client shows its own messages; a missing client leaves nothing to report here.
    CallDesktopMailClient(message);
}
