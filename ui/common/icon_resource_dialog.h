#pragma once

// Reading a note icon's picture from a file the user chose. Pictures (.bmp, .jpg, .jpeg, .png,
// .gif) are taken as they are; an icon file (.ico) offers its images: one is taken at once,
// several are shown in TSelIconResourceDialog to choose from. Programs and libraries are not
// read (parsing untrusted executables for their icons is not worth the risk), so they, like every
// file without a usable picture, get the error box.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

// Pictures wider or taller than this are refused rather than decoded.
inline constexpr int LargestIconPictureSide = 4096;
// Bigger pictures are stored scaled down to this side: an icon is never shown larger.
inline constexpr int StoredIconPictureSide = 256;

// The picture of an image file; a null image when it cannot be read or is too large.
QImage ReadIconPictureFile(const QString &FileName);
// Every image of an icon file in file order; empty when it holds none that can be read.
QList<QImage> ReadIconFileImages(const QString &FileName);
// The bytes a note icon keeps: the image as PNG, scaled down when larger than an icon needs.
QByteArray IconPictureBytes(const QImage &Image);

// Reads the picture for a new icon from FileName into Picture (PNG bytes), asking the user to
// choose when an icon file holds several. False when the user cancelled or the file had no
// picture (then the error box was shown).
bool LoadIconPicture(const QString &FileName, QByteArray &Picture, QWidget *Parent = nullptr);

class TSelIconResourceDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelIconResourceDialog(const QList<QImage> &Images, QWidget *Owner = nullptr);

    QListWidget *IconsLV;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The chosen image's position in the file; -1 for none.
    int SelectedImage() const;

public slots:
    void FormShow();
    void IconsLVDblClick();

protected:
    void showEvent(QShowEvent *Event) override;
};
