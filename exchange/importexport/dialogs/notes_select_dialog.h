#pragma once

// Which notes (or contacts) an export takes and how the files are made. The full form serves the
// note export to files, the short form the export to the program's own item file, the contact
// variant the contact export to that file. UI thread only.

#include "app/widgets/base_forms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TNotesSelectDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TNotesSelectDialog(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QRadioButton *AllAllRB;
    QRadioButton *AllRB;
    QRadioButton *SelectedRB;
    QCheckBox *AllLeafsCB;
    QGroupBox *GroupBox2;
    QRadioButton *AsOneRB;
    QRadioButton *AsSingleRB;
    QCheckBox *SepLeafsCB;
    QCheckBox *HeadersCB;
    QLabel *Label1;
    QComboBox *NamingCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The short form: only the scope; pages and headers always go along.
    void MakeShort();
    // The full form, set from the note-export settings.
    void MakeFull();
    // The contact variant.
    void MakeContacts(bool MultipleSelected);
    bool IsContacts() const { return m_contacts; }

public slots:
    void SelectedRBClick();

private:
    bool m_contacts = false;
};

// Scope: 2 all trees, 1 the current tree, 0 the selection. The full form reads and (on OK) writes
// the "Notes" export settings; the outputs are filled whatever the answer.
bool ChooseNotesForExport(int &Scope, bool &AllPages, bool &Headers, bool &AsOne, bool &SplitPages,
                          int &Naming, bool Short);
// Flags: 1 all contacts or 4 the selected ones, plus 8 with the contact groups.
bool ChooseExportContacts(int &Flags, bool MultipleSelected);
