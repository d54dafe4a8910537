/*
 * Moves a contact photo between disk and memory as raw file bytes, with a decoded image beside
 * them when loading. Choosing a file and reading it are separate calls, so the caller passes the
 * chosen name on and shows the error box itself. The picture's kind is judged from its bytes in
 * both directions, not from the file's suffix.
 */
#include "modules/contacts/dialogs/photo_files.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/picture_stream.h"
#include "app/widgets/control_routines.h"
#include "modules/contacts/dialogs/picture_crop_rules.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

std::function<QString(QWidget *Parent, const QString &Filter)> AskPhotoFileToOpen;
std::function<QString(QWidget *Parent, const QString &Filter, const QString &DefaultSuffix)>
    AskPhotoFileToSave;

namespace {

constexpr int photoFilesTxtCannotRead = 648;
constexpr int photoFilesTxtError = 80;

QString photoFilesAskSave(QWidget *parent, const QString &filter, const QString &suffix)
{
    if (AskPhotoFileToSave)
        return AskPhotoFileToSave(parent, filter, suffix);
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) yields an empty name when the list is empty, which the caller treats like a cancel.
    return dialog.selectedFiles().value(0);
}

bool photoFilesDecode(const QByteArray &bytes, QImage &image)
{
    // QBuffer wants a pointer to a non-const array; the copy shares its data, so no bytes are
    // duplicated for it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The kind the stored picture will be taken for must be the one that decodes it, or the save
    // dialog would later offer the wrong file type.
    const char *expected = PictureFormatName(PictureKindOf(bytes));
    if (!*expected || reader.format() != expected)
        return false;
    // A decoder may still deliver an image from cut-off data, for instance a JPEG without its end,
    // so a successful read alone does not prove the file whole.
    if (!PictureFileComplete(bytes))
        return false;
    return reader.read(&image) && !image.isNull();
}

} // namespace

QString ChooseContactPhotoFile(QWidget *Parent)
{
    const QString filter = PhotoOpenFilter();
    if (AskPhotoFileToOpen)
        return AskPhotoFileToOpen(Parent, filter);
    return QFileDialog::getOpenFileName(Parent, QString(), QString(), filter);
}

bool ReadContactPhotoFile(const QString &FileName, QByteArray &PictureFile, QImage &Image)
{
    // Both results are emptied before the first possible failure and filled only after the last
    // check, so no early return leaves old or partial data in them.
    PictureFile.clear();
    Image = QImage();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state has to be asked
    // separately.
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return false;
    QImage image;
    if (!photoFilesDecode(bytes, image))
        return false;
    PictureFile = bytes;
    Image = image;
    return true;
}

QString PhotoFileErrorText(const QString &FileName)
{
    return LangText(photoFilesTxtCannotRead).replace(QLatin1String("%s"), FileName);
}

void ShowPhotoFileError(QWidget *Parent, const QString &FileName)
{
    ShowWindowMessageBox(Parent, PhotoFileErrorText(FileName), LangText(photoFilesTxtError),
                         MB_OK | MB_ICONERROR);
}

bool SaveContactPhotoFile(QWidget *Parent, const QByteArray &PictureFile)
{
    if (PictureFile.isEmpty())
        return false;
    const TPictureKind kind = PictureKindOf(PictureFile);
    const QString name = photoFilesAskSave(Parent, PhotoSaveFilter(kind), PhotoDefaultSuffix(kind));
    if (name.isEmpty())
        return false;
    // Written beside the target and renamed over it at the end: a full disk leaves an existing
    // file as it was instead of half a picture.
    QSaveFile file(name);
    // The steps run in order and stop at the first failure, a short write included. Without a
    // successful commit the QSaveFile discards its temporary file when the exception unwinds it.
    if (!file.open(QIODevice::WriteOnly) || file.write(PictureFile) != PictureFile.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write the file \"%1\": %2").arg(name, file.errorString()));
    return true;
}
