#include "modules/crossviews/core/today_rules.h"

#include "items/core/categories.h"
#include "items/core/item.h"
#include "items/modules/contact_dates.h"
#include "items/modules/todo.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

// The room the other panes keep beside a pane the user widens: the events pane's least width plus
// a splitter, with or without the right column's.
constexpr int todayRulesRoomWithEdge = 228;
constexpr int todayRulesRoomAlone = 225;

// These numbers must agree with the item types in TodayNewEntries, because TodayNewButton compares
// the two.
constexpr int todayRulesItemEvent = 3;
constexpr int todayRulesItemToDo = 4;
constexpr int todayRulesItemContact = 0;
constexpr int todayRulesItemMessage = 7;

} // namespace

// With both side panes shown, each width is capped by the stored width of the other, not by its
// capped one. For stored widths 300 (to-dos) and 250 (messages) in a client width of 700, to-dos
// get min(700 - 228 - 250, 300) = 222 and messages get min(700 - 228 - 300, 250) = 172.
TTodayPaneLayout TodayPaneLayout(const TItemTypeEnabled &Enabled, const TTodaySettings &Settings,
                                 int ClientWidth)
{
    TTodayPaneLayout l;
    l.TasksVisible = Enabled(todayRulesItemEvent) && Settings.Task;
    l.ToDosVisible = Enabled(todayRulesItemToDo) && Settings.ToDo;
    l.EdgeVisible = Enabled(todayRulesItemMessage) && Settings.Mail;
    l.ContWanted = Enabled(todayRulesItemContact) && Settings.Anniversaries;
    if (l.ToDosVisible) {
        if (l.TasksVisible) {
            l.Splitter2Visible = true;
            l.ToDosWidth = l.EdgeVisible
                               ? std::min(ClientWidth - todayRulesRoomWithEdge - Settings.MessagesWidth,
                                          Settings.ToDosWidth)
                               : std::min(ClientWidth - todayRulesRoomAlone, Settings.ToDosWidth);
        } else {
            l.ToDosFill = true;
        }
    }
    if (l.EdgeVisible) {
        if (l.TasksVisible || l.ToDosVisible) {
            l.Splitter1Visible = true;
            l.EdgeWidth = l.TasksVisible && l.ToDosVisible
                              ? std::min(ClientWidth - todayRulesRoomWithEdge - Settings.ToDosWidth,
                                         Settings.MessagesWidth)
                              : std::min(ClientWidth - todayRulesRoomAlone, Settings.MessagesWidth);
        } else {
            // The messages column fills the window only when it is the sole pane of the three;
            // beside either of the others it keeps a width and needs Splitter1.
            l.EdgeFill = true;
        }
    }
    return l;
}

int TodayMessagesTreeHeight(int MessagesRowsHeight, int EdgeClientHeight)
{
    const int wanted = MessagesRowsHeight + 36;
    // The 30 is taken off before the three quarters are applied: a column of 430 allows 300, so
    // rows of 200 get 236 while rows of 300 get 300 instead of 336.
    const int most = int(std::nearbyint((EdgeClientHeight - 30) * 0.75));
    return std::min(wanted, most);
}

// The first visible pane in the order messages, to-dos, events becomes the host, and Panel2 takes
// over when none shows. A hidden anniversaries pane keeps the defaults, host None and height 0.
TTodayContPlace TodayContPlace(const TTodayPaneLayout &Layout, bool ContVisible, int EdgeClientHeight,
                               int MessagesRowsHeight, int Panel2ClientHeight)
{
    TTodayContPlace p;
    if (!ContVisible)
        return p;
    if (Layout.EdgeVisible) {
        p.Host = TTodayContHost::EdgePan;
        // This must use the same tree height as the messages list, as both share the column: with
        // a column of 430 and rows of 200 the list takes 236 and 430 - 236 - 45 = 149 is left.
        p.Height = EdgeClientHeight - TodayMessagesTreeHeight(MessagesRowsHeight, EdgeClientHeight) - 45;
    } else if (Layout.ToDosVisible) {
        p.Host = TTodayContHost::ToDosPan;
        p.Height = 150;
    } else if (Layout.TasksVisible) {
        p.Host = TTodayContHost::TasksPan;
        p.Height = 157;
    } else {
        p.Host = TTodayContHost::Panel2;
        p.Height = Panel2ClientHeight;
    }
    return p;
}

int TodaySplitter2Size(int NewSize, int ClientWidth, bool EdgeVisible, int EdgeWidth)
{
    // A size below 120 passes through unchanged while the messages column shows; from 120 up it is
    // capped. With a client width of 1000 and a column of 250 the cap is 522.
    if (EdgeVisible)
        return NewSize >= 120 ? std::min(NewSize, ClientWidth - todayRulesRoomWithEdge - EdgeWidth) : NewSize;
    return std::min(NewSize, ClientWidth - todayRulesRoomAlone);
}

bool TodaySplitter1Size(int &Size, int ClientWidth, bool TasksAndToDosVisible, int ToDosWidth)
{
    // With three panes side by side an oversized value is refused and Size is left as it was,
    // whereas the two-pane case below shortens it and accepts.
    if (TasksAndToDosVisible)
        return Size <= ClientWidth - todayRulesRoomWithEdge - ToDosWidth;
    Size = std::min(Size, ClientWidth - todayRulesRoomAlone);
    return true;
}

// The order matters beyond the menu: TodayNewButton gives the button itself to the first enabled
// entry.
const TTodayNewEntry TodayNewEntries[6] = {
    {3, 2220}, {4, 2221}, {2, 2222}, {0, 212}, {7, 6200}, {10, 16830},
};

TTodayNewButton TodayNewButton(const TItemTypeEnabled &Enabled, bool HasDefaultMailAccount)
{
    TTodayNewButton b;
    b.MessageEnabled = HasDefaultMailAccount;
    for (const TTodayNewEntry &entry : TodayNewEntries) {
        if (!Enabled(entry.ItemType))
            continue;
        // ButtonType is still -1 until an enabled entry is met, which marks the button as
        // unassigned. With only to-dos and contacts enabled, the button becomes type 4 with text
        // 2221 and the menu holds just type 0.
        if (b.ButtonType < 0) {
            b.ButtonType = entry.ItemType;
            b.ButtonTextNo = entry.TextNo;
        } else {
            b.MenuTypes.append(entry.ItemType);
        }
    }
    b.NewToDo2Visible = Enabled(todayRulesItemToDo) && b.ButtonType != todayRulesItemToDo;
    return b;
}

// The flags tested here must be the same ones todayRulesLinks lists; a flag tested here without a
// link would give a bar with a caption and nothing after it.
bool TodayViewIsCustomized(const TTodayFilters &Filters)
{
    return Filters.TasksHideCompl || Filters.HideCompl || Filters.PrivateHidden ||
           Filters.TasksHaveCategories || Filters.ToDosHaveCategories;
}

namespace {

struct TodayRulesLink
{
    const char *Name;
    // A pointer to the flag in TTodayFilters that switches the link on, so the table can be walked
    // without a branch per filter.
    bool TTodayFilters::*When;
    int TextNo;
    TTodayCustomizedEntry Entry;
};

// The bar names its links in this order.
const TodayRulesLink todayRulesLinks[] = {
    {"categories_tasks", &TTodayFilters::TasksHaveCategories, 2005, TTodayCustomizedEntry::ClearTasks},
    {"categories_todos", &TTodayFilters::ToDosHaveCategories, 2005, TTodayCustomizedEntry::ClearToDos},
    {"private", &TTodayFilters::PrivateHidden, 2006, TTodayCustomizedEntry::ShowPrivate},
    {"completed_tasks", &TTodayFilters::TasksHideCompl, 2008, TTodayCustomizedEntry::ShowComplTasks},
    {"completed_todos", &TTodayFilters::HideCompl, 2009, TTodayCustomizedEntry::ShowComplToDos},
};

} // namespace

QString TodayCustomizedText(const TTodayFilters &Filters, const std::function<QString(int)> &Text)
{
    if (!TodayViewIsCustomized(Filters))
        return {};
    QStringList links;
    // Name goes into the href unescaped, so table names must stay plain; the translated text is
    // escaped. Passing both to one arg call keeps a percent sign in the name or text from being
    // taken for a placeholder.
    for (const TodayRulesLink &link : todayRulesLinks)
        if (Filters.*link.When)
            links << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(QString::fromLatin1(link.Name), Text(link.TextNo).toHtmlEscaped());
    return Text(2004).toHtmlEscaped() + QStringLiteral(": ") + links.join(QStringLiteral(", "));
}

TTodayCustomizedEntry TodayCustomizedEntry(const QString &Link)
{
    for (const TodayRulesLink &link : todayRulesLinks)
        if (Link == QLatin1String(link.Name))
            return link.Entry;
    return TTodayCustomizedEntry::None;
}

// A to-do must pass every test, so their order does not change the result. A time of 0 means that
// the date is not set.
bool ToDoVisible(const TTodayToDoFilter &Filter, const TTodayToDoFacts &ToDo, qint64 idList)
{
    if (Filter.ViewMode != 2 && ToDo.idList != idList)
        return false;
    if (Filter.PrivateHidden && ToDo.Private)
        return false;
    if (!Filter.Categories.isEmpty() && !Filter.Categories.contains(QString::number(ToDo.idCategory)))
        return false;
    if ((Filter.HideCompl || Filter.DeleteCompletedDaysAfter == 0) && ToDo.Completion == 100)
        return false;
    // The limit is a whole day and is itself excluded: for Today 45000.6 and a preview of 3 it is
    // 45003, so a start at 45002.9 shows and one at 45003 does not.
    const TDateTime limit = std::floor(Filter.Today) + Filter.ToDosPreview;
    if (!Filter.DueDate && ToDo.EndTime == 0)
        return false;
    // The start decides when there is one, and the due date counts only without it. A to-do that
    // has begun therefore shows however late it is due, and one with neither date is not limited
    // by the preview.
    if (ToDo.StartTime != 0) {
        if (ToDo.StartTime >= limit)
            return false;
    } else if (ToDo.EndTime != 0 && ToDo.EndTime >= limit) {
        return false;
    }
    if (Filter.SearchVisible) {
        const QString typed = Filter.SearchText.trimmed();
        if (!typed.isEmpty() && !ToDo.Title.toLower().contains(Filter.SearchText.toLower()))
            return false;
    }
    return true;
}

TTodayToDoFacts TodayToDoFacts(TToDo &ToDo)
{
    TTodayToDoFacts f;
    f.idList = ToDo.idList();
    f.Private = ToDo.Status() == isPrivate;
    f.idCategory = ToDo.Category().idCategory();
    f.Completion = ToDo.Completion();
    f.StartTime = ToDo.StartTime();
    f.EndTime = ToDo.EndTime();
    f.Title = ToDo.Title();
    return f;
}

// Days form the outer loop, which gives the order by day. Flooring Today first makes the offsets
// land on whole days whatever the time. The result holds the pointers obtained from Dates and does
// not own the records.
std::vector<const TContactDate *> TodayAnniversaries(const TContactDateList &Dates, TDateTime Today,
                                                     bool PrivateHidden)
{
    std::vector<const TContactDate *> listed;
    const TDateTime day = std::floor(Today);
    for (int offset = -1; offset <= 2; ++offset)
        for (int i = 0; i < Dates.Count(); ++i) {
            const TContactDate *record = Dates.Get(i);
            if (record->ShowAtBottom && Dates.IsAnniversary(i, day + offset) &&
                !(PrivateHidden && record->IsPrivate))
                listed.push_back(record);
        }
    return listed;
}

// Stored as $BBGGRR in the original palette; kept here as #RRGGBB so Qt reads them directly.
const TAnniversaryColor AnniversaryColors[34] = {
    {0xDE3232, 0xFFFFFF}, {0xED008C, 0xFFFFFF}, {0xF9C6CB, 0xFFFFFF}, {0xFFB6AD, 0xFFFFFF},
    {0xF68B69, 0xFFFFFF}, {0xE63E23, 0xFFFFFF}, {0xFAAF5E, 0xFFFFFF}, {0xFAD165, 0xFFFFFF},
    {0xFFF16C, 0x000000}, {0xCED65C, 0xFFFFFF}, {0xD2EDDA, 0x000000}, {0xA0CF5F, 0xFFFFFF},
    {0x979A53, 0xFFFFFF}, {0xDDE0C3, 0x000000}, {0xADD2EC, 0xFFFFFF}, {0xA1D2CF, 0xFFFFFF},
    {0x1687A9, 0xFFFFFF}, {0x00939D, 0xFFFFFF}, {0x0064A8, 0xFFFFFF}, {0x002B55, 0xFFFFFF},
    {0x985396, 0xFFFFFF}, {0x660032, 0xFFFFFF}, {0x391143, 0xFFFFFF}, {0xCEC4DD, 0xFFFFFF},
    {0xE7E5D9, 0x000000}, {0xB2B2A6, 0xFFFFFF}, {0x57574B, 0xFFFFFF}, {0xC5AB8A, 0xFFFFFF},
    {0x572B2A, 0xFFFFFF}, {0x313131, 0xFFFFFF}, {0xFFF2EC, 0x000000}, {0xB48E4F, 0xFFFFFF},
    {0xFFE294, 0x000000}, {0xCCCBD1, 0xFFFFFF},
};

TAnniversaryColor AnniversaryColorOf(TDateTime Date)
{
    // The remainder is 0 to 33 and so stays within the table. 1 March is day 60 in a common year
    // (entry 26) and day 61 in a leap year (entry 27), so a date's colour can differ between
    // years.
    return AnniversaryColors[qrvl::DateOf(Date).dayOfYear() % 34];
}

std::vector<TTodayMailRow> TodayMailRows(TMailAccountList &Accounts)
{
    std::vector<TTodayMailRow> rows;
    for (int a = 0; a < Accounts.Count(); ++a) {
        TMailAccount *account = Accounts.Get(a);
        if (account->UseGlobalFolders())
            continue;
        // The account row goes in before its folders so that they can refer to its index. Only a
        // last row without folders is removed again, so the indices stored in Parent stay valid.
        const int accountRow = int(rows.size());
        rows.push_back({account, nullptr, -1, 0});
        TMailFolderList &folders = account->Folders();
        for (int f = 0; f < folders.Count(); ++f) {
            TMailFolder *folder = folders.Get(f);
            if (folder->SyncType() < 0 || !folder->InToday())
                continue;
            int parent = accountRow;
            // Stopping above accountRow keeps the search within this account and away from account
            // rows, whose Folder is null. Only folders already listed are found: one whose parent
            // is filtered out or comes later goes directly under the account at level 1.
            for (int r = int(rows.size()) - 1; r > accountRow; --r)
                if (rows[size_t(r)].Folder->idItem() == folder->idParent()) {
                    parent = r;
                    break;
                }
            rows.push_back({account, folder, parent, rows[size_t(parent)].Level + 1});
        }
        if (int(rows.size()) == accountRow + 1)
            rows.pop_back();
    }
    return rows;
}

// Row must be a valid index. A default height of 20 gives 22 for a folder, 26 for the first
// account and 32 for a later one.
int TodayMailRowHeight(const std::vector<TTodayMailRow> &Rows, int Row, int DefaultHeight)
{
    if (Rows[size_t(Row)].Folder)
        return DefaultHeight + 2;
    return DefaultHeight + (Row == 0 ? 6 : 12);
}

bool TTodayPendingFolders::Add(qint64 idFolder)
{
    if (FIds.contains(idFolder))
        return false;
    FIds.append(idFolder);
    return true;
}

// idFolder is written for Recount and Rebuild but left untouched for None. While disconnected the
// ids stay queued for a later tick.
TTodayPendingFolders::TAction
TTodayPendingFolders::Take(bool Connected, const std::function<bool(qint64)> &Known, qint64 &idFolder)
{
    if (!Connected || FIds.isEmpty())
        return TAction::None;
    idFolder = FIds.first();
    if (Known(idFolder)) {
        FIds.removeFirst();
        return TAction::Recount;
    }
    FIds.clear();
    return TAction::Rebuild;
}
