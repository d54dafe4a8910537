#pragma once

// What the main window's status bar decides, without a window: the panel widths, which panel a
// point lies in, the worker status lines collected from any thread and the one picked each second,
// and the failed-account state of the status line. The bar (main_form_statusbar.cpp) calls these.

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Panels by position: 0 unused, 1 module counts, 2 reminders, 3 the status line, then (while the
// notes module shows) its own panels, then the online state and a spacer as the last two.
enum : int { spCount = 1, spReminders = 2, spLine = 3 };

// The status line's Tag: what a click on it opens.
enum : int { slNothing = 0, slMailActivity = -2, slSyncStatus = -3 };

struct TStatusWidthInput
{
    int ClientWidth = 0;
    int CountTextWidth = 0;     // 0: the module writes no count
    bool ShowReminders = false; // "RemindersShow" and a database connected
    int ReminderTextWidth = 0;
    bool ShowOnline = false;      // "OnlineStatusShow"
    std::vector<int> ExtraPanels; // widths of the notes module's panels, kept as they are
    double Scale = 1.0;           // screen dots per inch / 96
};
struct TStatusWidths
{
    int Count = 0;
    int Reminders = 0;
    int Line = 0;
    int Online = 0;
    int Spacer = 0;
};
// When the fixed panels need more than the client width the status line gets nothing and the count
// panel gives up the shortage (not below 0).
TStatusWidths StatusPanelWidths(const TStatusWidthInput &in);

// The left inset of a panel's content (scaled); panelCount counts every panel of the bar.
int StatusPanelInset(int panel, int panelCount, double scale);

// The panel under x for consecutive widths starting at 0; -1 outside.
int StatusPanelAt(const std::vector<int> &widths, int x);

// Worker status lines, one per reporting thread, keyed "M" + thread id (mail) or "S" + thread id
// (sync). Record may be called from any thread; the rest from the user-interface thread.
class TStatusTexts
{
public:
    // connecting: the language text a worker puts after "<caption>: " while it connects; its
    // notice is shown once per caption until the line goes quiet.
    explicit TStatusTexts(QString connecting = QString());
    void setConnectingText(const QString &connecting);

    // False when the report was dropped (a repeated connecting notice); the caller then leaves the
    // timer as it is.
    bool Record(const QString &text, quintptr threadId, bool ofMail);

    struct TPick
    {
        bool Any = false;
        QString Name;
        QString Value;
    };
    // One tick: without running workers the list empties; from what remains one entry is picked,
    // random(n) giving an index below n.
    TPick Pick(bool workersRunning, const std::function<int(int)> &random);

    // The line went quiet: connecting notices may show again.
    void ForgetConnecting();
    void Clear();
    int Count() const;
    QString ConnectingShowedFor() const;

private:
    mutable QMutex m_lock;
    QString m_connecting;
    QStringList m_names;
    QStringList m_values;
    // Names whose connecting notice was shown, line-break separated. Workers write it, so it lives
    // under the list's lock too.
    QString m_connectingShowedFor;
};

// The status line (panel 3) as the window shows it.
struct TStatusLine
{
    QString Caption;
    QString Hint;
    int Tag = slNothing;
    bool operator==(const TStatusLine &) const = default;
};

// What the one-second tick does with the line.
enum class TTickAction {
    Keep,       // countdown or failure on show: leave it
    ShowEntry,  // Line holds the worker's text
    Stop,       // nothing to show: stop the timer, clear the line
    ShowFailure // no worker, but failed accounts: show the failure again
};
struct TTickResult
{
    TTickAction Action = TTickAction::Keep;
    TStatusLine Line;
};
// hint: language text 8666.
TTickResult StatusTick(const TStatusTexts::TPick &pick, bool countdownRunning, const TStatusLine &current,
                       bool hasFailedAccounts, const QString &hint);

// The warning sign that begins a failure line.
extern const QChar StatusWarningSign;

// Failed mail accounts (positive ids) and sync profiles (negated ids) behind the status line.
class TAccountErrors
{
public:
    struct TTexts
    {
        QString OneMail;    // 8660, "%s" the account name
        QString Several;    // 8661
        QString OneProfile; // 8665, "%s" the profile name
        QString Hint;       // 8666
    };
    // Names by id, empty when none is known.
    std::function<QString(int accountId)> MailAccountName;
    std::function<QString(int profileId)> ProfileName;

    // idAccount: an account id (>= 0), a negated profile id (below -3), -1 (show the last failure
    // again), -2 / -3 (clear the mail / sync failures). countdownShown: the clipboard countdown owns
    // the line, nothing changes. True when the line changed.
    bool Show(int idAccount, TStatusLine &line, bool countdownShown, const TTexts &texts);

    const QList<int> &Ids() const { return m_ids; }
    bool AnyMail() const;
    bool AnySync() const;
    void Clear() { m_ids.clear(); }

private:
    QList<int> m_ids;
};
