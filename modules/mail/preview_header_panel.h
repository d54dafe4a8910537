#pragma once

// The header strip of the preview: a row each for From, To, Cc and Bcc with one button per
// address, and the date at the right. Cc and Bcc follow To on its line while they fit; a row that
// does not fit takes a line, then two, and scrolls what lies below. Each button shows whether its
// address belongs to a contact; a press on that mark adds the address to the contacts, the rest of
// the button opens the address menu. UI thread only.

#include "app/core/datetime.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QToolButton;

class TPreviewHeaderPanel : public QWidget
{
public:
    explicit TPreviewHeaderPanel(QWidget *Parent = nullptr);
    ~TPreviewHeaderPanel() override;

    enum THeaderRow { hrFrom = 0, hrTo = 1, hrCc = 2, hrBcc = 3 };
    // Builds or refreshes a row: its caption Name (":" is added) and the addresses of Value. An
    // empty To shows the text for no recipients, without the address menu.
    void AddHeaderRow(int Index, const QString &Name, const QString &Value);
    // The sent time when set, else the creation time; nothing until two rows exist.
    void SetHeaderDate(TDateTime Sent, TDateTime Created);
    // Lays the rows out again (also on every resize).
    void HeaderPanResize();
    // Re-evaluates the contact mark of every shown address button.
    void UpdateHeaderContactIcons();
    // Keeps the address among the contacts through the main window (nothing without it) and
    // marks the buttons at once: the contacts' own notice comes later.
    void AddAddressToContacts(const QString &Address);
    // Whether the current folder is Outbox or Sent (the address menu's rules then act on outgoing
    // messages).
    void SetOutgoingFolder(bool Value) { m_outgoing = Value; }

    int RowCount() const;
    // The addresses a row shows, as its buttons read.
    QStringList RowAddresses(int Index) const;
    bool RowVisible(int Index) const;
    QRect RowGeometry(int Index) const;
    bool RowScrolls(int Index) const;
    QToolButton *AddressButton(int Row, int Index) const;
    QLabel *DateLabel() const { return m_date; }

    // Whether an address belongs to a contact or a collected address (the e-mail part of the
    // caption is passed).
    std::function<bool(const QString &Address)> IsContact;
    // The mark area of a button was pressed: add the address to the contacts.
    std::function<void(const QString &Address)> OnAddToContacts;
    // The rest of a button was pressed: the address menu for it (From row, outgoing folder).
    std::function<void(QToolButton *Button, const QString &Address, bool FromRow, bool Outgoing)>
        OnAddressMenu;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TRow;
    TRow &row(int Index);
    void updateButtonIcon(QToolButton *Button);
    int markWidth() const;

    std::vector<std::unique_ptr<TRow>> m_rows;
    QLabel *m_date = nullptr;
    bool m_outgoing = false;
    bool m_laying = false;
};

// The sender's picture beside a header: the main window's (a contact's or the collected one) when
// it draws them, else the stand-in the list's cards show; nothing without an address or a name.
class TSenderPicture : public QWidget
{
public:
    explicit TSenderPicture(QWidget *Parent = nullptr);
    void SetSender(const QString &EMail, const QString &Name);
    const QString &EMail() const { return m_email; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QString m_email, m_name;
};

// The chips of the shown message's tags beside the preview's subject: one per tag (a click opens
// the tag explorer), each with a remove button in the tag's colour, then the add button. The panel
// sits at the right edge of its parent and takes at most the room it is given; the chips narrow
// in proportion when they do not fit. UI thread only.
class TPreviewTagChips : public QWidget
{
public:
    explicit TPreviewTagChips(QWidget *Parent);

    // Rebuilds the chips (none for an empty list) within Room pixels; the panel's width follows.
    void SetTags(const QStringList &Tags, int Room);
    const QStringList &Tags() const { return m_tags; }
    int ChipCount() const { return int(m_chips.size()); }
    QAbstractButton *Chip(int Index) const { return m_chips.at(size_t(Index)); }
    QToolButton *RemoveButton(int Index) const { return m_removers.at(size_t(Index)); }
    QToolButton *AddButton() const { return m_add; }

    std::function<void(const QString &Tag)> OnChipClick;
    std::function<void(const QString &Tag)> OnRemove;
    std::function<void()> OnAdd;
    // The parent was resized: the room for the chips changed.
    std::function<void()> OnParentResized;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QStringList m_tags;
    std::vector<QAbstractButton *> m_chips;
    std::vector<QToolButton *> m_removers;
    QToolButton *m_add = nullptr;
};
