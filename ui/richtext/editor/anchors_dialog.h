#pragma once

// The anchors dialog of the editor frame: lists the anchors of the page being edited (from its
// text) and of the other live pages (from the database), and adds, renames, deletes, opens and
// copies them. The page's own anchors change in its text (stored with the page); those of other
// pages change in the database and in their stored text at once. User-interface thread.

#include "app/widgets/base_forms.h"

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTextCursor;
class QTreeWidgetItem;
class TAnchor;
class TAnchorList;
class TNoteList;
class TNoteTreeInfoList;
class TNoteTab;
class TRichEditFrame;

class TAnchorsDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TAnchorsDialog(QWidget *Owner, TRichEditFrame *Frame, qint64 PageID);
    ~TAnchorsDialog() override;

    QTreeWidget *AnchorsVT;
    QLineEdit *NameEd, *FindCB;
    QCheckBox *OnlyNoteCB;
    QPushButton *AddBtn, *RenameBtn, *DeleteBtn, *GoToBtn, *CopyLinkBtn, *CancelBtn;
    QLabel *Label1, *Label2;
    // The header's menu: shows or hides the path column.
    QMenu *FieldsPM;
    QAction *PathMI;

    // Asks for the new name (caption 35, prompt 6094); empty: an input box. Tests answer it.
    std::function<bool(QWidget *Owner, QString &Name)> AskName;

    // A name made of letters, digits, "_" and spaces only.
    static bool ValidAnchorName(const QString &Name);
    void FillList();
    void UpdateButtons();
    void AddBtnClick();
    void DeleteBtnClick();
    void RenameBtnClick();
    void GoToBtnClick();
    void CopyLinkBtnClick();
    void HeaderClick(int Column);
    void PathMIClick(bool Shown);
    // The saved bounds fitted to the desktop, maximized when it was; centred on the owner before
    // anything was saved.
    void PlaceOnScreen();

    // +n sorts column n - 1 ascending, -n descending, 0 leaves the rows unsorted.
    int SortColumn() const { return FSortColumn; }
    int PathWidth() const { return FPathWidth; }

protected:
    // Keeps the list's view for the database and the bounds and the switch for the program.
    void hideEvent(QHideEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ColumnResized(int Column, int OldSize, int NewSize);
    void fitColumns();
    void applySort();
    TAnchor *anchorOf(QTreeWidgetItem *Row) const;
    bool isOwnPage(const TAnchor *Anchor) const;
    // Another page of the anchor, loaded with its note into Notes; null when it is gone or the
    // user may not change it.
    TNoteTab *writablePage(const TAnchor *Anchor, std::unique_ptr<TNoteList> &Notes) const;

    TRichEditFrame *FFrame;
    qint64 FPageID;
    std::unique_ptr<TAnchorList> FAnchors;
    std::unique_ptr<TNoteTreeInfoList> FTrees;
    int FSortColumn = 0;
    int FPathWidth = 220; // the path column's designed width
    bool FPathWidthChanged = false;
    bool FFitting = false;
};

// Shows the dialog; true when it closed with a go-to.
bool ShowAnchorsDialog(QWidget *Owner, TRichEditFrame *Frame, qint64 PageID);
// The suggested name: the selected text, else the word at the caret, else the text next to it.
QString SuggestedAnchorName(const QTextCursor &Cursor);
