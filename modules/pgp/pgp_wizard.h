#pragma once

// The OpenPGP set-up wizard: generate a key pair for one of the user's identities (and save its
// public key), or import keys from files. Nothing reaches the key store before Finish.

#include "app/core/datetime.h"
#include "mail/pgp/pgp_generate.h"

#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QLineEdit;
class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDB;
class TPGPKeyring;

// The wizard's pages and paths, without widgets.
enum TPGPWizardPage { pwpWelcome, pwpChoose, pwpGenerate, pwpExport, pwpImport, pwpDone, pwpCount };
QList<int> PGPWizardSteps(bool Import);
// The page Next and Back lead to (Next from the generate page is the generation's business).
int PGPWizardNextPage(int Page, bool Import);
int PGPWizardPrevPage(int Page, bool Import);

class TPGPWizardDialog : public QDialog
{
    Q_OBJECT
public:
    TPGPWizardDialog(TDB *Database, const QStringList &Identities, QWidget *parent = nullptr);
    ~TPGPWizardDialog() override;

    QListWidget *StepsLB;
    QStackedWidget *PageControl;
    QRadioButton *GenerateRB;
    QRadioButton *ImportRB;
    QLineEdit *PassEd;
    QLineEdit *ConfPassEd;
    QComboBox *IdentCB;
    QPushButton *AdvancedBtn;
    QLabel *GenerateStatus;
    QProgressBar *GenerateBar;
    QPushButton *ExportBtn;
    QPushButton *BrowseBtn;
    QListWidget *KeysLB;
    QPushButton *PrevBtn;
    QPushButton *NextBtn;
    QPushButton *CancelBtn;

    int KeyType = 0;
    int KeySizeIndex = 1;
    TDateTime Expires = 0;

    int ActivePage() const;
    TPGPKeyring &ImportKeyring() const { return *m_importKeyring; }
    const TPGPKeyPair &NewKey() const { return m_newKey; }
    TPGPKeyGenerator &Generator() { return m_generator; }

    // Reads the files into the import keyring and lists its keys; text 4415 on failure.
    void ImportFiles(const QStringList &Files);
    // Saves the new key's public packets, unarmoured, into the file.
    void ExportNewKey(const QString &FileName) const;
    // Stores the result of the chosen path and closes with the OK result.
    void Finish();

public slots:
    void UpdateBtn();
    void UpdateSteps();
    void PrevBtnClick();
    void NextBtnClick();
    void AdvancedBtnClick();
    void ExportBtnClick();
    void BrowseBtnClick();

private:
    void setPage(int Page);
    void generationFinished(bool Ok);
    QWidget *makePage(int Caption, QLayout *Content);

    TDB *m_db;
    std::unique_ptr<TPGPKeyring> m_importKeyring;
    TPGPKeyPair m_newKey;
    TPGPKeyGenerator m_generator;
};

// With a mail account: the wizard, modal; true when it finished. Without one: asks text 6515 and
// offers the new-account wizard; false.
bool ShowPGPWizard(TDB *Database, QWidget *Owner = nullptr);
