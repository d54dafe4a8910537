#pragma once

// The key manager: the keys of the open database's key store as a tree, with new key, import,
// export, copy, delete, addresses, properties and mail commands. At most one window exists; it
// closes when the database is about to close.

#include "app/widgets/base_forms.h"
#include "modules/pgp/pgp_keys_logic.h"

#include <QList>

#include <functional>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDB;
class TPGPKeyGenerator;
class TPGPKeyList;
class TPGPKeyring;
class TPGPPublicKey;
struct TPGPKeyParams;

class TPGPKeysForm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TPGPKeysForm(TDB *Database);
    ~TPGPKeysForm() override;

    QCheckBox *ShowOtherCB;
    QTreeWidget *KeysVT;
    QLabel *StatusLab;
    QProgressBar *StatusBar;
    QAction *NewKeyMI, *ImportKeysMI, *ExpPublKeyMI, *ExpPrivKeysMI, *CloseMI;
    QAction *CopyToClipbMI, *ImpFromClipbMI, *DeleteMI, *SignMI, *RevokeMI, *EmailsMI, *PropertiesMI;
    QAction *EmailReceiptMI, *EmailKeyMI;
    QMenu *KeysPM;

    TPGPKeyring &Keyring() const { return *m_keyring; }
    TPGPKeyList &Keys() const { return *m_keys; }
    TPGPKeyGenerator &Generator() const { return *m_generator; }
    // The rows of the tree as shown, in order.
    const QList<TPGPNode> &Rows() const { return m_rows; }
    const TPGPNode *FocusedNode() const;
    // The public key of the focused row when it is a key row, else null.
    const TPGPPublicKey *FocusedKey() const;

    void Reload(bool FromDatabase);
    // Starts generating a key pair with those values; it is stored when the generation ends.
    bool StartKeyGeneration(const TPGPKeyParams &Params);

    // Writes the armoured public key, or the key pair (public block, CR LF, secret block; the
    // file readable by its owner only).
    void ExportKey(qint64 idKey, bool WithSecret, const QString &FileName) const;
    // Loads the files into the keyring and stores every key; text 4415 on failure.
    bool ImportKeyFiles(const QStringList &Files);

public slots:
    void ShowOtherCBClick();
    void NewKeyMIClick();
    void ImportKeysMIClick();
    void ExpPublKeyMIClick();
    void ExpPrivKeysMIClick();
    void CopyToClipbMIClick();
    void ImpFromClipbMIClick();
    void DeleteMIClick();
    void SignMIClick();
    void RevokeMIClick();
    void EmailsMIClick();
    void PropertiesMIClick();
    void EmailReceiptMIClick();
    void EmailKeyMIClick();
    void UpdateActions();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void generationFinished(bool Ok);
    void storeBounds();
    bool mayComposeMail();
    // Runs Make with a passphrase asked for (once more after a wrong one), then loads and stores
    // the key it returns. False when cancelled or failed (text 4494 shown).
    bool certify(qint64 idKey, const std::function<QByteArray(const QString &)> &Make);

    TDB *m_db;
    std::unique_ptr<TPGPKeyring> m_keyring;
    std::unique_ptr<TPGPKeyList> m_keys;
    std::unique_ptr<TPGPKeyGenerator> m_generator;
    QStringList m_ownIdentities;
    QList<TPGPNode> m_rows;
};

// Opens the single key manager on the database (raises it when open) and closes it before the
// database closes.
void ShowPGPKeyManager(TDB *Database);
// Reloads the open key manager from the database.
void UpdatePGPKeyManager();
// Closes and frees the key manager.
void DonePGPKeyManager();
// The open key manager, or null.
TPGPKeysForm *PGPKeyManager();
