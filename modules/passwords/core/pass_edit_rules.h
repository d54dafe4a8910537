#pragma once

// What the password entry editor decides without a display: which grid rows exist and where the
// title, user name, password and URL rows stand (also after a row is deleted or moved), which
// buttons are enabled, the user-name suggestions, how a masked value is drawn, where Tab and
// Shift+Tab go, and what OK does to the shared field definitions.

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace Passwords {

inline constexpr qint32 passEditTitleID = 801;
inline constexpr qint32 passEditUserNameID = 802;
inline constexpr qint32 passEditPasswordID = 803;
inline constexpr qint32 passEditURLID = 805;
inline constexpr qint32 passEditNotesID = 899;
// A row without a row: the field is not shown.
inline constexpr int passNoRow = -2;

// ---- rows

// The grid's field rows: every enabled definition in order but the notes, which have their own
// editor below the grid. The groups row follows them.
std::vector<qint32> PassEditFieldRows(const std::vector<qint32> &EnabledIDs);

struct TPassEditRows
{
    int TitleRow = passNoRow;
    int UserNameRow = passNoRow;
    int PasswordRow = passNoRow;
    int URLRow = passNoRow;
    int GroupsRow = 0; // the last row, after the field rows
    bool operator==(const TPassEditRows &) const = default;
};
TPassEditRows PassEditRowsOf(const std::vector<qint32> &RowIDs);
// The field of Row (of idField) was deleted: the rows below move up. A user name or URL row that
// went is gone for good (a title or password row is never deleted).
TPassEditRows PassEditRowsAfterDelete(TPassEditRows Rows, int Row, qint32 idField);
// Row and Neighbour exchanged places: each special row follows its field.
TPassEditRows PassEditRowsAfterMove(TPassEditRows Rows, int Row, int Neighbour);

// ---- buttons

struct TPassEditButtonState
{
    int CurrentRow = 0;
    qint32 idField = 0; // the current row's definition, 0 for none (the groups row)
    int GroupsRow = 0;
    bool FieldDefsLocked = false; // this user may not change the definitions
    bool ReadOnly = false;        // the entry is read-only here
    QStringList Values;           // every value cell, the groups row's too
};
struct TPassEditButtons
{
    bool DelField = false;
    bool MoveUp = false;
    bool MoveDown = false;
    bool OK = false;
    bool AddField = false;
    bool EditField = false;
    bool operator==(const TPassEditButtons &) const = default;
};
// An entry without any value cannot be stored; title and password rows are never deleted.
TPassEditButtons PassEditButtonsOf(const TPassEditButtonState &State);
bool AllValuesEmpty(const QStringList &Values);

// ---- user names

// Adds a stored user name to the sorted cache: a blank one never, one the cache holds in any case
// once.
void AddUserNameToCache(QStringList &Cache, const QString &UserName);
// The cached names that start with Typed, in any case, in the cache's order.
QStringList UserNameSuggestions(const QStringList &Cache, const QString &Typed);

// ---- drawing

// A masked value shows as ten bullets whatever its length, so the screen never tells how long a
// secret is; an empty one stays empty. ShowPassword shows every value as it is.
QString PassEditCellText(const QString &Value, bool Masked, bool ShowPassword);

// ---- links

// The link a value cell holds, empty for none: a mail address as a mailto link, a web address with
// "http://" in front unless it starts with "http". A masked value is never a link.
QString PassEditValueLink(const QString &Value, bool Masked);

// ---- Tab order

enum class TPassEditStop { Row, PickIcon, PassGen, Membersh, Notes, ReadOnly, OK, Cancel, Tabs, Other };
struct TPassEditPlace
{
    TPassEditStop Stop = TPassEditStop::Other;
    int Row = -1; // with Stop Row
    bool operator==(const TPassEditPlace &) const = default;
};
// Tab walks the field rows one by one instead of leaving the grid, stopping at the buttons that
// sit on them. Other means the standard dialog behaviour.
TPassEditPlace PassEditTabTarget(const TPassEditPlace &From, bool Back, const TPassEditRows &Rows);

// ---- OK's changes to the shared definitions

struct TPassEditStoredDef
{
    qint32 idField = 0;
    bool Enabled = true;
};
struct TPassEditRowDef
{
    qint32 idField = 0; // 0: a row without definition yet
    QString Name;
    bool Masked = false;
    bool operator==(const TPassEditRowDef &) const = default;
};
struct TPassEditSavePlan
{
    // Definitions to take away, last to first, and whether the entry held a value for one.
    std::vector<qint32> Deleted;
    bool ValueLost = false;
    // Rows (by number) whose definition is new to the stored list: added by name (and id when the
    // working copy brought a hidden one back).
    std::vector<int> Added;
    // Every field row in order: its definition takes the row's name and kind, and with
    // FieldOrderChanged its index is the row number.
    std::vector<TPassEditRowDef> Rows;
    bool Reorder = false;
    bool operator==(const TPassEditSavePlan &) const = default;
};
// Stored: the entries' definitions; WorkingEnabled: the ids the editor's copy holds enabled;
// HeldValues: the ids the entry has a value for.
TPassEditSavePlan PassEditSavePlanOf(const std::vector<TPassEditStoredDef> &Stored,
                                     const std::set<qint32> &WorkingEnabled,
                                     const std::vector<TPassEditRowDef> &Rows,
                                     const std::set<qint32> &HeldValues, bool FieldsModified,
                                     bool FieldOrderChanged);

} // namespace Passwords
