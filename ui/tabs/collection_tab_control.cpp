/*
 * Keeps the tabs of a strip as a list of items and copies them into the layout's tab records when
 * something changes. An item's setter reports to its collection, which asks its control for a new
 * layout unless a batch is open, and the control then rebuilds the records. The selection is a
 * plain index, so code that removes or moves items has to correct it separately. Renaming works on
 * the selected tab, through an edit box whose handlers write the typed text to the item's caption.
 */
#include "ui/tabs/collection_tab_control.h"

#include "ui/tabs/tab_edit.h"

#include <QPointer>

// --- items --------------------------------------------------------------------------------------

void TQRVLTabCollectionItem::changed()
{
    if (m_collection)
        m_collection->Changed();
}

// The field is stored before changed(), because the rebuild reads it back through the getters.
// Setting the present value again costs no layout.
#define QRVL_ITEM_SETTER(Name, Type, Field)                                                             \
    void TQRVLTabCollectionItem::Set##Name(Type value)                                                  \
    {                                                                                                   \
        if (Field == value)                                                                             \
            return;                                                                                     \
        Field = value;                                                                                  \
        changed();                                                                                      \
    }

QRVL_ITEM_SETTER(Caption, const QString &, FCaption)
QRVL_ITEM_SETTER(Color, TColor, FColor)
QRVL_ITEM_SETTER(DisabledIndex, int, FDisabledIndex)
QRVL_ITEM_SETTER(Enabled, bool, FEnabled)
QRVL_ITEM_SETTER(Hint, const QString &, FHint)
QRVL_ITEM_SETTER(ImageIndex, int, FImageIndex)
QRVL_ITEM_SETTER(Visible, bool, FVisible)
#undef QRVL_ITEM_SETTER

int TQRVLTabCollectionItem::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

TQRVLCollectionTabControl *TQRVLTabCollectionItem::TabControl() const
{
    return m_collection ? m_collection->TabControl() : nullptr;
}

void TQRVLTabCollectionItem::Assign(const TQRVLTabCollectionItem &source)
{
    // The fields are written directly, since the setters would each ask for a layout. Tag and Data
    // stay as they are.
    FCaption = source.FCaption;
    FColor = source.FColor;
    FEnabled = source.FEnabled;
    FVisible = source.FVisible;
    FHint = source.FHint;
    FImageIndex = source.FImageIndex;
    FDisabledIndex = source.FDisabledIndex;
    changed();
}

// --- collection ---------------------------------------------------------------------------------

TQRVLTabCollectionItem *TQRVLTabCollection::Add()
{
    // The collection owns the item. The pointer survives later calls of Add and Move, which shift
    // only the unique_ptrs, and dies when the item is deleted or the list is cleared or assigned.
    // Outside a batch, Add and a following SetCaption cause two rebuilds; between BeginUpdate and
    // EndUpdate they cause one.
    m_items.push_back(std::make_unique<TQRVLTabCollectionItem>(this));
    Changed();
    return m_items.back().get();
}

void TQRVLTabCollection::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    // The selection is corrected before Changed(), so the rebuild does not meet an index past the
    // end. With tab 2 selected, deleting 1 gives 1, the same item in its new place; deleting 2
    // also gives 1, the left neighbour. With tab 0 selected, deleting 0 keeps 0, now the next
    // item.
    if (FTabControl) {
        const int selected = FTabControl->TabIndex();
        if (m_items.empty())
            FTabControl->SetTabIndexWithoutProtocol(-1);
        else if (selected >= index && selected > 0)
            FTabControl->SetTabIndexWithoutProtocol(selected - 1);
    }
    Changed();
    if (FTabControl)
        FTabControl->FireChange();
}

void TQRVLTabCollection::Clear()
{
    m_items.clear();
    if (FTabControl)
        FTabControl->SetTabIndexWithoutProtocol(-1);
    Changed();
}

void TQRVLTabCollection::Move(int curIndex, int newIndex)
{
    if (curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count() || curIndex == newIndex)
        return;
    auto item = std::move(m_items[std::size_t(curIndex)]);
    m_items.erase(m_items.begin() + curIndex);
    // newIndex is the final position. Moving 0 to 2 in A B C D first leaves B C D, then inserts at
    // 2 and gives B C A D.
    m_items.insert(m_items.begin() + newIndex, std::move(item));
    Changed();
    if (FTabControl && FTabControl->OnTabOrderChange)
        FTabControl->OnTabOrderChange(FTabControl, curIndex, newIndex);
}

int TQRVLTabCollection::IndexOf(const TQRVLTabCollectionItem *item) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[std::size_t(i)].get() == item)
            return i;
    return -1;
}

void TQRVLTabCollection::Assign(const TQRVLTabCollection &source)
{
    // Each copied item reports a change; the batch folds these notices into one.
    BeginUpdate();
    m_items.clear();
    for (int i = 0; i < source.Count(); ++i) {
        m_items.push_back(std::make_unique<TQRVLTabCollectionItem>(this));
        m_items.back()->Assign(*source.Items(i));
    }
    EndUpdate();
}

void TQRVLTabCollection::EndUpdate()
{
    // Batches nest: only the call that brings the count to 0 rebuilds, and one without a matching
    // BeginUpdate does nothing.
    if (m_updateCount > 0 && --m_updateCount == 0)
        Changed();
}

void TQRVLTabCollection::Changed()
{
    if (!Updating() && FTabControl)
        FTabControl->RequestLayout();
}

// --- control ------------------------------------------------------------------------------------

TQRVLCollectionTabControl::TQRVLCollectionTabControl(QWidget *parent)
    : TQRVLCustomTabControl(parent), FTabCollection(std::make_unique<TQRVLTabCollection>(this))
{
}

TQRVLCollectionTabControl::~TQRVLCollectionTabControl()
{
    if (FTabEditControl) {
        FTabEditControl->Release();
        FTabEditControl = nullptr;
    }
}

void TQRVLCollectionTabControl::SetTabs(const TQRVLTabCollection &value)
{
    FTabCollection->Assign(value);
    RequestLayout();
}

bool TQRVLCollectionTabControl::IsUpdating() const
{
    return FTabCollection && FTabCollection->Updating();
}

void TQRVLCollectionTabControl::RequestLayout()
{
    // Every item has a record, visible or not, so a tab index is always the item index.
    if (FTabCollection) {
        // Named in full because Tabs() in this class returns the collection and hides the base's
        // records.
        TQRVLTabDataList &records = TabStripLayout::Tabs();
        records.Clear();
        for (int i = 0; i < FTabCollection->Count(); ++i) {
            const TQRVLTabCollectionItem &item = *FTabCollection->Items(i);
            auto tab = std::make_unique<TQRVLTabData>();
            tab->Caption = item.Caption();
            tab->Color = item.Color();
            tab->Enabled = item.Enabled();
            tab->Visible = item.Visible();
            tab->Hint = item.Hint();
            tab->ImageIndex = item.ImageIndex();
            tab->DisabledIndex = item.DisabledIndex();
            records.Add(std::move(tab));
        }
    }
    TQRVLCustomTabControl::RequestLayout();
}

void TQRVLCollectionTabControl::HideAllTabs()
{
    FTabCollection->BeginUpdate();
    for (int i = 0; i < FTabCollection->Count(); ++i)
        FTabCollection->Items(i)->SetVisible(false);
    FTabCollection->EndUpdate();
}

void TQRVLCollectionTabControl::ShowAllTabs()
{
    FTabCollection->BeginUpdate();
    for (int i = 0; i < FTabCollection->Count(); ++i)
        FTabCollection->Items(i)->SetVisible(true);
    FTabCollection->EndUpdate();
}

void TQRVLCollectionTabControl::DeleteSelectedTab()
{
    if (TabIndex() < 0)
        return;
    FTabCollection->Delete(TabIndex());
    Change();
}

void TQRVLCollectionTabControl::MoveSelectedTab(int newIndex)
{
    // Move leaves the selected index alone, so it is set afterwards to stay with the item.
    // OnTabOrderChange fires inside Move, before that.
    FTabCollection->Move(TabIndex(), newIndex);
    SetTabIndex(newIndex);
}

// --- renaming -----------------------------------------------------------------------------------

void TQRVLCollectionTabControl::EditTab(int tabIndex)
{
    // Asking again for the tab being renamed keeps the box and the typed text.
    if (FTabEditControl) {
        if (tabIndex == TabIndex())
            return;
        // The old box may be inside one of its own handlers: it frees itself later.
        FTabEditControl->Release();
    }
    FTabEditControl = nullptr;
    FTabEditOriginalValue.clear();
    if (tabIndex < 0 || tabIndex >= FTabCollection->Count() || !FTabCollection->Items(tabIndex)->Enabled())
        return;
    SetTabIndex(tabIndex);
    // A selection refused by OnChanging would put the box over another tab than the one renamed.
    if (TabIndex() != tabIndex)
        return;
    TQRVLTabCollectionItem *item = FTabCollection->Items(tabIndex);
    auto *box = new TTabEdit(this);
    FTabEditOriginalValue = item->Caption();
    box->setFrame(false);
    box->hide();
    // Filled before the handlers are attached, so this text does not come back through
    // applyEditText.
    box->setText(FTabEditOriginalValue);
    box->selectAll();
    // Only OnEscape restores the old caption; the other three ways out commit.
    box->OnCancel = [this] { DoneEditTab(); };
    box->OnExit = [this] { DoneEditTab(); };
    box->OnEnter = [this] { DoneEditTab(); };
    box->OnEscape = [this] { CancelEditTab(); };
    box->OnTextChange = [this](const QString &text) { applyEditText(text); };
    FTabEditControl = box;
    InvalidateTabs();
}

// The caption follows the typing, so the tab resizes; an empty name keeps a face as one space.
void TQRVLCollectionTabControl::applyEditText(const QString &text)
{
    // No item is remembered for the rename: the selected tab is taken as the renamed one, which is
    // why EditTab insists on the selection first.
    const int index = TabIndex();
    if (index < 0 || index >= FTabCollection->Count())
        return;
    FTabCollection->Items(index)->SetCaption(text.isEmpty() ? QStringLiteral(" ") : text);
}

void TQRVLCollectionTabControl::DoneEditTab()
{
    if (!FTabEditControl || m_endingEdit)
        return;
    // If OnTabEditDone makes the box report its end again, the flag turns the nested call away.
    // The handler can still read TabEditOriginalValue, which EditTab(-1) clears later.
    m_endingEdit = true;
    applyEditText(FTabEditControl->text());
    if (OnTabEditDone)
        OnTabEditDone(this);
    m_endingEdit = false;
    EditTab(-1);
    RequestLayout();
}

void TQRVLCollectionTabControl::CancelEditTab()
{
    if (!FTabEditControl || m_endingEdit)
        return;
    m_endingEdit = true;
    // Keeps setText from being reported as typing; the caption is restored by the explicit call
    // below. The blocker lives until this method returns, beyond the release in EditTab(-1), so
    // the box must not be deleted before then.
    const QSignalBlocker block(FTabEditControl);
    FTabEditControl->setText(FTabEditOriginalValue);
    applyEditText(FTabEditOriginalValue);
    m_endingEdit = false;
    EditTab(-1);
    RequestLayout();
}
