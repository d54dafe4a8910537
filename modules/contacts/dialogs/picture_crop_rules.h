#pragma once

// What the contact photo's dialogs decide without a display: where the crop dialog puts its square
// and which rectangle of the picture that gives, the file filters of the photo's open and save
// dialogs, and whether a picture file holds its whole image. Tested as tables. QtCore only.

#include "app/utils/picture_stream.h"

#include <QPoint>
#include <QSize>
#include <QString>

// The crop dialog's square over its working image: the picture scaled so that its shorter side
// equals the matching side of the preview. The drag offset is not limited: dragging beyond an
// edge moves nothing further, and must be undone before the square moves again.
struct TPicImpCrop
{
    double FScale = 0;  // picture pixels per working-image pixel; 0 for an empty picture
    QSize FWorkSize;    // the working image
    QPoint FDragOffset; // accumulated drag distance in screen pixels
    int FCropLeft = 0;  // the square, in working-image pixels
    int FCropTop = 0;
    int FCropSize = 0;
};

// The scale and working image of Picture shown in a preview of size Preview, with the square
// centred (no drag yet).
TPicImpCrop PicImpCropFor(const QSize &Picture, const QSize &Preview);
// Places the square from Crop.FDragOffset along the longer side; the other axis stays at 0.
void PlacePicImpCrop(TPicImpCrop &Crop, const QSize &Preview);
// The square in picture pixels (right and bottom exclusive); never leaves the picture.
TCropRect PicImpCropRect(const TPicImpCrop &Crop);
// A square picture needs no dialog: its whole area.
bool PictureIsSquare(const QSize &Picture);

// A filter as the file dialogs of the stored designs write it ("Name|*.a;*.b|Name|*.c") in the
// form Qt's file dialogs take ("Name (*.a *.b);;Name (*.c)"); a pattern list already in a name
// is replaced by the entry's own patterns.
QString QtFileFilter(const QString &PipeFilter);
// The photo's open dialog: all picture kinds together, then one entry per file type.
QString PhotoOpenFilter();
// The save dialog of a photo offers only its own kind's file types, and that kind's usual suffix
// (without dot) as default; both empty for TPictureKind::None.
QString PhotoSaveFilter(TPictureKind Kind);
QString PhotoDefaultSuffix(TPictureKind Kind);

// Whether the file holds its image up to its end marker: decoders show a JPEG, GIF or bitmap cut
// short as far as it goes (the rest grey or empty) without an error, and such a file must not
// become a photo. JPEG: the segments lead to an end-of-image marker (data after it is ignored, and
// a thumbnail inside a header segment does not count); GIF: its blocks are all whole and end in
// the trailer or at a block boundary after an image; bitmap: the pixel rows the header declares
// are there. PNG and icon files are left to their decoders, which refuse them when cut short.
bool PictureFileComplete(const QByteArray &PictureFile);
