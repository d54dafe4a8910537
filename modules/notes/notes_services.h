#pragma once

// What the notes window needs of the windows above it. program/ fills the members; an empty one
// leaves the feature out (no status panels, an empty References page).

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDB;
class QPoint;
class TNote;
class TNoteList;
class TAttachmentList;
class TQRVLItem;

// The status bar panel that carries the item counts.
constexpr int notesStatusItemsPanel = 1;

struct TNotesServices
{
    // The main status bar's panel text (panel 1 carries the item counts).
    std::function<void(int Panel, const QString &Text)> SetStatusPanelText;
    // The notes window's own status panels: the word counts and the note's dates, with the text
    // frame's zoom panel placed beside them. Add puts them into the main status bar once (true when
    // they are there); Set fills one (0 the word counts, 1 the dates) with its text and width;
    // Remove takes them and the zoom panel out again and gives the zoom panel back to its owner.
    std::function<bool(QWidget *ZoomPanel, int ZoomWidth)> AddNotesStatusPanels;
    std::function<void(int Which, const QString &Text, int Width)> SetNotesStatusPanel;
    std::function<void(QWidget *ZoomPanel, QWidget *ZoomOwner)> RemoveNotesStatusPanels;
    // The References page of the focused note (item links), made by the window that owns it.
    std::function<QWidget *(QWidget *Parent)> CreateLinksFrame;
    // Binds that page to the note it lists the links of (null: none; the note stays the window's)
    // and lets go of it again before the note or the window goes.
    std::function<void(QWidget *Frame, TQRVLItem *Item)> LoadLinksFrame;
    std::function<void(QWidget *Frame)> DoneLinksFrame;
    // Text files (.rtf, .txt) become notes in the notebook; Files keeps the new notes' ids.
    std::function<int(TDB *DB, QStringList &Files, qint32 idTree)> ImportNoteTextFiles;
    // The notes (the first with its pages loaded) written as one document file.
    std::function<int(TNoteList &Notes, const QString &FileName)> ExportNotesToFile;
    // Opens the notes (a comma list of ids, the focused one first) in note editor windows: a double
    // click on a note row.
    std::function<void(const QString &NoteIDs)> EditNotes;
    // The header's tag strip: a tag button clicked (the tag explorer for the note's tags, as the
    // note writes them, with Tag chosen), a tag's cross clicked (the tag leaves the stored note)
    // and the add button's tag picker for the note; the last two are true when the note's tags
    // changed. Empty, the buttons do nothing, the crosses are disabled and the add button is left
    // out.
    std::function<void(const QString &NoteTags, const QString &Tag)> TagButtonClick;
    std::function<bool(TNote &Note, const QString &Tag)> RemoveTag;
    std::function<bool(TNote &Note, const QPoint &GlobalPos)> ChooseItemTags;
    // A note made into a calendar event or a to-do: its editor opens prefilled with the linked
    // title (tag text), the pages' plain text and the attachments; Silent stores it unseen (a
    // conversion of several notes). Empty, the conversion entry is hidden.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateTaskFromItem;
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateToDoFromItem;
    // The print dialog for the notes of a comma list of ids; empty, Print stays disabled.
    std::function<void(const QString &NoteIDs)> PrintSelected;
    // The tags submenu's dialogs: a new tag's name, and the tags picked for the selection (preset
    // with the focused note's); true on OK. Empty, their entries stay disabled.
    std::function<bool(QString &TagName)> NewTag;
    std::function<bool(const QPoint &At, QStringList &Tags)> ChooseTags;
};

TNotesServices &NotesServices();
