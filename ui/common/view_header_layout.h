#pragma once

// The header routines of the module windows' lists (fitting, storing the layout) work on a
// THeaderLayout: this one copies a window's view (columns, sort keys, remembered widths) in and
// writes them back into the view when the layout is stored. UI thread only.

#include "app/widgets/header_layout.h"
#include "items/views/view.h"

#include <cstdlib>
#include <functional>
#include <memory>

class TViewHeaderLayout : public THeaderLayout
{
public:
    explicit TViewHeaderLayout(TView &View) : m_view(View)
    {
        TFieldList &fields = View.Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TField *f = fields.Get(i);
            Fields.push_back({f->idField(), f->Visible(), f->Width(), f->Index(), f->Name()});
        }
        SortFields = View.SortFields();
        DefaultSortField = View.DefSortField();
        if (const QStringList *widths = View.PersistentWidths())
            PersistentWidths = *widths;
    }
    void Store() override
    {
        TFieldList &fields = m_view.Fields();
        for (int i = 0; i < fields.Count() && i < int(Fields.size()); ++i) {
            TField *f = fields.Get(i);
            const THeaderColumn &c = Fields[size_t(i)];
            f->SetVisible(c.Visible);
            f->SetWidth(std::abs(c.Width));
            f->SetIndex(c.Index);
        }
        m_view.SortFields() = SortFields;
        if (PersistentWidths)
            m_view.EnsurePersistentWidths() = *PersistentWidths;
        m_view.Store();
    }

private:
    TView &m_view;
};

// The stored columns of another container's view, for a header's columns to be written into
// (StoreHeaderToView): the view is read on Load and written back on Store. Owns the view.
class TStoredViewHeaderLayout : public THeaderLayout
{
public:
    explicit TStoredViewHeaderLayout(std::unique_ptr<TView> View) : m_view(std::move(View)) {}

    void Load(qint64 Container) override
    {
        m_view->Load(Container);
        m_layout = std::make_unique<TViewHeaderLayout>(*m_view);
        Fields = m_layout->Fields;
        SortFields = m_layout->SortFields;
        DefaultSortField = m_layout->DefaultSortField;
    }
    void Store() override
    {
        if (!m_layout)
            return;
        m_layout->Fields = Fields;
        m_layout->SortFields = SortFields;
        m_layout->Store();
    }

private:
    std::unique_ptr<TView> m_view;
    std::unique_ptr<TViewHeaderLayout> m_layout;
};

class QHeaderView;
class QWidget;

// The column menu's toggle of the view's field at Column: the header's section shows or hides with
// it (one shown again without a width gets the field's, else the header's default), and the
// layout is written into the view. False for a column the view does not have.
bool ToggleViewColumn(QHeaderView *Header, TView &View, int Column);
// The column menu's reset: the remembered widths go, and the view's container takes the columns
// stored for none (the global layout, else the program's defaults) as its own, stored.
void ResetViewColumns(TView &View);
// The column menu's column chooser for the view: the header's layout (when it has columns) is
// written into the view first; on OK the view is stored. Choose stands in for the chooser when set.
// True on OK.
bool ChooseViewColumns(QWidget *Owner, QHeaderView *Header, TView &View, const std::function<bool()> &Choose);
