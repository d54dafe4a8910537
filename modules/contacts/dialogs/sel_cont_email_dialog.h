#pragma once

// TSelContEmailDialog, the dialog of ChooseRecipientsFromContacts (contact_pickers.h): groups,
// contacts and collected addresses with one row per e-mail address on the left, the To, Cc and Bcc
// lists (or one participants list) on the right. The address book is read when the dialog opens
// and after an add, edit or delete; the search and the address-book box filter it in memory.
// User-interface thread only.

#include "modules/contacts/dialogs/contact_picker_rules.h"

#include "app/widgets/base_forms.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class TContactList;
class TDB;
class TGroupView;
class TListTreeView;

// The rows of the recipient tree: two columns (name, address or, for a group, the field's name).
class TRecipientTreeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const TRecipientBook *Book, std::vector<TRecipientNode> Rows);
    const std::vector<TRecipientNode> &rows() const { return m_rows; }
    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    const TRecipientBook *m_book = nullptr;
    std::vector<TRecipientNode> m_rows;
};

class TSelContEmailDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelContEmailDialog(QWidget *Owner, TDB &DB, bool SingleList);
    ~TSelContEmailDialog() override;

    QComboBox *AddrBookCB;
    QLineEdit *FindEd;
    TListTreeView *ContactsVT;
    TRecipientTreeModel *ContactsModel;
    QSplitter *Splitter1;
    QWidget *Panel5;
    QListWidget *ToLB;
    QListWidget *CcLB;
    QListWidget *BccLB;
    QLabel *Label2;
    QPushButton *SelToBtn;
    QPushButton *SelCcBtn;
    QPushButton *SelBccBtn;
    QPushButton *UnselToBtn;
    QPushButton *UnselCcBtn;
    QPushButton *UnselBccBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QMenu *ContactPM;
    QAction *AddMI;
    QAction *EditMI;
    QAction *DeleteMI;
    QAction *SelectAllMI;

    bool SingleList() const { return FSingleList; }
    const TRecipientBook &Book() const { return m_book; }
    // How often the address book was read from the database since the dialog was made.
    int ContactLoads() const { return m_loads; }

    // Lists: 1 To, 2 Cc, 3 Bcc.
    QListWidget *TargetList(int Tag) const;
    void SetList(int Tag, const QString &Text);
    // The list's entries joined by ", ".
    QString ListText(int Tag) const;

    void FillContacts(bool FirstTime);
    void ContactPMPopup();
    // The dialog's bounds and the left pane's width go back to the settings.
    void SaveWindowSettings();

public slots:
    void SelBtnClick(int Tag);
    void UnselBtnClick(int Tag);
    void AddMIClick();
    void EditMIClick();
    void DeleteMIClick();
    void SelectAllMIClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void loadBook();
    void fillAddrBookBox();
    // The item of a row and whether it is a collected address.
    TContact *itemOf(const TRecipientNode &Node) const;
    void refillKeepingScroll();

    TDB &FDB;
    bool FSingleList;
    std::unique_ptr<TGroupView> FGroupView;
    std::unique_ptr<TContactList> FContacts;
    std::unique_ptr<TContactList> FCollected;
    TRecipientBook m_book;
    int m_loads = 0;
};
