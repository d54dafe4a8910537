/*
 * Lets the user drag a square crop over a picture that is not square and returns the chosen
 * rectangle. FCrop is the shared state: SetPicture computes it, the mouse handlers change its drag
 * offset, painting places it for the preview's size, and CropRect reads the result from it.
 * SetPicture must therefore run before the dialog is shown. LoadContactPhoto joins this to the
 * file functions: choose, read, then crop.
 */
#include "modules/contacts/dialogs/picture_crop_dialog.h"

#include "modules/contacts/dialogs/photo_files.h"

#include "app/core/language.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

// When set, it runs in place of exec(), and its result is compared with QDialog::Accepted in the
// same way.
std::function<int(TPicImpDialog &)> PicImpDialogExec;

namespace {

constexpr int picImpTxtCaption = 647;
constexpr int picImpTxtOK = 10;
constexpr int picImpTxtCancel = 11;

constexpr int picImpWidth = 300;
constexpr int picImpHeight = 340;
// Height kept free below the preview for the buttons: 340 - 40 leaves a 300 by 300 preview, and
// the buttons span 307 to 333.
constexpr int picImpStrip = 40;
constexpr int picImpButtonWidth = 80;
constexpr int picImpButtonHeight = 26;
constexpr int picImpOKLeft = 127;
constexpr int picImpCancelLeft = 214;
constexpr int picImpButtonTop = 307;
// The round crop stands this far inside the square on each side.
constexpr int picImpCircleInset = 7;

} // namespace

TPicImpDialog::TPicImpDialog(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("TPicImpDialog"));
    SetTag(this, -picImpTxtCaption);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFixedSize(ScaleToDPI(picImpWidth), ScaleToDPI(picImpHeight));

    PicPB = new QWidget(this);
    PicPB->setObjectName(QStringLiteral("PicPB"));
    PicPB->setGeometry(0, 0, width(), height() - ScaleToDPI(picImpStrip));
    PicPB->setCursor(Qt::SizeAllCursor);
    // The preview paints every pixel itself.
    PicPB->setAttribute(Qt::WA_OpaquePaintEvent);
    // PicPB is a plain QWidget, so its painting and mouse input are handled in eventFilter instead
    // of a subclass.
    PicPB->installEventFilter(this);

    OKBtn = NewTextControl<QPushButton>(this, "OKBtn", picImpTxtOK);
    OKBtn->setDefault(true);
    OKBtn->setGeometry(ScaleToDPI(picImpOKLeft), ScaleToDPI(picImpButtonTop), ScaleToDPI(picImpButtonWidth),
                       ScaleToDPI(picImpButtonHeight));
    CancelBtn = NewTextControl<QPushButton>(this, "CancelBtn", picImpTxtCancel);
    CancelBtn->setGeometry(ScaleToDPI(picImpCancelLeft), ScaleToDPI(picImpButtonTop),
                           ScaleToDPI(picImpButtonWidth), ScaleToDPI(picImpButtonHeight));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The accessible names below are taken from the window title and button texts, so the
    // translation has to come first.
    TranslateComponent(this);
    setAccessibleName(windowTitle());
    PicPB->setAccessibleName(LangText(picImpTxtCaption));
    for (QPushButton *button : {OKBtn, CancelBtn})
        button->setAccessibleName(AccessibleCaption(button->text()));
}

void TPicImpDialog::SetPicture(const QImage &Picture)
{
    FPicture = Picture;
    // A null work image tells DrawCrop to scale the new picture; without this reset the previous
    // one would still be drawn.
    FWorkImage = QImage();
    FDragging = false;
    FCrop = PicImpCropFor(Picture.size(), PicPB->size());
    PicPB->update();
}

TCropRect TPicImpDialog::CropRect() const
{
    return PicImpCropRect(FCrop);
}

// Returning true ends the handling of an event, so PicPB's own handlers never see these four
// kinds. Everything else goes on to QDialog.
bool TPicImpDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == PicPB) {
        switch (Event->type()) {
        case QEvent::Paint:
            FormPaint();
            return true;
        case QEvent::MouseButtonPress:
            PicPBMouseDown(static_cast<QMouseEvent *>(Event));
            return true;
        case QEvent::MouseMove:
            PicPBMouseMove(static_cast<QMouseEvent *>(Event));
            return true;
        case QEvent::MouseButtonRelease:
            PicPBMouseUp(static_cast<QMouseEvent *>(Event));
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Qt allows a painter on a widget only during that widget's paint event, so other code must call
// PicPB->update() instead of this.
void TPicImpDialog::FormPaint()
{
    QPainter target(PicPB);
    RedrawPreview(target);
}

// Draws the crop twice: the whole square at about half strength over the base colour, then the
// round part at full strength on top. The corners thus look faded while the circle shows the
// picture as it is.
void TPicImpDialog::RedrawPreview(QPainter &Target)
{
    const QRect r = PicPB->rect();
    QImage preview(r.size(), QImage::Format_ARGB32_Premultiplied);
    preview.fill(palette().color(QPalette::Base));
    // The square is finished in its own image first, so that the opacity applies once to the
    // complete result.
    QImage square(r.size(), QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter p(&square);
        DrawCrop(p, r, false);
    }
    {
        QPainter p(&preview);
        p.setOpacity(127.0 / 255.0);
        p.drawImage(0, 0, square);
        p.setOpacity(1.0);
        DrawCrop(p, r, true);
    }
    Target.drawImage(0, 0, preview);
}

void TPicImpDialog::DrawCrop(QPainter &Canvas, const QRect &R, bool Round)
{
    // Scaling the full picture is costly, so it happens once per picture, on the first paint, and
    // later paints during a drag reuse the result.
    if (FWorkImage.isNull() && !FCrop.FWorkSize.isEmpty())
        FWorkImage = FPicture.scaled(FCrop.FWorkSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PlacePicImpCrop(FCrop, R.size());
    if (FWorkImage.isNull() || FCrop.FCropSize <= 0)
        return;
    QImage stretched(R.size(), QImage::Format_ARGB32_Premultiplied);
    stretched.fill(Qt::transparent);
    {
        QPainter p(&stretched);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(0, 0, R.width(), R.height()), FWorkImage,
                    QRectF(FCrop.FCropLeft, FCrop.FCropTop, FCrop.FCropSize, FCrop.FCropSize));
    }
    QImage shape(R.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setPen(Qt::NoPen);
        // The texture has the size of the shape and starts at the same origin, so it fills the
        // shape without shifting or repeating. Filling with a brush also gives the circle a smooth
        // edge, which a clip region would not.
        p.setBrush(QBrush(stretched));
        if (Round) {
            // Without display scaling, a preview 300 wide gets a circle of 300 - 2 * 7 = 286.
            const int inset = ScaleToDPI(picImpCircleInset);
            p.drawEllipse(QRectF(inset, inset, R.width() - 2 * inset, R.height() - 2 * inset));
        } else {
            p.drawRect(QRect(QPoint(0, 0), R.size()));
        }
    }
    Canvas.drawImage(R.topLeft(), shape);
}

void TPicImpDialog::PicPBMouseDown(QMouseEvent *Event)
{
    FDragging = true;
    // The handlers never ask which button was pressed, so any of them drags.
    FDragStart = Event->globalPosition().toPoint();
    FDragOffsetStart = FCrop.FDragOffset;
}

void TPicImpDialog::PicPBMouseMove(QMouseEvent *Event)
{
    if (!FDragging)
        return;
    // The offset is always worked out from the press, not added up move by move. Pressing at x 500
    // and moving to 520 gives the starting offset plus 20, however many events came between.
    FCrop.FDragOffset = FDragOffsetStart + (Event->globalPosition().toPoint() - FDragStart);
    PlacePicImpCrop(FCrop, PicPB->size());
    PicPB->update();
}

void TPicImpDialog::PicPBMouseUp(QMouseEvent *Event)
{
    Q_UNUSED(Event);
    FDragging = false;
}

TCropRect CropContactPhoto(QWidget *Parent, const QImage &Picture)
{
    // A square picture needs no choice: the whole of it is the crop and no dialog appears.
    if (PictureIsSquare(Picture.size()))
        return {0, 0, Picture.width(), Picture.height()};
    TPicImpDialog Dialog(Parent);
    Dialog.SetPicture(Picture);
    QScreen *screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
    // The fixed size set in the constructor makes rect() valid before the dialog is shown, so it
    // can be centred here.
    if (screen)
        Dialog.move(screen->availableGeometry().center() - Dialog.rect().center());
    const int result = PicImpDialogExec ? PicImpDialogExec(Dialog) : Dialog.exec();
    // A cancelled dialog gives a default rectangle, which LoadContactPhoto recognises through
    // IsEmpty().
    return result == QDialog::Accepted ? Dialog.CropRect() : TCropRect{};
}

// The outputs count only when this returns true. Cancelling the file choice leaves both untouched,
// but cancelling the crop comes after PictureFile has been replaced, so a caller that wants to
// keep its old photo must pass temporaries.
bool LoadContactPhoto(QWidget *Parent, QByteArray &PictureFile, TCropRect &Crop)
{
    const QString fileName = ChooseContactPhotoFile(Parent);
    if (fileName.isEmpty())
        return false;
    QImage image;
    if (!ReadContactPhotoFile(fileName, PictureFile, image)) {
        ShowPhotoFileError(Parent, fileName);
        return false;
    }
    Crop = CropContactPhoto(Parent, image);
    return !Crop.IsEmpty();
}
