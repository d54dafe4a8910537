/*
 * Picks the follow-up menu tick and settles a few limits for the message window. FollowUpTickedTag
 * reduces its dates to whole days once, then asks msgWinTickHolds about each tag; the rules
 * overlap, so the order of the menu is part of the result.
 */
#include "modules/message/core/message_window_logic.h"

#include "modules/mail/core/follow_up_logic.h"

#include <algorithm>
#include <cmath>

namespace MessageWindowLogic {

namespace {

// Expects whole days. With Monday 100, Today 102 and Due 112, both this week (from 104) and next
// week (from 107) hold, but custom (from 114, or before 102) does not.
bool msgWinTickHolds(int Tag, TDateTime Due, int Completion, TDateTime Today, TDateTime Monday)
{
    using namespace MailFollowUp;
    const bool dueSet = Due != 0;
    switch (Tag) {
    case fcToday:
        return dueSet && Due == Today;
    case fcTomorrow:
        return dueSet && Due == Today + 1;
    case fcThisWeek:
        return dueSet && Due >= Today + 2;
    case fcNextWeek:
        return dueSet && Due >= Monday + 7;
    case fcNoDate:
        return !dueSet;
    case fcCustom:
        return dueSet && (Due >= Monday + 14 || Due < Today);
    case fcComplete:
        return Completion == 100;
    default:
        return false;
    }
}

} // namespace

int FollowUpTickedTag(const std::vector<int> &MenuTags, bool HasFollowUp, TDateTime Due, int Completion,
                      TDateTime Today)
{
    if (!HasFollowUp)
        return 0;
    // The times of day have to go, as the rules for today and tomorrow compare for equality.
    const TDateTime due = std::floor(Due);
    const TDateTime today = std::floor(Today);
    const TDateTime monday = MailFollowUp::FollowUpWeekMonday(today);
    for (int tag : MenuTags)
        if (tag != 0 && msgWinTickHolds(tag, due, Completion, today, monday))
            return tag;
    return 0;
}

QRect MessageWindowBoundsToKeep(bool Visible, const QPoint &Position, const QSize &NewSize,
                                const QSize &Screen)
{
    // On a screen 1920 wide, a width of 1926 is still kept and 1927 is not.
    if (!Visible || NewSize.isEmpty() || NewSize.width() > Screen.width() + 6 ||
        NewSize.height() > Screen.height() + 6)
        return QRect();
    return QRect(Position, NewSize);
}

int MessageWindowFontSize(int Setting)
{
    return Setting > 0 ? std::min(Setting, 12) : 0;
}

int CompanionFolderType(int HighFolderType)
{
    // The Spam folder's special type.
    constexpr int spamFolderType = 6;
    return HighFolderType == spamFolderType ? 0 : HighFolderType;
}

} // namespace MessageWindowLogic
