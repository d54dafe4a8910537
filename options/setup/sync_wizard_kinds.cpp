/*
 * Answers the wizard's per-kind questions from one table and several lists of kinds, and keeps no
 * state of its own. The table gives the item types a kind carries; the module boxes are worked out
 * from its row, the enabled modules and the filter. The layout and page functions test the kind
 * against their own lists, so a new sync kind has to be considered in those as well as in the
 * table.
 */
#include "options/setup/sync_wizard_kinds.h"

#include "app/core/language.h"

#include <algorithm>
#include <initializer_list>

namespace {

// An initializer_list does not own its elements. The rows are initialised in place at namespace
// scope, so their arrays live as long as the table; a row filled from a temporary list would
// dangle.
struct TKindTypes
{
    std::initializer_list<TSyncType> Kinds;
    TItemTypes Types;
};

const TKindTypes SyncKindTypes[] = {
    {{stOutlook, stPPC, stPalm, stSyncML, stMobical, stMemotoo}, {itContact, itNote, itTask, itToDo}},
    {{stGoogle}, {itContact, itNote, itTask, itToDo, itMessage, itPassEntry}},
    {{stCalDav, stYahoo, stGoo, stiCalFeed}, {itTask, itToDo}},
    {{stFunambol, stAOL}, {itContact, itTask}},
    {{stToodledo}, {itNote, itToDo}},
    {{stEgroupware}, {itContact, itTask, itToDo}},
    {{stHighRise}, {itContact, itToDo}},
    {{stBackPack}, {itTask}},
    {{stiPhone}, {itContact, itTask, itToDo, itPassEntry}},
    {{stAndroid, stOwnCloud, stQRVLCloud, stQRVLServer}, {itContact, itNote, itTask, itToDo, itPassEntry}},
    {{stiCloud}, {itContact, itTask, itMessage}},
    {{stCardDav}, {itContact}},
    {{stOutlookCom, stExchange}, {itContact, itNote, itTask, itToDo, itMessage}},
    {{stMSToDo}, {itToDo}},
};

bool among(TSyncType Kind, std::initializer_list<TSyncType> Kinds)
{
    return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
}

} // namespace

TItemTypes SyncTypeItemTypes(TSyncType Kind)
{
    // The first row that names the kind wins, so a kind entered in two rows would get the types of
    // the earlier one.
    for (const TKindTypes &row : SyncKindTypes)
        if (among(Kind, row.Kinds))
            return row.Types;
    return {};
}

TSyncWizardLayout SyncWizardLayout(TSyncType Kind)
{
    TSyncWizardLayout layout;
    // This list names the kinds without a login, so a kind missing from it gets the login and
    // password fields. Most of the flags below work the other way and stay off for an unlisted
    // kind.
    layout.LoginPan =
        !among(Kind, {stOutlook, stGoogle, stiPhone, stAndroid, stOutlookCom, stMSToDo, stExchange});
    layout.PassPan = layout.LoginPan && Kind != stQRVLServer;
    layout.TasksParamPan =
        among(Kind, {stGoogle, stCalDav, stiPhone, stAndroid, stOwnCloud, stOutlookCom, stExchange});
    layout.CalendarsCB = among(Kind, {stOutlook, stAndroid});
    layout.OutlComLab = among(Kind, {stOutlookCom, stMSToDo, stExchange});
    layout.RunPan = !IsPhoneSyncType(Kind);
    layout.DirectionPan = !among(Kind, {stPPC, stPalm});
    layout.AndroidParts = Kind == stAndroid;
    layout.LocalAccPan = among(Kind, {stGoogle, stCalDav, stToodledo, stiCloud, stCardDav, stOwnCloud,
                                      stOutlookCom, stMSToDo, stExchange});
    layout.LoginCaption = Kind == stiCloud ? 0 : Kind == stQRVLServer ? 3302 : 97;
    return layout;
}

QString SyncWizardLoginCaption(TSyncType Kind)
{
    const int text = SyncWizardLayout(Kind).LoginCaption;
    return text == 0 ? QStringLiteral("Apple ID:") : LangText(text);
}

std::array<TModuleBoxState, 5> SyncWizardModuleBoxes(TSyncType Kind, int Filter,
                                                     const std::function<bool(TItemType)> &Enabled)
{
    std::array<TModuleBoxState, 5> boxes;
    const TItemTypes carried = SyncTypeItemTypes(Kind);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const TItemType type = SyncWizardModules[i];
        boxes[i].Shown = carried.contains(type) && Enabled(type);
        // With stCalDav and a filter of itToDo, the calendar and to-do boxes both show if enabled,
        // but only to-dos starts checked. A filter of itContact leaves every box of that kind
        // unchecked.
        boxes[i].Checked = boxes[i].Shown && (Filter == -1 || Filter == int(type));
    }
    return boxes;
}

bool SyncWizardSignsIn(TSyncType Kind)
{
    return Kind == stGoogle || IsMicrosoftSyncType(Kind);
}

bool IsPhoneSyncType(TSyncType Kind)
{
    return Kind == stiPhone || Kind == stAndroid;
}

bool IsMicrosoftSyncType(TSyncType Kind)
{
    return among(Kind, {stOutlookCom, stMSToDo, stExchange});
}

bool SyncWizardPageEnabled(int Page, TSyncType Kind, bool AnyBoxChecked, bool SignedInForBoxes)
{
    switch (Page) {
    case 1:
        return Kind == stGoogle && AnyBoxChecked && !SignedInForBoxes;
    case 2:
        return IsPhoneSyncType(Kind);
    // Also turns down numbers outside the wizard, such as -1 or 4.
    default:
        return Page == 0 || Page == 3;
    }
}

bool SyncWizardFinishes(int Page, TSyncType Kind, bool AnyModuleChecked)
{
    if (Page == 3)
        return true;
    if (AnyModuleChecked)
        return false;
    // Google on page 0 with nothing checked yields false, so that press does not finish the
    // wizard.
    return Page == 1 || Page == 2 || (Page == 0 && Kind != stGoogle);
}

int RunEveryAfterBoxClick(bool Checked, int Minutes, int Reset)
{
    if (!Checked)
        return 0;
    // With Reset 30, checking the box at 0 minutes gives 30, while 45 minutes stay 45.
    return Minutes == 0 ? Reset : Minutes;
}
