#pragma once

// The members page of the contact-group editor: the contacts of one group's member list, sorted by
// name, with commands to choose the members in the contact picker, to add a new contact, to open a
// member's own editor and to take members out. The frame changes only the group's member list in
// memory; the editor writes it with the group. It does not own the group: the host loads the frame
// once the group is made and calls Done before the group goes. It reads the contacts on the
// database it is loaded with, which is the host's own (a modal editor may work on another database
// than the main window's). User-interface thread only.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QListWidget;
class QToolButton;
class TContactGroup;
class TContactView;
class TDB;

// ---- what the frame decides, without a display (tested as tables)

// The page caption: the members page's text, then " (n)" once there is a member.
QString GroupMembTabCaption(const QString &Text, int MemberCount);

struct TGroupMembButtons
{
    bool Select = false;
    bool Add = false;
    bool Edit = false;
    bool Remove = false;
};
// Select and Add follow the read-only state; Edit and Remove need a selected entry of a writable
// group, and Edit also a main window that opens the member's editor on this database.
TGroupMembButtons GroupMembButtonStates(bool ReadOnly, int SelectedCount, bool CanOpenEditor);

// The member list after the picker returned Picked, chosen among the Loaded members the frame
// showed: the picked ones, and the members the frame could not show (in the trash, hidden as
// private), which the user never saw and so did not leave out. Decimal id texts.
QStringList GroupMembersAfterPick(const QStringList &Members, const QStringList &Loaded,
                                  const QStringList &Picked);

// ---- the frame

class TGroupMembFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TGroupMembFrame(QWidget *Parent = nullptr);
    ~TGroupMembFrame() override;

    // Binds the frame to Group, whose contacts it reads on DB (the host's database), applies the
    // group's read-only state and fills the list. The frame stays disabled until the first Load.
    void Load(TDB &DB, TContactGroup *Group);
    // Takes the language's texts again (the host calls it when the language changes).
    void UpdateTexts();
    void SetReadOnly(bool Value);
    // The host is closing: the frame lets go of the contacts and of the group, and is disabled.
    void Done();
    // Reads the members of the group afresh and refills the list.
    void RefreshList();
    void UpdateButtons();
    // Tells the host the page caption through OnTabCaption.
    void UpdateTabCaption();
    // Selects exactly the entry of that contact (and makes it current).
    void SelectMember(qint64 idContact);

    // ---- commands
    // The contact picker on the members; on OK they are the member list.
    void SelectBtnClick();
    // The contact editor on a new contact; on OK the contact becomes a member and is selected.
    void AddBtnClick();
    // Opens the current entry's contact in its own editor (also a double click, read-only or not).
    void EditBtnClick();
    // Takes the selected members out of the member list.
    void RemoveBtnClick();
    // The hint of the entry under the list point Pos (viewport coordinates).
    void ContactsLBMouseMove(QPoint Pos);

    // Fired after the member list was changed through the frame; the host marks itself modified.
    std::function<void()> OnChange;
    // Fired with the page caption at every refill and change of language (the host's page button
    // shows it).
    std::function<void(const QString &Caption)> OnTabCaption;

    // ---- stand-ins for tests: when set, they replace the picker, the modal contact editor and the
    // shared hint window
    std::function<bool(QWidget *Owner, TDB &DB, const QString &Caption, QString &IDs)> ContactPicker;
    std::function<bool(TDB &DB, qint64 idContact)> NewContactEditor;
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;

    // ---- read access
    QString TabCaption() const { return m_tabCaption; }
    bool ReadOnly() const { return FReadOnly; }
    TContactGroup *Group() const { return FGroup; }
    TDB *Database() const { return FDB; }
    TContactView *View() const { return FView.get(); }
    // The contact id of a list entry, 0 outside the list.
    qint64 EntryContact(int Row) const;
    // The entries' texts in list order.
    QStringList EntryTexts() const;
    // The ids of the selected entries' contacts, in list order.
    QList<qint64> SelectedContacts() const;

    QWidget *TBXToolbar1 = nullptr;
    QToolButton *SelectBtn = nullptr;
    QToolButton *AddBtn = nullptr;
    QToolButton *EditBtn = nullptr;
    QToolButton *RemoveBtn = nullptr;
    QWidget *Shape1 = nullptr;
    QListWidget *ContactsLB = nullptr;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void placeControls();
    void changed();
    // Makes the group's member list Ids, changing only what differs.
    void setMembers(const QStringList &Ids);
    // The main window opens item editors on the frame's database.
    bool canOpenEditor() const;
    // The frame's window is modal (the modal group editor).
    bool hostIsModal() const;
    void hideHint(QPoint Global);

    TDB *FDB = nullptr;
    TContactGroup *FGroup = nullptr;
    bool FReadOnly = false;
    std::unique_ptr<TContactView> FView;
    QString m_tabCaption;
    // The contact whose full text the hint shows, and that text (read once per entry).
    qint64 m_hintContact = 0;
    QString m_hintText;
};
