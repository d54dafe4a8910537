#pragma once

// The question before text files are imported into notes: new notes, sub-notes of the current
// note, or new pages of the current note (the last two only when there is a current note).
// Nothing is remembered between calls. UI thread only.

#include "app/widgets/base_forms.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class TImpNotesDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TImpNotesDialog(bool HasCurrentNote, QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QRadioButton *ImpOpt1;
    QRadioButton *ImpOpt2;
    QRadioButton *ImpOpt3;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // 0 new notes, 1 sub-notes, 2 pages of the current note.
    int Mode() const;
};

// Shows the dialog modally; true on OK with Mode 0, 1 or 2.
bool AskNoteImportMode(bool HasCurrentNote, int &Mode);
