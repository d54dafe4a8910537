#pragma once

// The user's arrangement of a module window's top toolbar, stored as a short comma text in the
// settings file: the tags (command numbers) of the visible buttons in order, "0" for a gap, "2" for
// a gap after which buttons belong to group 2 ("1" for group 3 again), or "empty" when no button is
// shown. Buttons before the toolbar's first separator are fixed and never part of the layout.
// The routines work on any toolbar through TToolbarItems; the widget layer adapts QToolBar.

#include <QString>

#include <vector>

// The items of one toolbar, by position.
class TToolbarItems
{
public:
    virtual ~TToolbarItems() = default;
    virtual int count() const = 0;
    virtual bool isSeparator(int index) const = 0;
    virtual int tag(int index) const = 0;
    // The group (3 by default, 2 after a "2" gap, 999 when hidden) in its magnitude; the sign is
    // the item's own and is kept.
    virtual int groupIndex(int index) const = 0;
    virtual void setGroupIndex(int index, int group) = 0;
    virtual void setVisible(int index, bool visible) = 0;
    // A gap: a blank separator 5 pixels wide that is never hidden; plain: a separator line.
    virtual void insertSeparator(int index, bool blankGap) = 0;
    // Removes the item at from and inserts it at to (a position counted before the removal).
    virtual void move(int from, int to) = 0;
    virtual void remove(int index) = 0;
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
};

QString ToolbarLayoutText(const TToolbarItems &toolbar);
// Unless insideUpdate, the toolbar's update is begun and ended (also on failure).
void ApplyToolbarLayout(TToolbarItems &toolbar, const QString &layout, bool insideUpdate);

// A toolbar kept in memory (for settings code and tests).
struct TToolbarItem
{
    int tag = 0;
    bool separator = false;
    bool blankGap = false;
    int group = 3;
    bool visible = true;
};

class TToolbarItemList : public TToolbarItems
{
public:
    std::vector<TToolbarItem> items;

    int count() const override { return int(items.size()); }
    bool isSeparator(int index) const override { return items[size_t(index)].separator; }
    int tag(int index) const override { return items[size_t(index)].tag; }
    int groupIndex(int index) const override { return items[size_t(index)].group; }
    void setGroupIndex(int index, int group) override { items[size_t(index)].group = group; }
    void setVisible(int index, bool visible) override { items[size_t(index)].visible = visible; }
    void insertSeparator(int index, bool blankGap) override;
    void move(int from, int to) override;
    void remove(int index) override { items.erase(items.begin() + index); }
};
