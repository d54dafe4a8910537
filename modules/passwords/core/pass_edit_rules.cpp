/*
 * Computes the behaviour of an entry editor's grid from plain values, so the caller holds all
 * state and applies each result. PassEditRowsOf finds the special rows once, and the delete and
 * move functions then carry that record along; Tab order depends on it being current. The
 * remaining functions derive button states, suggestions, cell texts and links. PassEditSavePlanOf
 * finally compares the stored definitions with the edited rows and returns the changes as a plan,
 * without making them.
 */
#include "modules/passwords/core/pass_edit_rules.h"

#include "app/tagtext/url_scan.h"

#include <algorithm>

namespace Passwords {

std::vector<qint32> PassEditFieldRows(const std::vector<qint32> &EnabledIDs)
{
    std::vector<qint32> rows;
    for (qint32 id : EnabledIDs)
        if (id != passEditNotesID)
            rows.push_back(id);
    return rows;
}

TPassEditRows PassEditRowsOf(const std::vector<qint32> &RowIDs)
{
    // A field whose id is absent keeps passNoRow, and if an id came twice the later row would win.
    TPassEditRows rows;
    for (int r = 0; r < int(RowIDs.size()); ++r) {
        switch (RowIDs[size_t(r)]) {
        case passEditTitleID:
            rows.TitleRow = r;
            break;
        case passEditUserNameID:
            rows.UserNameRow = r;
            break;
        case passEditPasswordID:
            rows.PasswordRow = r;
            break;
        case passEditURLID:
            rows.URLRow = r;
            break;
        default:
            break;
        }
    }
    rows.GroupsRow = int(RowIDs.size());
    return rows;
}

// With title 0, user name 1, password 2, URL 3 and groups 4, deleting row 1 gives title 0, no user
// name, password 1, URL 2 and groups 3.
TPassEditRows PassEditRowsAfterDelete(TPassEditRows Rows, int Row, qint32 idField)
{
    const auto up = [Row](int &Index) {
        if (Index != passNoRow && Index > Row)
            --Index;
    };
    Rows.GroupsRow -= 1;
    up(Rows.TitleRow);
    up(Rows.PasswordRow);
    if (idField == passEditUserNameID)
        Rows.UserNameRow = passNoRow;
    else
        up(Rows.UserNameRow);
    if (idField == passEditURLID)
        Rows.URLRow = passNoRow;
    else
        up(Rows.URLRow);
    return Rows;
}

TPassEditRows PassEditRowsAfterMove(TPassEditRows Rows, int Row, int Neighbour)
{
    for (int *index : {&Rows.TitleRow, &Rows.UserNameRow, &Rows.PasswordRow, &Rows.URLRow}) {
        // The second test must be an else: an index just set to Neighbour would otherwise be
        // turned straight back to Row. GroupsRow stays, as an exchange does not change the number
        // of rows.
        if (*index == Row)
            *index = Neighbour;
        else if (*index == Neighbour)
            *index = Row;
    }
    return Rows;
}

bool AllValuesEmpty(const QStringList &Values)
{
    // An empty list counts as all empty, which keeps OK disabled. Values are not trimmed, so a
    // lone space counts as a value.
    return std::all_of(Values.begin(), Values.end(), [](const QString &Value) { return Value.isEmpty(); });
}

TPassEditButtons PassEditButtonsOf(const TPassEditButtonState &State)
{
    TPassEditButtons buttons;
    const bool hasDef = State.idField != 0;
    buttons.DelField = !hasDef || (State.idField != passEditTitleID && State.idField != passEditPasswordID &&
                                   !State.FieldDefsLocked);
    buttons.MoveUp = State.CurrentRow > 0;
    // The last field row cannot move below the groups row: with GroupsRow 4 only rows 0 to 2 can
    // go down.
    buttons.MoveDown = State.CurrentRow < State.GroupsRow - 1;
    buttons.OK = !AllValuesEmpty(State.Values);
    buttons.AddField = !State.FieldDefsLocked && !State.ReadOnly;
    buttons.EditField = buttons.AddField && hasDef;
    return buttons;
}

void AddUserNameToCache(QStringList &Cache, const QString &UserName)
{
    if (UserName.trimmed().isEmpty())
        return;
    const auto same = [&UserName](const QString &Held) {
        return Held.compare(UserName, Qt::CaseInsensitive) == 0;
    };
    if (std::any_of(Cache.begin(), Cache.end(), same))
        return;
    // The search needs the cache sorted by this same case-insensitive comparison, and inserting at
    // the place found keeps it so. The name goes in untrimmed.
    const auto at =
        std::lower_bound(Cache.begin(), Cache.end(), UserName, [](const QString &A, const QString &B) {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        });
    Cache.insert(at, UserName);
}

QStringList UserNameSuggestions(const QStringList &Cache, const QString &Typed)
{
    QStringList found;
    // An empty Typed matches every cached name.
    for (const QString &name : Cache)
        if (name.startsWith(Typed, Qt::CaseInsensitive))
            found << name;
    return found;
}

QString PassEditCellText(const QString &Value, bool Masked, bool ShowPassword)
{
    if (!Masked || ShowPassword || Value.isEmpty())
        return Value;
    return QString(10, QChar(0x2022));
}

QString PassEditValueLink(const QString &Value, bool Masked)
{
    const QString value = Value.trimmed();
    if (Masked || value.isEmpty())
        return QString();
    // The mail test comes first, so a value that passes both tests becomes a mailto link.
    if (LooksLikeEmail(value))
        return QStringLiteral("mailto:") + value;
    if (LooksLikeURL(value))
        return value.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
                   ? value
                   : QStringLiteral("http://") + value;
    return QString();
}

// With title 0, user name 1, password 2, URL 3 and groups 4, Tab goes from row 0 to PickIcon, rows
// 1 and 2, PassGen, row 3, Membersh and Notes. Going back from row 3 it visits PassGen, rows 2 and
// 1, PickIcon, row 0, Notes and Cancel.
TPassEditPlace PassEditTabTarget(const TPassEditPlace &From, bool Back, const TPassEditRows &Rows)
{
    using S = TPassEditStop;
    const auto row = [](int Row) { return TPassEditPlace{S::Row, Row}; };
    const auto stop = [](S Stop) { return TPassEditPlace{Stop, -1}; };
    const int lastFieldRow = Rows.GroupsRow - 1;
    if (!Back) {
        switch (From.Stop) {
        case S::Row:
            if (From.Row == Rows.TitleRow)
                return stop(S::PickIcon);
            // Tested before the last-row check, so a password in the last field row still leads to
            // its button first.
            if (From.Row == Rows.PasswordRow)
                return stop(S::PassGen);
            if (From.Row >= lastFieldRow)
                return stop(S::Membersh);
            return row(From.Row + 1);
        case S::PickIcon:
            return row(Rows.TitleRow + 1);
        case S::PassGen:
            return row(Rows.PasswordRow + 1);
        case S::Membersh:
            return stop(S::Notes);
        case S::ReadOnly:
            return stop(S::OK);
        case S::Cancel:
            return row(0);
        default:
            return stop(S::Other);
        }
    }
    switch (From.Stop) {
    case S::Row:
        // The passNoRow check matters because -2 + 1 is -1, the default Row of a place, which
        // would then match a title that is not shown.
        if (Rows.TitleRow != passNoRow && From.Row == Rows.TitleRow + 1)
            return stop(S::PickIcon);
        if (Rows.PasswordRow != passNoRow && From.Row == Rows.PasswordRow + 1)
            return stop(S::PassGen);
        if (From.Row <= 0)
            return stop(S::Notes);
        return row(From.Row - 1);
    case S::PickIcon:
        return row(Rows.TitleRow);
    case S::PassGen:
        return row(Rows.PasswordRow);
    case S::Membersh:
        return row(std::max(0, lastFieldRow));
    case S::Tabs:
        return stop(S::Membersh);
    case S::Notes:
        return stop(S::Cancel);
    default:
        return stop(S::Other);
    }
}

// Example: 801 and 805 are stored enabled and 810 disabled, the working copy enables 801 and 810,
// and the rows hold 801, 810 and 0. With FieldsModified the plan deletes 805 and adds rows 1 and
// 2; ValueLost is set if the entry held a value for 805.
TPassEditSavePlan PassEditSavePlanOf(const std::vector<TPassEditStoredDef> &Stored,
                                     const std::set<qint32> &WorkingEnabled,
                                     const std::vector<TPassEditRowDef> &Rows,
                                     const std::set<qint32> &HeldValues, bool FieldsModified,
                                     bool FieldOrderChanged)
{
    TPassEditSavePlan plan;
    plan.Reorder = FieldOrderChanged;
    if (!FieldsModified && !FieldOrderChanged)
        return plan;
    plan.Rows = Rows;
    // A mere change of order needs the rows and Reorder, but no additions or deletions.
    if (!FieldsModified)
        return plan;
    for (auto def = Stored.rbegin(); def != Stored.rend(); ++def) {
        // A definition already disabled in the stored list is not deleted again.
        if (!def->Enabled || WorkingEnabled.count(def->idField) != 0)
            continue;
        plan.Deleted.push_back(def->idField);
        if (HeldValues.count(def->idField) != 0)
            plan.ValueLost = true;
    }
    for (int r = 0; r < int(Rows.size()); ++r) {
        const qint32 id = Rows[size_t(r)].idField;
        const auto stored = std::find_if(Stored.begin(), Stored.end(),
                                         [id](const TPassEditStoredDef &Def) { return Def.idField == id; });
        // A stored but disabled definition counts as added, since it has to be enabled again.
        if (id == 0 || stored == Stored.end() || !stored->Enabled)
            plan.Added.push_back(r);
    }
    return plan;
}

} // namespace Passwords
