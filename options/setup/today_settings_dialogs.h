#pragma once

// Two small settings dialogs of the options window: the mail folders whose messages the Today
// view shows (TMailFoldersDialog), and an editable list of keywords (TKeywordDialog), such as the
// words that make the composer ask about a missing attachment. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDB;
class TMailAccount;
class TMailFolder;
class TMailFolderView;

// The picture of a tree row: accounts 8 (IMAP) or 7, folders their special-folder index (0 to 7)
// or 5 for an ordinary folder.
int TodayFolderImageIndex(bool IsAccount, qint8 InProtocol, int FolderType);

class TMailFoldersDialog : public QDialog
{
    Q_OBJECT
public:
    TMailFoldersDialog(TDB *Database, QWidget *parent = nullptr);
    ~TMailFoldersDialog() override;

    void FormShow();
    void OKBtnClick();
    void FoldersVTChecked();
    // The folder a row stands for; null for an account row.
    TMailFolder *FolderOf(QTreeWidgetItem *Node) const;

    QTreeWidget *FoldersVT;
    QPushButton *OKBtn, *CancelBtn;

private:
    void fillTree();

    TDB *FDatabase;
    std::unique_ptr<TMailFolderView> FView;
};

class TKeywordDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Keywords is the caller's list: OK replaces it with the edited rows.
    TKeywordDialog(QStringList &Keywords, QWidget *owner = nullptr);

    void FormShow();
    void OKBtnClick();
    void UpdateDeleteBtn();
    void AddBtnClick();
    void DeleteBtnClick();

    QTableWidget *KeywordSG;
    QPushButton *AddBtn, *DeleteBtn, *OKBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString cell(int Row) const;
    void setCell(int Row, const QString &Text);

    QStringList &FKeywords;
    bool FShown = false;
};

// The Today mail folders of Database; true on OK, the choice then stored.
bool SetTodayMailFolders(TDB *Database, QWidget *Parent = nullptr);
// The keyword dialog over the options dialog only; on OK Keywords holds the edited words.
bool EditKeywords(QWidget *OptionsDialog, QStringList &Keywords);
