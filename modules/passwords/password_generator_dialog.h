#pragma once

// The password generator's window: the character classes, the length, the special and the
// excluded characters, with a fresh password after every change. Modal for an editor that takes
// the password over; modeless as a tool window of its own, of which several may be open.
// User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QString>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Modal (Modeless false): the password taken over with OK, the settings written then; the empty
// text on any other end, nothing written. Modeless: shows the window and returns the empty text at
// once; the window frees itself when closed and writes the settings as it closes. Throws
// ERandomSourceError when no random bytes can be had for the first password.
QString ShowPasswordGenerator(QWidget *Owner, bool Modeless);

class TPassGenDlg : public TParentModalForm
{
    Q_OBJECT
public:
    // Loads the controls from the settings (all four classes when none is on) and generates the
    // first password.
    TPassGenDlg(QWidget *Owner, bool Modeless);

    QLabel *Label2;
    QLineEdit *PassEd;
    QPushButton *GenerateBtn;
    QPushButton *CopyBtn;
    QGroupBox *OptionsGB;
    QLabel *Label1;
    // The length: the edit and its up-down in one control (1 .. 200).
    QSpinBox *CountUD;
    QCheckBox *UpperCB;
    QCheckBox *LowerCB;
    QCheckBox *NumberCB;
    QCheckBox *SpecialCB;
    QLineEdit *SpecChEd;
    QCheckBox *ExcludeCB;
    QLineEdit *ExcludeEd;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    bool Modeless;
    // Set while a class box is checked again by the program, so its own event is swallowed.
    bool ReCheckPending = false;

    // The generator's settings from the controls.
    void storeSettings() const;

    void GenerateBtnClick();
    // Any class box: the last class that is on cannot be switched off.
    void UpperCBClick(QCheckBox *Sender);
    void CopyBtnClick();
    void CancelBtnClick();

    // Modeless: Escape closes the window like its Close button, so the settings are written.
    void reject() override;

protected:
    // FormClose: a modeless window writes the settings as it closes.
    void closeEvent(QCloseEvent *Event) override;

private:
    void loadSettings();
};
