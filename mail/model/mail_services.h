#pragma once

// What the mail engine uses of the windows and of the sign-in code above it. The program fills
// these hooks at start-up (program/); until a window or routine exists, each holds the least
// behaviour that keeps the engine correct: notices go nowhere, a login prompt answers
// "cancelled", a token routine fails with a clear error.
//
// Threads: the hooks marked "user-interface thread" must be called there (a worker goes through
// RunOnUiThread); the published values and the toast queue may be used from any thread.

#include "app/core/exception.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QObject;

// A service the engine needs is not available in this program (yet).
class EMailServiceMissing : public Exception
{
public:
    using Exception::Exception;
};

namespace MailServices {

// ---- main window

// Marks an account as failed in the status bar (id above 0), shows the last failure again (-1) or
// removes all mail-account failures (-2). User-interface thread.
extern std::function<void(int AccountId)> ShowAccountError;
// Redraws the new-mail tray icon and notices from the new-mail list. User-interface thread.
extern std::function<void()> UpdateNewMail;
// Plays a sound file. User-interface thread.
extern std::function<void(const QString &FileName)> PlaySomeSound;
// The status line of a thread goes through StatusbarTextHook (app/core/progress_status.h).

// States the windows publish and the engine reads from any thread.
extern std::atomic<bool> OfflineMode;
extern std::atomic<bool> SystemNotificationsOn;
// The module the main window shows (5 = mail).
extern std::atomic<int> ViewMode;
// The folder focused in the mail window's folder tree, 0 when none.
extern std::atomic<qint64> SelectedFolderId;

// Pending toast notices, one line each: title, "=", text. The mail rules append, the main window
// takes them.
void AppendToast(const QString &Title, const QString &Text);
QStringList TakeToasts();

// ---- shared UI

// The login prompt (caption, login, password, remember); true on OK. User-interface thread.
extern std::function<bool(const QString &Caption, QString &Login, QString &Password, bool &Remember)>
    AskLogin;

// ---- message windows and composer

// Tells a separate message window showing this message to reload it. User-interface thread.
extern std::function<void(qint64 MessageId)> NotifyMessageWindowChanged;
// Opens the composer; mode 5 forwards a message for a mail rule without showing the window.
// User-interface thread. Without a composer it throws EMailServiceMissing.
extern std::function<void(int AccountId, QObject *Owner, qint64 MessageId, int Mode, const QString &Params)>
    ShowMessageEditor;
// Opens a stored message in a window of its own; the reading pane shows it too. Nothing opens
// until the message window exists. User-interface thread.
extern std::function<void(qint64 MessageId)> ShowMessageWindow;
// Shows the raw source of a stored message; nothing until the source window exists.
// User-interface thread.
extern std::function<void(qint64 MessageId)> ViewMessageSource;

// ---- provider sign-in (user-interface thread). Each throws EMailServiceMissing until the sign-in
// code installs it; the tokens come back updated.

extern std::function<void(QString &Address, QString &AccessToken, QString &RefreshToken)>
    GoogleFetchAccountEmail;
extern std::function<void(QString &Address, QString &AccessToken, QString &RefreshToken, bool Log)>
    MicrosoftMailAccountEmail;
extern std::function<void(QString &AccessToken, QString &RefreshToken, QString &Address)> YandexMailTokens;
extern std::function<void(QString &AccessToken, QString &RefreshToken, QString &Address)> YahooMailTokens;
// The service code of an address's domain (8: the Yahoo mail service); 0 when unknown. No
// look-up is made by default.
extern std::function<int(const QString &Address)> DetectMailService;

// Puts the hooks back to their least behaviour (start-up, tests).
void ResetMailServices();

} // namespace MailServices

// The Microsoft identity-platform scope text for the wanted areas.
QString MicrosoftOAuthScope(bool Calendars, bool Tasks, bool Files, bool Contacts, bool Mail);
