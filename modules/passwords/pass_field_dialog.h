#pragma once

// The field dialog of the password entry editor: adds a field to, or edits a field of, the
// entry field definitions the editor holds as its working copy (name and kind, plain or masked).
// It changes only that list in memory; the editor stores it on its own OK. A new field may bring
// back a hidden definition, which keeps its id and so the values entries still hold for it.
// What it decides lives in core/pass_dialog_rules.h. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class TPassEntryFieldList;

class TPassFieldDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Index: -1 for a new field, else the position of the edited definition in FieldDefs.
    TPassFieldDialog(TPassEntryFieldList &FieldDefs, int Index, QWidget *Owner = nullptr);

    // On OK the position of the resulting definition; -1 before.
    int EditIndex() const { return FEditIndex; }

    QComboBox *NameCB;
    QLineEdit *NameEd;
    QComboBox *TypeCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    void FormShow();
    void NameCBChange();
    void OKBtnClick();

private:
    TPassEntryFieldList &FFieldDefs;
    int FEditIndex;
    std::vector<int> FHidden; // the definitions NameCB lists, by position
};

// Runs the dialog over Owner; true on OK, and Index is then the resulting definition's position.
bool ShowPassFieldDialog(QWidget *Owner, TPassEntryFieldList &FieldDefs, int &Index);
