#pragma once

// Cropping a contact photo: the user drags the picture under a fixed square frame, with the circle
// the avatar will show standing out from the faded square around it. Only the longer side moves.
// The arithmetic lives in picture_crop_rules.h. User-interface thread only.

#include "app/utils/picture_stream.h"
#include "modules/contacts/dialogs/picture_crop_rules.h"

#include <QDialog>
#include <QImage>
#include <QPoint>

#include <functional>

class QMouseEvent;
class QPainter;
class QPushButton;
class QRect;

// The crop rectangle of Picture in picture pixels: a square picture gets its whole area without a
// dialog; otherwise the crop dialog asks modally, and Cancel gives an empty rectangle.
TCropRect CropContactPhoto(QWidget *Parent, const QImage &Picture);
// The photo the user loads: a picture file chosen, read (an error box names a file that does not
// decode) and cropped. True with the file's bytes and the crop; false when anything was cancelled
// or refused.
bool LoadContactPhoto(QWidget *Parent, QByteArray &PictureFile, TCropRect &Crop);

class TPicImpDialog;
// Runs the dialog and returns its result; empty: Dialog.exec(). Tests put a drag of their own here
// so that no event loop of the dialog runs.
extern std::function<int(TPicImpDialog &)> PicImpDialogExec;

class TPicImpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TPicImpDialog(QWidget *Parent = nullptr);

    // The picture to crop; the drag starts again from the centre.
    void SetPicture(const QImage &Picture);
    // The square as it is placed now, in picture pixels (right and bottom exclusive).
    TCropRect CropRect() const;

    QWidget *PicPB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FormPaint();
    void RedrawPreview(QPainter &Target);
    void DrawCrop(QPainter &Canvas, const QRect &R, bool Round);
    void PicPBMouseDown(QMouseEvent *Event);
    void PicPBMouseMove(QMouseEvent *Event);
    void PicPBMouseUp(QMouseEvent *Event);

    QImage FPicture;
    QImage FWorkImage; // made on the first paint
    TPicImpCrop FCrop;
    bool FDragging = false;
    QPoint FDragStart; // screen position where the drag began
    QPoint FDragOffsetStart;
};
