#pragma once

// The tag picker: every known tag as a chip with a check box, a filter line, and buttons to add,
// edit and delete tags. In single mode it returns the checked tags; in three-state mode over
// several stored items each box starts checked, mixed or unchecked by how many of the items carry
// the tag, and OK adds, keeps or removes the tag on all of them in the database. A tag deleted in
// the picker leaves every item when the picker closes, OK or Cancel. UI thread only.

#include "modules/crossviews/core/tag_dialog_rules.h"

#include "app/widgets/base_forms.h"

#include <QPoint>
#include <QString>

class QLineEdit;
class QMenu;
class QPushButton;
class TDB;
class TListTreeView;
class TQRVLItem;
class TTreeModel;
struct TTreeNode;

class TSelectTagsDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // ItemIDs: the comma list of item ids in three-state mode, empty in single mode.
    TSelectTagsDialog(QWidget *Owner, TDB &DB, const QString &ItemIDs = QString());

    QLineEdit *FilterEd = nullptr;
    TListTreeView *TagsVT = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QMenu *TagsPM = nullptr;

    TPickerTagList TagList;
    QString TagsText;
    QString ItemIDs;
    // Where the picker shows (its right edge 10 pixels left of it); X -1 when none.
    QPoint AnchorPoint{-1, -1};
    int ChipHeight = 0;

    TTreeModel *model() const { return m_model; }
    // The TagList entry of a row, -1 for none.
    int EntryOf(const TTreeNode *Node) const;

    void FillTagTree(const QString &FocusTag = QString());
    void FilterEdChange();
    void UpdateButtons();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void OKBtnClick();
    // Three-state mode: the boxes from the items' stored tags.
    void CountItemTags();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void formShow();
    void tagChecked(TTreeNode *Node);

    TDB &m_db;
    TTreeModel *m_model = nullptr;
    // The TagList entry of each row, by row.
    QList<int> m_rows;
    bool m_shown = false;
};

// Tags: a comma list of the tags to show checked; on OK the checked tags in the tree's order.
// At: a screen point, X -1 centres the picker on its owner. True exactly when closed with OK.
bool ChooseTags(QWidget *Owner, TDB &DB, QPoint At, QString &Tags);
// The item's tags offered at the mouse position; on OK they are set on the item (and stored with
// StoreNow) only when they changed. True exactly when they changed.
bool ChooseItemTags(QWidget *Owner, TDB &DB, TQRVLItem &Item, bool StoreNow);
// The three-state picker over stored items (a comma list of ids), centred on the screen. True
// exactly when closed with OK.
bool AssignTagsToItems(TDB &DB, const QString &ItemIDs);
