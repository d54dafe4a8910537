#pragma once

// The program's general password prompt and a small in-memory store of remembered passwords.
//
// A caller that may ask for the same secret again and again (the passphrase of one OpenPGP key)
// passes a key: a stable text naming what the password belongs to, such as the key id. The user
// may then tick "remember" and choose how long; later requests for that key return the password
// without a dialog. An empty key never remembers and never looks up. The store lives only in
// memory and is forgotten when the database closes.
//
// User-interface thread only. Nothing typed here is logged.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct TPassword
{
    QString FKey;
    QString FPassword;
    // Valid while the current time is not later than this.
    TDateTime FExpires = 0;
    // The period chosen last: 0 ten minutes, 1 ten hours, 2 one day.
    int FPeriodIndex = 0;
};

// Absent (null) until the first password is remembered.
extern std::unique_ptr<std::vector<TPassword>> RememberedPasswords;
// The clock the store reads; tests put their own in.
extern std::function<TDateTime()> PasswordClock;

class TPasswordDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TPasswordDialog(QWidget *owner = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLineEdit *PasswordEd;
    QCheckBox *RemembCB;
    QComboBox *RemTimeCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    bool FAllowEmpty = false;

    // Lays the controls out for a dialog without a key: the prompt wraps, the box goes below it.
    void LayoutWithoutKey(const QString &Prompt);

public slots:
    void PasswordEdChange();

protected:
    void showEvent(QShowEvent *event) override;
};

// Asks for a password over Anchor (a window or control; null: the application). With a Key whose
// remembered password has not expired, returns it without a dialog. Password comes in as the
// box's first value and goes out as typed. True when a password was returned. MaxBytes above 0:
// the box takes no more UTF-8 bytes than that (a key a peer counts in bytes).
bool AskPassword(QWidget *Anchor, const QString &Prompt, QString &Password, const QString &Caption,
                 const QString &Key, bool AllowEmpty, const QString &Note, int MaxBytes = 0);
bool AskPasswordFor(const QString &Prompt, QString &Password, const QString &Caption, const QString &Key,
                    bool AllowEmpty, const QString &Note, int MaxBytes = 0);
bool AskPasswordSimple(QString &Password, const QString &Caption);

// Index of the key's entry (searched from the last), -1 for an empty key, no store or no entry.
int FindRememberedPassword(const QString &Key);
// Forgets the key's password, if any (before asking again after a wrong passphrase).
void ForgetPassword(const QString &Key);
// Forgets every remembered password and drops the store.
void ClearRememberedPasswords();

// The OK rule of the prompt.
bool PasswordOKEnabled(bool AllowEmpty, const QString &Text);
