// The Import and Export submenus of the File menu: their rows in a fixed order (the mail submenu
// is the fifth of both), captions, module masks, and the popup that shows and enables them.

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/language.h"
#include "app/start/environment.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Builds the Import and Export submenus from tables of rows and then steers them through two
// dynamic properties on the actions: a module mask and a mark for rows still without a command.
// AttachImportExportMenus creates the rows disabled, connects the known commands and ties the
// popup to aboutToShow. RegisterImpExpCommand later finds a row by its object name, gives it a
// command and clears the mark. FileImpExpMIPopup reads both properties afresh when a submenu opens
// and sets what is shown and enabled. Object names and the position of the mail submenu therefore
// bind these functions together.
const char *const GroupIndex = "groupIndex";
// A row whose command is attached later: hidden until it has one.
const char *const Pending = "pendingCommand";

// The literal wins when there is one, so rows with a literal carry 0 as their text number.
QString caption(int Text, const char *Literal)
{
    return Literal ? QString::fromLatin1(Literal) : LangText(Text);
}

struct TRow
{
    const char *Name;
    int Text;
    const char *Literal;
    std::function<void(QWidget *)> Command; // empty: attached later
};

// The menu and its menuAction get the same object name because lookups ask for either type, a
// QMenu or a QAction. The mask goes on the menuAction, since that is the action the popup meets
// when it walks the parent's rows.
QMenu *addSubmenu(QMenu *Parent, const char *Name, int Text, int Mask)
{
    QMenu *menu = Parent->addMenu(LangText(Text));
    menu->setObjectName(QLatin1String(Name));
    menu->menuAction()->setObjectName(QLatin1String(Name));
    menu->menuAction()->setProperty(GroupIndex, Mask);
    return menu;
}

void addRows(QMenu *Menu, QWidget *Owner, std::initializer_list<TRow> Rows)
{
    // Commands run long after this returns, so they hold the owner weakly: once the window is
    // destroyed they receive null instead of a dangling pointer. The command itself is copied into
    // the lambda, as the row list lives just for this call.
    QPointer<QWidget> owner(Owner);
    for (const TRow &row : Rows) {
        QAction *action = Menu->addAction(caption(row.Text, row.Literal));
        action->setObjectName(QLatin1String(row.Name));
        // Stays disabled until FileImpExpMIPopup finds an open database.
        action->setEnabled(false);
        if (row.Command) {
            QObject::connect(action, &QAction::triggered, action,
                             [command = row.Command, owner] { command(owner.data()); });
        } else {
            action->setProperty(Pending, true);
            action->setVisible(false);
        }
    }
}

// The item-file export rows: a submenu with "new file" and "existing file".
void addItemFileExport(QMenu *Menu, const char *Name, const char *NewName, const char *ExistName)
{
    QMenu *sub = Menu->addMenu(LangText(3211));
    sub->setObjectName(QLatin1String(Name));
    sub->menuAction()->setObjectName(QLatin1String(Name));
    // Neither row has a command yet, so no owner is needed. The submenu's own action is marked
    // pending as well, which keeps the popup from showing it until RegisterImpExpCommand fills one
    // of the two rows.
    addRows(sub, nullptr, {{NewName, 3235, nullptr, {}}, {ExistName, 3236, nullptr, {}}});
    sub->menuAction()->setProperty(Pending, true);
    sub->menuAction()->setVisible(false);
}

// Tests the pending mark, not the visibility. A row without the property reads as false and counts
// as a command, so the result is false just for a menu that is empty or whose direct rows are all
// pending.
bool hasVisibleCommand(QMenu *Menu)
{
    for (QAction *action : Menu->actions())
        if (!action->property(Pending).toBool())
            return true;
    return false;
}

void buildImport(QMenu *Import, QWidget *Owner)
{
    addRows(addSubmenu(Import, "FileImpTasksMI", 121, 512), Owner,
            {{"FileImpTasksiCalMI", 0, "iCal (*.ics)...", FileImpTasksiCalMIClick},
             {"FileImpTasksQRVLMI", 3248, nullptr, {}},
             {"FileImpTasksCSVMI", 3222, nullptr, FileImpTasksCSVMIClick}});
    addRows(addSubmenu(Import, "FileImpToDosMI", 122, 1024), Owner,
            {{"FileImpToDosiCalMI", 0, "iCal (*.ics)...", FileImpToDosiCalMIClick},
             {"FileImpToDosQRVLMI", 3248, nullptr, {}},
             {"FileImpToDosCSVMI", 3222, nullptr, FileImpToDosCSVMIClick}});
    addRows(addSubmenu(Import, "FileImpNotesMI", 123, 2048), Owner,
            {{"FileImpNotesTextMI", 3221, nullptr, FileImpNotesTextMIClick},
             {"FileImpNotesTreePadMI", 0, "TreePad (*.hjt)...", FileImpNotesTreePadMIClick},
             {"FileImpNotesKeyNoteMI", 0, "KeyNote (*.knt)...", FileImpNotesKeyNoteMIClick},
             {"FileImpNotesQRVLMI", 3248, nullptr, {}}});
    addRows(addSubmenu(Import, "FileImpContMI", 124, 4096), Owner,
            {{"FileImpContCSVMI", 3222, nullptr, FileImpContCSVMIClick},
             {"FileImpContvCardMI", 0, "vCard (*.vcf)...", FileImpContvCardMIClick},
             {"FileImpContQRVLMI", 3248, nullptr, {}}});
    addRows(addSubmenu(Import, "FileImpMailMI", 127, 8192), Owner,
            {{"FileImpMailEMLMI", 3223, nullptr, FileImpMailEMLMIClick}});
    addRows(addSubmenu(Import, "FileImpPassMI", 6802, 16384), Owner,
            {{"FileImpPassCSVMI", 3222, nullptr, FileImpPassCSVMIClick},
             {"FileImpPassRoboHTMLMI", 0, "Roboform (*.htm)...", FileImpPassRoboHTMLMIClick},
             {"FileImpPassXMLMI", 0, "KeePass (*.xml)...", FileImpPassXMLMIClick},
             {"FileImpPassQRVLMI", 3248, nullptr, {}}});
    addRows(Import, Owner, {{"FileImpOutlMI", 170, nullptr, {}}, {"FileImpQRVLMI", 3248, nullptr, {}}});
    // addRows sets no mask, so these two rows get theirs here. A mask of 0 is below 256, which
    // means the popup asks no module about this row and the pending mark alone decides.
    Import->findChild<QAction *>(QStringLiteral("FileImpOutlMI"))->setProperty(GroupIndex, 0);
    // 24064 is 512 + 1024 + 2048 + 4096 + 16384, the masks of the submenus above without the 8192
    // of mail.
    Import->findChild<QAction *>(QStringLiteral("FileImpQRVLMI"))->setProperty(GroupIndex, 24064);
}

void buildExport(QMenu *Export, QWidget *Owner)
{
    QMenu *tasks = addSubmenu(Export, "FileExpTasksMI", 121, 512);
    addRows(tasks, Owner,
            {{"FileExpTasksHTMLMI", 3224, nullptr, FileExpTasksHTMLMIClick},
             {"FileExpTasksiCalMI", 0, "iCal (*.ics)...", FileExpTasksiCalMIClick},
             {"FileExpTasksCSVMI", 3222, nullptr, FileExpTasksCSVMIClick}});
    addItemFileExport(tasks, "FileExpTasksQRVLMI", "FileExpTasksQRVLNewMI", "FileExpTasksQRVLExistMI");
    QMenu *todos = addSubmenu(Export, "FileExpToDosMI", 122, 1024);
    addRows(todos, Owner,
            {{"FileExpToDosHTMLMI", 3224, nullptr, FileExpToDosHTMLMIClick},
             {"FileExpToDosiCalMI", 0, "iCal (*.ics)...", FileExpToDosiCalMIClick},
             {"FileExpToDosCSVMI", 3222, nullptr, FileExpToDosCSVMIClick}});
    addItemFileExport(todos, "FileExpToDoQRVLMI", "FileExpToDosQRVLNewMI", "FileExpToDosQRVLExistMI");
    QMenu *notes = addSubmenu(Export, "FileExpNotesMI", 123, 2048);
    // The number selects the format and is counted per command: 0 is HTML for notes, while for the
    // contacts below 0 is CSV and HTML is 1.
    addRows(notes, Owner,
            {{"FileExpNotesHTMLMI", 3224, nullptr, [](QWidget *o) { FileExpNotesMIClick(o, 0); }},
             {"FileExpNotesRTFMI", 3225, nullptr, [](QWidget *o) { FileExpNotesMIClick(o, 1); }},
             {"FileExpNotesTXTMI", 3226, nullptr, [](QWidget *o) { FileExpNotesMIClick(o, 2); }},
             {"FileExpNotesDOCXMI", 3227, nullptr, [](QWidget *o) { FileExpNotesMIClick(o, 3); }}});
    addItemFileExport(notes, "FileExpNotesQRVLMI", "FileExpNotesQRVLNewMI", "FileExpNotesQRVLExistMI");
    QMenu *contacts = addSubmenu(Export, "FileExpContMI", 124, 4096);
    addRows(contacts, Owner,
            {{"FileExpContCSVMI", 3222, nullptr, [](QWidget *o) { FileExpContMIClick(o, 0); }},
             {"FileExpContHTMLMI", 3224, nullptr, [](QWidget *o) { FileExpContMIClick(o, 1); }},
             {"FileExpContRTFMI", 3225, nullptr, [](QWidget *o) { FileExpContMIClick(o, 2); }},
             {"FileExpContTXTMI", 3226, nullptr, [](QWidget *o) { FileExpContMIClick(o, 3); }},
             {"FileExpContvCardMI", 0, "vCard (*.vcf)...", FileExpContvCardMIClick}});
    addItemFileExport(contacts, "FileExpContQRVLMI", "FileExpContQRVLNewMI", "FileExpContQRVLExistMI");
    addRows(addSubmenu(Export, "FileExpMailMI", 127, 8192), Owner,
            {{"FileExpMailEMLMI", 3223, nullptr, [](QWidget *o) { FileExpMailEMLMIClick(o, true); }},
             {"FileExpMailPDFMI", 3243, nullptr, [](QWidget *o) { FileExpMailPDFMIClick(o, true); }}});
    QMenu *passwords = addSubmenu(Export, "FileExpPassMI", 6802, 16384);
    addRows(passwords, Owner, {{"FileExpPassCSVMI", 3222, nullptr, FileExpPassCSVMIClick}});
    addItemFileExport(passwords, "FileExpPassQRVLMI", "FileExpPassQRVLNewMI", "FileExpPassQRVLExistMI");
}

} // namespace

void FileImpExpMIPopup(QMenu *Menu)
{
    TDB *db = impexp::OpenDatabase();
    const QList<QAction *> items = Menu->actions();
    for (QAction *item : items) {
        const int mask = item->property(GroupIndex).toInt();
        // An action without the property reads as 0 and skips the module check. The submenu masks
        // start at 512, so those depend on IsModuleMaskEnabled.
        bool visible = mask < 256 || IsModuleMaskEnabled(mask);
        if (item->property(Pending).toBool())
            visible = false;
        // A submenu's own action is not disabled without a database; it still opens and shows its
        // rows greyed.
        if (QMenu *sub = item->menu()) {
            visible = visible && hasVisibleCommand(sub);
            for (QAction *leaf : sub->actions()) {
                leaf->setEnabled(db != nullptr);
                // The item-file exports lie one level deeper, so their new-file and existing-file
                // rows are reached here.
                if (QMenu *deeper = leaf->menu())
                    for (QAction *row : deeper->actions())
                        row->setEnabled(db != nullptr);
            }
        } else {
            item->setEnabled(db != nullptr);
        }
        item->setVisible(visible);
    }
    // The mail submenu (fifth row): its commands need a mail account.
    if (items.size() > 4 && items[4]->menu()) {
        // Must follow the loop, which enabled these rows for an open database alone. An unset hook
        // counts as no account. The limit of two covers the EML and PDF rows of the export; the
        // import submenu has one row, where the size check ends the loop.
        const bool mail = db && ImpExpHost().HasMailAccount && ImpExpHost().HasMailAccount();
        const QList<QAction *> commands = items[4]->menu()->actions();
        for (int i = 0; i < commands.size() && i < 2; ++i)
            commands[i]->setEnabled(mail);
    }
}

// Returns false when no row below Menu has that name. Connecting adds to what is there, so two
// registrations for one row would run both commands. Module masks are not looked at here; the next
// popup applies them.
bool RegisterImpExpCommand(QMenu *Menu, const QString &ActionName, std::function<void()> Command)
{
    QAction *action = Menu->findChild<QAction *>(ActionName);
    if (!action)
        return false;
    // Without clearing the mark, the next popup would hide a top-level row again and
    // hasVisibleCommand would not count a nested one.
    action->setProperty(Pending, false);
    action->setVisible(true);
    QObject::connect(action, &QAction::triggered, action, std::move(Command));
    // The item-file submenus show once one of their rows has a command.
    for (QMenu *parent : Menu->findChildren<QMenu *>())
        if (parent->actions().contains(action) && parent->menuAction()->property(Pending).toBool())
            parent->menuAction()->setProperty(Pending, false), parent->menuAction()->setVisible(true);
    return true;
}

void AttachImportExportMenus(QMenu *FileMenu, QAction *Before, QWidget *Owner)
{
    // FileMenu is the parent and so owns both menus. RegisterItemFileCommands finds them by the
    // names set here.
    auto *import = new QMenu(LangText(107), FileMenu);
    import->setObjectName(QStringLiteral("FileImpMI"));
    import->menuAction()->setObjectName(QStringLiteral("FileImpMI"));
    auto *exportMenu = new QMenu(LangText(108), FileMenu);
    exportMenu->setObjectName(QStringLiteral("FileExpMI"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("FileExpMI"));
    buildImport(import, Owner);
    buildExport(exportMenu, Owner);
    // Both go in front of the same action, so the one inserted first, Import, ends up above
    // Export.
    FileMenu->insertMenu(Before, import);
    FileMenu->insertMenu(Before, exportMenu);
    QObject::connect(import, &QMenu::aboutToShow, import, [import] { FileImpExpMIPopup(import); });
    QObject::connect(exportMenu, &QMenu::aboutToShow, exportMenu,
                     [exportMenu] { FileImpExpMIPopup(exportMenu); });
    // Sets a first state now, since the rows were created disabled and aboutToShow has not fired
    // yet.
    FileImpExpMIPopup(import);
    FileImpExpMIPopup(exportMenu);
}
