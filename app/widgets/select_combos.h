#pragma once

// The combo boxes many dialogs pick from: mail folders, mail accounts, sender identities, modules,
// calendars, to-do lists, note trees, colours and reminder lead times. Entries are grouped under
// their account (header entries carry no data); each entry keeps its id, module number, colour or
// lead time in seconds as its item data (Qt::UserRole), and coloured entries their colour in
// ComboColorRole. The current choice is selected, with a sensible fallback. UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"

#include <QStyledItemDelegate>

#include <array>

class QComboBox;
class QMenu;

inline constexpr int ComboColorRole = Qt::UserRole + 1;

struct TMailFolderInfo
{
    qint64 idFolder = 0;
    QString Name;
    int Depth = 0;    // 0 at the top level
    int SyncType = 0; // negative: not synchronised
    bool IsGmailFolder = false;
};

// A mail account with its folders in folder-tree order.
struct TMailAccountFolders
{
    qint64 idAccount = 0;
    QString Name;
    bool UseGlobalFolders = false;
    std::vector<TMailFolderInfo> Folders;
};

// Which modules are switched on, by module number (0 Today … 7 trash).
using TModuleSwitches = std::array<bool, 8>;

// Appends the synchronised folders of every account with folders of its own, indented by depth.
void FillMailFoldersCombo(QComboBox *combo, const std::vector<TMailAccountFolders> &accounts,
                          qint64 selectedId);
// Every mail account but the built-in global-folders account 1; nothing when there is no default
// account (defaultAccountId 0). Falls back to the default account's entry.
void FillAccountsCombo(QComboBox *combo, const std::vector<TAccountInfo> &accounts, qint64 selectedId,
                       qint64 defaultAccountId);
void FillIdentitiesCombo(QComboBox *combo, const QStringList &fromTexts);
// The lines of the "all modules" text followed by the enabled modules 1 to 6; the selected row stays.
void FillModulesCombo(QComboBox *combo, const TModuleSwitches &enabled);
void BuildModulesMenu(QMenu *menu, const TMenuClick &onClick, const TModuleSwitches &enabled);
// The same with the modules switched on in the settings (ModuleEnabled).
void FillModulesCombo(QComboBox *combo);
void BuildModulesMenu(QMenu *menu, const TMenuClick &onClick);
// One empty-text entry per colour and a last one for a custom colour, which takes the selected
// colour when none of the others is it.
void FillColorCombo(QComboBox *combo, const std::vector<TColor> &colors, TColor selected, bool keepExisting);
// Calendars under their accounts: writable plain calendars (read-only ones too with
// includeReadOnly) and the selected one; a new calendar is stored first when there is none.
void FillCalendarsCombo(TContainerSource &calendars, QComboBox *combo, qint64 selectedId,
                        bool includeReadOnly);
void FillToDoListsCombo(TContainerSource &lists, QComboBox *combo, qint64 selectedId, bool includeReadOnly);
void FillNoteTreesCombo(TContainerSource &trees, QComboBox *combo, qint64 selectedId);
// The reminder choices: none, the lead times (all-day ones for all-day items), the current
// reminder when it is not among them (an absolute time when its seconds end in 1), "More...".
void FillReminderOffsets(QComboBox *combo, TDateTime reminder, TDateTime leadDays, bool allDay);

// Entries of calendar and to-do list boxes painted in their colour, indented under their account.
class TColoredEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TColoredEntryDelegate(QComboBox *combo, bool toDoLists, bool darkTheme);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QComboBox *m_combo;
    bool m_toDoLists;
    bool m_darkTheme;
};

// Time fields get the program's time format; date fields the locale's short date without the
// weekday (Formats/UseSystem) or the program's short date format.
void ApplyDatePickerFormats(QWidget *form);
