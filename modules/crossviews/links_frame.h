#pragma once

// The References tab every item editor and module window embeds: for the one item it is bound to,
// every item of any module that it links to or that links to it, grouped by module in tabs on the
// left, with commands to open them, jump to them, delete them, add links through the link picker,
// create a new item linked at once and remove links. For a contact it also lists the mail sent
// from or to the contact's addresses, gathered in the background. A trash tab lists the linked
// items that lie in the trash.
//
// The host calls Load whenever the bound item changes (the item stays the host's) and Done before
// it closes. The per-module lists belong to the frame. The fill runs on the UI thread and lets
// pending events through now and then; a request that comes meanwhile (typing, a tab change, a
// reload) only asks the running fill to start over. UI thread only.

#include "modules/crossviews/core/crossmodule_columns.h"
#include "modules/crossviews/core/related_mail_search.h"
#include "modules/crossviews/core/second_connection.h"

#include "items/core/item_references.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class QTimer;
class TContactList;
class TCrossModuleItemList;
class TDB;
class TLinksTabBar;
class TMessageList;
class TNoteList;
class TPassEntryList;
class TQRVLItem;
class TQRVLItemList;
class TTaskList;
class TToDoList;
struct TTreeNode;

class TLinksFrame : public QWidget
{
    Q_OBJECT
public:
    TLinksFrame(TDB &DB, QWidget *Parent = nullptr);
    ~TLinksFrame() override;

    QPushButton *DetailsBtn = nullptr;
    QPushButton *GoToItemBtn = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *CreateBtn = nullptr;
    QLabel *CountLab = nullptr;
    QLineEdit *FindEd = nullptr;
    QTabBar *QRVLTabControl = nullptr;
    TCrossModuleItemList *ItemsVT = nullptr;
    QMenu *ResultsPM = nullptr;
    QMenu *CreatePM = nullptr;
    QTimer *SearchTimer = nullptr;
    QAction *PrintMI = nullptr;
    QAction *DeleteMI = nullptr;
    QAction *DeleteLinkMI = nullptr;
    QAction *HideCompletedMI = nullptr;
    QAction *PrintListMI = nullptr;

    // Binds the frame to Item (null: an empty frame) and fills it. EMails: the contact's addresses
    // as comma text; SearchMail starts the mail search. StoreOnChange: link changes are stored at
    // once (module windows); otherwise the host stores the item (editors with OK).
    void Load(TQRVLItem *Item, const QString &EMails, bool StoreOnChange, bool SearchMail);
    // Reloads every list in TrashMode and, with SearchMail, searches the mail again.
    void LoadReferences(bool TrashMode, bool SearchMail);
    void FillList();
    void Done();
    void LanguageChanged();

    TQRVLItem *Item() const { return m_item; }
    bool TrashMode() const { return m_trashMode; }
    // The module of the current tab (0 all items, 7 the trash).
    int CurrentModule() const;
    // The tab of a module; -1 when the module has none.
    int TabOfModule(int Module) const;
    // The count behind each tab (index 0 the total).
    int Count(int Module) const { return m_counts[size_t(Module)]; }
    // Whether the next load reads half of its back links on a second connection.
    bool SharesBackLinkReads() const;
    // The link kind bits kept with a referenced id (lkOwnLink, lkBackLink).
    int LinkKind(qint64 ID) const { return m_references.value(ID, 0); }
    // A fill is under way, or the mail search has not reported yet.
    bool Busy() const { return m_busy; }
    bool Searching() const { return m_search != nullptr; }
    // The running mail search, or null; its notice still has to reach the frame.
    TMailSearchThread *SearchThread() const { return m_search.get(); }
    // Under this client width the tabs show their pictures only and the All tab its short caption.
    static constexpr int NarrowWidth = 500;
    // How long a fill adds rows before it lets the event loop in (checked every 250 rows), so a
    // long list stays responsive and a short one is filled in one go; a test sets 0 to see it pause.
    static inline int FillPauseMs = 500;
    // The row that shows the item, or null.
    TTreeNode *FindItemNode(qint64 ID) const;

    // The commands.
    void DetailsBtnClick();
    void GoToItemBtnClick();
    void AddBtnClick();
    void NewItemClick(int ItemType);
    void DeleteMIClick(bool ShiftHeld);
    void DeleteLinkMIClick();
    // Prints the focused item at once, as its module prints a single item.
    void PrintMIClick();
    // Previews the list as shown (Ctrl+P).
    void PrintListMIClick();
    // Hides or shows again the completed events and to-dos in the current tab (all items,
    // calendar and to-dos only); the choice is kept in the database for every window.
    void HideCompletedMIClick();
    void UpdateButtons();
    // The Create menu's entries for the modules that have a tab, in tab order.
    void CreatePMPopup();
    void UpdateCaptions();
    // The width and captions of the tabs for the frame's width.
    void FrameResize();

signals:
    // A fill ended with every row shown.
    void ListFilled();
    // The mail search reported and its messages were merged.
    void MailMerged();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    struct TModuleLists;

    void createControls();
    void buildTabs();
    void freeLists();
    // Writes the current view's columns as the header shows them.
    void saveLayout();
    void loadLists();
    // Reads the back links of (Kind, ID) into Rows and the notes holding them into m_backLinking.
    void loadBackLinking(TItemType Kind, qint64 ID, TBackLinkRows &Rows);
    void loadEvents(const QString &IDs);
    // BackLinkingLoaded: the list holds the back-linking notes already.
    void loadNotes(const QStringList &IDs, bool BackLinkingLoaded);
    void updateCounts(bool Reset);
    void fillStep();
    struct TPendingRow
    {
        TQRVLItem *Item = nullptr;
        std::vector<TQRVLItem *> Children;
    };
    std::vector<TPendingRow> pendingRows();
    bool listShown(int Module) const;
    void mailFound(const TMailSearchResult &Result);
    void updateTabIcons();
    void addStandInMessages(TMessageList &Messages, const QList<TMessageInfo> &Found);
    void addPickedLinks(const QString &Lines);
    void afterLinksChanged();
    void searchTimerTimer();
    void resultsMenuPopup();
    QList<TQRVLItem *> selectedItems() const;
    TQRVLItem *focusedItem() const;

    TDB &m_db;
    TLinksTabBar *m_tabs = nullptr;
    std::unique_ptr<CrossModuleColumns> m_columns;
    std::unique_ptr<TModuleLists> m_lists;
    // The notes holding back links, read with the back links themselves before the lists load.
    std::unique_ptr<TNoteList> m_backLinking;
    // Reads half the back links of a much-linked item meanwhile (the engine looks the notes up one
    // by one); opened after a load that found many.
    std::unique_ptr<TSecondConnection> m_helper;
    std::unique_ptr<TMailSearchThread> m_search;
    TQRVLItem *m_item = nullptr;
    QString m_emails;
    bool m_readOnly = false;
    bool m_storeOnChange = false;
    bool m_trashMode = false;
    bool m_listsTrashMode = false;
    QMap<qint64, int> m_references;
    std::array<int, 8> m_counts{};
    int m_completedEvents = 0;
    int m_completedToDos = 0;
    std::array<bool, 3> m_hideCompleted{};
    QList<int> m_tabModules;
    QList<QAction *> m_createActions;
    bool m_busy = false;
    bool m_again = false;
    QElapsedTimer m_fillClock;
    bool m_released = false;
    int m_animation = 0;
};
