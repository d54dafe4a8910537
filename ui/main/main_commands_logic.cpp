/*
 * Holds the decisions behind the main window's commands, apart from the widgets that show them:
 * which sync profiles and mail accounts a command acts on, what is enabled, which dates and ids
 * are printed, and how avatars and tag shortcuts are worked out. The Load functions read plain
 * rows from the database, and the selecting functions then work on those rows alone. Most of the
 * rest computes its result from its arguments.
 */
#include "ui/main/main_commands_logic.h"

#include "app/start/settings.h"
#include "app/utils/picture_stream.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/tags.h"
#include "mail/model/mail_account_list.h"

#include <QRect>
#include <QSize>

#include <algorithm>

bool IsLocalSyncKind(int kind)
{
    static constexpr int local[] = {0, 1, 4, 20, 21};
    return std::find(std::begin(local), std::end(local), kind) != std::end(local);
}

// A null or closed database gives an empty list. The order by idThread matters, since idsFromLast
// reverses it.
std::vector<TSyncProfileRow> LoadSyncProfiles(TDB *db)
{
    std::vector<TSyncProfileRow> rows;
    if (!db || !db->Connected())
        return rows;
    TSQL *sql =
        db->ExecReadSQL(QStringLiteral("select idThread,SyncType,Name from ThreadView order by idThread"));
    while (!sql->Eof()) {
        rows.push_back(
            {sql->Fields(0).AsInteger(), sql->Fields(1).AsInteger(), sql->Fields(2).AsUTF8String()});
        sql->Next();
    }
    sql->Close();
    return rows;
}

namespace {

std::vector<TSyncProfileRow> profilesWhere(const std::vector<TSyncProfileRow> &profiles, auto keep)
{
    std::vector<TSyncProfileRow> out;
    // Stored kind 0 is a profile without a kind (a signed-out cloud row): no menu lists it.
    for (const TSyncProfileRow &p : profiles)
        if (p.Kind > 0 && keep(p.Kind))
            out.push_back(p);
    return out;
}

// Returns the ids in reverse order of the rows: 3, 5, 9 becomes 9, 5, 3.
std::vector<qint32> idsFromLast(const std::vector<TSyncProfileRow> &profiles, auto keep)
{
    std::vector<qint32> ids;
    for (auto it = profiles.rbegin(); it != profiles.rend(); ++it)
        if (keep(*it))
            ids.push_back(it->Id);
    return ids;
}

bool inSyncMenu(int kind)
{
    return kind != CloudSyncKind && kind != SubscriptionSyncKind;
}

} // namespace

std::vector<TSyncProfileRow> SyncMenuProfiles(const std::vector<TSyncProfileRow> &profiles)
{
    return profilesWhere(profiles, inSyncMenu);
}

std::vector<TSyncProfileRow> SubscriptionProfiles(const std::vector<TSyncProfileRow> &profiles)
{
    return profilesWhere(profiles, [](int kind) { return kind == SubscriptionSyncKind; });
}

std::vector<qint32> SyncAllProfiles(const std::vector<TSyncProfileRow> &profiles, bool offline)
{
    return idsFromLast(SyncMenuProfiles(profiles),
                       [offline](const TSyncProfileRow &p) { return !offline || IsLocalSyncKind(p.Kind); });
}

// Works on the full list instead of SyncMenuProfiles, so the Kind > 0 test of profilesWhere does
// not apply here.
std::vector<qint32> RemovableSyncProfiles(const std::vector<TSyncProfileRow> &profiles)
{
    return idsFromLast(profiles, [](const TSyncProfileRow &p) { return inSyncMenu(p.Kind); });
}

// In rows with commands 1000 to 1099, moduleMask is compared as a sync kind, not as a mask. The
// first match wins, and 0 means there is none.
int FindSyncShortcut(std::span<const TShortcutRow> table, int kind)
{
    for (const TShortcutRow &row : table)
        if (row.command >= 1000 && row.command <= 1099 && row.moduleMask == kind)
            return row.command;
    return 0;
}

int FindSyncShortcut(int kind)
{
    return FindSyncShortcut(ShortcutTable(), kind);
}

qint32 CloudProfileId(TDB *db)
{
    if (!db || !db->Connected())
        return 0;
    // A negative result becomes 0, so 0 is the one value that stands for no cloud profile.
    return std::max(
        0, db->ReadFieldAsInteger(QStringLiteral("select idThread from ThreadView where SyncType=25")));
}

// Keeps the row and its id and only clears its kind; CloudProfileId then no longer finds it, and
// the profile menus skip it.
void CloudSignOut(TDB &db)
{
    db.ExecWriteSQL(1, QStringLiteral("update ThreadView set SyncType=0 where SyncType=25"), false);
}

TCloudMenuState CloudMenuState(bool hasProfile, bool connected, bool inFileMenu)
{
    TCloudMenuState s;
    s.SignInVisible = !hasProfile;
    s.SignInEnabled = connected;
    s.SignOutVisible = hasProfile && inFileMenu;
    s.SyncVisible = hasProfile;
    s.OptionsVisible = hasProfile;
    return s;
}

std::vector<TMailAccountRow> LoadMailAccounts(TDB *db)
{
    std::vector<TMailAccountRow> rows;
    if (!db || !db->Connected())
        return rows;
    TMailAccountList list(db);
    list.LoadAll();
    for (int i = 0; i < list.Count(); ++i) {
        TMailAccount *a = list.Get(i);
        // Account 1 is left out here, and ReceiveAllAccounts and SendAllAccounts test for it again
        // because they accept any list.
        if (a->idAccount() != 1)
            rows.push_back({a->idAccount(), a->Name(), a->InReceivingAll()});
    }
    return rows;
}

std::vector<qint32> ReceiveAllAccounts(const std::vector<TMailAccountRow> &accounts)
{
    std::vector<qint32> ids;
    for (const TMailAccountRow &a : accounts)
        if (a.Id != 1 && a.InReceivingAll)
            ids.push_back(a.Id);
    return ids;
}

std::vector<qint32> SendAllAccounts(const std::vector<TMailAccountRow> &accounts)
{
    std::vector<qint32> ids;
    for (const TMailAccountRow &a : accounts)
        if (a.Id != 1)
            ids.push_back(a.Id);
    return ids;
}

TPrintRange CalendarPrintRange(const TCalendarPrintState &state, QDate today)
{
    switch (state.ViewMode) {
    case 1:
        return {state.PlannerFirst, state.PlannerFirst.addDays(std::max(1, state.PlannerDays))};
    case 2: {
        // Going to the next month's first day and one day back handles months of any length: 10
        // February 2024 gives 1 to 29 February.
        const QDate first(state.Current.year(), state.Current.month(), 1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    case 3:
        return {QDate(state.Current.year(), 1, 1), QDate(state.Current.year(), 12, 31)};
    case 4:
        return {state.RangeFrom, state.RangeTo};
    default:
        return {today, today};
    }
}

// Both ends of the range are included. An unknown view mode still returns the current date but
// sets known to false; known may be null. dayOffset is called unchecked in mode 1, so it must be
// set there.
TPrintRange FilePrintRange(const TCalendarPrintState &state, const TCalendarViewSizes &sizes,
                           const std::function<int(int count, QDate from)> &dayOffset, bool *known)
{
    if (known)
        *known = true;
    switch (state.ViewMode) {
    case 0:
        return {state.Current, state.Current};
    case 1: {
        // Counts of 1 to 7 stay as they are, larger ones become 14, and zero or less becomes 1.
        // The range ends the day before the offset returned: an offset of 7 ends it six days after
        // the first day.
        const int days = sizes.WeekViewDays > 7 ? 14 : std::max(1, sizes.WeekViewDays);
        return {state.PlannerFirst, state.PlannerFirst.addDays(dayOffset(days, state.PlannerFirst) - 1)};
    }
    case 2: {
        const int weeks = std::max(1, sizes.MonthViewWeeks);
        // With six weeks shown and the first of a month in the first week, the whole current month
        // prints. A view from 29 April 2024 qualifies, since six days later is 5 May. One from 6
        // May does not (12 May) and prints its 42 days, up to 16 June.
        if (weeks == 6 && state.PlannerFirst.addDays(6).day() <= 7) {
            const QDate first(state.Current.year(), state.Current.month(), 1);
            return {first, first.addMonths(1).addDays(-1)};
        }
        return {state.PlannerFirst, state.PlannerFirst.addDays(7 * weeks - 1)};
    }
    case 3: {
        // Starts at the first of the month whatever day the planner begins on: 15 March with three
        // months gives 1 March to 31 May.
        const QDate first(state.PlannerFirst.year(), state.PlannerFirst.month(), 1);
        return {first, first.addMonths(std::max(1, sizes.YearViewMonths)).addDays(-1)};
    }
    case 4:
        return {state.RangeFrom, state.RangeTo};
    case 10:
        return {state.PlannerFirst, state.PlannerFirst.addDays(6)};
    default:
        if (known)
            *known = false;
        return {state.Current, state.Current};
    }
}

TFilePrintEnabled FilePrintEnabled(bool connected, int viewMode, bool hasModuleForm, int selectedCount,
                                   bool modulePreview, bool modulePrint)
{
    if (!connected || viewMode == 7 || !hasModuleForm)
        return {};
    // This mode goes by the selection and ignores the two module flags: preview needs exactly one
    // item, print at least one.
    if (viewMode == 5)
        return {selectedCount == 1, selectedCount >= 1};
    return {modulePreview, modulePrint};
}

QString PrintPreviewIds(const QString &selection, const QString &displayed, int viewMode)
{
    // Several selected items print alone, and so does one selected note.
    if (!selection.contains(u',') && (selection.isEmpty() || viewMode != 3))
        return displayed;
    return selection;
}

TTodayPrint TodayPrintKind(int eventsFound)
{
    return eventsFound > 0 ? TTodayPrint::EventsAndToDos : TTodayPrint::ToDos;
}

// Trims again after removing one trailing comma, because a space may precede it: "Ann Lee ,"
// becomes "Ann Lee".
QString AddressMenuText(const QString &caption)
{
    QString text = caption.trimmed();
    if (text.endsWith(u','))
        text.chop(1);
    return text.trimmed();
}

bool SenderDrawsInitialsOnly(const QString &email, const QString &displayName)
{
    return email.startsWith(QStringLiteral("info@"), Qt::CaseInsensitive) &&
           displayName.toLower().contains(QStringLiteral("via info"));
}

// The square's side is the picture's shorter edge; of the crop only the position along the longer
// edge is used. Without a crop, a wide picture is centred (300 x 200 starts at 50) and a tall one
// keeps its top. The clamp holds the square inside the picture: a crop starting at 150 moves back
// to 100.
QRect AvatarSquare(const QSize &picture, const TCropRect &crop)
{
    const int side = std::min(picture.width(), picture.height());
    if (side <= 0)
        return {};
    const bool useCrop = !crop.IsEmpty();
    if (picture.width() > picture.height()) {
        const int left = useCrop ? crop.Left : (picture.width() - picture.height()) / 2;
        return {std::clamp(left, 0, picture.width() - side), 0, side, side};
    }
    const int top = useCrop ? crop.Top : 0;
    return {0, std::clamp(top, 0, picture.height() - side), side, side};
}

QString AvatarCacheKey(qint64 contactId, const QSize &size)
{
    return QStringLiteral("%1_%2_%3").arg(contactId).arg(size.width()).arg(size.height());
}

// Compares the existing actions with the stored lines. Each match is taken out of rest, so a line
// serves one action at most and what remains is new. Actions A and B with lines B=5 and C=7 give
// Removed A, Updated B with 5 and Added C with 7. Removed and Updated run from the last action to
// the first.
TTagShortcutPlan PlanTagShortcuts(const QStringList &actionCaptions, const QStringList &lines)
{
    QList<QPair<QString, int>> rest;
    for (const QString &line : lines) {
        // Splits at the last equals sign, so a tag name may contain one: "a=b=3" is the tag "a=b"
        // with 3. Lines without a name or a sign are dropped.
        const qsizetype eq = line.lastIndexOf(u'=');
        if (eq > 0)
            rest.append({line.left(eq), line.mid(eq + 1).toInt()});
    }
    TTagShortcutPlan plan;
    for (auto it = actionCaptions.crbegin(); it != actionCaptions.crend(); ++it) {
        auto found = std::find_if(rest.begin(), rest.end(), [&](const auto &p) { return p.first == *it; });
        if (found == rest.end()) {
            plan.Removed << *it;
            continue;
        }
        plan.Updated.append(*found);
        rest.erase(found);
    }
    plan.Added = rest;
    return plan;
}

// Builds the name=value lines that PlanTagShortcuts takes apart, so the two must keep the same
// format.
QStringList TagShortcutLines()
{
    QStringList lines;
    const TTagValueList &list = TagTables().Shortcuts;
    for (int i = 0; i < list.Count(); ++i)
        lines << list.Name(i) + u'=' + list.ValueAt(i);
    return lines;
}

QString KnowledgeBaseUrl()
{
    return QLatin1String(HelpDeskSite) + QStringLiteral("/hc");
}

QString PreviousVersionsUrl()
{
    return QLatin1String(HelpDeskSite) +
           QStringLiteral("/hc/en-us/sections/200264662-Download-previous-versions");
}
