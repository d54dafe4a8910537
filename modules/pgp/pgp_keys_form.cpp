#include "modules/pgp/pgp_keys_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/window_look.h"
#include "db/db_events.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/pgp/pgp_certify.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"
#include "modules/pgp/pgp_key_dialogs.h"
#include "modules/pgp/pgp_new_key.h"
#include "modules/pgp/pgp_services.h"
#include "ui/common/password_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 4400;
constexpr int txtMenuFile = 100;
constexpr int txtMenuEdit = 20;
constexpr int txtMenuSend = 3205;
constexpr int txtNewKey = 4401;
constexpr int txtImportKeys = 4402;
constexpr int txtExpPubl = 4403;
constexpr int txtExpPair = 4431;
constexpr int txtClose = 41;
constexpr int txtCopyToClipb = 4405;
constexpr int txtImpFromClipb = 4406;
constexpr int txtDelete = 4407;
constexpr int txtProperties = 4411;
constexpr int txtEmailReceipt = 4412;
constexpr int txtEmailKey = 4413;
constexpr int txtShowOther = 4414;
constexpr int txtBadKeyFile = 4415;
constexpr int txtEmails = 4423;
constexpr int txtSign = 4408;
constexpr int txtRevoke = 4409;
constexpr int txtRevokeQuestion = 4410;
constexpr int txtAlreadySigned = 4422;
constexpr int txtRevoked = 4434;
constexpr int txtPopupSign = 4419;
constexpr int txtPopupRevoke = 4420;
constexpr int txtPassCaption = 4493;
constexpr int txtSignFailed = 4494;
constexpr int txtPopupCopy = 4418;
constexpr int txtPopupPaste = 115;
constexpr int txtPopupDelete = 34;
constexpr int txtPopupExport = 108;
constexpr int txtPopupPublic = 4432;
constexpr int txtPopupPair = 4433;
constexpr int txtGenerating = 4460;
constexpr int txtNoAccount = 6515;
constexpr int txtError = 80;
constexpr int txtConfirm = 82;
constexpr int txtInformation = 83;

constexpr int NodeRole = Qt::UserRole + 1;

QPointer<TPGPKeysForm> &theManager()
{
    static QPointer<TPGPKeysForm> form;
    return form;
}

// The tree's pictures, drawn here: a filled key head for a key pair, an outlined one for a public
// key, a red cross for a revocation, a seal for a signature, a small key for a subkey, a person
// for a user id.
QIcon nodeIcon(int Image)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(0xD4, 0xA0, 0x17);
    switch (Image) {
    case pniKeyPair:
    case pniPublicKey:
    case pniSubkey: {
        const int r = Image == pniSubkey ? 3 : 4;
        p.setPen(QPen(gold.darker(130), 1.5));
        p.setBrush(Image == pniPublicKey ? Qt::NoBrush : QBrush(gold));
        p.drawEllipse(QPointF(5, 8), r, r);
        p.drawLine(QPointF(5 + r, 8), QPointF(15, 8));
        p.drawLine(QPointF(13, 8), QPointF(13, 11));
        p.drawLine(QPointF(11, 8), QPointF(11, 10));
        break;
    }
    case pniRevocation:
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.5));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case pniSignature:
        p.setPen(QPen(QColor(0x20, 0x60, 0xB0), 1.5));
        p.setBrush(QColor(0x80, 0xB0, 0xE8));
        p.drawEllipse(QPointF(8, 7), 5, 5);
        p.drawLine(QPointF(6, 12), QPointF(5, 15));
        p.drawLine(QPointF(10, 12), QPointF(11, 15));
        break;
    case pniUserID:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x40, 0x90, 0x50));
        p.drawEllipse(QPointF(8, 5), 3, 3);
        p.drawRoundedRect(QRectF(3, 9, 10, 6), 3, 3);
        break;
    default:
        break;
    }
    return QIcon(pm);
}

QAction *menuAction(QMenu *menu, QObject *owner, int text, const char *name)
{
    auto *a = new QAction(LangText(text), owner);
    a->setObjectName(QLatin1String(name));
    menu->addAction(a);
    return a;
}

QString keyFileName(const TPGPPublicKey &Key)
{
    return SanitizeFileName(PGPKeyDisplayName(&Key)) + QStringLiteral(".pgp");
}

} // namespace

TPGPKeysForm::TPGPKeysForm(TDB *Database)
    : m_db(Database), m_keyring(std::make_unique<TPGPKeyring>()),
      m_keys(std::make_unique<TPGPKeyList>(Database)), m_generator(std::make_unique<TPGPKeyGenerator>())
{
    setObjectName(QStringLiteral("TPGPKeysForm"));
    setWindowTitle(LangText(txtCaption));
    setAttribute(Qt::WA_DeleteOnClose);

    ShowOtherCB = new QCheckBox(LangText(txtShowOther), this);
    ShowOtherCB->setObjectName(QStringLiteral("ShowOtherCB"));
    ShowOtherCB->setChecked(true);
    KeysVT = new QTreeWidget(this);
    KeysVT->setObjectName(QStringLiteral("KeysVT"));
    KeysVT->setHeaderHidden(true);
    KeysVT->setColumnCount(1);
    KeysVT->setContextMenuPolicy(Qt::CustomContextMenu);
    KeysVT->setExpandsOnDoubleClick(true);
    StatusLab = new QLabel(this);
    StatusLab->setObjectName(QStringLiteral("StatusLab"));
    StatusBar = new QProgressBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setRange(0, 0); // runs until the generation reports
    StatusBar->setMaximumWidth(160);
    StatusLab->hide();
    StatusBar->hide();

    buildMenus();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QMenuBar(this);
    for (QMenu *m : findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        if (m != KeysPM)
            bar->addMenu(m);
    layout->setMenuBar(bar);
    auto *panel = new QHBoxLayout;
    panel->setContentsMargins(6, 4, 6, 4);
    panel->addWidget(ShowOtherCB);
    panel->addStretch();
    layout->addLayout(panel);
    layout->addWidget(KeysVT, 1);
    auto *status = new QHBoxLayout;
    status->setContentsMargins(6, 3, 6, 3);
    status->addWidget(StatusLab, 1);
    status->addWidget(StatusBar);
    layout->addLayout(status);

    connect(ShowOtherCB, &QCheckBox::clicked, this, &TPGPKeysForm::ShowOtherCBClick);
    connect(KeysVT, &QTreeWidget::currentItemChanged, this, &TPGPKeysForm::UpdateActions);
    connect(KeysVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QTreeWidgetItem *item = KeysVT->itemAt(pos))
            KeysVT->setCurrentItem(item);
        UpdateActions();
        KeysPM->popup(KeysVT->viewport()->mapToGlobal(pos));
    });
    connect(m_generator.get(), &TPGPKeyGenerator::Finished, this, &TPGPKeysForm::generationFinished);

    const QRect saved = Settings::MainForm.PGPKeys;
    if (saved.isValid() && saved.width() > 100)
        setGeometry(FitRectToDesktop(saved));
    else
        resize(470, 420);
    Reload(true);
}

TPGPKeysForm::~TPGPKeysForm() = default;

void TPGPKeysForm::buildMenus()
{
    auto *file = new QMenu(LangText(txtMenuFile), this);
    NewKeyMI = menuAction(file, this, txtNewKey, "NewKeyMI");
    ImportKeysMI = menuAction(file, this, txtImportKeys, "ImportKeysMI");
    ExpPublKeyMI = menuAction(file, this, txtExpPubl, "ExpPublKeyMI");
    ExpPrivKeysMI = menuAction(file, this, txtExpPair, "ExpPrivKeysMI");
    file->addSeparator();
    CloseMI = menuAction(file, this, txtClose, "CloseMI");
    auto *edit = new QMenu(LangText(txtMenuEdit), this);
    CopyToClipbMI = menuAction(edit, this, txtCopyToClipb, "CopyToClipbMI");
    ImpFromClipbMI = menuAction(edit, this, txtImpFromClipb, "ImpFromClipbMI");
    DeleteMI = menuAction(edit, this, txtDelete, "DeleteMI");
    DeleteMI->setShortcut(QKeySequence::Delete);
    DeleteMI->setShortcutContext(Qt::WindowShortcut);
    addAction(DeleteMI);
    SignMI = menuAction(edit, this, txtSign, "SignMI");
    RevokeMI = menuAction(edit, this, txtRevoke, "RevokeMI");
    EmailsMI = menuAction(edit, this, txtEmails, "EmailsMI");
    PropertiesMI = menuAction(edit, this, txtProperties, "PropertiesMI");
    auto *send = new QMenu(LangText(txtMenuSend), this);
    EmailReceiptMI = menuAction(send, this, txtEmailReceipt, "EmailReceiptMI");
    EmailKeyMI = menuAction(send, this, txtEmailKey, "EmailKeyMI");

    // The pop-up menu shares the actions, under its own words where it has them.
    KeysPM = new QMenu(this);
    KeysPM->setObjectName(QStringLiteral("KeysPM"));
    auto popup = [this](int text, QAction *target) {
        QAction *a = KeysPM->addAction(LangText(text), target, &QAction::trigger);
        connect(target, &QAction::changed, a, [a, target] { a->setEnabled(target->isEnabled()); });
    };
    popup(txtPopupCopy, CopyToClipbMI);
    popup(txtPopupPaste, ImpFromClipbMI);
    popup(txtPopupDelete, DeleteMI);
    KeysPM->addSeparator();
    popup(txtPopupSign, SignMI);
    popup(txtPopupRevoke, RevokeMI);
    KeysPM->addSeparator();
    QMenu *exportMenu = KeysPM->addMenu(LangText(txtPopupExport));
    exportMenu->addAction(LangText(txtPopupPublic), ExpPublKeyMI, &QAction::trigger);
    exportMenu->addAction(LangText(txtPopupPair), ExpPrivKeysMI, &QAction::trigger);
    KeysPM->addAction(EmailsMI);
    KeysPM->addAction(PropertiesMI);

    connect(NewKeyMI, &QAction::triggered, this, &TPGPKeysForm::NewKeyMIClick);
    connect(ImportKeysMI, &QAction::triggered, this, &TPGPKeysForm::ImportKeysMIClick);
    connect(ExpPublKeyMI, &QAction::triggered, this, &TPGPKeysForm::ExpPublKeyMIClick);
    connect(ExpPrivKeysMI, &QAction::triggered, this, &TPGPKeysForm::ExpPrivKeysMIClick);
    connect(CloseMI, &QAction::triggered, this, &QWidget::close);
    connect(CopyToClipbMI, &QAction::triggered, this, &TPGPKeysForm::CopyToClipbMIClick);
    connect(ImpFromClipbMI, &QAction::triggered, this, &TPGPKeysForm::ImpFromClipbMIClick);
    connect(DeleteMI, &QAction::triggered, this, &TPGPKeysForm::DeleteMIClick);
    connect(SignMI, &QAction::triggered, this, &TPGPKeysForm::SignMIClick);
    connect(RevokeMI, &QAction::triggered, this, &TPGPKeysForm::RevokeMIClick);
    connect(EmailsMI, &QAction::triggered, this, &TPGPKeysForm::EmailsMIClick);
    connect(PropertiesMI, &QAction::triggered, this, &TPGPKeysForm::PropertiesMIClick);
    connect(EmailReceiptMI, &QAction::triggered, this, &TPGPKeysForm::EmailReceiptMIClick);
    connect(EmailKeyMI, &QAction::triggered, this, &TPGPKeysForm::EmailKeyMIClick);
    connect(file, &QMenu::aboutToShow, this, &TPGPKeysForm::UpdateActions);
    connect(edit, &QMenu::aboutToShow, this, &TPGPKeysForm::UpdateActions);
    connect(send, &QMenu::aboutToShow, this, &TPGPKeysForm::UpdateActions);
}

void TPGPKeysForm::Reload(bool FromDatabase)
{
    const QSignalBlocker block(KeysVT);
    KeysVT->clear();
    if (FromDatabase) {
        m_keys->LoadAll();
        m_keys->FillKeyring(*m_keyring);
        TMailIdentityList identities(m_db, 0);
        identities.LoadAll();
        for (int i = 0; i < identities.Count(); ++i)
            m_ownIdentities.append(identities.Get(i)->FromText());
    }
    m_rows = PGPKeyTreeRows(*m_keyring, ShowOtherCB->isChecked(), m_ownIdentities);
    QTreeWidgetItem *parents[3] = {};
    for (int i = 0; i < m_rows.size(); ++i) {
        const TPGPNode &n = m_rows[i];
        auto *item = n.Depth == 0 ? new QTreeWidgetItem(KeysVT) : new QTreeWidgetItem(parents[n.Depth - 1]);
        parents[n.Depth] = item;
        item->setText(0, n.Text);
        item->setData(0, NodeRole, i);
        if (n.Image != pniNone)
            item->setIcon(0, nodeIcon(n.Image));
        if (n.Grey)
            item->setForeground(0, QColor(128, 128, 128));
    }
    UpdateActions();
}

const TPGPNode *TPGPKeysForm::FocusedNode() const
{
    const QTreeWidgetItem *item = KeysVT->currentItem();
    if (!item)
        return nullptr;
    const int i = item->data(0, NodeRole).toInt();
    return i >= 0 && i < m_rows.size() ? &m_rows[i] : nullptr;
}

const TPGPPublicKey *TPGPKeysForm::FocusedKey() const
{
    const TPGPNode *n = FocusedNode();
    return n && n->Kind == pnkKey ? &m_keyring->Key(n->Key) : nullptr;
}

void TPGPKeysForm::UpdateActions()
{
    const TPGPKeyCommands c = PGPKeyCommandsFor(*m_keyring, FocusedNode());
    for (QAction *a : {ExpPublKeyMI, CopyToClipbMI, DeleteMI, EmailKeyMI, EmailsMI})
        a->setEnabled(c.ExpPublKey);
    ExpPrivKeysMI->setEnabled(c.ExpPrivPublKey);
    PropertiesMI->setEnabled(c.Properties);
    EmailReceiptMI->setEnabled(c.EmailReceipt);
    SignMI->setEnabled(c.Sign);
    RevokeMI->setEnabled(c.Revoke);
    NewKeyMI->setEnabled(!m_generator->Running());
    bool canPaste = false;
    const QString clip = QApplication::clipboard()->text();
    if (clip.contains(QStringLiteral("BEGIN PGP PUBLIC KEY BLOCK"))) {
        try {
            TPGPKeyring probe;
            probe.Load(clip.toUtf8());
            canPaste = true;
        } catch (const Exception &) {
        }
    }
    ImpFromClipbMI->setEnabled(canPaste);
}

void TPGPKeysForm::ShowOtherCBClick()
{
    Reload(false);
}

bool TPGPKeysForm::mayComposeMail()
{
    if (HasMailAccount(m_db, true))
        return true;
    ShowWindowMessageBox(this, LangText(txtNoAccount), LangText(txtInformation), MB_OK | MB_ICONINFORMATION);
    return false;
}

void TPGPKeysForm::NewKeyMIClick()
{
    if (!HasMailAccount(m_db, false)) {
        if (ShowWindowMessageBox(this, LangText(txtNoAccount), LangText(txtInformation),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES)
            PGPWindowServices().RunNewAccountWizard();
        return;
    }
    TMailIdentityList identities(m_db, 0);
    identities.LoadAll();
    QStringList texts;
    for (int i = 0; i < identities.Count(); ++i)
        texts.append(identities.Get(i)->FromText());
    TPGPNewKeyDialog dialog(this, texts);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    StartKeyGeneration(dialog.Params());
}

bool TPGPKeysForm::StartKeyGeneration(const TPGPKeyParams &Params)
{
    if (!m_generator->Start(Params)) {
        if (!m_generator->Error().isEmpty())
            ShowWindowMessageBox(this, m_generator->Error(), LangText(txtError), MB_OK | MB_ICONERROR);
        return false;
    }
    StatusLab->setText(LangText(txtGenerating));
    StatusLab->show();
    StatusBar->show();
    NewKeyMI->setEnabled(false);
    return true;
}

void TPGPKeysForm::generationFinished(bool Ok)
{
    StatusLab->hide();
    StatusBar->hide();
    NewKeyMI->setEnabled(true);
    if (!Ok) {
        ShowWindowMessageBox(this, m_generator->Error(), LangText(txtError), MB_OK | MB_ICONERROR);
        return;
    }
    const TPGPKeyPair &pair = m_generator->Result();
    m_keyring->Load(pair.PublicData + pair.SecretData);
    const int index = m_keyring->IndexOfID(pair.idKey);
    if (index < 0)
        return;
    m_keys->Add()->AssignPublicKey(*m_keyring, m_keyring->Key(index));
    m_keys->StoreAll(false);
    Reload(false);
}

bool TPGPKeysForm::ImportKeyFiles(const QStringList &Files)
{
    try {
        for (const QString &file : Files)
            m_keyring->LoadFile(file);
        m_keys->ImportKeyring(*m_keyring);
        m_keys->StoreAll(false);
    } catch (const Exception &) {
        // What was loaded stays in the keyring, unstored, as the list shows; the stored entries
        // are read again so that none of them claims to be stored.
        m_keys->LoadAll();
        Reload(false);
        ShowWindowMessageBox(this, LangText(txtBadKeyFile), LangText(txtError), MB_OK | MB_ICONERROR);
        return false;
    }
    Reload(false);
    return true;
}

void TPGPKeysForm::ImportKeysMIClick()
{
    const QStringList files = PGPWindowServices().GetOpenFileNames(this, PGPKeyFilesFilter());
    if (!files.isEmpty())
        ImportKeyFiles(files);
}

void TPGPKeysForm::ExportKey(qint64 idKey, bool WithSecret, const QString &FileName) const
{
    QByteArray data = m_keyring->ExportPublic(idKey, true);
    if (WithSecret)
        data += "\r\n" + m_keyring->ExportSecret(idKey, true);
    QFile file(FileName);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // A secret key must not be readable by other users, also not for a moment.
    if (WithSecret && file.exists())
        file.setPermissions(ownerOnly);
    const bool opened = WithSecret ? file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly)
                                   : file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened || file.write(data) != data.size() || !file.flush())
        throw EPGPError(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
}

void TPGPKeysForm::ExpPublKeyMIClick()
{
    const TPGPPublicKey *key = FocusedKey();
    if (!key)
        return;
    const QString name =
        PGPWindowServices().GetSaveFileName(this, keyFileName(*key), QStringLiteral("*.pgp (*.pgp)"));
    if (!name.isEmpty())
        ExportKey(key->idKey, false, name);
}

void TPGPKeysForm::ExpPrivKeysMIClick()
{
    const TPGPPublicKey *key = FocusedKey();
    if (!key || !key->HasSecret)
        return;
    const QString name =
        PGPWindowServices().GetSaveFileName(this, keyFileName(*key), QStringLiteral("*.pgp (*.pgp)"));
    if (!name.isEmpty())
        ExportKey(key->idKey, true, name);
}

void TPGPKeysForm::CopyToClipbMIClick()
{
    if (const TPGPPublicKey *key = FocusedKey())
        QApplication::clipboard()->setText(QString::fromUtf8(m_keyring->ExportPublic(key->idKey, true)));
}

void TPGPKeysForm::ImpFromClipbMIClick()
{
    m_keyring->Load(QApplication::clipboard()->text().toUtf8());
    m_keys->ImportKeyring(*m_keyring);
    m_keys->StoreAll(false);
    Reload(false);
}

void TPGPKeysForm::DeleteMIClick()
{
    const TPGPPublicKey *key = FocusedKey();
    if (!key)
        return;
    const QString question =
        LangText(PGPDeleteQuestion(*key)).replace(QStringLiteral("%s"), PGPKeyDisplayName(key));
    if (ShowWindowMessageBox(this, question, LangText(txtConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const qint64 id = key->idKey;
    m_keys->DeleteKey(id, false);
    m_keyring->Remove(id);
    Reload(false);
}

bool TPGPKeysForm::certify(qint64 idKey, const std::function<QByteArray(const QString &)> &Make)
{
    QByteArray updated;
    for (int attempt = 0; attempt < 2 && updated.isEmpty(); ++attempt) {
        QString pass;
        if (!AskPasswordSimple(pass, LangText(txtPassCaption)))
            return false;
        try {
            updated = Make(pass);
        } catch (const EPGPBadPassphrase &) {
        } catch (const Exception &e) {
            // Not the passphrase: gpg's own reason (it keeps the last valid user id, for one).
            ShowWindowMessageBox(this, e.message(), LangText(txtError), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    if (updated.isEmpty()) {
        ShowWindowMessageBox(this, LangText(txtSignFailed), LangText(txtError), MB_OK | MB_ICONERROR);
        return false;
    }
    m_keyring->Load(updated);
    const int index = m_keyring->IndexOfID(idKey);
    if (TPGPKey *entry = m_keys->FindByID(idKey); entry && index >= 0)
        entry->UpdateFromKey(*m_keyring, m_keyring->Key(index));
    m_keys->StoreAll(false);
    return true;
}

void TPGPKeysForm::SignMIClick()
{
    const TPGPNode *n = FocusedNode();
    if (!n || n->Kind != pnkUserID)
        return;
    const TPGPPublicKey &key = m_keyring->Key(n->Key);
    const qint64 idKey = key.idKey;
    const int uid = n->Child;
    const QString userID = key.UserIDs.value(uid).Text;
    qint64 signer = 0;
    if (!SelectPGPSigningKey(this, key, *m_keyring, signer))
        return;
    if (PGPUserIDSignedBy(key, uid, PGPIntToKeyID(signer))) {
        ShowWindowMessageBox(
            this, LangText(txtAlreadySigned).replace(QStringLiteral("%s"), PGPKeyDisplayName(&key)),
            LangText(txtError), MB_OK | MB_ICONERROR);
        return;
    }
    if (certify(idKey, [&](const QString &pass) {
            return PGPCertifyUserID(*m_keyring, idKey, userID, signer, pass);
        }))
        Reload(false);
}

void TPGPKeysForm::RevokeMIClick()
{
    const TPGPNode *n = FocusedNode();
    if (!n || n->Kind != pnkUserID)
        return;
    if (ShowWindowMessageBox(this, LangText(txtRevokeQuestion), LangText(txtConfirm),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const qint64 idKey = m_keyring->Key(n->Key).idKey;
    const QString userID = m_keyring->Key(n->Key).UserIDs.value(n->Child).Text;
    if (!certify(idKey,
                 [&](const QString &pass) { return PGPRevokeUserID(*m_keyring, idKey, userID, pass); }))
        return;
    ShowWindowMessageBox(this, LangText(txtRevoked), LangText(txtInformation), MB_OK | MB_ICONINFORMATION);
    Reload(true);
}

void TPGPKeysForm::EmailsMIClick()
{
    const TPGPPublicKey *key = FocusedKey();
    if (!key)
        return;
    if (TPGPKey *entry = m_keys->FindByID(key->idKey))
        EditPGPKeyEmails(this, *entry);
}

void TPGPKeysForm::PropertiesMIClick()
{
    if (const TPGPNode *n = FocusedNode())
        ShowPGPKeyProperties(this, PGPNodePropertiesText(*m_keyring, *n));
}

void TPGPKeysForm::EmailReceiptMIClick()
{
    const TPGPNode *n = FocusedNode();
    if (!n || !mayComposeMail())
        return;
    const TPGPPublicKey &key = m_keyring->Key(n->Key);
    const QString to = n->Kind == pnkKey ? PGPKeyDisplayName(&key) : key.UserIDs.value(n->Child).Text;
    ShowNewMessageEditor(0, QString(), QString(), nullptr, to, false);
}

void TPGPKeysForm::EmailKeyMIClick()
{
    const TPGPPublicKey *key = FocusedKey();
    if (!key || !mayComposeMail())
        return;
    TMailAttachmentFiles files;
    files.append({SanitizeFileName(PGPKeyDisplayName(key)) + QStringLiteral(".asc"),
                  m_keyring->ExportPublic(key->idKey, true)});
    ShowNewMessageEditor(0, QString(), QString(), &files, QString(), false);
}

void TPGPKeysForm::storeBounds()
{
    if (!isVisible())
        return;
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
    if (screen.isValid() && (width() > screen.width() + 6 || height() > screen.height() + 6))
        return;
    Settings::MainForm.PGPKeys = geometry();
}

void TPGPKeysForm::moveEvent(QMoveEvent *event)
{
    TAppWindowForm::moveEvent(event);
    storeBounds();
}

void TPGPKeysForm::resizeEvent(QResizeEvent *event)
{
    TAppWindowForm::resizeEvent(event);
    storeBounds();
}

void TPGPKeysForm::closeEvent(QCloseEvent *event)
{
    // A generation under way finishes first: its key would otherwise be lost half made.
    if (m_generator->Running()) {
        event->ignore();
        return;
    }
    TAppWindowForm::closeEvent(event);
}

void ShowPGPKeyManager(TDB *Database)
{
    QPointer<TPGPKeysForm> &form = theManager();
    if (!form) {
        form = new TPGPKeysForm(Database);
        TDBEvents::RegisterEvent(dbeBeforeClose, &theManager(), DonePGPKeyManager);
    }
    if (form->isMinimized())
        form->showNormal();
    else
        form->Show();
}

void UpdatePGPKeyManager()
{
    if (theManager())
        theManager()->Reload(true);
}

void DonePGPKeyManager()
{
    delete theManager().data();
    theManager() = nullptr;
}

TPGPKeysForm *PGPKeyManager()
{
    return theManager();
}
