#pragma once

// The global search window: one search text (General page), a list of field conditions (Advanced
// page) or a search and replace (Replace page) over every module and the IMAP servers, with the
// results on the mixed list, opened, shown in their module, deleted, restored and replaced.
// What it decides and reads lives in core/global_search.h; the window reads its controls into a
// GlobalSearchQuery and runs the walk a slice at a time from the event loop.
//
// At most one window exists: OpenGlobalSearch creates it (asking the database password first when
// a module is locked or private items hide) and CloseGlobalSearch, also run when the database is
// about to close, frees it. UI thread only.

#include "app/widgets/base_forms.h"
#include "modules/crossviews/core/global_search.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

class CrossModuleColumns;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TCrossModuleItemList;
class TDB;
class TQRVLItem;
class TTreeNode;

// One condition row of the Advanced page: the field button, the operator list and the value
// editor its field's kind asks for, and "+" and "-".
class TSearchConditionRow : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchConditionRow(QWidget *Parent);
    int Field() const { return m_field; }
    // Builds the editors of the field (Caption: the chosen menu item's text); a text typed before
    // stays.
    void SetField(int Field, const QString &Caption, bool HasIMAPAccounts);
    GlobalSearchRow Row() const;

    QPushButton *FieldBtn = nullptr;
    QComboBox *Cond = nullptr;
    QWidget *CondValue = nullptr;
    QPushButton *AddCondBtn = nullptr;
    QPushButton *RemoveCondBtn = nullptr;

signals:
    void FieldButtonClicked(TSearchConditionRow *Row);
    void AddClicked(TSearchConditionRow *Row);
    void RemoveClicked(TSearchConditionRow *Row);

private:
    void clearEditors();
    int m_field = 0;
    QWidget *m_editors = nullptr;
};

class TGlobalSearchFrm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TGlobalSearchFrm(TDB &DB);
    ~TGlobalSearchFrm() override;

    // The options and rows as the controls hold them now.
    GlobalSearchQuery ReadOptions();
    void ResetQuery();
    // Runs the search; Replacing: the Replace page's search (nothing is committed yet).
    void FindBtnClick(bool Replacing = false);
    void StopBtnClick();
    void NewBtnClick() { ResetQuery(); }
    bool Searching() const;
    void ModulesCBChange();
    void TimeCBClick();

    // Condition rows.
    std::vector<TSearchConditionRow *> Rows() const;
    TSearchConditionRow *AddConditionRow(int Position);
    void RemoveConditionRow(int Position);
    // The field chooser for Row (the current row); choosing runs FieldsMIClick.
    QMenu &FieldsMenu(TSearchConditionRow *Row);
    void FieldsMIClick(TSearchConditionRow *Row, int Field, const QString &Caption);

    // Result commands.
    void DetailsBtnClick();
    void GoToItemBtnClick();
    void DeleteMIClick(bool ToTrash);
    void RestoreMIClick();
    // The Replace page's commit on the selected or on all results; returns the count replaced.
    int CommitChangesBtnClick(bool SelectedOnly, bool Ask = true);
    void UpdateCommandStates();
    int ResultCount() const;
    std::vector<TQRVLItem *> ResultItems() const;
    std::vector<TQRVLItem *> SelectedItems() const;
    bool IsDeletedResult(const TQRVLItem &Item) const;

    QComboBox *ModulesCB = nullptr;
    QCheckBox *InclDeletedCB = nullptr;
    QCheckBox *InclPrivateCB = nullptr;
    QTabWidget *SearchPC = nullptr;
    QWidget *GeneralTS = nullptr;
    QWidget *AdvancedTS = nullptr;
    QWidget *ReplaceTS = nullptr;
    QComboBox *SearchForCB = nullptr;
    QComboBox *SearchInCB = nullptr;
    QCheckBox *MatchCaseCB = nullptr;
    QCheckBox *MatchWordCB = nullptr;
    QCheckBox *TimeCB = nullptr;
    QComboBox *TimeFieldCB = nullptr;
    QDateEdit *FromDTP = nullptr;
    QDateEdit *ToDTP = nullptr;
    QScrollArea *ConditionsSB = nullptr;
    QRadioButton *MatchAllRB = nullptr;
    QRadioButton *MatchAnyRB = nullptr;
    QComboBox *ReplaceToCB = nullptr;
    QPushButton *FindBtn = nullptr;
    QPushButton *StopBtn = nullptr;
    QPushButton *NewBtn = nullptr;
    QPushButton *ReplaceBtn = nullptr;
    QPushButton *ReplaceSelBtn = nullptr;
    QPushButton *ReplaceAllBtn = nullptr;
    QWidget *ResultPnl = nullptr;
    QLabel *ResultLbl = nullptr;
    TCrossModuleItemList *ResultVT = nullptr;
    QLabel *ResultSB = nullptr;
    QPushButton *DetailsBtn = nullptr;
    QPushButton *GoToItemBtn = nullptr;
    QAction *OpenMI = nullptr;
    QAction *RestoreMI = nullptr;
    QAction *DeleteMI = nullptr;
    QAction *PrintListMI = nullptr;

    void LanguageChanged() override;

signals:
    // A search run (walk and server searches) ended.
    void SearchFinished();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void buildLayout();
    QWidget *buildTextGroup();
    void buildAdvancedPage();
    void buildResults();
    void buildFieldsMenu();
    void pageChanged(int Page);
    void fillModulesCombo();
    void fillSearchInList(int Index);
    void updateRowButtons();
    void updateTimeField();
    void setSearching(bool On);
    void clearResults();
    void showResultPanel();
    void showResultCount();
    void runSlice();
    void addHits();
    void finishSearch();
    void pushHistory(const QString &Text);
    void showResultsMenu(const QPoint &At);
    TQRVLItem *focusedItem() const;

    TDB &m_db;
    std::unique_ptr<CrossModuleColumns> m_columns;
    std::unique_ptr<CrossModuleColumns> m_moduleColumns;
    std::unique_ptr<TGlobalSearchRun> m_run;
    QHash<const TQRVLItem *, TTreeNode *> m_nodes;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_textGroup = nullptr;
    QMenu *m_fieldsMenu = nullptr;
    QMenu *m_resultsMenu = nullptr;
    QTimer *m_slices = nullptr;
    QTimer *WaitTMR = nullptr;
    TSearchConditionRow *m_currentRow = nullptr;
    QStringList m_history;
    QString m_committedIDs;
    int m_dots = 0;
    bool m_hasIMAPAccounts = false;
    bool m_closeRequested = false;
    bool m_replacing = false;
    bool m_translating = false;
};

void OpenGlobalSearch(TDB &DB);
void CloseGlobalSearch();
// The window while it exists.
TGlobalSearchFrm *GlobalSearchWindow();
