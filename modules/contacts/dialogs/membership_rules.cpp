/*
 * These functions are pure: they take row positions, flags and id texts and return an answer,
 * keeping no state between calls. The two contact-mode functions see the tree as a flat list where
 * an account and its groups share one Top value, so one comparison finds a whole branch.
 */
#include "modules/contacts/dialogs/membership_rules.h"

namespace {

bool membershipIsTop(const std::vector<TMembershipRow> &Rows, int Index)
{
    return Rows[size_t(Index)].Top == Index;
}

} // namespace

bool MembershipMayCheck(const std::vector<TMembershipRow> &Rows, int Index, bool Checked)
{
    if (Index < 0 || size_t(Index) >= Rows.size())
        return false;
    if (Checked || !membershipIsTop(Rows, Index))
        return true;
    for (int i = 0; i < int(Rows.size()); ++i)
        if (i != Index && membershipIsTop(Rows, i) && Rows[size_t(i)].Checked)
            return true;
    return false;
}

// With rows of Top 0, 0, 2, 2 and the first two ticked, ticking row 3 also ticks row 2 and clears
// rows 0 and 1.
std::vector<bool> MembershipChecksAfter(const std::vector<TMembershipRow> &Rows, int Index, bool Checked)
{
    std::vector<bool> checks;
    checks.reserve(Rows.size());
    for (const TMembershipRow &row : Rows)
        checks.push_back(row.Checked);
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    if (Index < 0 || size_t(Index) >= Rows.size())
        return checks;
    checks[size_t(Index)] = Checked;
    const int top = Rows[size_t(Index)].Top;
    if (!Checked) {
        // An account that lost its tick takes its groups' ticks with it.
        if (top == Index)
            for (size_t i = 0; i < Rows.size(); ++i)
                if (Rows[i].Top == top)
                    checks[i] = false;
        return checks;
    }
    checks[size_t(top)] = true;
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Top != top)
            checks[i] = false;
    return checks;
}

bool MembershipEditEnabled(bool PasswordMode, bool HasFocused, bool FocusedIsFirst)
{
    return HasFocused && (PasswordMode || !FocusedIsFirst);
}

bool MembershipDeleteEnabled(bool PasswordMode, int SelectedCount, bool FirstSelected)
{
    return SelectedCount > 0 && (PasswordMode || SelectedCount > 1 || !FirstSelected);
}

TMembershipDelete MembershipDeleteStep(const QString &Deletable, const QString &All)
{
    // The texts are compared as they stand, so both must list their ids in the same order and
    // form.
    if (Deletable == All)
        return TMembershipDelete::AskAll;
    return Deletable.isEmpty() ? TMembershipDelete::Refuse : TMembershipDelete::AskSome;
}

TMemberChange MembershipChange(bool IsMember, bool Checked)
{
    if (Checked == IsMember)
        return TMemberChange::None;
    return Checked ? TMemberChange::Add : TMemberChange::Remove;
}
