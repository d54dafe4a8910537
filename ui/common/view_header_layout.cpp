/*
 * Carries out the column menu's commands on a header and the view behind it. Toggling and choosing
 * pass the header's state through a TViewHeaderLayout, a copy of the view that writes back when
 * stored, while resetting works on the view alone.
 */
#include "ui/common/view_header_layout.h"

#include "app/core/exception.h"
#include "app/widgets/list_header.h"
#include "ui/common/column_chooser.h"

#include <QHeaderView>

bool ToggleViewColumn(QHeaderView *Header, TView &View, int Column)
{
    TFieldList &fields = View.Fields();
    // Column indexes both the view's fields and the header's sections, so it must fit both.
    if (!Header || Column < 0 || Column >= fields.Count() || Column >= Header->count())
        return false;
    TField *field = fields.Get(Column);
    field->SetVisible(!field->Visible());
    Header->setSectionHidden(Column, !field->Visible());
    if (field->Visible() && Header->sectionSize(Column) < Header->minimumSectionSize() + 1)
        Header->resizeSection(Column, field->Width() > 0 ? field->Width() : Header->defaultSectionSize());
    // Built after the field was switched, because the layout copies visibility when it is made and
    // would otherwise write the old value back.
    TViewHeaderLayout layout(View);
    SaveHeaderLayout(Header, &layout);
    return true;
}

void ResetViewColumns(TView &View)
{
    if (QStringList *widths = View.PersistentWidths())
        widths->clear();
    // No columns are stored for this container: the global ones, else the defaults, are read.
    const qint64 container = View.idParent();
    View.SetidParent(-9999);
    View.Fields().Load();
    // The real container must be back before Store, or the columns would be stored under -9999.
    View.SetidParent(container);
    View.Fields().Store();
}

bool ChooseViewColumns(QWidget *Owner, QHeaderView *Header, TView &View, const std::function<bool()> &Choose)
{
    if (Header) {
        // Done before the chooser opens, so the header's present layout is kept even if the user
        // cancels.
        TViewHeaderLayout layout(View);
        SaveHeaderLayout(Header, &layout);
    }
    if (!(Choose ? Choose() : ChooseVisibleFields(Owner, View.Fields(), &View, 0)))
        return false;
    try {
        View.Store();
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the list still sorts by them.
    }
    return true;
}
