#pragma once

// The header of the message window: the sender's picture, the address rows (From, To, Cc, Bcc as
// buttons that wrap and, beyond two lines, scroll), the date at the right, the reply buttons, the
// priority row while the message has a priority other than normal, the subject line and the tags.
// The rows, the date and the tag chips are the mail preview's own. UI thread only.

#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QToolBar;
class QToolButton;
class TMessage;
class TPreviewHeaderPanel;
class TPreviewTagChips;
class TSenderPicture;

class TMessageHeaderPanel : public QWidget
{
public:
    explicit TMessageHeaderPanel(QWidget *Parent = nullptr);
    ~TMessageHeaderPanel() override;

    // Fills every part for the message; Outgoing: it lies in its account's Outbox or Sent Items.
    void ShowMessage(TMessage &Message, bool Outgoing);
    // Nothing shown (a window without a message).
    void Clear();
    // The subject is read-only (no caret, no frame) unless the window makes it editable; setting
    // the box's read-only state directly looks the same.
    void SetSubjectEditable(bool Editable);
    // Rebuilds the tag chips (in the order given) within the room the subject line leaves.
    void ShowTags(const QStringList &Tags);
    // The captions and hints in the language now active (the rows too, for the message shown).
    void LanguageChanged();
    // The subject's colours from the look now in use.
    void UpdateColors();

    // The shown message's priority (3 highest … -2 lowest, 0 normal) and its row: null for normal.
    int Priority() const { return m_priority; }
    QWidget *PriorityRow() const;
    // The words the priority row writes beside its picture (empty without a row).
    QString PriorityText() const;

    // The tag actions; a chip or button whose action is unset is shown disabled.
    // Add: the tag chooser at the pointer; Remove: the tag off the message; Click: the tag explorer.
    std::function<void()> EditTagsAtCursor;
    std::function<void(const QString &Tag)> RemoveTagClick;
    std::function<void(const QString &Tag)> TagClick;

    QWidget *Header1PanPan = nullptr;
    TSenderPicture *Header1PB = nullptr;
    TPreviewHeaderPanel *Header1Pan = nullptr;
    // Reply, reply to all, forward and more commands: disabled until their commands come.
    QToolBar *Header1TB = nullptr;
    QAction *ReplyAction = nullptr;
    QAction *ReplyAllAction = nullptr;
    QAction *ForwardAction = nullptr;
    QAction *MoreAction = nullptr;
    QLineEdit *SubjectEd = nullptr;
    TPreviewTagChips *TagsPnl = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void applySubjectLook();
    void fitButtonsBar();
    void showPriorityRow(bool Show);
    void layoutTags();

    void fillRows();

    int m_priority = 0;
    // The shown message's From, To, Cc and Bcc, for a change of language.
    QStringList m_rowValues;
    QStringList m_tags;
    bool m_shown = false;
};
