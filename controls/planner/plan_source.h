#pragma once

// The entries the planners show and the source that holds them. Planners own nothing of this: the
// calendar module fills a source when a planner asks for a date range, and persists what the user
// changed through the source's events. Any number of planners may share one source; each listens
// through its own TSPPlannerLink. QtCore only. UI thread only, no locking.
//
// Notices: every property change of an item fires the source's OnItemChange and then a change
// notice to all links (or only marks one as pending while BeginUpdate is open). Save fires
// OnItemSave and accepts the state; Revert restores the last accepted state.

#include "app/core/colors.h"
#include "app/core/datetime.h"
#include "app/widgets/image_list.h" // QObject and QImage only

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TSPCustomSource;
class TSPPlanItem;

enum TSPBusyStatus { bsFree, bsTentative, bsBusy, bsOutOfOffice };

using TSPPlanItemEvent = std::function<void(TSPCustomSource *Sender, TSPPlanItem *Item)>;
using TSPRequestEvent = std::function<void(TSPCustomSource *Sender, TDateTime StartTime, TDateTime EndTime)>;
using TSPNotifyEvent = std::function<void(QObject *Sender)>;

// Image indexes drawn on an item. The capacity grows and shrinks in steps of 8 (it is part of what
// Assign copies, so two lists compare equal in every respect after it).
class TSPPlanIcons
{
public:
    int Add(int Value);
    void Delete(int Index);
    void Clear();
    void Assign(const TSPPlanIcons &Source);
    bool HasIcon(int Value) const;
    int GetItem(int Index) const;
    int Count() const { return FCount; }
    int Capacity() const { return static_cast<int>(FItems.size()); }

    std::function<void(TSPPlanIcons *Sender)> OnChange;

private:
    void notify();

    int FCount = 0;
    std::vector<int> FItems = std::vector<int>(8);
};

class TSPPlanItem
{
public:
    TSPPlanItem();
    // Leaves the source's list, with a change notice (or a pending one inside BeginUpdate).
    virtual ~TSPPlanItem();
    TSPPlanItem(const TSPPlanItem &) = delete;
    TSPPlanItem &operator=(const TSPPlanItem &) = delete;

    // Copies the shown fields and the icons, not the categories, Data, Hint or ReadOnly.
    virtual void Assign(const TSPPlanItem *ASource);
    // Fires the source's OnItemChange, then its change notice. The handler may free the item.
    virtual void Changed();

    TSPCustomSource *Source() const { return FSource; }

    bool AllDayEvent() const { return FAllDayEvent; }
    void SetAllDayEvent(bool Value);
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    const QString &Notes() const { return FNotes; }
    void SetNotes(const QString &Value);
    const QString &Location() const { return FLocation; }
    void SetLocation(const QString &Value);
    const QString &Participants() const { return FParticipants; }
    void SetParticipants(const QString &Value);
    const QString &Resource() const { return FResource; }
    void SetResource(const QString &Value);
    TDateTime StartTime() const { return FStartTime; }
    void SetStartTime(TDateTime Value);
    TDateTime EndTime() const { return FEndTime; }
    void SetEndTime(TDateTime Value);
    TDateTime Duration() const { return FEndTime - FStartTime; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool IsPrivate() const { return FIsPrivate; }
    void SetIsPrivate(bool Value);
    TSPBusyStatus BusyStatus() const { return FBusyStatus; }
    void SetBusyStatus(TSPBusyStatus Value);
    int Completion() const { return FCompletion; }
    void SetCompletion(int Value);
    int CornerButtonImageIndex() const { return FCornerButtonImageIndex; }
    void SetCornerButtonImageIndex(int Value);
    TSPPlanIcons &Icons() { return *FIcons; }
    const TSPPlanIcons &Icons() const { return *FIcons; }
    void SetIcons(const TSPPlanIcons &Value) { FIcons->Assign(Value); }
    bool Modified() const { return FModified; }

    void MoveBy(TDateTime Value);
    void Save();
    void AcceptChanges();
    void Revert();

    int CategoriesCount() const { return static_cast<int>(FCategories.size()); }
    int AddCategory(const QString &AName, TColor AColor);
    const QString &GetCategoryName(int Index) const { return FCategories.at(Index).name; }
    TColor GetCategoryColor(int Index) const { return FCategories.at(Index).color; }
    void ClearCategories() { FCategories.clear(); }

    // Plain fields the owner and the planners read and write directly.
    void *Data = nullptr;
    QString Hint;
    bool ReadOnly = false;
    QRect DrawRect;
    QRect CornerButtonRect;
    QString DrawText;
    int ForcedOrder = 0;
    bool IsToDo = false;

private:
    friend class TSPCustomSource;
    struct Category
    {
        QString name;
        TColor color;
    };
    struct SavedState
    {
        bool AllDayEvent = false;
        QString Title, Notes;
        TDateTime EndTime = 0, StartTime = 0;
        TColor Color = clNone;
        bool IsPrivate = false;
        QString Resource;
        TSPBusyStatus BusyStatus = bsBusy;
    };
    template <typename T> void setField(T &field, const T &value);
    void markModified();

    TSPCustomSource *FSource = nullptr;
    bool FAllDayEvent = false;
    QString FTitle, FNotes, FLocation;
    TDateTime FEndTime = 0, FStartTime = 0;
    std::unique_ptr<TSPPlanIcons> FIcons;
    TColor FColor = clNone;
    bool FIsPrivate = false;
    QString FResource;
    TSPBusyStatus FBusyStatus = bsBusy;
    int FCompletion = 0;
    SavedState FSaved;
    bool FModified = false;
    int FCornerButtonImageIndex = -1;
    std::vector<Category> FCategories;
    QString FParticipants;
};

// Makes the items a source creates (Add, AddItem); owners with their own item type set one.
using TSPPlanItemClass = std::function<TSPPlanItem *()>;

// A planner's ear on a source: Change calls OnChange with the source as Sender.
class TSPPlannerLink
{
public:
    TSPPlannerLink() = default;
    ~TSPPlannerLink();
    TSPPlannerLink(const TSPPlannerLink &) = delete;
    TSPPlannerLink &operator=(const TSPPlannerLink &) = delete;

    TSPCustomSource *Sender() const { return FSender; }
    void Change();

    std::function<void(TSPCustomSource *Sender)> OnChange;

private:
    friend class TSPCustomSource;
    TSPCustomSource *FSender = nullptr;
};

class TSPCustomSource : public QObject
{
    Q_OBJECT
public:
    explicit TSPCustomSource(QObject *AOwner = nullptr);
    // Unregisters every link and frees the items without any notice.
    ~TSPCustomSource() override;

    TSPPlanItem *Add();
    TSPPlanItem *AddItem(const QString &Resource, const QString &Title, const QString &Location,
                         const QString &Notes, TDateTime StartTime, TDateTime EndTime, bool AllDayEvent,
                         bool IsPrivate, TColor Color, TSPBusyStatus BusyStatus, int Completion,
                         const QString &Participants);
    void DeleteItem(TSPPlanItem *Item);
    void DeleteItem(int Index) { DeleteItem(Items(Index)); }
    void Clear();
    int IndexOf(const TSPPlanItem *Item) const;
    void Exchange(int Index1, int Index2);
    TSPPlanItem *Items(int Index) const { return FItems.at(Index); }
    int Count() const { return static_cast<int>(FItems.size()); }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    void RequestItems(TDateTime StartTime, TDateTime EndTime) { DoRequestItems(StartTime, EndTime); }
    virtual bool CanModify() { return !ReadOnly; }

    TImageList *Images() const { return FImages; }
    // Follows the list: when it is destroyed, Images becomes nil.
    void SetImages(TImageList *Value);
    // A second list with the same indexes, which painting may use in place of Images.
    TImageList *InvertImages = nullptr;

    void RegisterLink(TSPPlannerLink *Link);
    void UnregisterLink(TSPPlannerLink *Link);
    int LinkCount() const { return static_cast<int>(FLinks.size()); }

    // The change notice: clears the pending flag, calls every link in registration order, then
    // OnChange.
    virtual void Changed();

    bool ReadOnly = false;
    TSPPlanItemClass ItemClass;
    TSPNotifyEvent OnChange;
    TSPPlanItemEvent OnItemDelete;
    TSPPlanItemEvent OnItemChange;
    TSPPlanItemEvent OnItemSave;
    TSPRequestEvent OnRequestItems;

protected:
    virtual void DoItemChange(TSPPlanItem *Item);
    virtual void DoItemDelete(TSPPlanItem *Item);
    virtual void DoItemSave(TSPPlanItem *Item);
    virtual void DoRequestItems(TDateTime StartTime, TDateTime EndTime);

private:
    friend class TSPPlanItem;
    // A change while an update is open only marks the notice as pending.
    void noticeOrPending();

    std::vector<TSPPlannerLink *> FLinks;
    QList<TSPPlanItem *> FItems;
    bool FPending = false;
    int FUpdateCount = 0;
    QPointer<TImageList> FImages;
    QMetaObject::Connection FImagesGone;
};

// The source as the calendar module uses it; the same class.
using TSPPlannerSource = TSPCustomSource;
