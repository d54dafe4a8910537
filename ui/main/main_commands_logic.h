#pragma once

// What the File and Tools menus' database commands decide, without a window: which sync profiles
// and accounts a menu lists and a command reaches, the cloud items' state, the printed date range,
// the address menu's text, the sender-picture rule and the tag-shortcut actions. QtCore only.

#include <QDate>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

class TDB;
struct TShortcutRow;

// Sync kinds the menus treat specially.
inline constexpr int CloudSyncKind = 25;
inline constexpr int SubscriptionSyncKind = 26;

struct TSyncProfileRow
{
    qint32 Id = 0;
    int Kind = 0;
    QString Name;
};

// Kinds that need no network: manual, Outlook, a local calendar file, the phones.
bool IsLocalSyncKind(int kind);
// The profiles of the current user in stored order (all kinds, also 0); none without a connection.
std::vector<TSyncProfileRow> LoadSyncProfiles(TDB *db);
// The sync menu's profiles in menu order (the cloud and subscriptions are listed elsewhere).
std::vector<TSyncProfileRow> SyncMenuProfiles(const std::vector<TSyncProfileRow> &profiles);
// The subscriptions in menu order.
std::vector<TSyncProfileRow> SubscriptionProfiles(const std::vector<TSyncProfileRow> &profiles);
// The profiles "sync all" starts, in start order (from the last): offline, the local kinds only.
std::vector<qint32> SyncAllProfiles(const std::vector<TSyncProfileRow> &profiles, bool offline);
// The profiles "remove all" deletes, from the last.
std::vector<qint32> RemovableSyncProfiles(const std::vector<TSyncProfileRow> &profiles);
// The command of the shortcut table (1000 ... 1099) whose kind column equals the kind; 0 for none.
int FindSyncShortcut(std::span<const TShortcutRow> table, int kind);
int FindSyncShortcut(int kind);

// The cloud profile's id, 0 when there is none or no connection.
qint32 CloudProfileId(TDB *db);
// Signing out keeps the profile row as a plain one (kind 0).
void CloudSignOut(TDB &db);

struct TCloudMenuState
{
    bool SignInVisible = false;
    bool SignInEnabled = false;
    bool SignOutVisible = false;
    bool SyncVisible = false;
    bool OptionsVisible = false;
    bool operator==(const TCloudMenuState &) const = default;
};
// inFileMenu: the File menu's cloud submenu (signing out is offered there only).
TCloudMenuState CloudMenuState(bool hasProfile, bool connected, bool inFileMenu);

struct TMailAccountRow
{
    qint32 Id = 0;
    QString Name;
    bool InReceivingAll = false;
};
// Every account except the global folders (id 1), in stored order.
std::vector<TMailAccountRow> LoadMailAccounts(TDB *db);
// Receiving for all accounts skips those without the option; sending for all does not.
std::vector<qint32> ReceiveAllAccounts(const std::vector<TMailAccountRow> &accounts);
std::vector<qint32> SendAllAccounts(const std::vector<TMailAccountRow> &accounts);

// The printed date range of the calendar, by its view mode: 1 day views from the planner's first
// date over the days it shows, 2 the month of the current date, 3 its year, 4 the two range
// dates; anything else today.
struct TPrintRange
{
    QDate Start;
    QDate End;
    bool operator==(const TPrintRange &) const = default;
};
struct TCalendarPrintState
{
    int ViewMode = 0;
    QDate PlannerFirst;
    int PlannerDays = 1;
    QDate Current;
    QDate RangeFrom;
    QDate RangeTo;
};
TPrintRange CalendarPrintRange(const TCalendarPrintState &state, QDate today);

// The range File > Print preview and File > Print take from the calendar: 0 the current date, 1
// the week view from its first date over WeekViewDays printed days (two weeks above 7), 2 exactly
// the month when a six-week view's first week holds a 1st, else its weeks, 3 the year view's
// months, 4 the list's range, 10 the week agenda's seven days; any other the current date, with
// Known false (File > Print then does nothing). dayOffset gives the offset of the Count-th printed
// day from a date.
struct TCalendarViewSizes
{
    int WeekViewDays = 7;
    int MonthViewWeeks = 6;
    int YearViewMonths = 12;
};
TPrintRange FilePrintRange(const TCalendarPrintState &state, const TCalendarViewSizes &sizes,
                           const std::function<int(int count, QDate from)> &dayOffset, bool *known = nullptr);

// Which of File > Print preview and File > Print are enabled: none without a database, in the
// trash or without a module window; in mail the preview for exactly one selected message and Print
// for at least one; elsewhere each where the module can print.
struct TFilePrintEnabled
{
    bool Preview = false;
    bool Print = false;
    bool operator==(const TFilePrintEnabled &) const = default;
};
TFilePrintEnabled FilePrintEnabled(bool connected, int viewMode, bool hasModuleForm, int selectedCount,
                                   bool modulePreview, bool modulePrint);
// The ids File > Print preview prints: the selection when it holds several ids, or one note;
// otherwise everything displayed.
QString PrintPreviewIds(const QString &selection, const QString &displayed, int viewMode);

// What quick printing of Today's items prints: events with the scheduled to-dos when any event is
// among them, else the to-dos alone.
enum class TTodayPrint { EventsAndToDos, ToDos };
TTodayPrint TodayPrintKind(int eventsFound);

// The address menu's text: the control's caption less one trailing comma.
QString AddressMenuText(const QString &caption);
// Notices sent "via" a role address of a service: only the initials, never a picture.
bool SenderDrawsInitialsOnly(const QString &email, const QString &displayName);

// The square part of a picture that becomes a round contact picture: a wider picture cut at the
// crop rectangle's left edge (centred without one), a taller one at its top.
struct TCropRect;
QRect AvatarSquare(const QSize &picture, const TCropRect &crop);
// The picture cache's key: contact id, width and height joined by "_".
QString AvatarCacheKey(qint64 contactId, const QSize &size);

// The maker's help-desk site: the knowledge base, and the page of earlier versions.
inline constexpr const char *HelpDeskSite = "https://help.quorvantelix.com";
QString KnowledgeBaseUrl();
QString PreviousVersionsUrl();

// The tag shortcut actions after a change of the list ("tag=number" lines): which existing actions
// (by caption) go, which get a new key, and which lines become new actions.
struct TTagShortcutPlan
{
    QStringList Removed;
    QList<QPair<QString, int>> Updated;
    QList<QPair<QString, int>> Added;
};
TTagShortcutPlan PlanTagShortcuts(const QStringList &actionCaptions, const QStringList &lines);
// The tag shortcut lines of the loaded tag tables.
QStringList TagShortcutLines();
