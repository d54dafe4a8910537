/*
 * Builds the import options dialog, adjusts its controls to the ticked kinds and turns the
 * accepted state into values for the import run. RunOutlookOptionsDialog loads the accounts, hands
 * them to FillAccounts, shows the dialog modally and then reads the widgets directly. Updates run
 * in one direction: FillAccounts calls MessagesCBClick, which calls ModuleCBClick, so OK and the
 * date pickers are settled last, from the final ticks.
 */
#include "exchange/importexport/outlook/ui/outlook_options_dialog.h"

#include "exchange/importexport/outlook/outlook_import_run.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Language text numbers. Widgets carry them negated in their tags, while the window caption is
// fetched directly with LangText.
enum : int {
    txtCaption = 1650,
    txtOK = 10,
    txtCancel = 11,
    txtEvents = 121,
    txtToDos = 122,
    txtNotes = 123,
    txtContacts = 124,
    txtMail = 127,
    txtNoMailAccount = 1732,
    txtFrom = 842,
    txtTo = 843,
};

// Sets no caption, only the negated text number as the tag: txtMail is stored as -127. A box made
// here needs a valid text number to have a label.
QCheckBox *CheckBox(QWidget *Parent, const char *Name, int Text, bool Checked)
{
    auto *Box = new QCheckBox(Parent);
    Box->setObjectName(QLatin1String(Name));
    SetTag(Box, -Text);
    Box->setChecked(Checked);
    return Box;
}

QDateEdit *DatePicker(QWidget *Parent, const char *Name, const QDate &Date)
{
    auto *Picker = new QDateEdit(Date, Parent);
    Picker->setObjectName(QLatin1String(Name));
    Picker->setCalendarPopup(true);
    return Picker;
}

} // namespace

// Creates the widgets, lays them out, connects them and only then translates them and sets the
// initial state. FillAccounts must stay last because it touches the check boxes, the combo box,
// Label3, OK and both pickers.
TExpImpDialog::TExpImpDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TExpImpDialog"));
    auto *Layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *Grid = new QGridLayout(GroupBox1);
    ContactsCB = CheckBox(GroupBox1, "ContactsCB", txtContacts, true);
    TasksCB = CheckBox(GroupBox1, "TasksCB", txtEvents, true);
    NotesCB = CheckBox(GroupBox1, "NotesCB", txtNotes, true);
    ToDosCB = CheckBox(GroupBox1, "ToDosCB", txtToDos, true);
    MessagesCB = CheckBox(GroupBox1, "MessagesCB", txtMail, false);
    AccountsCB = new QComboBox(GroupBox1);
    AccountsCB->setObjectName(QStringLiteral("AccountsCB"));
    Label3 = new QLabel(GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    SetTag(Label3, -txtNoMailAccount);
    Label3->setWordWrap(true);
    const QDate Today = QDate::currentDate();
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -txtFrom);
    Label2 = new QLabel(GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -txtTo);
    // The proposed range runs from one month back to 24 months ahead: on 15 May 2024 it is 15
    // April 2024 to 15 May 2026. addMonths falls back to the last day of a shorter month, so 31
    // March gives the end of February.
    FromDateDTP = DatePicker(GroupBox1, "FromDateDTP", Today.addMonths(-1));
    ToDateDTP = DatePicker(GroupBox1, "ToDateDTP", Today.addMonths(24));
    // Check boxes span all four columns, while the fields that depend on them start in column 1.
    // The 16 pixel minimum of column 0 thus indents the dates below the events box and the account
    // list below the mail box.
    Grid->addWidget(ContactsCB, 0, 0, 1, 4);
    Grid->addWidget(TasksCB, 1, 0, 1, 4);
    Grid->addWidget(Label1, 2, 1);
    Grid->addWidget(FromDateDTP, 2, 2);
    Grid->addWidget(Label2, 3, 1);
    Grid->addWidget(ToDateDTP, 3, 2);
    Grid->addWidget(ToDosCB, 4, 0, 1, 4);
    Grid->addWidget(NotesCB, 5, 0, 1, 4);
    Grid->addWidget(MessagesCB, 6, 0, 1, 4);
    Grid->addWidget(AccountsCB, 7, 1, 1, 2);
    Grid->addWidget(Label3, 8, 1, 1, 3);
    Grid->setColumnMinimumWidth(0, 16);
    Grid->setColumnStretch(3, 1);
    Layout->addWidget(GroupBox1);
    auto *Buttons = new QHBoxLayout;
    Buttons->addStretch();
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -txtOK);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtCancel);
    Buttons->addWidget(OKBtn);
    Buttons->addWidget(CancelBtn);
    Layout->addLayout(Buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox *Box : {ContactsCB, TasksCB, NotesCB})
        connect(Box, &QCheckBox::clicked, this, &TExpImpDialog::ModuleCBClick);
    connect(MessagesCB, &QCheckBox::clicked, this, &TExpImpDialog::MessagesCBClick);
    TranslateComponent(this);
    ApplyDatePickerFormats(this);
    setWindowTitle(LangText(txtCaption));
    // Starts in the state without accounts, which is what the user sees when the dialog is run
    // without a database. The call also sets OK and the pickers for the first time.
    FillAccounts({}, 0);
}

void TExpImpDialog::FillAccounts(const std::vector<TAccountInfo> &Accounts, qint64 DefaultAccountId)
{
    AccountsCB->clear();
    FillAccountsCombo(AccountsCB, Accounts, 0, DefaultAccountId);
    // The test is the selection, not the number of entries: a filled list with nothing selected
    // has index -1 and still counts as no account.
    const bool Offered = AccountsCB->currentIndex() >= 0;
    MessagesCB->setEnabled(Offered);
    // Overwrites an earlier choice of the user, so the accounts have to be filled in before the
    // dialog is shown.
    MessagesCB->setChecked(Offered);
    Label3->setVisible(!Offered);
    AccountsCB->setVisible(Offered);
    // setChecked does not emit clicked, so the dependent controls have to be updated by a direct
    // call.
    MessagesCBClick();
}

void TExpImpDialog::MessagesCBClick()
{
    AccountsCB->setEnabled(MessagesCB->isChecked());
    ModuleCBClick();
}

// Works from the current ticks and not from the box that was clicked, so it can serve several
// boxes and direct calls alike. With only notes ticked, OK is enabled and both pickers are
// disabled.
void TExpImpDialog::ModuleCBClick()
{
    OKBtn->setEnabled(TasksCB->isChecked() || ToDosCB->isChecked() || NotesCB->isChecked() ||
                      ContactsCB->isChecked() || MessagesCB->isChecked());
    FromDateDTP->setEnabled(TasksCB->isChecked());
    ToDateDTP->setEnabled(TasksCB->isChecked());
}

bool RunOutlookOptionsDialog(QWidget *Owner, int &Flags, TDateTime &FromDate, TDateTime &ToDate,
                             qint32 &idAccount, TDB *DB)
{
    TExpImpDialog Dialog(Owner);
    if (DB) {
        TMailAccountList Accounts(DB);
        Accounts.LoadAll();
        // Both lists end with this block, before the dialog is shown, so the combo box must not
        // keep pointers into them.
        std::vector<TAccountInfo> Infos;
        for (int i = 0; i < Accounts.Count(); ++i)
            Infos.push_back({Accounts.Get(i)->idAccount(), Accounts.Get(i)->Name()});
        Dialog.FillAccounts(Infos, ReadDefaultMailAccountId(DB));
    }
    if (Dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // Bits passed in by the caller are discarded here, whereas the dates and idAccount keep the
    // caller's values when their kind is not chosen.
    Flags = 0;
    if (Dialog.TasksCB->isChecked()) {
        Flags |= OutlookEvents;
        FromDate = qrvl::DateToDateTime(Dialog.FromDateDTP->date());
        ToDate = qrvl::DateToDateTime(Dialog.ToDateDTP->date());
    }
    if (Dialog.ToDosCB->isChecked())
        Flags |= OutlookToDos;
    if (Dialog.NotesCB->isChecked())
        Flags |= OutlookNotes;
    if (Dialog.ContactsCB->isChecked())
        Flags |= OutlookContacts;
    if (Dialog.MessagesCB->isChecked()) {
        Flags |= OutlookMail;
        // A ticked mail box implies a selected account, since FillAccounts disables and clears the
        // box otherwise. The item data holds the account id, narrowed here to 32 bits.
        idAccount = qint32(Dialog.AccountsCB->currentData().toLongLong());
    }
    return true;
}
