#pragma once

// TFindDialog: the find and replace dialog. It collects a find text, a replace text, a scope and
// options and hands every Find, Find previous, Replace and Replace all request to its owner's
// handler FOnFind; it searches nothing itself. A tool window that stays above its owner's window.
//
// The notes window and the note editor windows share one instance, NotesFindDialog(); a tag-text
// frame keeps one of its own (child of the frame) with the scope and option groups hidden.
// The scope, the sub-notes box and the option are read from [Notes] when the dialog shows and
// stored there when it hides; the replace text lives on in LastReplaceText. What the dialog
// decides without widgets is in find_dialog_logic.h. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TFindDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // Owner, when given, owns the dialog (Qt parent) and keeps it above itself.
    explicit TFindDialog(QWidget *Owner = nullptr);

    QTabWidget *SearchTC;
    QLabel *Label1;
    QComboBox *FindCB;
    QLabel *Label2;
    QComboBox *ReplaceCB;
    QCheckBox *MatchWordCB;
    QCheckBox *MatchCaseCB;
    QGroupBox *ScopeGB;
    QRadioButton *AllRB;
    QRadioButton *DisplayedRB;
    QRadioButton *SelectedRB;
    QCheckBox *SubNotesCB;
    QRadioButton *SelLeafRB;
    QGroupBox *OptionsGB;
    QRadioButton *Options0RB;
    QRadioButton *Options1RB;
    QRadioButton *Options2RB;
    QPushButton *FindBtn;
    QPushButton *FindPrevBtn;
    QPushButton *ReplaceBtn;
    QPushButton *ReplaceAllBtn;
    QPushButton *CancelBtn;

    // What the last button asked: 0 find, 1 replace, 2 replace all (TFindAction).
    quint8 FAction = 0;
    // False only for Find previous.
    bool FForward = true;
    // Scope or options changed since the handler last ran; the handler clears it and restarts its
    // run instead of going on from its last match.
    bool FChanged = false;
    // The current match, written by the handler; cleared when the dialog hides.
    QString FFoundText;
    // The owner's handler, run on every request.
    std::function<void(TFindDialog &Sender)> FOnFind;

    // The chosen scope (TFindScope) and option button (TFindOption).
    int Scope() const;
    int Option() const;

    // Shows or hides the scope and option groups; the dialog's height follows (140 px with both
    // hidden).
    void SetGroupsShown(bool ScopeShown, bool OptionsShown);

    // Keeps the dialog above Owner's window without Owner owning it (the shared instance outlives
    // the windows that show it). Applies from the next showing.
    void SetOwner(QWidget *Owner);
    QWidget *Owner() const;
    // Shows the dialog modal to Owner's window only and returns when it is closed.
    int ShowModalOver(QWidget *Owner);

    // Moves the combo box's text to the top of its list (see AddFindHistory in the logic header).
    static void AddFindHistory(QComboBox *Box);

    void FormShow();
    void FormHide();
    void FindCBChange();
    void OnChange();
    void SearchTCChange();
    // Shared by the four buttons; Sender is the button, or the dialog itself for F3.
    void FindBtnClick(QObject *Sender);
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void placeControls();
    void applyOwner();

    QPointer<QWidget> m_owner;
    bool m_placed = false;
};

// The replace text of the last showing, offered again at the next.
extern QString LastReplaceText;

// The one dialog of the notes window and the note editors, made on first use (no owner).
TFindDialog *NotesFindDialog();
// The notes window's destructor frees it.
void FreeNotesFindDialog();
