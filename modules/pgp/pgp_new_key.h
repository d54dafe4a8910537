#pragma once

// The dialogs that set up a new key: the new-key dialog of the key manager and the advanced key
// settings of the set-up wizard, which share the key type, size and expiry controls.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
struct TPGPKeyParams;

// Key type, size and expiry, as the two dialogs show them.
class TPGPKeySettingsBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPGPKeySettingsBox(QWidget *parent = nullptr);

    QComboBox *KeyTypeCB;
    QComboBox *KeySizeCB;
    QRadioButton *NeverRB;
    QRadioButton *DateRB;
    QDateEdit *ExpDateDTP;

    // Never selected: 0; else the picker's date.
    TDateTime Expires() const;
    // A date selects DateRB with that date; 0 leaves Never selected and presets today + 365.
    void SetExpires(TDateTime Value);

public slots:
    void DateRBClick();
};

class TPGPNewKeyDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TPGPNewKeyDialog(QWidget *owner, const QStringList &Identities);

    QTabWidget *PageControl;
    QLineEdit *PassEd;
    QLineEdit *ConfPassEd;
    QComboBox *IdentCB;
    TPGPKeySettingsBox *Settings;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The values a confirmed dialog gives to the key generation.
    TPGPKeyParams Params() const;

public slots:
    void EdChange();
};

// OK/Next rule of both passphrase pairs: the two fields agree and are not empty (an empty
// passphrase would leave the secret key readable by anyone who reads the database).
bool PGPPassphraseOK(const QString &Pass, const QString &Confirm);

// Shows TPGPKeyAdvDialog; on OK writes the three values back and returns true.
bool EditPGPKeyAdvanced(QWidget *Owner, int &KeyType, int &KeySizeIndex, TDateTime &Expires);
