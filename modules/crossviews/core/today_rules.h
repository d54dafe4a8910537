#pragma once

// What the Today window decides without a display: which panes show and how wide, where the
// anniversaries pane goes, what the New button creates, what the customised-view bar says, which
// to-dos the Today to-do pane lists, which anniversaries show, the messages pane's folder rows and
// its queue of folders with new mail. The window and its panes only apply these.

#include "app/core/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

class TContactDateList;
class TMailAccount;
class TMailAccountList;
class TMailFolder;
class TToDo;
struct TContactDate;

// The Today section of the settings file and the two widths kept per screen size.
struct TTodaySettings
{
    bool Task = true;
    bool ToDo = true;
    bool Mail = true;
    bool Anniversaries = true;
    bool TasksHideCompl = false;
    bool HideCompl = false;
    bool DueDate = true;
    int ToDosPreview = 3;
    // Section ToDos: 0 means completed to-dos are gone at once, so Today never lists them.
    int DeleteCompletedDaysAfter = -1;
    int MessagesWidth = 250;
    int ToDosWidth = 300;
};

// Whether the module of an item type is enabled (event 3, to-do 4, note 2, contact 0, mail 7,
// password entry 10).
using TItemTypeEnabled = std::function<bool(int ItemType)>;

enum class TTodayContHost { None, EdgePan, ToDosPan, TasksPan, Panel2 };

struct TTodayPaneLayout
{
    bool TasksVisible = false;
    bool ToDosVisible = false;
    bool EdgeVisible = false;
    bool Splitter1Visible = false;
    bool Splitter2Visible = false;
    // A visible pane that is not filling sits at the right with its width.
    bool ToDosFill = false;
    bool EdgeFill = false;
    int ToDosWidth = 0;
    int EdgeWidth = 0;
    // Whether the anniversaries pane is wanted at all; it still hides when it lists nothing.
    bool ContWanted = false;
};

TTodayPaneLayout TodayPaneLayout(const TItemTypeEnabled &Enabled, const TTodaySettings &Settings,
                                 int ClientWidth);

// Where the anniversaries pane goes and how high it is (FormResize). MessagesRowsHeight is the sum
// of the messages list's visible row heights.
struct TTodayContPlace
{
    TTodayContHost Host = TTodayContHost::None;
    int Height = 0;
};

TTodayContPlace TodayContPlace(const TTodayPaneLayout &Layout, bool ContVisible, int EdgeClientHeight,
                               int MessagesRowsHeight, int Panel2ClientHeight);
// The messages list's wanted height: its rows + 36, at most three quarters of the column less its
// caption.
int TodayMessagesTreeHeight(int MessagesRowsHeight, int EdgeClientHeight);

// The splitters' limits on a new size (the dragged pane's width).
int TodaySplitter2Size(int NewSize, int ClientWidth, bool EdgeVisible, int EdgeWidth);
// False when Splitter1 refuses the size; Size is limited in place otherwise.
bool TodaySplitter1Size(int &Size, int ClientWidth, bool TasksAndToDosVisible, int ToDosWidth);

// The New button's entries in menu order, with the item type each creates and its text number.
struct TTodayNewEntry
{
    int ItemType;
    int TextNo;
};
extern const TTodayNewEntry TodayNewEntries[6];

struct TTodayNewButton
{
    // The item type the button itself creates, -1 when no module is enabled.
    int ButtonType = -1;
    int ButtonTextNo = 0;
    // The menu's visible entries (item types, in menu order), without the button's own.
    QList<int> MenuTypes;
    // The mail-message entry is disabled without a default mail account.
    bool MessageEnabled = false;
    bool NewToDo2Visible = false;
};

TTodayNewButton TodayNewButton(const TItemTypeEnabled &Enabled, bool HasDefaultMailAccount);

// What the customised-view bar depends on.
struct TTodayFilters
{
    bool TasksHaveCategories = false;
    bool ToDosHaveCategories = false;
    bool PrivateHidden = false;
    bool TasksHideCompl = false;
    bool HideCompl = false;
};

bool TodayViewIsCustomized(const TTodayFilters &Filters);
// Text 2004, ": " and the links of the filters now hiding items, as rich text; empty when none.
QString TodayCustomizedText(const TTodayFilters &Filters, const std::function<QString(int)> &Text);

// The clicked link's entry of the bar's menu.
enum class TTodayCustomizedEntry {
    None,
    ClearTasks,
    ClearToDos,
    ShowPrivate,
    ShowComplTasks,
    ShowComplToDos
};
TTodayCustomizedEntry TodayCustomizedEntry(const QString &Link);

// The Today to-do pane's filter.
struct TTodayToDoFilter
{
    // The pane's view mode: 2 shows every list.
    int ViewMode = 2;
    bool PrivateHidden = false;
    // Category ids as text; empty: no limit.
    QStringList Categories;
    bool HideCompl = false;
    int DeleteCompletedDaysAfter = -1;
    bool DueDate = true;
    int ToDosPreview = 3;
    // The day the preview counts from.
    TDateTime Today = 0;
    bool SearchVisible = false;
    QString SearchText;
};

// The facts of one to-do the filter reads.
struct TTodayToDoFacts
{
    qint64 idList = 0;
    bool Private = false;
    qint64 idCategory = 0;
    int Completion = -1;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    QString Title;
};

bool ToDoVisible(const TTodayToDoFilter &Filter, const TTodayToDoFacts &ToDo, qint64 idList);
TTodayToDoFacts TodayToDoFacts(TToDo &ToDo);

// The anniversaries listed from yesterday to the day after tomorrow, in that order, in the list's
// order within a day; private contacts are left out while private items are hidden.
std::vector<const TContactDate *> TodayAnniversaries(const TContactDateList &Dates, TDateTime Today,
                                                     bool PrivateHidden);

// The badge colours as #RRGGBB, picked by the date's day of the year.
struct TAnniversaryColor
{
    quint32 Badge;
    quint32 Text;
};
extern const TAnniversaryColor AnniversaryColors[34];
TAnniversaryColor AnniversaryColorOf(TDateTime Date);

// The messages pane's rows: an account row (Folder null) or a folder row under Parent (an index
// into the rows).
struct TTodayMailRow
{
    TMailAccount *Account = nullptr;
    TMailFolder *Folder = nullptr;
    int Parent = -1;
    int Level = 0;
};

// Accounts with folders on the Today page and those folders, subfolders under their parent when it
// is listed. Counts are not touched.
std::vector<TTodayMailRow> TodayMailRows(TMailAccountList &Accounts);
// Row height: folder rows + 2, the first account + 6, later accounts + 12 (room above each).
int TodayMailRowHeight(const std::vector<TTodayMailRow> &Rows, int Row, int DefaultHeight);

// The folders that got new mail and wait for their recount, merged so a burst for one folder makes
// one recount.
class TTodayPendingFolders
{
public:
    enum class TAction { None, Recount, Rebuild };

    // False when the folder was already waiting.
    bool Add(qint64 idFolder);
    bool IsEmpty() const { return FIds.isEmpty(); }
    int Count() const { return int(FIds.size()); }
    void Clear() { FIds.clear(); }
    // One tick: the first waiting folder is recounted when Known holds for it, else everything is
    // rebuilt and the queue emptied. Nothing while not Connected.
    TAction Take(bool Connected, const std::function<bool(qint64)> &Known, qint64 &idFolder);

private:
    QList<qint64> FIds;
};
