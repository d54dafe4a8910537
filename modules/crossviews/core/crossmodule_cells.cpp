/*
 * Decides what a cell of a cross-module list shows when its column holds a picture instead of
 * text. A fixed table maps the column number to a kind of picture and to the module whose items
 * may show it, and CellPicture turns that kind into an image list and an index, taken from the
 * item's current state. An empty picture means that the cell stays blank. ReportCellText uses the
 * same path for printed reports and falls back to the column's text for columns outside the table.
 */
#include "modules/crossviews/core/crossmodule_cells.h"

#include "modules/crossviews/core/crossmodule_columns.h"

#include "items/core/item.h"
#include "items/modules/base_task.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "items/modules/reminders.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"

namespace {

// Positions inside the image lists, so they must change together with the pictures. The same
// number can mean different pictures, as each is used with its own list.
constexpr int cmpClip = 33;
constexpr int cmpReminder = 19;
constexpr int cmpFirstFlag = 39;
constexpr int cmpEncrypted = 16;
constexpr int cmpOverlay = 8;

enum CmpKind {
    cmpKind,
    cmpClipIcon,
    cmpAccess,
    cmpPriority,
    cmpReminderIcon,
    cmpRecurrence,
    cmpMailPriority,
    cmpMailState,
    cmpMailFlag
};

// Several columns may share a kind, so a new picture column often needs just a new table entry.
struct CmpColumn
{
    int Column;
    int Module; // the module whose rows show it; cmGeneral for any item
    CmpKind Kind;
};

// The first entry with a matching number wins, so a number must appear once only.
constexpr CmpColumn cmpColumns[] = {
    {1001, cmGeneral, cmpKind},        {1006, cmGeneral, cmpClipIcon},   {2802, cmMail, cmpClipIcon},
    {2191, cmContacts, cmpAccess},     {2310, cmEvents, cmpAccess},      {2410, cmToDos, cmpAccess},
    {2991, cmPasswords, cmpAccess},    {2302, cmEvents, cmpPriority},    {2402, cmToDos, cmpPriority},
    {2316, cmEvents, cmpReminderIcon}, {2416, cmToDos, cmpReminderIcon}, {2317, cmGeneral, cmpRecurrence},
    {2417, cmGeneral, cmpRecurrence},  {2801, cmMail, cmpMailPriority},  {2803, cmMail, cmpMailState},
    {2812, cmMail, cmpMailFlag},
};

const CmpColumn *cmpFind(int ColumnID)
{
    for (const CmpColumn &c : cmpColumns)
        if (c.Column == ColumnID)
            return &c;
    return nullptr;
}

// A reminder time of zero counts as no reminder, and so does an item that is not a task.
bool cmpHasReminderTime(TQRVLItem &Item)
{
    auto *task = dynamic_cast<TBaseTask *>(&Item);
    return task && task->Reminder().Time() != 0;
}

// The state picture: the status (3 in its account's drafts folder), 4 more when unread.
int cmpMailStateIndex(CrossModuleColumns &Columns, TMessage &Message)
{
    // The folder or its account may be null, and the plain status then stands. The drafts value
    // replaces the status before the unread step is added, so an unread draft gives 3 + 4 = 7.
    int state = int(Message.Status());
    if (TMailFolder *folder = Columns.FolderOf(Message))
        if (TMailAccount *account = folder->Account())
            if (account->GetSpecialFolders(mftDrafts) == Message.idFolder())
                state = 3;
    return state + (Message.Unread() ? 4 : 0);
}

} // namespace

// Tells about the column only; a given item may still have an empty picture there.
bool IsPictureColumn(int ColumnID)
{
    return cmpFind(ColumnID) != nullptr;
}

TCrossModulePicture CellPicture(CrossModuleColumns &Columns, TQRVLItem &Item, int ColumnID, bool Printed)
{
    const CmpColumn *column = cmpFind(ColumnID);
    // Column 2402 on an event stays blank because the modules differ, while column 1001 passes for
    // items of any module.
    if (!column || (column->Module != cmGeneral && column->Module != ItemColumnModule(Item)))
        return {};
    // Null for items that are not mail; the mail kinds below test it before use.
    auto *message = dynamic_cast<TMessage *>(&Item);
    switch (column->Kind) {
    case cmpKind:
        return {cmlItems, ItemIconIndex(Columns.DB(), Item.idItem())};
    case cmpClipIcon:
        return Item.AttachmentNames().isEmpty() ? TCrossModulePicture{}
                                                : TCrossModulePicture{cmlItems, cmpClip};
    case cmpAccess:
        return {cmlItems, AccessIconIndex(&Item, true)};
    case cmpPriority:
        if (auto *task = dynamic_cast<TBaseTask *>(&Item))
            return {cmlPriorities, PriorityIconIndex(task->Priority())};
        return {};
    case cmpReminderIcon:
        return cmpHasReminderTime(Item) ? TCrossModulePicture{cmlPriorities, cmpReminder}
                                        : TCrossModulePicture{};
    case cmpRecurrence:
        return {cmlItems, RecurrenceIconIndex(&Item)};
    case cmpMailPriority:
        return message ? TCrossModulePicture{cmlPriorities, PriorityIconIndex(message->Priority())}
                       : TCrossModulePicture{};
    case cmpMailState:
        if (!message)
            return {};
        // Printed, the enciphered picture stands alone; on screen it lies over the state.
        if (message->PGPFlags() != 0 && Printed)
            return {cmlMailStates, cmpEncrypted};
        // Print adds 8 for a message not fully loaded: status 1, unread and not fully loaded gives
        // 1 + 4 + 8 = 13, where the screen shows 5.
        if (Printed)
            return {cmlMailStates, cmpMailStateIndex(Columns, *message) + (message->FullLoaded() ? 0 : 8)};
        // The third value is the picture laid over the state, or -1 when there is none.
        return {cmlMailStates, cmpMailStateIndex(Columns, *message),
                message->PGPFlags() != 0 ? cmpOverlay : -1};
    case cmpMailFlag:
        // The two flag pictures lie side by side: 39 for a message without a flag, 40 for a
        // flagged one.
        return message ? TCrossModulePicture{cmlItems, cmpFirstFlag + (message->Flagged() ? 1 : 0)}
                       : TCrossModulePicture{};
    }
    return {};
}

TCrossModuleReportCell ReportCellText(CrossModuleColumns &Columns, TQRVLItem &Item, int ColumnID)
{
    // The text stays empty for a picture column even if the picture turns out empty, so a report
    // never prints a raw value in its place.
    if (IsPictureColumn(ColumnID))
        return {QString(), CellPicture(Columns, Item, ColumnID, true)};
    return {Columns.CellText(Item, ColumnID), {}};
}
