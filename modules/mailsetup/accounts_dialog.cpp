#include "modules/mailsetup/accounts_dialog.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "modules/mailsetup/account_edit_dialog.h"
#include "modules/mailsetup/account_wizard.h"
#include "modules/mailsetup/mail_setup_hooks.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 6466, txtAdd = 46, txtEdit = 21, txtDelete = 13, txtUp = 43, txtDown = 44;
constexpr int txtSetDefault = 6428, txtOK = 10, txtCancel = 11, txtConfirmDelete = 6438, txtConfirm = 82;
constexpr int AccountRole = Qt::UserRole;

class TDefaultBoldDelegate : public QStyledItemDelegate
{
public:
    TDefaultBoldDelegate(QListWidget *List, const TAccountsDialog *Dialog) : QStyledItemDelegate(List), m_dialog(Dialog)
    {
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *account = static_cast<TMailAccount *>(index.data(AccountRole).value<void *>());
        option->font.setBold(account && account->idAccount() == m_dialog->DefaultAccountId());
    }

private:
    const TAccountsDialog *m_dialog;
};

TMailAccount *accountOf(QListWidgetItem *Item)
{
    return Item ? static_cast<TMailAccount *>(Item->data(AccountRole).value<void *>()) : nullptr;
}

QPushButton *button(QWidget *Parent, const char *Name, int Text)
{
    auto *b = new QPushButton(LangText(Text), Parent);
    b->setObjectName(QLatin1String(Name));
    return b;
}

} // namespace

TAccountsDialog::TAccountsDialog(TDB &Database, QWidget *parent)
    : QDialog(parent), FDB(Database), FAccounts(std::make_unique<TMailAccountList>(&Database))
{
    setObjectName(QStringLiteral("TAccountsDialog"));
    setWindowTitle(LangText(txtCaption));
    AccountsLB = new QListWidget(this);
    AccountsLB->setObjectName(QStringLiteral("AccountsLB"));
    AccountsLB->setItemDelegate(new TDefaultBoldDelegate(AccountsLB, this));
    AddBtn = button(this, "AddBtn", txtAdd);
    EditBtn = button(this, "EditBtn", txtEdit);
    DeleteBtn = button(this, "DeleteBtn", txtDelete);
    MoveUpBtn = button(this, "MoveUpBtn", txtUp);
    MoveDownBtn = button(this, "MoveDownBtn", txtDown);
    SetDefBtn = button(this, "SetDefBtn", txtSetDefault);
    auto *column = new QVBoxLayout;
    for (QPushButton *b : {AddBtn, EditBtn, DeleteBtn, MoveUpBtn, MoveDownBtn, SetDefBtn})
        column->addWidget(b);
    column->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(AccountsLB, 1);
    row->addLayout(column);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(LangText(txtOK));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(LangText(txtCancel));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    auto *top = new QVBoxLayout(this);
    top->addLayout(row, 1);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(AccountsLB, &QListWidget::currentRowChanged, this, [this] { AccountsLBClick(); });
    connect(AccountsLB, &QListWidget::itemDoubleClicked, this, [this] { EditBtnClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveUpBtnClick(); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveDownBtnClick(); });
    connect(SetDefBtn, &QPushButton::clicked, this, [this] { SetDefBtnClick(); });
    resize(480, 320);
    FormShow();
}

TAccountsDialog::~TAccountsDialog() = default;

void TAccountsDialog::addEntry(TMailAccount *Account)
{
    auto *item = new QListWidgetItem(AccountsLB);
    item->setData(AccountRole, QVariant::fromValue<void *>(Account));
}

void TAccountsDialog::FormShow()
{
    FidDefault = ReadDefaultMailAccountId(&FDB);
    FAccounts->LoadAll();
    for (int i = 0; i < FAccounts->Count(); ++i)
        if (FAccounts->Get(i)->idAccount() != GlobalFoldersAccountID)
            addEntry(FAccounts->Get(i));
    UpdateAccountTexts();
    if (AccountsLB->count() > 0)
        AccountsLB->setCurrentRow(0);
    AccountsLBClick();
}

TMailAccount *TAccountsDialog::SelectedAccount() const
{
    return accountOf(AccountsLB->currentItem());
}

void TAccountsDialog::UpdateAccountTexts()
{
    bool defaultListed = false;
    for (int i = 0; i < AccountsLB->count(); ++i)
        defaultListed = defaultListed || accountOf(AccountsLB->item(i))->idAccount() == FidDefault;
    if (!defaultListed && AccountsLB->count() > 0)
        FidDefault = accountOf(AccountsLB->item(0))->idAccount();
    for (int i = 0; i < AccountsLB->count(); ++i) {
        TMailAccount *account = accountOf(AccountsLB->item(i));
        AccountsLB->item(i)->setText(account->Name() + QStringLiteral("  (") + account->DefIdentity()->Email() +
                                     QLatin1Char(')'));
    }
    AccountsLB->viewport()->update();
}

void TAccountsDialog::AccountsLBClick()
{
    const int row = AccountsLB->currentRow();
    TMailAccount *account = SelectedAccount();
    EditBtn->setEnabled(account);
    DeleteBtn->setEnabled(account);
    MoveUpBtn->setEnabled(account && row > 0);
    MoveDownBtn->setEnabled(account && row < AccountsLB->count() - 1);
    SetDefBtn->setEnabled(account && account->idAccount() != FidDefault);
}

void TAccountsDialog::AddBtnClick()
{
    TMailAccount *account = FAccounts->AddNew();
    const bool done = MailSetupHooks().RunWizard ? MailSetupHooks().RunWizard(*account, this)
                                                 : RunAccountWizard(*account, this);
    if (!done) {
        // Never stored: it stays out of the list and OK passes it by.
        FUnstored.push_back(account->idAccount());
        return;
    }
    addEntry(account);
    UpdateAccountTexts();
    AccountsLB->setCurrentRow(AccountsLB->count() - 1);
}

void TAccountsDialog::EditBtnClick()
{
    TMailAccount *account = SelectedAccount();
    if (!account)
        return;
    const bool done = MailSetupHooks().EditAccount ? MailSetupHooks().EditAccount(*account, this)
                                                   : ShowAccountEditor(*account, this);
    if (done)
        UpdateAccountTexts();
}

void TAccountsDialog::DeleteBtnClick()
{
    if (!SelectedAccount())
        return;
    if (MailSetupAsk(this, LangText(txtConfirmDelete), txtConfirm, QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    delete AccountsLB->takeItem(AccountsLB->currentRow());
    UpdateAccountTexts();
    AccountsLBClick();
}

void TAccountsDialog::moveSelected(int Delta)
{
    const int row = AccountsLB->currentRow();
    const int to = row + Delta;
    if (row < 0 || to < 0 || to >= AccountsLB->count())
        return;
    QListWidgetItem *item = AccountsLB->takeItem(row);
    AccountsLB->insertItem(to, item);
    AccountsLB->setCurrentRow(to);
    AccountsLBClick();
}

void TAccountsDialog::MoveUpBtnClick()
{
    moveSelected(-1);
}

void TAccountsDialog::MoveDownBtnClick()
{
    moveSelected(1);
}

void TAccountsDialog::SetDefBtnClick()
{
    if (TMailAccount *account = SelectedAccount()) {
        FidDefault = account->idAccount();
        UpdateAccountTexts();
        AccountsLBClick();
    }
}

void TAccountsDialog::WriteAccountIndex(TMailAccount &Account, int Position)
{
    if (Account.Index() == Position)
        return;
    TSQL *query = FDB.PrepareWriteSQL(
        1, QStringLiteral("update MailAccountView set LastChanged=current_timestamp,AccountIndex=:P0 "
                          "where idAccount=:P1"));
    query->Params()[0].SetAsInteger(Position);
    query->Params()[1].SetAsInteger(Account.idAccount());
    query->ExecQuery();
}

void TAccountsDialog::OKBtnClick()
{
    std::vector<qint32> listed;
    for (int i = 0; i < AccountsLB->count(); ++i)
        listed.push_back(accountOf(AccountsLB->item(i))->idAccount());
    for (int i = FAccounts->Count() - 1; i >= 0; --i) {
        const qint32 id = FAccounts->Get(i)->idAccount();
        if (id == GlobalFoldersAccountID || std::find(listed.begin(), listed.end(), id) != listed.end() ||
            std::find(FUnstored.begin(), FUnstored.end(), id) != FUnstored.end())
            continue;
        StopAccountThreads(id);
        FAccounts->DeleteAccount(id);
        MailSetupCall(MailSetupHooks().MailUnreadChanged);
    }
    TWriteTransaction transaction(FDB, 1);
    bool globalPlaced = false;
    for (int p = 0; p < AccountsLB->count(); ++p) {
        TMailAccount *account = accountOf(AccountsLB->item(p));
        WriteAccountIndex(*account, p);
        if (!globalPlaced && account->UseGlobalFolders()) {
            globalPlaced = true;
            WriteAccountIndex(*FAccounts->GlobalFolders(), p);
        }
    }
    FDB.ExecWriteSQL(1, QStringLiteral("update ParamView set MailDefAccount=:P0"), FidDefault, true);
    transaction.Commit();
    // Deleted accounts leave the schedule and the order decides between accounts due together.
    if (MailSetupHooks().RestartAutoMailCheck)
        MailSetupHooks().RestartAutoMailCheck(FDB);
    MailSetupCall(MailSetupHooks().UpdateJumpList);
}

bool ShowAccountsDialog(TDB &Database, QWidget *Parent)
{
    TAccountsDialog dialog(Database, Parent);
    return dialog.exec() == QDialog::Accepted;
}
