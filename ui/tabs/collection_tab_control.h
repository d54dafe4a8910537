#pragma once

// A tab strip whose tabs are the items of a collection rather than pages: the application keeps
// its own content and follows OnChange. Tabs are renamed in place with an edit box over the tab
// face and reordered by dragging. TQRVLTabControl is the form used on windows; its captions show
// ampersands as they are.

#include "ui/tabs/tab_control.h"

#include <memory>
#include <vector>

class TQRVLTabCollection;
class TQRVLCollectionTabControl;

class TQRVLTabCollectionItem
{
public:
    explicit TQRVLTabCollectionItem(TQRVLTabCollection *collection) : m_collection(collection) {}
    virtual ~TQRVLTabCollectionItem() = default;

    const QString &Caption() const { return FCaption; }
    TColor Color() const { return FColor; }
    int DisabledIndex() const { return FDisabledIndex; }
    bool Enabled() const { return FEnabled; }
    const QString &Hint() const { return FHint; }
    int ImageIndex() const { return FImageIndex; }
    bool Visible() const { return FVisible; }
    // A changed value rebuilds the owner's tabs.
    virtual void SetCaption(const QString &value);
    virtual void SetColor(TColor value);
    virtual void SetDisabledIndex(int value);
    virtual void SetEnabled(bool value);
    virtual void SetHint(const QString &value);
    virtual void SetImageIndex(int value);
    virtual void SetVisible(bool value);
    // The application's own values; changing them touches nothing.
    int Tag = 0;
    void *Data = nullptr;

    int Index() const;
    TQRVLCollectionTabControl *TabControl() const;
    // Copies caption, colour, enabled, visible, hint and both image indexes; one change notice.
    void Assign(const TQRVLTabCollectionItem &source);

private:
    void changed();

    TQRVLTabCollection *m_collection;
    QString FCaption;
    TColor FColor = clBtnFace;
    int FDisabledIndex = -1;
    bool FEnabled = true;
    QString FHint;
    int FImageIndex = -1;
    bool FVisible = true;
};

class TQRVLTabCollection
{
public:
    explicit TQRVLTabCollection(TQRVLCollectionTabControl *owner) : FTabControl(owner) {}
    TQRVLCollectionTabControl *TabControl() const { return FTabControl; }

    TQRVLTabCollectionItem *Add();
    // Removes the item; a selection at or after it (above 0) moves back one, none left gives -1;
    // then OnChange fires.
    void Delete(int index);
    // Removes every item; the selection becomes -1 without events.
    void Clear();
    // Moves the item and fires OnTabOrderChange(curIndex, newIndex).
    void Move(int curIndex, int newIndex);
    int Count() const { return int(m_items.size()); }
    TQRVLTabCollectionItem *Items(int index) const { return m_items.at(std::size_t(index)).get(); }
    int IndexOf(const TQRVLTabCollectionItem *item) const;
    // Replaces the items by copies of the source's items.
    void Assign(const TQRVLTabCollection &source);
    // While updating, changes do not rebuild the tabs and TabIndex is only stored.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }
    void Changed();

private:
    TQRVLCollectionTabControl *FTabControl;
    std::vector<std::unique_ptr<TQRVLTabCollectionItem>> m_items;
    int m_updateCount = 0;
};

class TQRVLCollectionTabControl : public TQRVLCustomTabControl
{
public:
    explicit TQRVLCollectionTabControl(QWidget *parent = nullptr);
    ~TQRVLCollectionTabControl() override;

    // The items behind the tabs (the base's Tabs() are the tab records built from them).
    TQRVLTabCollection &Tabs() { return *FTabCollection; }
    const TQRVLTabCollection &Tabs() const { return *FTabCollection; }
    void SetTabs(const TQRVLTabCollection &value);

    // Fires after a rename was committed: the item already has the new caption.
    std::function<void(Sender)> OnTabEditDone;
    // Starts renaming tab i (selecting it first); -1 or a disabled tab only ends a running rename.
    void EditTab(int tabIndex);
    void DoneEditTab();
    void CancelEditTab();
    const QString &TabEditOriginalValue() const { return FTabEditOriginalValue; }

    void RequestLayout() override;
    void HideAllTabs() override;
    void ShowAllTabs() override;
    void DeleteSelectedTab() override;
    void MoveSelectedTab(int newIndex) override;
    // The collection's OnChange path (also the protocol's Change).
    void FireChange() { Change(); }

protected:
    bool IsUpdating() const override;

private:
    void applyEditText(const QString &text);

    std::unique_ptr<TQRVLTabCollection> FTabCollection;
    bool m_endingEdit = false;
};

class TQRVLTabControl : public TQRVLCollectionTabControl
{
public:
    using TQRVLCollectionTabControl::TQRVLCollectionTabControl;
    bool CaptionsUsePrefix() const override { return false; }
};
