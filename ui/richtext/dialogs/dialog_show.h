#pragma once

// How the rich-text dialogs are shown: modal to their owner, or through a hook a test installs to
// play the user (it gets the dialog, already filled, and answers its result).

#include <functional>

class QDialogButtonBox;
class QPushButton;
class QTextEdit;
class QWidget;
class TParentModalForm;
class TRVDocument;

using TRichDialogShow = std::function<int(TParentModalForm &Dialog)>;
TRichDialogShow &RichDialogShowHook();
int ShowRichDialog(TParentModalForm &Dialog);

// The OK and Cancel buttons of these dialogs (texts 10 and 11); with OkCloses false OK only
// reports its click, so the dialog can check its fields first.
QDialogButtonBox *AddOkCancelButtons(TParentModalForm &Dialog, QPushButton *&OK, QPushButton *&Cancel,
                                     bool OkCloses = true);
// A read-only view of a preview document.
QTextEdit *MakePreviewView(QWidget *Parent, TRVDocument &Preview, int MinimumHeight);
