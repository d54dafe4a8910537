// The contact lists' pages of the field definition dialog: the parts of an address and the
// calendar options of a date, and the small dialog that asks for a new address part.

#include "modules/contacts/dialogs/custom_field_dialog.h"

#include "modules/contacts/dialogs/custom_field_rules.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "items/modules/contact_fields.h"
#include "ui/common/input_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int addrFieldTxtOK = 10;
constexpr int addrFieldTxtCancel = 11;
constexpr int addrFieldTxtDelete = 13;
constexpr int addrFieldTxtEdit = 21;
constexpr int addrFieldTxtRename = 35;
constexpr int addrFieldTxtUp = 43;
constexpr int addrFieldTxtDown = 44;
constexpr int addrFieldTxtAdd = 46;
constexpr int addrFieldTxtCaption = 650;
constexpr int addrFieldTxtName = 652;
constexpr int addrFieldTxtShowAtBottom = 656;
constexpr int addrFieldTxtShowAsTask = 657;
constexpr int addrFieldTxtParts = 667;
// LoadAddressParts adds 0 to 4 to this number, so the captions of the default parts must keep
// consecutive numbers, 256 to 260.
constexpr int addrFieldTxtFirstPart = 256;
constexpr int addrFieldDefaultParts = 5;
constexpr int addrFieldPartRows = 6;
constexpr int addrFieldWidth = 260;
// The name a new address gets when a part is added before the address was named.
const char *const addrFieldUnnamed = "<New Address>";

// The field list keeps its reordering to itself; the part list puts the parts in its order.
class AddressFieldOrder : public TBaseFieldList
{
public:
    // Naming Move through the derived class satisfies the access check for a protected member, and
    // the resulting member pointer can then be called on a plain TBaseFieldList.
    static void move(TBaseFieldList &List, int From, int To) { (List.*(&AddressFieldOrder::Move))(From, To); }
};

} // namespace

void TContFieldDialog::createContactPages()
{
    TabSheet0 = new QWidget(PageControl1);
    TabSheet0->setObjectName(QStringLiteral("TabSheet0"));
    AddrFieldsLab = new QLabel(TabSheet0);
    AddrFieldsLab->setObjectName(QStringLiteral("AddrFieldsLab"));
    SetTag(AddrFieldsLab, -addrFieldTxtParts);
    AddrFieldsLB = new QListWidget(TabSheet0);
    AddrFieldsLB->setObjectName(QStringLiteral("AddrFieldsLB"));
    AddrFieldsLB->setMinimumHeight(AddrFieldsLB->fontMetrics().height() * addrFieldPartRows);
    AddrAddBtn = NewTextControl<QPushButton>(TabSheet0, "AddrAddBtn", addrFieldTxtAdd);
    AddrEdBtn = NewTextControl<QPushButton>(TabSheet0, "AddrEdBtn", addrFieldTxtEdit);
    AddrDelBtn = NewTextControl<QPushButton>(TabSheet0, "AddrDelBtn", addrFieldTxtDelete);
    AddrUpBtn = NewTextControl<QPushButton>(TabSheet0, "AddrUpBtn", addrFieldTxtUp);
    AddrDownBtn = NewTextControl<QPushButton>(TabSheet0, "AddrDownBtn", addrFieldTxtDown);
    auto *partButtons = new QVBoxLayout;
    for (QPushButton *button : {AddrAddBtn, AddrEdBtn, AddrDelBtn, AddrUpBtn, AddrDownBtn})
        partButtons->addWidget(button);
    partButtons->addStretch(1);
    auto *partsGrid = new QGridLayout(TabSheet0);
    partsGrid->setContentsMargins(0, 0, 0, 0);
    partsGrid->addWidget(AddrFieldsLab, 0, 0, 1, 2);
    partsGrid->addWidget(AddrFieldsLB, 1, 0);
    partsGrid->addLayout(partButtons, 1, 1);

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    ShowAsTaskCB = NewTextControl<QCheckBox>(TabSheet1, "ShowAsTaskCB", addrFieldTxtShowAsTask);
    CategoryCB = new QComboBox(TabSheet1);
    CategoryCB->setObjectName(QStringLiteral("CategoryCB"));
    CategoryCB->setMaxVisibleItems(12);
    ShowAtBottomCB = NewTextControl<QCheckBox>(TabSheet1, "ShowAtBottomCB", addrFieldTxtShowAtBottom);
    auto *dateRows = new QVBoxLayout(TabSheet1);
    dateRows->setContentsMargins(0, 0, 0, 0);
    dateRows->addWidget(ShowAsTaskCB);
    dateRows->addWidget(CategoryCB);
    dateRows->addWidget(ShowAtBottomCB);
}

// Works out which address the dialog edits, then rebuilds the part list from the field list. Each
// entry's UserRole holds the part's field id, or a number from 0 to 4 while no address exists yet.
// Changes made only in the list widget are lost here, so callers that want to keep them run
// StoreAddressParts first.
void TContFieldDialog::LoadAddressParts()
{
    if (!m_contacts)
        return;
    // Once AddrAddBtnClick has created the address, its group is already known and must not be
    // worked out again from the name.
    if (!FAddressCreated) {
        m_addressGroup = 0;
        if (!FIsNew) {
            m_addressGroup = m_contacts->Get(FFieldIndex)->idParent();
        } else if (m_pickedID != 0) {
            // The picked id is itself used as the group, with no lookup of a parent.
            m_addressGroup = m_pickedID;
        } else {
            // A typed name of an existing address works on that address, switched off or not.
            const int named = m_contacts->IndexOfField(nameText(), ftAddress, false);
            if (named >= 0)
                m_addressGroup = m_contacts->Get(named)->idParent();
        }
    }
    AddrFieldsLB->clear();
    if (m_addressGroup != 0) {
        const TContactField *head = m_contacts->FindField(m_addressGroup);
        // Passed on so that the shown name of a part can be formed relative to its address; a
        // missing head gives an empty name.
        const QString addressName = head ? head->AddressName() : QString();
        for (int i = 0; i < m_contacts->Count(); ++i) {
            const TContactField *part = m_contacts->Get(i);
            // Switched-off parts are left out here; TAddrFieldDialog offers them instead.
            if (part->Enabled() > 0 && part->FieldType() == ftAddress && part->idParent() == m_addressGroup) {
                auto *entry = new QListWidgetItem(AddressPartShownName(part->Name(), addressName));
                entry->setData(Qt::UserRole, part->idField());
                AddrFieldsLB->addItem(entry);
            }
        }
    } else {
        for (int number = 0; number < addrFieldDefaultParts; ++number) {
            auto *entry = new QListWidgetItem(LangText(addrFieldTxtFirstPart + number));
            // A number, not a field id. StoreAddressParts passes it with the head's id to
            // AddressPartID to get the real id.
            entry->setData(Qt::UserRole, number);
            AddrFieldsLB->addItem(entry);
        }
    }
    if (AddrFieldsLB->count() > 0)
        AddrFieldsLB->setCurrentRow(0);
    UpdateAddrButtons();
}

// Makes the address exist in the field list and points the dialog at it. On failure FFieldIndex
// and m_addressGroup keep their values.
bool TContFieldDialog::switchOnAddress(const QString &Name)
{
    const int head =
        m_addressGroup != 0 ? m_contacts->AddAddress(Name, m_addressGroup) : m_contacts->AddAddress(Name, 0);
    if (head < 0)
        return false;
    FFieldIndex = head;
    m_addressGroup = m_contacts->Get(head)->idField();
    return true;
}

// Brings the field list in line with the part list in three steps: delete the parts no longer
// listed, find where the address begins, then add and place the listed parts one by one.
// FFieldIndex must already point at the address's head. Returns false if a part can't be added or
// the head isn't found at the end.
bool TContFieldDialog::StoreAddressParts()
{
    const qint32 head = m_contacts->Get(FFieldIndex)->idField();
    // Compared as ids, so default numbers and existing field ids can be handled alike below.
    QSet<qint32> listed;
    for (int i = 0; i < AddrFieldsLB->count(); ++i)
        listed.insert(AddressPartID(AddrFieldsLB->item(i)->data(Qt::UserRole).toInt(), head));
    // Counting down keeps the loop from skipping a field if a deletion shifts the entries after
    // it. The head itself is never deleted here.
    for (int i = m_contacts->Count() - 1; i >= 0; --i) {
        const TContactField *part = m_contacts->Get(i);
        if (part->Enabled() > 0 && part->FieldType() == ftAddress && part->idParent() == head &&
            !listed.contains(part->idField()) && part->idField() != head)
            m_contacts->DeleteField(part->idField(), false, false);
    }
    // The place of the first part: the head's index, or that of a switched-on part of this address
    // standing before it.
    int first = m_contacts->IndexOfField(head, false);
    for (int i = 0; i < m_contacts->EnabledCount(); ++i) {
        const TContactField *part = m_contacts->Get(i);
        if (part->FieldType() == ftAddress && part->idParent() == head) {
            first = std::min(first, i);
            break;
        }
    }
    for (int i = 0; i < AddrFieldsLB->count(); ++i) {
        const QListWidgetItem *entry = AddrFieldsLB->item(i);
        // Entries loaded from an existing address carry ids and new ones carry small numbers; both
        // go through the same conversion.
        const qint32 id = AddressPartID(entry->data(Qt::UserRole).toInt(), head);
        // Adding by id comes first. Only if that yields a field of another type is the part
        // created under this head with the wanted id.
        int index = m_contacts->AddField(QString(), id);
        if (index >= 0 && m_contacts->Get(index)->FieldType() != ftAddress)
            index = m_contacts->AddAddressField(QString(), head, id);
        if (index < 0)
            return false;
        // Parts take consecutive places: with first 3, three entries go to 3, 4 and 5. The cap
        // keeps the target among the switched-on fields; with six of them, a target of 6 becomes
        // 5. The count is read anew because adding a part can raise it.
        const int to = std::min(first + i, m_contacts->EnabledCount() - 1);
        AddressFieldOrder::move(*m_contacts, index, to);
        // After the move the part stands at to, so index must not be used any more. The head is
        // skipped because its name belongs to the whole address.
        if (id != head)
            m_contacts->Get(to)->SetName(entry->text());
    }
    // The moves may have shifted the head, so its index is looked up again.
    FFieldIndex = m_contacts->IndexOfField(head, false);
    return FFieldIndex >= 0;
}

void TContFieldDialog::UpdateAddrButtons()
{
    const int row = AddrFieldsLB->currentRow();
    // Without a current row this gives 0, and the row tests below then switch the buttons off.
    const qint32 number = row < 0 ? 0 : AddrFieldsLB->item(row)->data(Qt::UserRole).toInt();
    // The head stands for the address itself: it keeps its line and its name.
    const bool head = number == 0 || (m_addressGroup != 0 && number == m_addressGroup);
    AddrEdBtn->setEnabled(row >= 0 && !head);
    AddrDelBtn->setEnabled(row >= 0 && !head);
    AddrUpBtn->setEnabled(row > 0);
    AddrDownBtn->setEnabled(row >= 0 && row < AddrFieldsLB->count() - 1);
}

// Adds a part in a fixed order: create the address if the field is new, store the list as shown,
// reload it, then ask for the part. Cancelling the question leaves the address and the stored
// parts in the field list.
void TContFieldDialog::AddrAddBtnClick()
{
    if (!m_contacts)
        return;
    // The part dialog works on a real group: a new field's address is switched on first.
    if (FFieldIndex < 0) {
        const QString name = nameText();
        if (!switchOnAddress(name.isEmpty() ? QString::fromLatin1(addrFieldUnnamed) : name))
            return refused();
        // Makes LoadAddressParts below keep the group that switchOnAddress has just set.
        FAddressCreated = true;
    }
    // Saves renames, deletions and the order of the list before the reload clears it.
    if (!StoreAddressParts())
        return refused();
    // The part list now shows the group's ids.
    LoadAddressParts();
    int index = -1;
    if (!AskAddressPart(this, *m_contacts, m_addressGroup, index))
        return;
    // With a part added, the field is in use as an address, so its type can no longer be changed.
    TypeCB->setEnabled(false);
    // Looked up only after the question, since the part dialog changes the field list.
    const TContactField *part = m_contacts->Get(index);
    const TContactField *head = m_contacts->FindField(m_addressGroup);
    auto *entry =
        new QListWidgetItem(AddressPartShownName(part->Name(), head ? head->AddressName() : QString()));
    entry->setData(Qt::UserRole, part->idField());
    AddrFieldsLB->addItem(entry);
    AddrFieldsLB->setCurrentItem(entry);
    UpdateAddrButtons();
}

// Renames the list entry only. The new name reaches the field when StoreAddressParts next runs.
void TContFieldDialog::AddrEdBtnClick()
{
    QListWidgetItem *entry = AddrFieldsLB->currentItem();
    // The button's state doubles as the rule that the head can't be renamed.
    if (!entry || !AddrEdBtn->isEnabled())
        return;
    QString name = entry->text();
    if (AskText(this, LangText(addrFieldTxtRename), LangText(addrFieldTxtName), name, true))
        entry->setText(name);
}

void TContFieldDialog::AddrDelBtnClick()
{
    if (!AddrDelBtn->isEnabled())
        return;
    // takeItem hands ownership to the caller, so the entry is deleted here. The field stays until
    // StoreAddressParts finds it missing from the list.
    delete AddrFieldsLB->takeItem(AddrFieldsLB->currentRow());
    UpdateAddrButtons();
}

void TContFieldDialog::AddrUpBtnClick()
{
    const int row = AddrFieldsLB->currentRow();
    if (row <= 0)
        return;
    // The entry is taken out before the insertion happens, and it carries its id along. Row 3 is
    // removed and put back at 2, pushing its former neighbour down.
    AddrFieldsLB->insertItem(row - 1, AddrFieldsLB->takeItem(row));
    AddrFieldsLB->setCurrentRow(row - 1);
}

void TContFieldDialog::AddrDownBtnClick()
{
    const int row = AddrFieldsLB->currentRow();
    if (row < 0 || row >= AddrFieldsLB->count() - 1)
        return;
    // Taking out row 1 moves the next entry up to 1, so inserting at 2 places the entry right
    // behind it.
    AddrFieldsLB->insertItem(row + 1, AddrFieldsLB->takeItem(row));
    AddrFieldsLB->setCurrentRow(row + 1);
}

// Asks for one more part of the address idParent. If the address has switched-off parts, an
// editable box offers them and also takes a new name; otherwise a plain edit is shown. Only OK
// changes the field list.
TAddrFieldDialog::TAddrFieldDialog(QWidget *owner, TContactFieldList &Fields, qint32 idParent)
    : TParentModalForm(owner), FFields(Fields), FidParent(idParent)
{
    setObjectName(QStringLiteral("TAddrFieldDialog"));
    NameLB = new QLabel(this);
    NameLB->setObjectName(QStringLiteral("NameLB"));
    SetTag(NameLB, -addrFieldTxtName);
    NameCB = new QComboBox(this);
    NameCB->setObjectName(QStringLiteral("NameCB"));
    NameCB->setEditable(true);
    NameCB->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typed text stays as typed and isn't extended to an offered name.
    NameCB->setCompleter(nullptr);
    NameEd = new QLineEdit(this);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    OKBtn = NewTextControl<QPushButton>(this, "OKBtn", addrFieldTxtOK);
    OKBtn->setDefault(true);
    CancelBtn = NewTextControl<QPushButton>(this, "CancelBtn", addrFieldTxtCancel);
    TranslateComponent(this);
    setWindowTitle(LangText(addrFieldTxtCaption));

    const TContactField *head = FFields.FindField(FidParent);
    const QString addressName = head ? head->AddressName() : QString();
    for (int i = 0; i < FFields.Count(); ++i) {
        const TContactField *part = FFields.Get(i);
        // Only switched-off parts are offered, as the others are in the address already, and the
        // head is no choice.
        if (part->Enabled() <= 0 && part->FieldType() == ftAddress && part->idParent() == FidParent &&
            part->idField() != FidParent)
            NameCB->addItem(AddressPartShownName(part->Name(), addressName), part->idField());
    }
    // A combo box selects its first item when items are added. This clears that, so nothing is
    // chosen and OK starts disabled.
    NameCB->setCurrentIndex(-1);
    NameCB->setEditText(QString());
    const bool offers = NameCB->count() > 0;
    // The hidden box stays empty, which lets the code below join both texts without asking which
    // one shows.
    NameCB->setVisible(offers);
    NameEd->setVisible(!offers);
    LabelField(NameLB, offers ? static_cast<QWidget *>(NameCB) : NameEd);
    for (QPushButton *button : {OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));

    auto *row = new QHBoxLayout;
    row->addWidget(NameLB);
    row->addWidget(NameCB, 1);
    row->addWidget(NameEd, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch(1);
    layout->addLayout(buttons);
    NameCB->setMinimumWidth(addrFieldWidth);
    NameEd->setMinimumWidth(addrFieldWidth);

    connect(NameCB, &QComboBox::editTextChanged, this, &TAddrFieldDialog::NameCBChange);
    // activated comes only from the user's choice, so filling and resetting the box above can't
    // set a picked id.
    connect(NameCB, &QComboBox::activated, this,
            [this](int index) { m_pickedID = NameCB->itemData(index).toInt(); });
    // Typing after a choice turns it into a new name. textEdited isn't sent for text set by the
    // program, so choosing an entry doesn't clear its own id.
    connect(NameCB->lineEdit(), &QLineEdit::textEdited, this, [this] { m_pickedID = 0; });
    connect(NameEd, &QLineEdit::textChanged, this, &TAddrFieldDialog::NameCBChange);
    connect(OKBtn, &QPushButton::clicked, this, &TAddrFieldDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the OK button's first state, as the signals were connected after the boxes were filled.
    NameCBChange();
    if (offers)
        NameCB->setFocus();
    else
        NameEd->setFocus();
}

void TAddrFieldDialog::NameCBChange()
{
    OKBtn->setEnabled(!(NameCB->currentText() + NameEd->text()).isEmpty());
}

void TAddrFieldDialog::OKBtnClick()
{
    if (!OKBtn->isEnabled())
        return;
    // Only one of the two boxes shows, the other is empty.
    const QString typed = NameEd->text() + NameCB->currentText();
    // A picked part is added again by its id; typed text makes a new part under the parent.
    m_index = m_pickedID != 0 ? FFields.AddField(QString(), m_pickedID)
                              : FFields.AddAddressField(typed, FidParent, 0);
    if (m_index < 0) {
        // A refused part ends the dialog like Cancel, so AskAddressPart returns false.
        reject();
        return;
    }
    accept();
}

// Index is written only on OK; otherwise the caller's value stays.
bool AskAddressPart(QWidget *Owner, TContactFieldList &Fields, qint32 idParent, int &Index)
{
    TAddrFieldDialog dialog(Owner, Fields, idParent);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Index = dialog.Index();
    return true;
}
