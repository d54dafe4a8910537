/*
 * Runs one mail job for one account on a background thread and lets other threads watch, cancel or
 * disconnect it. The constructor copies the connection data, run() opens its own database from it,
 * loads the account and passes both to Execute, which picks the receive or send run by kind.
 * Atomic counters and flags carry progress and state, while the texts and the client pointer each
 * sit behind a mutex. Prompts, token fetches and the composer cross to the user-interface thread
 * and block the run until they return. The free functions at the end help with login refusals,
 * proxy set-up and captions.
 */
#include "mail/engine/mail_thread.h"

#include "app/core/ansi.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/sign_in_hand_off.h"
#include "mail/mime/mail_line_client.h"
#include "mail/mime/pop3.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QDateTime>
#include <QStringDecoder>

#include <chrono>
#include <cmath>

namespace {

// Shared by all threads of the process; fetch_add returns the value before the addition, so the
// first thread gets number 0 and no two creators can draw the same one.
std::atomic<qint32> threadCounter{0};

} // namespace

TMailThread::TMailThread(const TDB &DB, qint32 AccountId, quint8 Kind)
    : FNumber(threadCounter.fetch_add(1)), FidAccount(AccountId), FKind(Kind),
      FSignIn(std::make_unique<TSignInHandOff>())
{
    MailLog(QString::number(Kind) + QStringLiteral(" Create"));
    FDatabaseName = DB.DatabaseName();
    FDBParams = DB.DBParams();
    FPassword = DB.Password();
    FCryptoAlg = DB.CryptoAlg();
    Now = [] { return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()); };
}

TMailThread::~TMailThread()
{
    MailLog(QStringLiteral("Destroy begin"));
    FSignIn->Cancel();
    if (isRunning()) {
        requestInterruption();
        Cancel(true);
    }
    // A QThread must not be destroyed while it runs, so this waits without a limit even after
    // Cancel has cut the connection.
    wait();
    MailLog(QStringLiteral("Destroy end"));
}

void TMailThread::Cancel(bool Disconnect)
{
    FCancelled = true;
    if (!Disconnect)
        return;
    MailLog(QStringLiteral("Cancel begin"));
    // The wait gives the body 200 ms to notice the flag and leave by itself; only a body still
    // running after that loses its connection.
    if (!FFinished && !wait(QDeadlineTimer(200)))
        cutClient();
    // Cancelling is not shown as a failure. run() likewise stores no exception text once
    // FCancelled is set, so the error of a cut connection does not come back through it.
    setError(QString());
    MailLog(QStringLiteral("Cancel end"));
}

bool TMailThread::HasError() const
{
    return !Error().isEmpty();
}

qint64 TMailThread::intakeMs() const
{
    if (IntakeClock)
        return IntakeClock();
    // A steady clock does not jump when the system time is changed. Its readings have no calendar
    // meaning, so only differences between them are of use.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

float TMailThread::Progress() const
{
    // Each total is read once, since the run may change it between the zero test and the division.
    const int bytesTotal = FBytesTotal, itemsTotal = FItemsTotal;
    const float bytes = bytesTotal ? std::min(1.0f, float(FBytesDone) / float(bytesTotal)) : 0.0f;
    const float items = itemsTotal ? float(FItemsDone) / float(itemsTotal) : 0.0f;
    if (bytesTotal == 0)
        return itemsTotal == 0 ? -1.0f : items;
    if (itemsTotal == 0)
        return bytes;
    // Both measures count equally: 50 of 100 bytes and 1 of 4 items give (0.5 + 0.25) / 2 = 0.375.
    return (bytes + items) / 2;
}

QString TMailThread::ErrorText() const
{
    const QString error = Error();
    if (!error.isEmpty())
        return error;
    if (FFinished)
        return LangText(FCancelled ? 6307 : 1914);
    if (FCancelled)
        return LangText(6306);
    return Status();
}

void TMailThread::SetStatus(const QString &Text)
{
    {
        QMutexLocker lock(&FTextLock);
        if (Text == FStatus)
            return;
        // Text 6053 is not stored, so Status() keeps the text before it, though the status bar is
        // still cleared further down.
        if (Text != LangText(6053))
            FStatus = Text;
    }
    QString shown = Text;
    // Only the status bar gets the exchanged text; FStatus keeps the one passed in. The else
    // matters: 8669 becomes 8670 and must not be changed again to 8667.
    if (Text == LangText(8670))
        shown = LangText(8667);
    else if (Text == LangText(8669))
        shown = LangText(8670);
    if (!StatusbarTextHook)
        return;
    if (Text == LangText(8668) || Text == LangText(6053)) {
        StatusbarTextHook(CurrentStatusThreadId(), QString(), true);
        return;
    }
    QString name = FAccountName;
    if (name.isEmpty() && FAccount)
        name = FAccount->Name();
    if (!name.isEmpty())
        StatusbarTextHook(CurrentStatusThreadId(), name + QStringLiteral(": ") + shown, true);
}

QString TMailThread::Caption() const
{
    QMutexLocker lock(&FTextLock);
    return FCaption;
}

QString TMailThread::Status() const
{
    QMutexLocker lock(&FTextLock);
    return FStatus;
}

QString TMailThread::Error() const
{
    QMutexLocker lock(&FTextLock);
    return FError;
}

QString TMailThread::AccountName() const
{
    QMutexLocker lock(&FTextLock);
    return FAccountName;
}

void TMailThread::setError(const QString &Text)
{
    QMutexLocker lock(&FTextLock);
    FError = Text;
}

void TMailThread::setCaption(const QString &Text)
{
    QMutexLocker lock(&FTextLock);
    FCaption = Text;
}

void TMailThread::setAccountName(const QString &Text)
{
    QMutexLocker lock(&FTextLock);
    FAccountName = Text;
}

void TMailThread::setClient(TMailLineClient *Client)
{
    QMutexLocker lock(&FClientLock);
    FClient = Client;
}

void TMailThread::cutClient()
{
    // Holding the lock through the call keeps setClient from swapping the pointer meanwhile. A run
    // must therefore call setClient(nullptr) before its client is destroyed.
    QMutexLocker lock(&FClientLock);
    if (FClient)
        FClient->IOHandler().Cancel();
}

QString ReadableErrorText(const QString &Text)
{
    // A server's UTF-8 text read byte by byte shows as mojibake; such a text goes through the
    // 8-bit code page unchanged and then reads as valid UTF-8. Text that is not of that form (or
    // would lose characters on the way) stays as it is.
    const QByteArray bytes = ToAnsi(Text);
    // The round trip shows whether the code page can hold every character. In a Western code page
    // "Ã©" becomes the bytes C3 A9, which decode below to "é".
    if (FromAnsi(bytes) != Text)
        return Text;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = decoder.decode(bytes);
    // Correct accented text normally ends here: "é" followed by a space is E9 20 in a Western code
    // page, which is not valid UTF-8. Plain ASCII decodes to itself.
    if (decoder.hasError() || asUtf8.isEmpty())
        return Text;
    return asUtf8;
}

std::unique_ptr<TDB> TMailThread::openDB() const
{
    auto db = std::make_unique<TDB>();
    db->SetDBParams(FDBParams);
    db->Open(FDatabaseName);
    db->SetPassword(FPassword, FCryptoAlg);
    return db;
}

void TMailThread::run()
{
    MailLog(QStringLiteral("Execute begin"));
    try {
        // Declared before the account list, so the connection outlives the accounts loaded through
        // it.
        std::unique_ptr<TDB> db = openDB();
        TMailAccountList accounts(db.get());
        accounts.Load(FidAccount, true);
        if (TMailAccount *account = accounts.FindAccount(FidAccount)) {
            FAccount = account;
            setAccountName(account->Name());
            Execute(*db, *account);
        }
        // FAccount points into the list of this block, so it is cleared on the normal way out and
        // in the handler alike.
        FAccount = nullptr;
    } catch (const std::exception &e) {
        FAccount = nullptr;
        if (!FCancelled) {
            // The program's own exceptions carry a QString message; for others what() is read as
            // UTF-8.
            const auto *own = dynamic_cast<const Exception *>(&e);
            setError(ReadableErrorText(own ? own->message() : QString::fromUtf8(e.what())));
        }
        MailLog(Error());
    }
    // Set after both the normal and the failed end, once the database is closed. IsWorking() and
    // the wait in Cancel depend on it.
    FFinished = true;
    MailLog(QStringLiteral("Execute end"));
}

void TMailThread::Execute(TDB &DB, TMailAccount &Account)
{
    // Other kinds do nothing here. Protocol 2 selects the Graph run only for sending.
    if (FKind == mtkReceive)
        Receive(DB, Account);
    else if (FKind == mtkSend && Account.InProtocol() == 2)
        SendGraph(DB, Account);
    else if (FKind == mtkSend)
        SendSMTP(DB, Account);
}

bool TMailThread::PromptAccountLogin(const TMailAccount &Account, QString &Login, QString &Password,
                                     bool &Remember)
{
    // Stays false when no AskLogin handler is installed, so callers treat that like a declined
    // prompt.
    bool accepted = false;
    const QString caption = LangText(6060).replace(QStringLiteral("%s"), Account.Name());
    RunOnUiThread([&] {
        if (MailServices::AskLogin)
            accepted = MailServices::AskLogin(caption, Login, Password, Remember);
    });
    return accepted;
}

namespace {

bool takeLogin(TMailAccount &Account, const QString &Login, const QString &Password, bool Remember)
{
    Account.SetInLogin(Login);
    Account.SetInPass(Password);
    // The typed login applies to this run either way; without Remember it stays in the loaded
    // account object and is not stored.
    if (Remember)
        Account.Store(false);
    return true;
}

} // namespace

bool TMailThread::AskAccountLogin(TMailAccount &Account)
{
    QString login = Account.InLogin(), password = Account.InPass();
    bool remember = false;
    if (PromptAccountLogin(Account, login, password, remember))
        return takeLogin(Account, login, password, remember);
    // A declined first prompt ends the run as cancelled, not as failed.
    FCancelled = true;
    return false;
}

bool TMailThread::AskAccountLoginAgain(TMailAccount &Account)
{
    MailLog(QStringLiteral("Login refused; asking again"));
    QString login = Account.InLogin(), password;
    bool remember = true;
    return PromptAccountLogin(Account, login, password, remember) &&
           takeLogin(Account, login, password, remember);
}

bool POP3LoginRefused(const QString &EnhancedCode)
{
    // An empty code counts as a refusal because a server need not send one; "[auth]" matches too,
    // while "[IN-USE]" does not.
    return EnhancedCode.isEmpty() || EnhancedCode.compare(QLatin1String("[AUTH]"), Qt::CaseInsensitive) == 0;
}

bool IMAPLoginRefused(const QString &ReplyText)
{
    // A server that is down for a moment, or a mailbox another client holds, is no wrong password.
    for (const char *code : {"[UNAVAILABLE]", "[INUSE]", "[SERVERBUG]", "[LIMIT]"})
        if (ReplyText.contains(QLatin1String(code), Qt::CaseInsensitive))
            return false;
    return true;
}

bool TMailThread::FetchOAuthToken(TMailAccount &Account)
{
    // For an OAuth account the incoming password field holds the refresh token.
    FRefreshToken = Account.InPass();
    FAccessToken.clear();
    FOAuthService = Account.OAuthService();
    QString access = FAccessToken, refresh = FRefreshToken, email;
    RunOnUiThread([&] {
        switch (FOAuthService) {
        case mosGoogle:
            MailServices::GoogleFetchAccountEmail(email, access, refresh);
            break;
        case mosOutlook:
        case mosOffice365:
            MailServices::MicrosoftMailAccountEmail(email, access, refresh, true);
            break;
        case mosYandex:
            MailServices::YandexMailTokens(access, refresh, email);
            break;
        case mosYahoo:
            MailServices::YahooMailTokens(access, refresh, email);
            break;
        default:
            break;
        }
    });
    FAccessToken = access;
    FRefreshToken = refresh;
    FOAuthEmail = email;
    // A service may hand back a new refresh token, which must replace the stored one to be there
    // for the next run. An empty token never overwrites it, and Google and unknown services are
    // left out.
    if (!FRefreshToken.isEmpty() && FOAuthService != mosGoogle && FOAuthService != mosUnknown &&
        FRefreshToken != Account.InPass()) {
        Account.SetInPass(FRefreshToken);
        Account.Store(false);
    }
    TMailIdentity *identity = Account.Identities().FindIdentity(Account.idIdentity());
    // Letter case is ignored. An empty address or a missing identity counts as a mismatch and
    // gives the same error.
    if (!FOAuthEmail.isEmpty() && identity && FOAuthEmail.toLower() == identity->Email().toLower())
        return true;
    setError(LangText(4283));
    return false;
}

void TMailThread::RuleForwardMessage(TMessage *Message, const QString &Text)
{
    FForwardMessage = Message;
    FForwardTo = Text;
    // The composer lives on the user-interface thread; the message's own connection is this run's,
    // so the message is made ready here and only the composer call crosses over.
    if (!Message || !Message->MessageList())
        return;
    TMailAccountList accounts(Message->MessageList()->DB());
    accounts.Load(Message->idAccount(), true);
    TMailAccount *account = accounts.FindAccount(Message->idAccount());
    if (!account)
        return;
    // Stored before the composer opens, because the composer receives only the message's id and
    // not this object.
    Message->SetStatus(msForward);
    Message->Store(false);
    const qint64 id = Message->idItem();
    const QString params = RuleForwardParams(account->idIdentity(), Text);
    const qint32 idAccount = account->idAccount();
    RunOnUiThread([&] { MailServices::ShowMessageEditor(idAccount, nullptr, id, 5, params); });
}

void TMailThread::ForwardMessageInUI()
{
    RuleForwardMessage(FForwardMessage, FForwardTo);
}

TSocksProxy MailProxy(int Type, const QString &Host, int Port, const QString &Username,
                      const QString &Password)
{
    TSocksProxy proxy;
    // A default TSocksProxy stands for a direct connection, so an empty host or another type is no
    // error.
    if (Host.isEmpty() || (Type != 2 && Type != 3))
        return proxy;
    proxy.Version = Type == 3 ? TSocksVersion::Socks5 : TSocksVersion::Socks4;
    proxy.Host = Host;
    proxy.Port = quint16(Port);
    if (!Username.isEmpty() && !Password.isEmpty()) {
        proxy.Username = Username;
        proxy.Password = Password;
    }
    return proxy;
}

void InitMailConnection(TLineConnection &Connection, bool UseTLS)
{
    Q_UNUSED(UseTLS);
    const Settings::TProxySection &p = Settings::Proxy;
    Connection.SetProxy(MailProxy(p.Type, p.Host, p.Port, p.Username, p.Password));
}

QString ReceiveCaption(int Count, qint64 Bytes)
{
    QString text = LangText(6029) + QStringLiteral(": ") + QString::number(Count);
    // Rounded to the nearest KB but never below 1: 1536 bytes show as 2 KB, and 300 bytes as 1 KB
    // instead of 0.
    if (Count != 0)
        text += QStringLiteral(" (") + QString::number(std::max<qint64>(1, std::llround(Bytes / 1024.0))) +
                QStringLiteral(" KB)");
    return text;
}
