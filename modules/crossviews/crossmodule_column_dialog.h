#pragma once

// The column dialog and the header menu of a mixed list's all-items view. The dialog is the shared
// column chooser with a module box ("ModuleCB") above it: the hidden list offers the columns of the
// module chosen there, so a list can show, say, an event's start beside a contact's company. A
// module view of a mixed list uses the plain chooser (ChooseVisibleFields).
//
// User-interface thread only.

#include "ui/common/column_chooser.h"

#include <functional>

class CrossModuleColumns;
class QComboBox;
class QMenu;
class TView;

class TCrossModuleColumnDialog : public TCustomizeDialog
{
    Q_OBJECT
public:
    TCrossModuleColumnDialog(QWidget *Owner, CrossModuleColumns &Columns);

    QLabel *ModuleLbl;
    QComboBox *ModuleCB;
    // Set by a reset: OK then deletes the stored layout first.
    bool ResetColumns = false;

public slots:
    // The hidden list: the candidates of the chosen module that are not shown.
    void FillModuleFields();
    void ResetColumnsClick();

private:
    CrossModuleColumns &m_columns;
};

// The whole dialog over the host's all-items view: true on OK, with the view's fields chosen and
// stored (after a reset without the old stored rows).
bool CustomizeAllItemsColumns(QWidget *Owner, CrossModuleColumns &Columns);

// Refills Menu: one checkable entry per field of View (the only visible field's entry disabled),
// then a separator and the entry that opens Customize. Flipping an entry flips the field and
// calls Changed.
void BuildCrossModuleColumnsMenu(QMenu &Menu, CrossModuleColumns &Columns, TView &View,
                                 const std::function<void()> &Changed,
                                 const std::function<void()> &Customize);
