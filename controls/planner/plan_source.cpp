/*
 * Holds plan items and reports their changes to the linked planners and the owner. A setter that
 * changes a value marks the item modified and calls its Changed, which informs the source's
 * OnItemChange and then asks the source for a general notice. While an update is open that notice
 * is only remembered in FPending, and EndUpdate sends one for all changes so far. The source owns
 * its items, but an item deleted on its own takes itself out of the list; links and the image list
 * are not owned.
 */
#include "controls/planner/plan_source.h"

#include "app/widgets/image_list.h"

#include <algorithm>

// ---- icons

void TSPPlanIcons::notify()
{
    if (OnChange)
        OnChange(this);
}

int TSPPlanIcons::Add(int Value)
{
    // FItems is storage in steps of 8, of which only the first FCount entries are valid: a ninth
    // icon makes 8 places grow to 16.
    if (FCount == Capacity())
        FItems.resize(FItems.size() + 8);
    FItems[FCount] = Value;
    ++FCount;
    notify();
    return FCount - 1;
}

void TSPPlanIcons::Delete(int Index)
{
    if (Index < 0 || Index >= FCount)
        throw std::out_of_range("TSPPlanIcons::Delete");
    std::copy(FItems.begin() + Index + 1, FItems.begin() + FCount, FItems.begin() + Index);
    --FCount;
    // Gives back one step once 8 places are free, but keeps at least 8. With 16 places and 9
    // icons, a removal leaves 8 icons and 8 places.
    if (Capacity() > 8 && Capacity() - 8 >= FCount)
        FItems.resize(FItems.size() - 8);
    notify();
}

void TSPPlanIcons::Clear()
{
    const bool held = FCount > 0;
    FCount = 0;
    if (held)
        notify();
}

// Always sends a notice, even for equal lists; TSPPlanItem::Assign relies on it. OnChange is not
// copied, so the icons go on reporting to their own item.
void TSPPlanIcons::Assign(const TSPPlanIcons &Source)
{
    FCount = Source.FCount;
    FItems = Source.FItems;
    notify();
}

bool TSPPlanIcons::HasIcon(int Value) const
{
    // Searches the valid part only, as removed values may still stand behind it.
    return std::find(FItems.begin(), FItems.begin() + FCount, Value) != FItems.begin() + FCount;
}

int TSPPlanIcons::GetItem(int Index) const
{
    if (Index < 0 || Index >= FCount)
        throw std::out_of_range("TSPPlanIcons::GetItem");
    return FItems[Index];
}

// ---- item

TSPPlanItem::TSPPlanItem() : FIcons(std::make_unique<TSPPlanIcons>())
{
    // A change of icons is reported like any other change, but does not mark the item modified.
    FIcons->OnChange = [this](TSPPlanIcons *) { Changed(); };
}

TSPPlanItem::~TSPPlanItem()
{
    FCategories.clear();
    if (FSource) {
        // Leaves the list before the notice goes out, so handlers that walk the source no longer
        // meet this item. FSource is null when the source itself is deleting it.
        FSource->FItems.removeOne(this);
        FSource->noticeOrPending();
    }
    FIcons->OnChange = nullptr;
}

// Setting an equal value neither marks the item nor sends a notice. The flag is set before Changed
// because a handler may save the item, which clears the flag, or free it.
template <typename T> void TSPPlanItem::setField(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    markModified();
    Changed();
}

void TSPPlanItem::markModified()
{
    FModified = true;
}

void TSPPlanItem::SetAllDayEvent(bool Value)
{
    setField(FAllDayEvent, Value);
}
void TSPPlanItem::SetTitle(const QString &Value)
{
    setField(FTitle, Value);
}
void TSPPlanItem::SetNotes(const QString &Value)
{
    setField(FNotes, Value);
}
void TSPPlanItem::SetLocation(const QString &Value)
{
    setField(FLocation, Value);
}
void TSPPlanItem::SetParticipants(const QString &Value)
{
    setField(FParticipants, Value);
}
void TSPPlanItem::SetResource(const QString &Value)
{
    setField(FResource, Value);
}
void TSPPlanItem::SetIsPrivate(bool Value)
{
    setField(FIsPrivate, Value);
}
void TSPPlanItem::SetBusyStatus(TSPBusyStatus Value)
{
    setField(FBusyStatus, Value);
}
void TSPPlanItem::SetCompletion(int Value)
{
    setField(FCompletion, Value);
}
void TSPPlanItem::SetCornerButtonImageIndex(int Value)
{
    setField(FCornerButtonImageIndex, Value);
}
void TSPPlanItem::SetColor(TColor Value)
{
    setField(FColor, Value == clNone ? clWindow : Value);
}

void TSPPlanItem::SetStartTime(TDateTime Value)
{
    if (FStartTime == Value)
        return;
    FStartTime = Value;
    // The end never falls before the start: 9:00 to 10:00 with a new start of 11:00 becomes 11:00
    // to 11:00. MoveBy keeps the length.
    if (FStartTime > FEndTime)
        FEndTime = FStartTime;
    markModified();
    Changed();
}

void TSPPlanItem::SetEndTime(TDateTime Value)
{
    if (FEndTime == Value)
        return;
    // An end before the start is raised to it. To move 9:00-10:00 to 7:00-8:00, set the start
    // first; with the end first, 8:00 would be raised to 9:00 and remain there.
    FEndTime = std::max(Value, FStartTime);
    markModified();
    Changed();
}

void TSPPlanItem::MoveBy(TDateTime Value)
{
    if (Value == 0)
        return;
    FStartTime += Value;
    FEndTime += Value;
    markModified();
    Changed();
}

void TSPPlanItem::Save()
{
    // The handler still sees the item as modified and must not free it, since AcceptChanges
    // follows.
    if (FSource)
        FSource->DoItemSave(this);
    AcceptChanges();
}

// Takes the snapshot that Revert goes back to. The values are listed by position, so their order
// must match the fields of FSaved. Location, participants, completion, categories and icons are
// not part of it.
void TSPPlanItem::AcceptChanges()
{
    FModified = false;
    FSaved = {FAllDayEvent, FTitle, FNotes, FEndTime, FStartTime, FColor, FIsPrivate, FResource, FBusyStatus};
}

void TSPPlanItem::Revert()
{
    FModified = false;
    // Written directly and not through the setters, so handlers get one notice and never see a
    // half-restored item.
    FAllDayEvent = FSaved.AllDayEvent;
    FTitle = FSaved.Title;
    FNotes = FSaved.Notes;
    FEndTime = FSaved.EndTime;
    FStartTime = FSaved.StartTime;
    FColor = FSaved.Color;
    FIsPrivate = FSaved.IsPrivate;
    FResource = FSaved.Resource;
    FBusyStatus = FSaved.BusyStatus;
    Changed();
}

void TSPPlanItem::Assign(const TSPPlanItem *ASource)
{
    if (!ASource)
        return;
    FAllDayEvent = ASource->FAllDayEvent;
    FTitle = ASource->FTitle;
    FNotes = ASource->FNotes;
    FEndTime = ASource->FEndTime;
    FStartTime = ASource->FStartTime;
    FColor = ASource->FColor;
    FIsPrivate = ASource->FIsPrivate;
    FResource = ASource->FResource;
    FBusyStatus = ASource->FBusyStatus;
    FLocation = ASource->FLocation;
    FParticipants = ASource->FParticipants;
    FCompletion = ASource->FCompletion;
    IsToDo = ASource->IsToDo;
    AcceptChanges();
    FIcons->Assign(ASource->Icons()); // its notice is the one Changed of the copy
}

int TSPPlanItem::AddCategory(const QString &AName, TColor AColor)
{
    FCategories.push_back({AName, AColor});
    return static_cast<int>(FCategories.size()) - 1;
}

void TSPPlanItem::Changed()
{
    TSPCustomSource *source = FSource;
    if (!source)
        return;
    // The owner's handler may free this item; nothing of it is touched afterwards.
    source->DoItemChange(this);
    source->noticeOrPending();
}

// ---- link

TSPPlannerLink::~TSPPlannerLink()
{
    // The source clears FSender when it goes first, so link and source may be destroyed in either
    // order.
    if (FSender)
        FSender->UnregisterLink(this);
}

void TSPPlannerLink::Change()
{
    if (OnChange)
        OnChange(FSender);
}

// ---- source

TSPCustomSource::TSPCustomSource(QObject *AOwner) : QObject(AOwner)
{
}

TSPCustomSource::~TSPCustomSource()
{
    while (!FLinks.empty())
        UnregisterLink(FLinks.back());
    SetImages(nullptr);
    // The list is emptied and each item cut off from the source first; otherwise their destructors
    // would change the list during the walk and send notices from a dying source.
    const QList<TSPPlanItem *> items = std::exchange(FItems, {});
    for (TSPPlanItem *item : items) {
        item->FSource = nullptr;
        delete item;
    }
}

// Sends no notice itself; setters called on the new item do, as it already belongs to the source.
// ItemClass lets the owner supply a derived item.
TSPPlanItem *TSPCustomSource::Add()
{
    TSPPlanItem *item = ItemClass ? ItemClass() : new TSPPlanItem;
    item->FSource = this;
    FItems.append(item);
    return item;
}

TSPPlanItem *TSPCustomSource::AddItem(const QString &Resource, const QString &Title, const QString &Location,
                                      const QString &Notes, TDateTime StartTime, TDateTime EndTime,
                                      bool AllDayEvent, bool IsPrivate, TColor Color,
                                      TSPBusyStatus BusyStatus, int Completion, const QString &Participants)
{
    TSPPlanItem *item = Add();
    // Fills the fields directly so that the whole item causes a single notice. AcceptChanges then
    // makes these values the saved state, and the item starts unmodified.
    item->FResource = Resource;
    item->FTitle = Title;
    item->FLocation = Location;
    item->FNotes = Notes;
    item->FStartTime = StartTime;
    item->FEndTime = EndTime;
    item->FAllDayEvent = AllDayEvent;
    item->FIsPrivate = IsPrivate;
    item->FColor = Color == clNone ? clWindow : Color;
    item->FBusyStatus = BusyStatus;
    item->FCompletion = Completion;
    item->FParticipants = Participants;
    item->AcceptChanges();
    noticeOrPending();
    return item;
}

void TSPCustomSource::DeleteItem(TSPPlanItem *Item)
{
    // The handler gets the item while it is still whole and listed. Clear and a plain delete do
    // not call it.
    DoItemDelete(Item);
    delete Item; // leaves the list itself
}

void TSPCustomSource::Clear()
{
    BeginUpdate();
    // Each destructor removes its item from the list, which ends the loop; the bracket merges
    // their notices into one.
    while (!FItems.isEmpty())
        delete FItems.first();
    EndUpdate();
}

int TSPCustomSource::IndexOf(const TSPPlanItem *Item) const
{
    return static_cast<int>(FItems.indexOf(const_cast<TSPPlanItem *>(Item)));
}

void TSPCustomSource::Exchange(int Index1, int Index2)
{
    FItems.swapItemsAt(Index1, Index2);
}

void TSPCustomSource::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    // Sent at once, even while an enclosing update is still open.
    if (FPending)
        Changed();
}

void TSPCustomSource::noticeOrPending()
{
    if (FUpdateCount > 0)
        FPending = true;
    else
        Changed();
}

void TSPCustomSource::SetImages(TImageList *Value)
{
    if (FImages == Value)
        return;
    // Without this, the end of the previous image list would clear the new one.
    disconnect(FImagesGone);
    FImages = Value;
    if (Value)
        FImagesGone = connect(Value, &QObject::destroyed, this, [this] { SetImages(nullptr); });
}

void TSPCustomSource::RegisterLink(TSPPlannerLink *Link)
{
    Link->FSender = this;
    FLinks.push_back(Link);
}

void TSPCustomSource::UnregisterLink(TSPPlannerLink *Link)
{
    auto it = std::find(FLinks.begin(), FLinks.end(), Link);
    if (it == FLinks.end())
        return;
    Link->FSender = nullptr;
    FLinks.erase(it);
}

void TSPCustomSource::Changed()
{
    // Reset before the handlers run, so a change they make inside an update bracket is remembered
    // and not wiped out afterwards.
    FPending = false;
    // A link's handler may unregister links; walk a copy.
    const std::vector<TSPPlannerLink *> links = FLinks;
    // The search skips links that an earlier handler has unregistered or destroyed. Links
    // registered during the walk have to wait for the next notice. The owner's OnChange comes
    // last.
    for (TSPPlannerLink *link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->Change();
    if (OnChange)
        OnChange(this);
}

void TSPCustomSource::DoItemChange(TSPPlanItem *Item)
{
    if (OnItemChange)
        OnItemChange(this, Item);
}

void TSPCustomSource::DoItemDelete(TSPPlanItem *Item)
{
    if (OnItemDelete)
        OnItemDelete(this, Item);
}

void TSPCustomSource::DoItemSave(TSPPlanItem *Item)
{
    if (OnItemSave)
        OnItemSave(this, Item);
}

void TSPCustomSource::DoRequestItems(TDateTime StartTime, TDateTime EndTime)
{
    if (OnRequestItems)
        OnRequestItems(this, StartTime, EndTime);
}
