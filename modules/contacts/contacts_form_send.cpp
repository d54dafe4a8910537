// The selected contacts by mail: as vCard attachments of a new message, or as its recipients
// through one of their e-mail fields; turned into calendar events, to-dos or notes that link back
// to them; and the dialling submenu of the current contact's phone numbers.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_send_rules.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/mail_handoff.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int cfsTextInformation = 83;

// A value shown as a menu entry: an ampersand in it is no accelerator mark.
QString cfsMenuCaption(QString Text)
{
    return Text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

TContactList &TContactsForm::shownContactList() const
{
    return ShowsCollectedAddresses() ? *FCollectedContacts : ContactList();
}

std::vector<TContact *> TContactsForm::selectedContactItems()
{
    std::vector<TContact *> contacts;
    TContactList &list = shownContactList();
    for (const QString &id : GetSelectionOrCurrent(false).split(u',', Qt::SkipEmptyParts))
        if (auto *contact = static_cast<TContact *>(list.FindItem(id.toLongLong())))
            contacts.push_back(contact);
    return contacts;
}

void TContactsForm::SendMailMIClick()
{
    StoreOpenEdits();
    const QString ids = GetSelection(false);
    if (ids.isEmpty())
        return;
    // The collected addresses are read from their own address book, so they can be sent too.
    TContactView view(FDB, ShowsCollectedAddresses(), false);
    TContactList &contacts = view.Contacts();
    contacts.Load(ids);
    if (contacts.Count() == 0)
        return;
    TAttachmentList attachments(FDB, 0);
    if (ContactsToVcfAttachments(view, attachments) < 0)
        return;
    // The cards carry their bytes; the copies of each contact's own files carry none, so the bytes
    // come from the contact's stored attachments, listed in the same order after its card.
    TMailAttachmentFiles files;
    int at = 0;
    for (int i = 0; i < contacts.Count() && at < attachments.Count(); ++i) {
        const TAttachment *card = attachments.Get(at++);
        files.append({card->FileName(), card->Data(), QString()});
        TAttachmentList own(FDB, contacts.Get(i)->idItem());
        LoadAttachments(own, false);
        for (int a = 0; a < own.Count() && at < attachments.Count(); ++a, ++at)
            files.append({attachments.Get(at)->FileName(), AttachmentData(*own.Get(a)), QString()});
    }
    const QString subject = contacts.Count() == 1 ? contacts.Get(0)->Subject() : QString();
    SendMailThroughMAPI(FDB, subject, contacts.FullText(), &files, QString(), false);
}

QString TContactsForm::GetEMailFieldIDs()
{
    return Contacts::EMailFieldIDs(selectedContactItems());
}

QString TContactsForm::GetEMailRecipients(qint32 idField)
{
    return Contacts::EMailRecipients(selectedContactItems(), idField);
}

void TContactsForm::SendEmailMIClick()
{
    StoreOpenEdits();
    bool single = false;
    const qint32 idField = GetEMailFieldIDs().toInt(&single);
    const QString recipients = GetEMailRecipients(single ? idField : 0);
    if (!recipients.isEmpty())
        ComposeMail(FDB, QString(), QString(), 0, recipients);
}

void TContactsForm::SendMailSMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    Menu->clear();
    const std::vector<TContact *> contacts = selectedContactItems();
    const auto columnName = [this](qint32 idField) { return FContactView->GetFieldName(idField); };
    for (const Contacts::TFieldEntry &entry : Contacts::SendMailFieldEntries(
             Contacts::EMailFieldIDs(contacts), columnName, FocusedContact(), contacts.size() == 1)) {
        QAction *action = Menu->addAction(cfsMenuCaption(entry.Caption));
        action->setData(entry.idField);
        const qint32 idField = entry.idField;
        connect(action, &QAction::triggered, this, [this, idField] {
            StoreOpenEdits();
            const QString recipients = GetEMailRecipients(idField);
            if (!recipients.isEmpty())
                ComposeMail(FDB, QString(), QString(), 0, recipients);
        });
    }
}

void TContactsForm::convertContacts(int Target)
{
    const TContactsServices &services = ContactsServices();
    const auto &hook = Target == Contacts::ConvertedEventKind  ? services.CreateTaskFromItem
                       : Target == Contacts::ConvertedToDoKind ? services.CreateToDoFromItem
                                                               : services.CreateNoteFromItem;
    if (!hook)
        return;
    StoreOpenEdits();
    const std::vector<TContact *> contacts = selectedContactItems();
    // One editor per contact would bury the user: several are stored at once.
    const bool silent = contacts.size() > 1;
    for (TContact *contact : contacts) {
        const QString title = Contacts::ConvertTitleHTML(contact->Link(), contact->Subject());
        if (Target == Contacts::ConvertedNoteKind) {
            // A note editor that shows reads the files once it is shown, after this call: it gets
            // the contact's own list, which lives with the contact.
            TAttachmentList &attachments = contact->Attachments();
            if (attachments.Count() == 0)
                LoadAttachments(attachments, false);
            hook(*FDB, title, contact->ForNoteText(), &attachments, contact, silent);
        } else {
            hook(*FDB, title, QString(), nullptr, contact, silent);
        }
    }
    if (silent)
        ShowWindowMessageBox(this, Contacts::ConvertSummaryText(int(contacts.size()), Target),
                             LangText(cfsTextInformation), MB_OK | MB_ICONINFORMATION);
}

void TContactsForm::ConvertToAppointmentExecute()
{
    convertContacts(Contacts::ConvertedEventKind);
}

void TContactsForm::ConvertToTaskExecute()
{
    convertContacts(Contacts::ConvertedToDoKind);
}

void TContactsForm::ConvertToNoteExecute()
{
    convertContacts(Contacts::ConvertedNoteKind);
}

bool TContactsForm::HasPhoneNumber() const
{
    auto *contact = dynamic_cast<TContact *>(CurrentItem());
    return contact && Contacts::HasPhoneNumber(*contact);
}

void TContactsForm::DialSMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    Menu->clear();
    auto *contact = dynamic_cast<TContact *>(CurrentItem());
    if (!contact)
        return;
    for (const Contacts::TFieldEntry &entry : Contacts::DialEntries(*contact)) {
        QAction *action = Menu->addAction(cfsMenuCaption(entry.Caption));
        action->setData(entry.idField);
        const qint32 idField = entry.idField;
        connect(action, &QAction::triggered, this, [this, idField] { DialFieldClick(idField); });
    }
}
