#pragma once

// The contact photo's files: choosing a picture file to load, reading it, telling the user when
// it cannot be read, and saving the photo to a file in its own format. The contact keeps the file
// as it was chosen (TContact::SetPicture), so reading keeps its bytes beside the decoded image.
// User-interface thread only.

#include <QString>

#include <functional>

class QByteArray;
class QImage;
class QWidget;

// The file dialogs behind the photo commands; tests answer them. Empty: the desktop's open
// dialog, and a save dialog with the filter and default suffix (without dot). Both return the
// chosen file, empty when cancelled.
extern std::function<QString(QWidget *Parent, const QString &Filter)> AskPhotoFileToOpen;
extern std::function<QString(QWidget *Parent, const QString &Filter, const QString &DefaultSuffix)>
    AskPhotoFileToSave;

// The picture file the user chooses to load, through AskPhotoFileToOpen with PhotoOpenFilter();
// empty when cancelled.
QString ChooseContactPhotoFile(QWidget *Parent);

// Reads the file's bytes into PictureFile and decodes them into Image. False, with both emptied,
// when the file cannot be read, is of no kind a photo may be (PNG, GIF, JPEG, bitmap, icon), is
// damaged or cut short (PictureFileComplete), or declares a size the decoder refuses to allocate.
bool ReadContactPhotoFile(const QString &FileName, QByteArray &PictureFile, QImage &Image);

// The message that the picture file cannot be read, naming the file (language text 648), and the
// error box that shows it over Parent.
QString PhotoFileErrorText(const QString &FileName);
void ShowPhotoFileError(QWidget *Parent, const QString &FileName);

// Asks where to save the photo, offering only the file types of the picture's own kind, and
// writes the picture file unchanged (the crop rectangle is not part of it). False when cancelled
// or when there is no picture; a file that cannot be written throws Exception with the reason,
// and leaves an existing file as it was.
bool SaveContactPhotoFile(QWidget *Parent, const QByteArray &PictureFile);
