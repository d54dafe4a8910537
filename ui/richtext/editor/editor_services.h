#pragma once

// What the rich-text editor frame needs of windows above it (the main window, the message
// composer's attachment strip, the notes export) and of the user (questions, colours). Each member
// is filled at start-up by the layer that owns it; an empty member gives the least behaviour named
// beside it. Tests fill them to answer questions and to watch requests. User-interface thread only.

#include "app/core/colors.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class QRect;
class QWidget;
class TAttachmentList;
class TDB;
class TRichEditFrame;

// The attachment strip under the page tabs; the message layer supplies the real one.
class TEditorAttachmentStrip
{
public:
    virtual ~TEditorAttachmentStrip() = default;
    virtual QWidget *Widget() = 0;
    // The page shown (0: none) and the frame, on every page change.
    virtual void SetPage(TDB *DB, qint64 idNote, qint64 idPage, TRichEditFrame *Frame) = 0;
    virtual void AddBtnClick() = 0;
    virtual void Done() = 0;
    virtual void LanguageChanged() = 0;
};

struct TEditorFrameServices
{
    // Private items hidden in the notes module.
    std::function<bool()> HidePrivateNotes;
    // The colour dialog preset with Color; false when cancelled. Empty: QColorDialog.
    std::function<bool(QWidget *Owner, TColor &Color)> ChooseColor;
    // A Yes/No question (the answer IDYES/IDNO); empty: a message box over the frame.
    std::function<int(QWidget *Owner, const QString &Text, const QString &Caption, unsigned Flags)>
        MessageBox;
    // Whether Shift is held at the moment of a menu click; empty: the keyboard's state.
    std::function<bool()> ShiftHeld;
    // The notes and pages (comma lists of ids) rendered for a mail body, their pictures added to
    // Attachments when AsHTML. Empty: the plain text of the page.
    std::function<QString(TDB *DB, const QString &NoteIDs, const QString &PageIDs, bool AsHTML,
                          TAttachmentList *Attachments)>
        NotesToMailBody;
    // The database has a default mail account, so a page goes to the composer as HTML; empty: no.
    std::function<bool(TDB *DB)> HasDefaultMailAccount;
    // The attachment strip of a new frame; empty: an empty strip.
    std::function<std::unique_ptr<TEditorAttachmentStrip>(QWidget *Parent)> CreateAttachmentStrip;
    // The main window's painter of a tab strip's add button; empty: a plain plus sign.
    std::function<void(QWidget *Strip, QPainter &Canvas, int Row, const QRect &Rect)> PaintAddButton;
    // The pictures of the item kinds, indexed by ItemIconIndex; empty: lines without pictures.
    std::function<QVector<QImage>()> ItemListPictures;
    // The tag names in use, offered after "#"; empty: none.
    std::function<QStringList()> KnownTagNames;
    // The editor of a new event (CreateTaskFromItem) or to-do (CreateToDoFromItem) prefilled with a
    // title (tag text linking to the page) and a text, not stored yet; empty: the command is hidden.
    std::function<void(TDB *DB, const QString &TitleHTML, const QString &Text)> CreateTaskFromItem;
    std::function<void(TDB *DB, const QString &TitleHTML, const QString &Text)> CreateToDoFromItem;
    // Opens an item's editor (Params: a note's page); empty: nothing opens.
    std::function<void(TDB *DB, qint64 ID, const QString &Params)> EditItem;
    // The notes module, when it shows, selects the note; empty: nothing.
    std::function<void(TDB *DB, qint64 NoteID)> SelectNote;
    // The program-wide switch that lets read-only pages be edited.
    std::function<bool()> ReadOnlyOverride;
};
TEditorFrameServices &EditorFrameServices();

struct TMailAttachmentFile;
// The pictures NotesToMailBody gave for an HTML body, as attachments of the mail handed on: each
// under its bare name with its bytes and the content id the body shows it by.
QList<TMailAttachmentFile> MailPictureFiles(TAttachmentList &Pictures);
