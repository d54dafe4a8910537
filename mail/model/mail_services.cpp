#include "mail/model/mail_services.h"

#include <mutex>

namespace MailServices {

std::function<void(int)> ShowAccountError;
std::function<void()> UpdateNewMail;
std::function<void(const QString &)> PlaySomeSound;
std::atomic<bool> OfflineMode{false};
std::atomic<bool> SystemNotificationsOn{false};
std::atomic<int> ViewMode{0};
std::atomic<qint64> SelectedFolderId{0};
std::function<bool(const QString &, QString &, QString &, bool &)> AskLogin;
std::function<void(qint64)> NotifyMessageWindowChanged;
std::function<void(int, QObject *, qint64, int, const QString &)> ShowMessageEditor;
std::function<void(qint64)> ShowMessageWindow = [](qint64) {};
std::function<void(qint64)> ViewMessageSource = [](qint64) {};
std::function<void(QString &, QString &, QString &)> GoogleFetchAccountEmail;
std::function<void(QString &, QString &, QString &, bool)> MicrosoftMailAccountEmail;
std::function<void(QString &, QString &, QString &)> YandexMailTokens;
std::function<void(QString &, QString &, QString &)> YahooMailTokens;
std::function<int(const QString &)> DetectMailService;

namespace {

std::mutex ToastMutex;
QStringList Toasts;

[[noreturn]] void missing(const char *what)
{
    throw EMailServiceMissing(QStringLiteral("%1 is not available in this program").arg(QLatin1String(what)));
}

struct TInstallDefaults
{
    TInstallDefaults() { ResetMailServices(); }
} installDefaults;

} // namespace

void AppendToast(const QString &Title, const QString &Text)
{
    std::lock_guard<std::mutex> guard(ToastMutex);
    Toasts.append(Title + QLatin1Char('=') + Text);
}

QStringList TakeToasts()
{
    std::lock_guard<std::mutex> guard(ToastMutex);
    return std::exchange(Toasts, QStringList());
}

void ResetMailServices()
{
    ShowAccountError = [](int) {};
    UpdateNewMail = [] {};
    PlaySomeSound = [](const QString &) {};
    OfflineMode = false;
    SystemNotificationsOn = false;
    ViewMode = 0;
    SelectedFolderId = 0;
    AskLogin = [](const QString &, QString &, QString &, bool &) { return false; };
    NotifyMessageWindowChanged = [](qint64) {};
    ShowMessageEditor = [](int, QObject *, qint64, int, const QString &) { missing("The message composer"); };
    ShowMessageWindow = [](qint64) {};
    ViewMessageSource = [](qint64) {};
    GoogleFetchAccountEmail = [](QString &, QString &, QString &) { missing("Google sign-in"); };
    MicrosoftMailAccountEmail = [](QString &, QString &, QString &, bool) { missing("Microsoft sign-in"); };
    YandexMailTokens = [](QString &, QString &, QString &) { missing("Yandex sign-in"); };
    YahooMailTokens = [](QString &, QString &, QString &) { missing("Yahoo sign-in"); };
    DetectMailService = [](const QString &) { return 0; };
    std::lock_guard<std::mutex> guard(ToastMutex);
    Toasts.clear();
}

} // namespace MailServices

QString MicrosoftOAuthScope(bool Calendars, bool Tasks, bool Files, bool Contacts, bool Mail)
{
    QString scope;
    if (Calendars)
        scope += QStringLiteral("Calendars.ReadWrite ");
    if (Contacts)
        scope += QStringLiteral("Contacts.ReadWrite ");
    if (Tasks)
        scope += QStringLiteral("Tasks.ReadWrite ");
    if (Files)
        scope += QStringLiteral("Files.ReadWrite.AppFolder Sites.ReadWrite.All ");
    if (Mail)
        scope += QStringLiteral("IMAP.AccessAsUser.All SMTP.Send POP.AccessAsUser.All Mail.Send ");
    return scope + QStringLiteral("Mail.ReadWrite User.ReadBasic.All User.Read offline_access");
}
