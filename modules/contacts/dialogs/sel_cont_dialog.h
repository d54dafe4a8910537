#pragma once

// TSelContDialog, the dialog of PickContacts (contact_pickers.h): every contact on the left, the
// chosen ones on the right, a search box and a group box that narrow the left list. The contacts
// are read when the dialog opens and after an add, edit or delete; the search and the group box
// filter them in memory. User-interface thread only.

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TContact;
class TContactList;
class TDB;
class TGroupView;

class TSelContDialog : public QDialog
{
    Q_OBJECT
public:
    // The roles of the lists' entries: each a value of its own.
    enum : int { IdRole = Qt::UserRole + 1, CollectedRole, HasEmailRole };

    TSelContDialog(QWidget *Owner, TDB &DB, bool IncludeCollected, bool RedWithoutEmail);
    ~TSelContDialog() override;

    QListWidget *AllContactsLB;
    QListWidget *SelContactsLB;
    QPushButton *SelectBtn;
    QPushButton *UnselBtn;
    QLineEdit *FindEd;
    QComboBox *GroupCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QMenu *SelContPM;

    // The chosen ids as decimal texts, in the order of the right list.
    QStringList FChosenIDs;
    bool RedWithoutEmail() const { return FRedWithoutEmail; }
    // How often the contacts were read from the database since the dialog was made.
    int ContactLoads() const { return m_loads; }
    // The pop-up menu's commands as they stand for the list List (enabled, visible).
    QAction *EditMI;
    QAction *AddMI;
    QAction *DeleteMI;

    void FillLists();
    void SelContPMPopup(QListWidget *List);

public slots:
    void SelectBtnClick();
    void UnselBtnClick();
    void OKBtnClick();
    void EditMIClick();
    void AddMIClick();
    void DeleteMIClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void loadContacts();
    void fillGroupBox();
    TContact *findContact(qint64 ID, bool *Collected = nullptr) const;
    void selectOnLeft(qint64 ID);

    TDB &FDatabase;
    bool FIncludeCollected;
    bool FRedWithoutEmail;
    std::unique_ptr<TGroupView> FGroupView;
    std::unique_ptr<TContactList> FContacts;
    std::unique_ptr<TContactList> FCollected;
    // The loaded contacts in their shown order.
    std::vector<TContact *> m_sorted;
    std::vector<TContact *> m_sortedCollected;
    QHash<qint64, TContact *> m_contactById;
    QHash<qint64, TContact *> m_collectedById;
    QListWidget *m_menuList = nullptr;
    int m_loads = 0;
};
