#pragma once

// The editor of short lists the user picks one entry of: event and to-do locations and the header
// names of mail-rule conditions. Names are edited in place; entries are added, deleted and (for
// locations) moved; the ticked entry is the one chosen. Only OK hands the list back.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"
#include "ui/common/list_editor_logic.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TCategoryDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TCategoryDialog(TListEditorMode Mode, QWidget *owner = nullptr);

    QTreeWidget *CategoriesVT;
    QPushButton *AddBtn, *DeleteBtn, *MoveUpBtn, *MoveDownBtn, *ColorBtn;
    QPushButton *OKBtn, *CancelBtn;

    // In: the index to preselect; after showing -1, 0 once a tick changed.
    int FSelected = -1;
    // The rows as they stand.
    TListEditorRows Rows() const;
    void SetList(const QStringList &List);

public slots:
    void AddBtnClick();
    void DeleteBtnClick();
    void MoveBtnClick();
    void UpdateControls();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void itemChanged(QTreeWidgetItem *item);
    void focusChanged();
    QTreeWidgetItem *newRow(const QString &Text, int At);
    void editFocused();
    // Ends a change of rows: loading off, the focused name in editing, the buttons updated.
    void afterRowChange();

    TListEditorMode m_mode;
    bool FLoading = false;
};

// True on OK: Locations is then the edited list and Index the ticked entry's position (-1: no tick
// changed, 0: the tick was taken off).
bool ShowLocationsDialog(QWidget *Owner, QStringList &Locations, int &Index);
// The same for header names; Index is -1 when none is ticked.
bool ShowMailHeadersDialog(QWidget *Owner, QStringList &HeaderNames, int &Index);
