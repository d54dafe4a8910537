// The composer's header fields: address suggestions and checks, the contact picker, the
// collected addresses stored after a send, the identity choice and the subject box.

#include "modules/message/message_edit_form.h"
#include "modules/message/recipient_picker.h"
#include "modules/message/subject_history_dialog.h"
#include "modules/message/tags_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "ui/common/inplace_editors.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

constexpr int fieldsTxtError = 80;
constexpr int fieldsTxtInvalidAddress = 6211;
constexpr int fieldsTxtManageSubjects = 6233;
constexpr int fieldsSubjectHistoryShown = 10;

// The From box keeps the identity id and its account id with each entry.
constexpr int fieldsIdentityRole = Qt::UserRole;
constexpr int fieldsAccountRole = Qt::UserRole + 1;

// The subject box's own events: its list is filled just before it drops down (a click on the
// arrow, F4 or Alt+arrow), and in its editor the first letter of a sentence is capitalised unless
// the user just erased something.
class TSubjectBoxFilter : public QObject
{
public:
    TSubjectBoxFilter(TMessageEditForm *Form, QObject *Parent) : QObject(Parent), FForm(Form) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Only keys and presses concern the box: the window's own part is already gone when the
        // box's last events come, so the window is not asked before.
        const QEvent::Type type = Event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        const bool inEditor = Watched == FForm->SubjectCB->lineEdit();
        switch (type) {
        case QEvent::MouseButtonPress:
            if (!inEditor)
                FForm->SubjectCBDropDown();
            return false;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(Event);
            const bool alt = key->modifiers() & Qt::AltModifier;
            if (key->key() == Qt::Key_F4 ||
                (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up))) {
                // The editor passes these on to the box, which opens the list.
                if (!inEditor)
                    FForm->SubjectCBDropDown();
                return false;
            }
            return inEditor && FForm->SubjectCBKeyPress(key);
        }
        case QEvent::KeyRelease:
            if (inEditor && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete)
                FForm->FNoCapitalize = true;
            return false;
        default:
            return false;
        }
    }

private:
    TMessageEditForm *FForm;
};

} // namespace

TRecipientPickerHooks &RecipientPickerHooks()
{
    static TRecipientPickerHooks hooks;
    return hooks;
}

// ---- address suggestions and checks

void TMessageEditForm::EdGetStrings(TTagsFrame *Sender, const QString &Text, QStringList &List)
{
    Q_UNUSED(Sender);
    List = FSuggester.Suggestions(Text, CollectedMembers());
}

QSet<qint64> TMessageEditForm::CollectedMembers() const
{
    QSet<qint64> members;
    if (!FContactGroups)
        return members;
    for (int i = 0; i < FContactGroups->Count(); ++i) {
        auto *group = static_cast<TContactGroup *>(FContactGroups->Get(i));
        if (group->idParent() != FidAccount)
            continue;
        for (const QString &id : group->Contacts())
            members.insert(id.toLongLong());
        break;
    }
    return members;
}

void TMessageEditForm::BuildAddressLists()
{
    FContactGroups = std::make_unique<TContactList>(FDB, true, true, false);
    FContactGroups->LoadAll();
    FContacts = std::make_unique<TContactList>(FDB, false, true, false);
    FContacts->LoadAll();
    ComposerAddresses::BuildAddressLists(*FDB, *FContacts, FContactAddresses, FAddressIndex);
    FSuggester = ComposerAddresses::TAddressSuggester(FAddressIndex, FContactAddresses);
    PrepareFieldControls();
}

void TMessageEditForm::PrepareFieldControls()
{
    // Without a contact picker its buttons would do nothing: they are not offered.
    const bool picker = bool(RecipientPickerHooks().ChooseRecipientsFromContacts);
    for (QToolButton *button : {ToBtn, CcBtn, BccBtn})
        if (button)
            button->setVisible(picker);
    if (SelectRecipientsMI)
        SelectRecipientsMI->setVisible(picker);
    // The filter has no meta-object of its own, so it is found by name.
    const QString filterName = QStringLiteral("SubjectBoxFilter");
    if (SubjectCB && SubjectCB->lineEdit() && !SubjectCB->findChild<QObject *>(filterName)) {
        auto *filter = new TSubjectBoxFilter(this, SubjectCB);
        filter->setObjectName(filterName);
        SubjectCB->installEventFilter(filter);
        SubjectCB->lineEdit()->installEventFilter(filter);
    }
}

bool TMessageEditForm::CheckAddresses(const QString &Text, bool ShowError)
{
    const QString invalid = ComposerAddresses::InvalidAddresses(Text);
    if (invalid.isEmpty())
        return true;
    if (ShowError)
        MessageBox(LangText(fieldsTxtInvalidAddress).replace(QLatin1String("%s"), invalid),
                   LangText(fieldsTxtError), MB_OK | MB_ICONERROR);
    return false;
}

void TMessageEditForm::RecipBtnClick()
{
    const auto &choose = RecipientPickerHooks().ChooseRecipientsFromContacts;
    if (!choose)
        return;
    QString to = ToTF->Text(), cc = CcTF->Text(), bcc = BccTF->Text();
    if (!choose(this, to, cc, bcc))
        return;
    ToTF->SetText(to);
    CcTF->SetText(cc);
    BccTF->SetText(bcc);
    ShowRows(!cc.isEmpty() || CcPan->isVisible(), !bcc.isEmpty() || BccPan->isVisible());
    FModified = true;
}

// ---- collected addresses

TContactGroup *TMessageEditForm::CollectedGroupForAccount()
{
    for (int i = 0; i < FContactGroups->Count(); ++i)
        if (FContactGroups->Get(i)->idParent() == FidAccount)
            return static_cast<TContactGroup *>(FContactGroups->Get(i));
    auto *group = static_cast<TContactGroup *>(FContactGroups->AddNew());
    group->SetidParent(FidAccount);
    group->Store(false);
    return group;
}

TContact *TMessageEditForm::CollectedContactFor(const QString &Name, const QString &Address)
{
    if (ComposerAddresses::ShownByContact(FContactAddresses, Address))
        return nullptr;
    for (int i = 0; i < FContacts->Count(); ++i) {
        TContact *contact = FContacts->Get(i);
        const int count = contact->Fields().Count();
        for (int f = 0; f < count; ++f) {
            if (contact->GetField(f).compare(Address, Qt::CaseInsensitive) != 0)
                continue;
            const QString subject = contact->Subject();
            if (subject.isEmpty() || subject.compare(Address, Qt::CaseInsensitive) == 0)
                contact->SetFullName(Name);
            return contact;
        }
    }
    TContact *contact = FContacts->AddNew();
    contact->SetFullName(Name);
    contact->SetFieldByID(ContactField::EMail, Address);
    return contact;
}

void TMessageEditForm::CollectAddresses()
{
    if (!Settings::Contacts.CollectEmails)
        return;
    // The ordinary contacts' addresses tell which addresses are known; a window that never set up
    // its lists reads them now.
    if (!FContacts)
        BuildAddressLists();
    FContactGroups = std::make_unique<TContactList>(FDB, true, true, false);
    FContactGroups->LoadAll();
    TContactGroup *group = CollectedGroupForAccount();
    FContacts = std::make_unique<TContactList>(FDB, false, true, false);
    FContacts->LoadAll();
    std::vector<TContact *> collected;
    for (const QString &text : {ToTF->Text(), CcTF->Text(), BccTF->Text()})
        for (const auto &address : ComposerAddresses::ParseAddresses(text))
            if (TContact *contact = CollectedContactFor(address.Name, address.Address))
                collected.push_back(contact);
    if (collected.empty())
        return;
    // New contacts get their ids when stored; the group lists them after that.
    FContacts->Store(false);
    const QStringList &members = group->Contacts();
    for (TContact *contact : collected) {
        const QString id = QString::number(contact->idItem());
        if (!members.contains(id))
            group->AddContact(id);
    }
    group->StoreContacts(false);
    // The next suggestions offer what was just sent.
    for (TContact *contact : collected)
        ComposerAddresses::AddToIndex(*contact, FAddressIndex);
    FSuggester = ComposerAddresses::TAddressSuggester(FAddressIndex, FContactAddresses);
}

// ---- identity

void TMessageEditForm::FromCBChange()
{
    const int index = FromCB->currentIndex();
    if (index < 0)
        return;
    const qint32 idIdentity = FromCB->itemData(index, fieldsIdentityRole).toInt();
    const qint32 idAccount = FromCB->itemData(index, fieldsAccountRole).toInt();
    TMailAccount *account = FAccounts->FindAccount(idAccount);
    if (!account)
        return;
    TMessage *message = Message();
    const qint32 folder = message ? message->idFolder() : 0;
    const bool wasTemplate = FAccount && folder != 0 && folder == FAccount->GetSpecialFolders(mftTemplates);
    const bool wasDraft = FAccount && folder != 0 && folder == FAccount->GetSpecialFolders(mftDrafts);
    FIsTemplate = wasTemplate;
    // The old signature leaves the body before the identity changes, so the swap finds it.
    QPointer<TMessageEditForm> self(this);
    SignatureToPlaceholder([self, idIdentity, account, wasTemplate, wasDraft] {
        if (!self)
            return;
        TMessageEditForm &form = *self;
        form.FidAccount = account->idAccount();
        form.FAccount = account;
        form.FidIdentity = idIdentity;
        if (TMessage *message = form.Message()) {
            // Only the folder changes here; the message is stored with it later.
            if (wasTemplate)
                message->SetidFolder(account->GetSpecialFolders(mftTemplates));
            else if (wasDraft)
                message->SetidFolder(account->GetSpecialFolders(mftDrafts));
        }
        form.PlaceholderToSignature();
        form.FModified = true;
        TMailIdentity *identity = account->Identities().FindIdentity(idIdentity);
        if (!identity)
            identity = account->DefIdentity();
        const bool receipt = identity && identity->AlwaysRequestReadReceipt();
        form.FReadReceiptTo = receipt ? identity->FromText() : QString();
        if (form.ReadReceiptMI)
            form.ReadReceiptMI->setChecked(receipt);
    });
}

// ---- subject

QString TMessageEditForm::Subject() const
{
    return SubjectCB ? SubjectCB->currentText() : QString();
}

void TMessageEditForm::SetSubject(const QString &Value)
{
    SubjectCB->setEditText(Value);
}

void TMessageEditForm::SubjectCBChange()
{
    // The caption and the window's accessible name, which a screen reader announces, together.
    UpdateCaption();
    FModified = true;
}

void TMessageEditForm::SubjectCBDropDown()
{
    while (SubjectHistory.size() > fieldsSubjectHistoryShown)
        SubjectHistory.removeLast();
    const QString subject = Subject();
    QStringList items = PinnedSubjects + SubjectHistory;
    if (!subject.isEmpty()) {
        const qsizetype listed = items.indexOf(subject);
        if (listed >= 0)
            items.move(listed, 0);
        else
            items.prepend(subject);
    }
    items.append(LangText(fieldsTxtManageSubjects) + QLatin1String("..."));
    const QSignalBlocker blocker(SubjectCB);
    SubjectCB->clear();
    SubjectCB->addItems(items);
    SubjectCB->setCurrentIndex(subject.isEmpty() ? -1 : 0);
    SubjectCB->setEditText(subject);
    FSubjectIndex = SubjectCB->currentIndex();
}

void TMessageEditForm::SubjectCBClick(int Index)
{
    if (Index < 0 || Index != SubjectCB->count() - 1)
        return;
    // The manage entry is no subject: the box (and so the caption) shows what it showed before.
    SubjectCB->setCurrentIndex(FSubjectIndex);
    if (FSubjectIndex < 0)
        SubjectCB->setEditText(QString());
    EditSubjectHistory(this);
}

bool TMessageEditForm::SubjectCBKeyPress(QKeyEvent *Event)
{
    if (!Settings::Options.CapitalizeFirstLetter) {
        FNoCapitalize = false;
        return false;
    }
    return CapitalizeTypedLetter(SubjectCB->lineEdit(), Event, FNoCapitalize);
}
