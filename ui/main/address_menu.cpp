// The pop-up menu of an e-mail address in a message header: add the sender to the contacts (or
// open the contact), copy the address or the whole text, make a mail rule on it. The address text
// is the caption of the control the menu was opened on, less a trailing comma of a list.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "db/database.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_utils.h"
#include "ui/main/contact_avatars.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_commands_logic.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

namespace {

enum : int {
    txtAddToContacts = 6103,
    txtEditContact = 6140,
    txtCopyAddress = 19672,
    txtCopyFull = 19673,
    txtCreateRule = 19674,
    txtNewMessage = 6200,
};

QString captionOf(const QWidget *control)
{
    if (!control)
        return {};
    // An address button that cuts its caption short to fit keeps the whole address apart.
    if (const QString whole = control->property("address").toString(); !whole.isEmpty())
        return whole;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return control->property("text").toString();
}

// "Name <address>": the name without quotes; an address alone has none.
QString nameOfAddressText(const QString &text)
{
    const qsizetype lt = text.indexOf(u'<');
    QString name = lt < 0 ? QString() : text.left(lt).trimmed();
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

void TMainForm::PopupAddressMenu(QWidget *Control, int Flags, const QPoint &GlobalPos)
{
    if (!AddrTBXPM) {
        AddrTBXPM = new QMenu(this);
        AddrTBXPM->setObjectName(QStringLiteral("AddrTBXPM"));
        auto *edit = new QLineEdit(AddrTBXPM);
        edit->setObjectName(QStringLiteral("AddrEmailEdTBMI"));
        edit->setReadOnly(true);
        auto *editItem = new QWidgetAction(AddrTBXPM);
        editItem->setDefaultWidget(edit);
        AddrTBXPM->addAction(editItem);
        AddrTBXPM->addSeparator();
        // A window that shows the address points this item at itself after the menu is prepared.
        QAction *compose = AddrTBXPM->addAction(LangText(txtNewMessage));
        compose->setObjectName(QStringLiteral("AddrComposeMessageTBMI"));
        QAction *add = AddrTBXPM->addAction(LangText(txtAddToContacts));
        add->setObjectName(QStringLiteral("AddrAddToContTBMI"));
        connect(add, &QAction::triggered, this,
                [this] { AddrAddToContMIClick(AddressMenuText(captionOf(FAddrControl)), false); });
        QAction *copyAddress = AddrTBXPM->addAction(LangText(txtCopyAddress));
        copyAddress->setObjectName(QStringLiteral("AddrCopyEmailMI"));
        connect(copyAddress, &QAction::triggered, this, [this] {
            PutTextOnClipboard(FirstEmailAddress(AddressMenuText(captionOf(FAddrControl))), true);
        });
        QAction *copyFull = AddrTBXPM->addAction(LangText(txtCopyFull));
        copyFull->setObjectName(QStringLiteral("AddrCopyFullMI"));
        connect(copyFull, &QAction::triggered, this,
                [this] { PutTextOnClipboard(AddressMenuText(captionOf(FAddrControl)), true); });
        QAction *rule = AddrTBXPM->addAction(LangText(txtCreateRule));
        rule->setObjectName(QStringLiteral("AddrCreateMessRuleMI"));
        connect(rule, &QAction::triggered, this, [this] {
            if (MainCommandHooks().ShowMailRuleEditor)
                MainCommandHooks().ShowMailRuleEditor(AddressMenuText(captionOf(FAddrControl)),
                                                      (FAddrFlags & 1) ? 0 : 1, (FAddrFlags & 2) != 0);
        });
    }
    FAddrControl = Control;
    FAddrFlags = Flags;
    // Only the window that asked again writes from the compose item.
    QAction *compose = AddrTBXPM->findChild<QAction *>(QStringLiteral("AddrComposeMessageTBMI"));
    compose->setText(LangText(txtNewMessage));
    compose->setVisible(false);
    QObject::disconnect(compose, &QAction::triggered, nullptr, nullptr);
    // AddrPMPopup: the text in the edit item, as wide as the text; the first item says whether the
    // address is a contact already.
    const QString text = AddressMenuText(captionOf(Control));
    auto *edit = AddrTBXPM->findChild<QLineEdit *>(QStringLiteral("AddrEmailEdTBMI"));
    edit->setText(text);
    edit->setCursorPosition(0);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(text) + 15);
    const QString address = FirstEmailAddress(text);
    const bool known = !address.isEmpty() && ContactsWithText(address) != nullptr;
    AddrTBXPM->findChild<QAction *>(QStringLiteral("AddrAddToContTBMI"))
        ->setText(LangText(known ? txtEditContact : txtAddToContacts));
    if (GlobalPos != QPoint(-1, -1))
        AddrTBXPM->popup(GlobalPos);
}

void TMainForm::AddrAddToContMIClick(const QString &Text, bool FromButton)
{
    const QString text = AddressMenuText(Text);
    const QString address = FirstEmailAddress(text);
    if (address.isEmpty() || !FDB->Connected())
        return;
    if (TContact *known = ContactsWithText(address)) {
        EditItem(known->idItem(), known->ItemType());
        return;
    }
    TContactList list(FDB.get(), false, false, false);
    TContact *contact = list.AddNew();
    const QString name = nameOfAddressText(text);
    contact->SetFullName(name.isEmpty() ? address : name);
    contact->SetFieldByID(ContactField::EMail, address);
    list.Store(false);
    const qint64 id = contact->idItem();
    ContactPictures()->ContactsChanged();
    // From a button the contact is only collected; from the menu it opens, and a cancelled editor
    // takes the new contact away again.
    if (!FromButton && MainCommandHooks().EditNewContact && !MainCommandHooks().EditNewContact(id)) {
        list.DeleteItem(id, false, false);
        ContactPictures()->ContactsChanged();
    }
}
