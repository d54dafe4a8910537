#pragma once

// The accounts list: order, default account, adding (through the wizard), editing and deleting
// mail accounts. Order, default and deletions reach the database only on OK.

#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;
class TDB;
class TMailAccount;
class TMailAccountList;

class TAccountsDialog : public QDialog
{
    Q_OBJECT
public:
    TAccountsDialog(TDB &Database, QWidget *parent = nullptr);
    ~TAccountsDialog() override;

    QListWidget *AccountsLB;
    QPushButton *AddBtn, *EditBtn, *DeleteBtn, *MoveUpBtn, *MoveDownBtn, *SetDefBtn;

    qint32 DefaultAccountId() const { return FidDefault; }
    TMailAccount *SelectedAccount() const;

    void FormShow();
    void UpdateAccountTexts();
    void AccountsLBClick();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void SetDefBtnClick();
    void OKBtnClick();

private:
    void addEntry(TMailAccount *Account);
    void moveSelected(int Delta);
    void WriteAccountIndex(TMailAccount &Account, int Position);

    TDB &FDB;
    qint32 FidDefault = 0;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::vector<qint32> FUnstored; // added in the dialog, the wizard cancelled
};

bool ShowAccountsDialog(TDB &Database, QWidget *Parent = nullptr);
