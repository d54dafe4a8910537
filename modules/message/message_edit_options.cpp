// The composer's message options: priority, encoding, read receipt, OpenPGP encryption and signing, the
// sender's public key as an attachment.

#include "modules/message/message_edit_form.h"

#include "modules/message/core/message_options.h"
#include "modules/pgp/pgp_keys_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/image_list.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/message_dialog.h"
#include "items/core/attachments.h"
#include "items/modules/item_texts.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"
#include "mail/widgets/encodings_menu.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/inplace_editors.h"
#include "ui/richtext/html/web_browser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

constexpr int optTxtPriority = 1915, optTxtEncoding = 6216, optTxtReceipt = 6217, optTxtEncrypt = 6243,
              optTxtSign = 6244, optTxtKeyManager = 2627, optTxtAttachKey = 6245, optTxtLosesFormat = 6222,
              optTxtOK = 10, optTxtCancel = 11;
constexpr int optIconSize = 16;

// The icon of an e-mail priority (0 highest .. 4 lowest): the main window's picture when it has
// its image list, else an arrow of our own (up in red, down in blue, doubled at the ends); none for
// normal.
QIcon optPriorityIcon(int Priority)
{
    const int value = ComposerOptions::PriorityScaleValue(Priority);
    if (value == 0)
        return {};
    const TImageList *images = PriorityImagesHook ? PriorityImagesHook() : nullptr;
    const int index = PriorityIconIndex(value);
    if (images && index >= 0 && index < images->Count())
        return QIcon(QPixmap::fromImage(images->Image(index)));
    QPixmap pixmap(optIconSize, optIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool up = value > 0;
    painter.setPen(QPen(up ? QColor(0xD9, 0x3B, 0x3B) : QColor(0x36, 0x9C, 0xE2), 2, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    const int chevrons = Priority == 0 || Priority == 4 ? 2 : 1;
    for (int i = 0; i < chevrons; ++i) {
        // Chevrons 5 pixels apart, centred; a single one gets a shaft.
        const qreal tip = chevrons == 1 ? 3 : 3 + 5 * i;
        QPainterPath path;
        path.moveTo(3, tip + 4);
        path.lineTo(8, tip);
        path.lineTo(13, tip + 4);
        if (chevrons == 1) {
            path.moveTo(8, tip);
            path.lineTo(8, 13);
        }
        painter.drawPath(up ? path : QTransform(1, 0, 0, -1, 0, optIconSize).map(path));
    }
    return QIcon(pixmap);
}

// The priority box's list: the background, the priority's icon vertically centred at the left and
// the text 2 pixels right of it, vertically centred (normal keeps the icon's room, so texts align).
class TPriorityBoxDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem option(Option);
        initStyleOption(&option, Index);
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        Painter->save();
        Painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        const QIcon icon = optPriorityIcon(Index.row());
        const int left = r.left() + 2;
        if (!icon.isNull())
            icon.paint(Painter,
                       QRect(left, r.top() + (r.height() - optIconSize) / 2, optIconSize, optIconSize));
        const int textLeft = left + optIconSize + 2;
        Painter->setFont(option.font);
        Painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, Index.data(Qt::DisplayRole).toString());
        Painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        size.setHeight(std::max(size.height(), optIconSize + 2));
        size.setWidth(std::max(size.width(), Option.fontMetrics.horizontalAdvance(Index.data().toString()) +
                                                 optIconSize + 8));
        return size;
    }
};

// The box's entries carry their icons too, for the closed box (the language change fills it anew).
void optIconPriorityBox(QComboBox *Box)
{
    for (int i = 0; i < Box->count() && i < 5; ++i)
        Box->setItemIcon(i, optPriorityIcon(i));
}

// Message 0's receipt recipient follows FReadReceiptTo (whoever set it: the item, the identity).
void optApplyReceipt(TMessageEditForm &Form)
{
    TMessage *message = Form.Message();
    if (!message)
        return;
    if (Form.FReadReceiptTo.trimmed().isEmpty())
        message->Msg().ReceiptRecipient() = TIdEMailAddressItem();
    else
        message->Msg().ReceiptRecipient().SetText(Form.FReadReceiptTo);
}

// HTML stays available only while the message is neither encrypted nor signed (both want plain
// text); nothing else sets RichText's enabled state.
void optFollowPGP(TMessageEditForm &Form)
{
    if (Form.RichText)
        Form.RichText->setEnabled(!Form.FEncrypt && !Form.FSign);
}

// The send may have turned a PGP request off (a key was missing): the items show the requests.
void optShowPGPChecks(TMessageEditForm &Form)
{
    if (Form.EncryptMI && Form.EncryptMI->isChecked() != Form.FEncrypt)
        Form.EncryptMI->setChecked(Form.FEncrypt);
    if (Form.SignMI && Form.SignMI->isChecked() != Form.FSign)
        Form.SignMI->setChecked(Form.FSign);
    optFollowPGP(Form);
}

// Encrypt or Sign now checked: the body becomes plain text, after a warning when the HTML body has
// something to lose; declining unchecks the item again.
void optPGPItemClicked(TMessageEditForm &Form, QAction *Item)
{
    optFollowPGP(Form);
    if (!Item->isChecked() || Form.FPlainText)
        return;
    const QPointer<TMessageEditForm> self(&Form);
    const QPointer<QAction> item(Item);
    TWebBrowser *editor = Form.HTMLEd;
    if (!Settings::MsgEdit.FormLostMsg || !editor) {
        Form.TextModeClick(true);
        return;
    }
    editor->WhenIdle([self, item, editor] {
        if (!self || self->HTMLEd != editor)
            return;
        // Reading the source clears the editor's modified flag: it is given back.
        const bool modified = editor->Modified();
        editor->Source([self, item, editor, modified](const QString &Html) {
            if (!self || self->HTMLEd != editor)
                return;
            editor->SetModified(modified);
            if (!item || !item->isChecked() || self->FPlainText)
                return;
            if (Settings::MsgEdit.FormLostMsg && ComposerOptions::HTMLBodyHasContent(Html)) {
                bool show = true;
                const bool ok = ShowMessageDialogOwned(self, LangText(optTxtLosesFormat), show, 0, optTxtOK,
                                                       optTxtCancel, {});
                if (!show)
                    Settings::MsgEdit.FormLostMsg = false;
                if (!self)
                    return;
                if (!ok) {
                    if (item)
                        item->setChecked(false);
                    return;
                }
                if (!item || !item->isChecked())
                    return;
            }
            self->TextModeClick(true);
        });
    });
}

// The stored keys into FPGPKeys and FPGPKeyring; false when they cannot be read.
bool optLoadKeys(TMessageEditForm &Form)
{
    try {
        auto keys = std::make_shared<TPGPKeyList>(Form.FDB);
        keys->LoadAll();
        auto keyring = std::make_shared<TPGPKeyring>();
        keys->FillKeyring(*keyring);
        Form.FPGPKeys = std::move(keys);
        Form.FPGPKeyring = std::move(keyring);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// The primary key to hand out for the From box's first address; null when there is none.
const TPGPPublicKey *optSenderKey(TMessageEditForm &Form)
{
    if (!Form.FPGPKeys || !Form.FPGPKeyring)
        return nullptr;
    const QString address = FirstEmailAddress(Form.FromCB->currentText());
    if (address.isEmpty())
        return nullptr;
    const TPGPKeyPart *key = PGPKeyForEncryption(*Form.FPGPKeyring, *Form.FPGPKeys, address);
    if (!key)
        return nullptr;
    return key->Primary ? key->Primary : static_cast<const TPGPPublicKey *>(key);
}

} // namespace

void TMessageEditForm::CreateOptionActions()
{
    const auto makeAction = [this](const char *Name, int Text, bool Checkable) {
        auto *item = new QAction(this);
        item->setObjectName(QLatin1String(Name));
        SetTag(item, -Text);
        item->setText(LangText(Text));
        item->setCheckable(Checkable);
        addAction(item);
        return item;
    };
    const auto makeMenu = [this](QMenu *Parent, const char *Name, int Text) {
        QMenu *menu = Parent ? Parent->addMenu(LangText(Text)) : new QMenu(LangText(Text), this);
        menu->setObjectName(QLatin1String(Name));
        SetTag(menu->menuAction(), -Text);
        return menu;
    };

    // ---- Tools: priority, encoding, read receipt (after the spelling entries)
    QMenu *tools = findChild<QMenu *>(QStringLiteral("ToolsMenu"));
    if (tools && !tools->isEmpty())
        tools->addSeparator();
    PriorityMI = makeMenu(tools, "PriorityMI", optTxtPriority);
    // The generic menu of seven priorities less "high" and "lowest": the five of e-mail, in order.
    BuildPriorityMenu(
        PriorityMI, [this](QAction *Item) { PriorityMIClick(int(PriorityMI->actions().indexOf(Item))); },
        true, std::nullopt);
    for (const int position : {6, 2})
        delete PriorityMI->actions().value(position);
    connect(PriorityMI, &QMenu::aboutToShow, this, &TMessageEditForm::PriorityMIPopup);

    EncodingMI = makeMenu(tools, "EncodingMI", optTxtEncoding);
    connect(EncodingMI, &QMenu::aboutToShow, this, &TMessageEditForm::EncodingMIPopup);
    EncodingMIPopup(); // an empty menu would not open

    ReadReceiptMI = makeAction("RequestReceiptMI", optTxtReceipt, true);
    if (tools)
        tools->addAction(ReadReceiptMI);
    // Set-up and the From box set FReadReceiptTo and then the check; a click sets both.
    connect(ReadReceiptMI, &QAction::toggled, this, [this] { optApplyReceipt(*this); });
    connect(ReadReceiptMI, &QAction::triggered, this, &TMessageEditForm::RequestReceiptMIClick);

    // The priority box draws its entries with their icons.
    PriorityCB->setItemDelegate(new TPriorityBoxDelegate(PriorityCB));
    PriorityCB->setIconSize(QSize(optIconSize, optIconSize));
    optIconPriorityBox(PriorityCB);
    // The language change fills the box anew and then shows the priority again.
    connect(PriorityCB, &QComboBox::currentIndexChanged, this, [this] { optIconPriorityBox(PriorityCB); });
    connect(PriorityCB, &QComboBox::activated, this, &TMessageEditForm::PriorityCBChange);

    // ---- PGP
    QMenu *pgp = findChild<QMenu *>(QStringLiteral("PGPMenu"));
    EncryptMI = makeAction("EncryptMI", optTxtEncrypt, true);
    EncryptMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    SignMI = makeAction("SignMI", optTxtSign, true);
    SignMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    KeyManMI = makeAction("KeyManMI", optTxtKeyManager, false);
    AttachKey = makeAction("AttachKey", optTxtAttachKey, false);
    AttachKey->setEnabled(false);
    if (pgp) {
        pgp->addAction(EncryptMI);
        pgp->addAction(SignMI);
        pgp->addSeparator();
        pgp->addAction(KeyManMI);
        pgp->addAction(AttachKey);
        connect(pgp, &QMenu::aboutToShow, this, [this] {
            optShowPGPChecks(*this);
            AttachKeyUpdate();
        });
    }
    // The store reads FEncrypt and FSign: they are the items' checks, however those change.
    connect(EncryptMI, &QAction::toggled, this, [this](bool Checked) {
        FEncrypt = Checked;
        optFollowPGP(*this);
    });
    connect(SignMI, &QAction::toggled, this, [this](bool Checked) {
        FSign = Checked;
        optFollowPGP(*this);
    });
    connect(EncryptMI, &QAction::triggered, this, &TMessageEditForm::EncryptMIClick);
    connect(SignMI, &QAction::triggered, this, &TMessageEditForm::SignMIClick);
    connect(KeyManMI, &QAction::triggered, this, &TMessageEditForm::KeyManMIClick);
    connect(AttachKey, &QAction::triggered, this, &TMessageEditForm::AttachKeyMIClick);
    // The Format menu offers HTML only while neither is asked for.
    if (QMenu *format = findChild<QMenu *>(QStringLiteral("FormatMenu")))
        connect(format, &QMenu::aboutToShow, this, [this] { optShowPGPChecks(*this); });
    optFollowPGP(*this);
}

// ---- priority

void TMessageEditForm::PriorityMIPopup()
{
    const int priority = Message() ? int(Message()->Msg().Priority) : PriorityCB->currentIndex();
    const QList<QAction *> entries = PriorityMI->actions();
    for (int i = 0; i < entries.size(); ++i) {
        // The box holds the texts of the current language.
        if (i < PriorityCB->count())
            entries[i]->setText(PriorityCB->itemText(i));
        entries[i]->setIcon(optPriorityIcon(i));
        entries[i]->setChecked(i == priority);
    }
}

void TMessageEditForm::PriorityMIClick(int Priority)
{
    if (Priority < 0 || Priority > 4)
        return;
    if (TMessage *message = Message())
        message->Msg().Priority = TIdMessagePriority(Priority);
    PriorityCB->setCurrentIndex(Priority);
    FModified = true;
}

void TMessageEditForm::PriorityCBChange()
{
    const int priority = PriorityCB->currentIndex();
    if (priority < 0 || priority > 4)
        return;
    if (TMessage *message = Message())
        message->Msg().Priority = TIdMessagePriority(priority);
    FModified = true;
}

// ---- encoding

void TMessageEditForm::EncodingMIPopup()
{
    FillEncodingsSubmenu(
        EncodingMI, [this](const QString &Charset) { EncodingMIClick(Charset); },
        Message() ? Message()->CharSet() : Settings::Mail.DefEncoding);
}

void TMessageEditForm::EncodingMIClick(const QString &Charset)
{
    if (Charset.isEmpty())
        return;
    if (TMessage *message = Message())
        message->SetCharSet(Charset);
    // Later new messages start in it too.
    Settings::Mail.DefEncoding = Charset;
}

// ---- read receipt

void TMessageEditForm::RequestReceiptMIClick(bool Checked)
{
    FReadReceiptTo = Checked ? FromCB->currentText() : QString();
    optApplyReceipt(*this);
}

// ---- PGP

void TMessageEditForm::EncryptMIClick()
{
    optPGPItemClicked(*this, EncryptMI);
}

void TMessageEditForm::SignMIClick()
{
    optPGPItemClicked(*this, SignMI);
}

void TMessageEditForm::KeyManMIClick()
{
    if (ShowKeyManager)
        ShowKeyManager();
    else
        ShowPGPKeyManager(FDB);
}

void TMessageEditForm::AttachKeyUpdate()
{
    AttachKey->setEnabled(optLoadKeys(*this) && optSenderKey(*this));
}

void TMessageEditForm::AttachKeyMIClick()
{
    if (!FPGPKeys && !optLoadKeys(*this))
        return;
    const TPGPPublicKey *key = optSenderKey(*this);
    if (!key)
        return;
    QByteArray armoured;
    try {
        // Our one "Version: " header line comes with the armoured export.
        armoured = FPGPKeyring->ExportPublic(key->idKey, true);
    } catch (const Exception &e) {
        MessageBox(e.message(), ProgramTitle, MB_OK | MB_ICONERROR);
        return;
    }
    if (armoured.isEmpty())
        return;
    TAttachment *attachment = Attachments().AddNew();
    attachment->SetFileName(SanitizeFileName(PGPKeyDisplayName(key)) + QStringLiteral(".asc"));
    attachment->SetData(armoured);
    AttachmFrame->UpdateAttachments();
    AttachmFilesFrame1->UpdateAttachments();
    FModified = true;
}
