#pragma once

// Pictures in the page editor: inserting picture files at the caret, saving the picture at the
// caret to a file, the picture-properties dialog, and the context menu's picture submenu (shown
// only when the caret is at a picture). User-interface thread.

#include <QStringList>

#include <functional>

class QTextCursor;
class TRVDocument;
class TRichEditFrame;

// The file choosers of the picture commands; a test answers them. Empty: the desktop's dialogs.
struct TPictureFileChoosers
{
    std::function<QStringList()> OpenPictures;
    // Filter and default suffix of the picture's kind → the chosen file (empty: cancelled).
    std::function<QString(const QString &Filter, const QString &Suffix)> SavePicture;
};
TPictureFileChoosers &PictureFileChoosers();

// Selects the picture the caret is at (a selected picture, else the one after the caret, else the
// one before it) in Item; false when there is none.
bool PictureAtCaret(const QTextCursor &Cursor, QTextCursor &Item);
// Inserts every file that reads as a picture at the cursor, in order, as one undo step; files that
// do not read are skipped silently. Answers how many were inserted.
int InsertPictureFiles(TRVDocument &Doc, QTextCursor &Cursor, const QStringList &Files);
// The file suffix a picture of that kind is saved with ("png", "jpg", "bmp", "wmf", "emf").
QString PictureSuffix(const QByteArray &Format);
// Writes the picture Item selects to FileName; false when the file could not be written.
bool SavePictureToFile(const QTextCursor &Item, const QString &FileName);

void InsImageExecute(TRichEditFrame &Frame);
void ImageSaveExecute(TRichEditFrame &Frame);
// Runs the picture-properties dialog for the picture at the caret and applies its answer as one
// undo step; false when there was no picture or the dialog was cancelled.
bool ImagePropMIClick(TRichEditFrame &Frame);

// Binds the picture actions and the context menu's picture submenu to a new frame.
void AttachPictureCommands(TRichEditFrame &Frame);
