#pragma once

// The tag explorer: one non-modal window listing every tag of the database with the number of
// items carrying it and, for the selected tags, every item of any module that carries one of them.
// From it the user opens, finds and deletes those items and adds, edits and deletes tags. What it
// decides without widgets lies in core/tag_explorer_data.h.
//
// At most one window exists; OpenTagExplorer creates it on first use and CloseTagExplorer (also
// run when the database is about to close) frees it. UI thread only.

#include "app/widgets/base_forms.h"
#include "modules/crossviews/core/tag_explorer_data.h"

#include <QStringList>

#include <memory>

class CrossModuleColumns;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class TCrossModuleItemList;
class TDB;
class TListTreeView;
class TQRVLItem;
class TTreeModel;

class TTagExplorerForm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TTagExplorerForm(TDB &DB);
    ~TTagExplorerForm() override;

    // The opener's item (may be null), its tags as comma text and a tag to select next.
    void Bind(TQRVLItem *Item, const QString &ItemTags, const QString &PendingTag);

    // Rebuilds the tag rows, keeping the selection (NewTag: the tag to select instead).
    void FillTags(const QString &NewTag = QString());
    // Lists the items of the selected tags again. ReloadLists reads the items anew; KeepFocused
    // keeps the focused item even when the item filter no longer matches it.
    void FillItems(bool ReloadLists, bool KeepFocused);

    QStringList SelectedTags() const;
    void SelectTags(const QStringList &Tags);
    // The tag names in row order, hidden rows left out.
    QStringList ShownTags() const;
    int TagCount(const QString &Tag) const;

    // Item commands.
    void DetailsMIClick();
    void GoToItemMIClick();
    void DeleteMIClick(bool ToTrash = true);
    // Previews the item list as shown (also Ctrl+P anywhere in the window).
    void PrintMIClick();
    // Tag commands.
    void TagAddMIClick();
    void TagPropMIClick();
    void TagDeleteMIClick();

    QLineEdit *TagFilterEd = nullptr;
    QComboBox *SearchInCB = nullptr;
    QComboBox *ByColorCB = nullptr;
    TListTreeView *TagsVT = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *DelBtn = nullptr;
    QComboBox *ModulesCB = nullptr;
    TCrossModuleItemList *ItemsVT = nullptr;
    QLabel *LoadingLbl = nullptr;
    // "Nothing matches" over the tag tree and over the item tree.
    QLabel *NothingLbl = nullptr;
    QLabel *ItemsNothingLbl = nullptr;
    QSplitter *Splitter1 = nullptr;
    QTimer *UpdateTimer = nullptr;
    QAction *PrintMI = nullptr;

    void LanguageChanged() override;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void buildLayout();
    void buildMenus();
    void setupItemColumns();
    void updateColorFilter();
    void applyTagFilter();
    void tagSelectionChanged();
    void updateButtons();
    void fillModulesCombo();
    // The tag rows, one per entry of the tag list in its order.
    void fillTagRows(const QStringList &Selected, const QString &Focused);
    QString tagOfRow(int Row) const;
    void showItemsMenu(const QPoint &At);
    // The item menu's states for the list as it is now.
    void itemsMenuPopup();
    void showTagsMenu(const QPoint &At);
    TQRVLItem *focusedItem() const;
    std::vector<TQRVLItem *> selectedItems() const;

    TDB &m_db;
    std::unique_ptr<CrossModuleColumns> m_columns;
    TTagExplorerItems m_items;
    TTagCountList m_tags;
    TQRVLItem *m_item = nullptr;
    QString m_itemTags;
    QString m_pendingTag;
    int m_searchIn = 0;
    int m_updateTag = 0;
    bool m_busy = false;
    bool m_again = false;
    bool m_activated = false;
    TTreeModel *m_tagModel = nullptr;
    QMenu *m_tagsMenu = nullptr;
    QMenu *m_itemsMenu = nullptr;
};

// The window for the opener's tags (comma text), with ClickedTag selected and Item bound. A
// refused database password opens nothing.
void OpenTagExplorer(TDB &DB, const QString &ItemTags = QString(), const QString &ClickedTag = QString(),
                     TQRVLItem *Item = nullptr);
void CloseTagExplorer();
// The window while it exists.
TTagExplorerForm *TagExplorer();
