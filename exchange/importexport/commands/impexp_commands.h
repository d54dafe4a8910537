#pragma once

// The File menu's Import and Export submenus (FileImpMI, FileExpMI) and their commands. Each leaf
// action carries its command; the format of the note and contact exports is carried by the action
// itself. Rows whose command is not attached yet (the item-file rows, the Outlook rows) stay
// hidden until RegisterImpExpCommand gives them one. User-interface thread only.

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// Inserts both submenus into FileMenu before Before (appended when null); Owner parents the
// dialogs and the information boxes.
void AttachImportExportMenus(QMenu *FileMenu, QAction *Before, QWidget *Owner);
// Gives a hidden row (by its object name) its command; false when no such row exists.
bool RegisterImpExpCommand(QMenu *Menu, const QString &ActionName, std::function<void()> Command);
// Shows, hides, enables and disables the rows of a submenu for the open database and the modules
// switched on; runs each time one of the two menus opens.
void FileImpExpMIPopup(QMenu *Menu);

// The commands (Owner parents their dialogs).
void FileImpTasksiCalMIClick(QWidget *Owner);
void FileImpToDosiCalMIClick(QWidget *Owner);
void FileImpTasksCSVMIClick(QWidget *Owner);
void FileImpToDosCSVMIClick(QWidget *Owner);
void FileImpNotesTextMIClick(QWidget *Owner);
void FileImpNotesTreePadMIClick(QWidget *Owner);
void FileImpNotesKeyNoteMIClick(QWidget *Owner);
void FileImpContCSVMIClick(QWidget *Owner);
void FileImpContvCardMIClick(QWidget *Owner);
void FileImpMailEMLMIClick(QWidget *Owner);
void FileImpPassCSVMIClick(QWidget *Owner);
void FileImpPassRoboHTMLMIClick(QWidget *Owner);
void FileImpPassXMLMIClick(QWidget *Owner);

// Note formats: 0 HTML, 1 RTF, 2 plain text, 3 DOCX.
void FileExpNotesMIClick(QWidget *Owner, int Format);
// Contact formats: 0 CSV, 1 HTML, 2 RTF, 3 plain text.
void FileExpContMIClick(QWidget *Owner, int Format);
void FileExpContvCardMIClick(QWidget *Owner);
void FileExpPassCSVMIClick(QWidget *Owner);
void FileExpTasksHTMLMIClick(QWidget *Owner);
void FileExpTasksiCalMIClick(QWidget *Owner);
void FileExpTasksCSVMIClick(QWidget *Owner);
void FileExpToDosHTMLMIClick(QWidget *Owner);
void FileExpToDosiCalMIClick(QWidget *Owner);
void FileExpToDosCSVMIClick(QWidget *Owner);
// FromMenu false: the mail module's Save as (the selection, its own messages).
void FileExpMailEMLMIClick(QWidget *Owner, bool FromMenu);
void FileExpMailPDFMIClick(QWidget *Owner, bool FromMenu);

// The item-file (".qrvl") commands. The imports merge a file into the open database for one module
// (all: every enabled one); the exports merge the chosen items into a new file (NewFile, any old file
// of that name replaced) or into an existing one. RegisterItemFileCommands attaches them to their rows
// of the submenus that AttachImportExportMenus put into FileMenu.
void FileImpQRVLMIClick(QWidget *Owner);
void FileImpTasksQRVLMIClick(QWidget *Owner);
void FileImpToDosQRVLMIClick(QWidget *Owner);
void FileImpNotesQRVLMIClick(QWidget *Owner);
void FileImpContQRVLMIClick(QWidget *Owner);
void FileImpPassQRVLMIClick(QWidget *Owner);
void FileExpToDosQRVLMIClick(QWidget *Owner, bool NewFile);
void FileExpNotesQRVLMIClick(QWidget *Owner, bool NewFile);
void FileExpContQRVLMIClick(QWidget *Owner, bool NewFile);
void FileExpPassQRVLMIClick(QWidget *Owner, bool NewFile);
void RegisterItemFileCommands(QMenu *FileMenu, QWidget *Owner);

// The preparation steps that choose and load what is exported; the item-file exports use them too.
// False when the user cancelled.
class TNoteView;
class TContactView;
class TGroupView;
class TPassEntryView;
class TPassGroupView;
class TToDoView;
class TMessage;
class TMailFolderView;
bool PrepareNoteExport(TNoteView &View, bool &Headers, bool &AsOne, bool &SplitPages, int &Naming,
                       bool OwnFormat);
bool PrepareContactExport(TContactView &Contacts, TGroupView &Groups, bool ForCSV, bool OwnFormat);
// With a group view, all password groups are loaded too (only those holding a loaded entry when the
// selection was chosen).
bool PreparePassEntryExport(QWidget *Owner, TPassEntryView &Entries, TPassGroupView *Groups = nullptr,
                            bool OwnFormat = false);
bool PrepareToDoExport(QWidget *Owner, TToDoView &View, const QString &Caption, bool WithFields);
// Asks the period (with Layout: also the HTML layout, 0 day, 1 week, 2 month, 4 table) and the
// calendar, and loads the events of the calendar overlapping it (or the selected ones) into View,
// sorted by start unless the layout is the table.
class TTaskView;
bool PrepareEventExport(QWidget *Owner, TTaskView &View, double &FromDate, double &ToDate, int *Layout);
// Writes one message as "<date> <subject>.eml" into LastExportDir, below the folder tree of its
// mail folder when FolderView (a whole-folder run) is given.
void ExportMessageToEmlFile(TMessage &Message, TMailFolderView *FolderView);
