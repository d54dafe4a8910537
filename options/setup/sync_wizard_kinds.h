#pragma once

// What the sync wizard shows and keeps for each kind of sync: the item kinds a kind can carry,
// which parts of the first and last pages show, which module boxes start checked for a module
// filter, and the date-range choices. Plain functions so the wizard's decisions can be checked
// without a window.

#include "items/core/item_types.h"
#include "items/core/sync_info.h"

#include <QString>

#include <array>
#include <functional>

// The item kinds each sync kind can carry; none for kinds outside the table.
TItemTypes SyncTypeItemTypes(TSyncType Kind);

// The parts of pages 0 and 3 that show for a kind.
struct TSyncWizardLayout
{
    bool LoginPan = false;
    bool PassPan = false;
    bool TasksParamPan = false; // the date range of events
    bool CalendarsCB = false;
    bool OutlComLab = false;
    bool RunPan = false;
    bool DirectionPan = false;
    bool AndroidParts = false; // AndrAttachmCB, AndrTextPan, AndrSyncLab
    bool LocalAccPan = false;
    // The login caption: 0 for "Apple ID:", else its text number.
    int LoginCaption = 97;
};
TSyncWizardLayout SyncWizardLayout(TSyncType Kind);
// The caption of the login field as shown.
QString SyncWizardLoginCaption(TSyncType Kind);

// The five module boxes in the order they stack: calendar, to-dos, notes, contacts, mail.
inline constexpr std::array<TItemType, 5> SyncWizardModules{itTask, itToDo, itNote, itContact, itMessage};
struct TModuleBoxState
{
    bool Shown = false;
    bool Checked = false;
};
// A box shows when the kind carries its item kind and its module is enabled; it starts checked
// when shown and Filter is -1 or its item kind. Enabled is asked per item kind.
std::array<TModuleBoxState, 5> SyncWizardModuleBoxes(TSyncType Kind, int Filter,
                                                     const std::function<bool(TItemType)> &Enabled);

// Days before and after today of the date-range entries; the defaults are From 0 and To 3.
inline constexpr std::array<int, 6> DateRangeFromDays{30, 90, 180, 365, 730, 9125};
inline constexpr std::array<int, 4> DateRangeToDays{180, 365, 730, 9125};
inline constexpr int DefaultDateRangeFrom = 0, DefaultDateRangeTo = 3;

// The kinds whose first page signs in at a provider.
bool SyncWizardSignsIn(TSyncType Kind);
bool IsPhoneSyncType(TSyncType Kind);
bool IsMicrosoftSyncType(TSyncType Kind);

// The step list's pages: 1 only for the Google kind while a box is checked and the tokens held
// are not for these boxes, 2 only for the phone kinds, 0 and 3 always.
bool SyncWizardPageEnabled(int Page, TSyncType Kind, bool AnyBoxChecked, bool SignedInForBoxes);

// Next finishes at once: on page 3, or with no box checked on page 1 or 2, or on page 0 of any
// kind but Google.
bool SyncWizardFinishes(int Page, TSyncType Kind, bool AnyModuleChecked);

// The minutes edit and its box: checking with 0 minutes sets Reset, unchecking sets 0.
int RunEveryAfterBoxClick(bool Checked, int Minutes, int Reset);
