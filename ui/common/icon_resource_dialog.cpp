/*
 * Turns an image file the user picked into the PNG bytes a note icon keeps. LoadIconPicture
 * chooses a reader by file extension, gets one image from it and hands that to IconPictureBytes,
 * which shrinks and encodes it. Dimensions are checked on the reader before decoding, so a picture
 * known to be oversized is never unpacked. When an icon file yields several images,
 * TSelIconResourceDialog lists them in the order given, and its selected row serves directly as
 * the index into the same list.
 */
#include "ui/common/icon_resource_dialog.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "ui/common/dialog_buttons.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int resourceTxtCaption = 2510;
constexpr int resourceTxtNoIcons = 484;
constexpr int resourceTxtErrorTitle = 80;

constexpr int resourceIconSide = 32;

// An invalid size, which a reader gives when it cannot tell the size without decoding, passes
// here; the null check after the read catches files that fail. A side of 4096 passes, 4097 is
// refused.
bool resourceTooLarge(const QSize &Size)
{
    return Size.isValid() &&
           (Size.width() > LargestIconPictureSide || Size.height() > LargestIconPictureSide);
}

// Every image of the reader's file that can be read and is not too large.
QList<QImage> resourceReadAll(QImageReader &Reader)
{
    QList<QImage> images;
    const int count = Reader.imageCount();
    for (int i = 0; i < count; ++i) {
        // The reader already stands on the first image, so only later ones need a jump. A failed
        // jump ends the loop but keeps the images read so far.
        if (i > 0 && !Reader.jumpToImage(i))
            break;
        if (resourceTooLarge(Reader.size()))
            continue;
        const QImage image = Reader.read();
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

// The image centred in a square of the list's icon size, so icons of every size line up.
QIcon resourceListIcon(const QImage &Image, qreal Ratio)
{
    const int side = qRound(resourceIconSide * Ratio);
    // Only larger images are scaled: at ratio 2 the square is 64 pixels, so 128 × 64 becomes 64 ×
    // 32 and is drawn 16 pixels down, while a 16 × 16 image keeps its pixels and is drawn at 24,
    // 24.
    const QImage scaled = Image.width() > side || Image.height() > side
                              ? Image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : Image;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    p.end();
    // Set after drawing, so the offsets above count in real pixels; the 64 pixel square then takes
    // up 32 logical pixels.
    pixmap.setDevicePixelRatio(Ratio);
    return QIcon(pixmap);
}

} // namespace

QImage ReadIconPictureFile(const QString &FileName)
{
    QImageReader reader(FileName);
    // Applies the rotation or mirroring stored in a photo's metadata, which would otherwise be
    // ignored.
    reader.setAutoTransform(true);
    if (resourceTooLarge(reader.size()))
        return {};
    return reader.read();
}

QList<QImage> ReadIconFileImages(const QString &FileName)
{
    QImageReader reader(FileName, "ico");
    return resourceReadAll(reader);
}

QByteArray IconPictureBytes(const QImage &Image)
{
    QImage image = Image;
    if (image.width() > StoredIconPictureSide || image.height() > StoredIconPictureSide)
        image = image.scaled(StoredIconPictureSide, StoredIconPictureSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

bool LoadIconPicture(const QString &FileName, QByteArray &Picture, QWidget *Parent)
{
    static const QStringList pictureExtensions{QStringLiteral("bmp"), QStringLiteral("jpg"),
                                               QStringLiteral("jpeg"), QStringLiteral("png"),
                                               QStringLiteral("gif")};
    const QString extension = QFileInfo(FileName).suffix().toLower();
    // Stays null for an unknown extension, an unreadable picture or an icon file with no usable
    // image; the check below turns all of these into the one error box.
    QImage chosen;
    if (pictureExtensions.contains(extension)) {
        chosen = ReadIconPictureFile(FileName);
    } else if (extension == QStringLiteral("ico")) {
        const QList<QImage> images = ReadIconFileImages(FileName);
        if (images.size() == 1) {
            chosen = images.first();
        } else if (images.size() > 1) {
            TSelIconResourceDialog dialog(images, Parent);
            if (dialog.ShowParentModal() != QDialog::Accepted)
                return false;
            // OK without a selection counts as cancelling: no error box, and Picture is left as it
            // was.
            const int selected = dialog.SelectedImage();
            if (selected < 0)
                return false;
            chosen = images[selected];
        }
    }
    if (chosen.isNull()) {
        ShowWindowMessageBox(Parent, LangText(resourceTxtNoIcons), LangText(resourceTxtErrorTitle),
                             MB_OK | MB_ICONERROR);
        return false;
    }
    Picture = IconPictureBytes(chosen);
    return true;
}

TSelIconResourceDialog::TSelIconResourceDialog(const QList<QImage> &Images, QWidget *Owner)
    : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TSelIconResourceDialog"));
    SetTag(this, -resourceTxtCaption);
    IconsLV = new QListWidget(this);
    IconsLV->setObjectName(QStringLiteral("IconsLV"));
    IconsLV->setViewMode(QListView::IconMode);
    IconsLV->setMovement(QListView::Static);
    IconsLV->setResizeMode(QListView::Adjust);
    IconsLV->setSelectionMode(QAbstractItemView::SingleSelection);
    IconsLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IconsLV->setIconSize(QSize(resourceIconSide, resourceIconSide));
    IconsLV->setGridSize(
        QSize(resourceIconSide * 2 + 12, resourceIconSide + 2 * IconsLV->fontMetrics().height()));
    IconsLV->setUniformItemSizes(true);
    const qreal ratio = 2;
    // Rows must follow the order of Images with none skipped or sorted: LoadIconPicture indexes
    // its list with the selected row.
    for (const QImage &image : Images) {
        auto *item =
            new QListWidgetItem(resourceListIcon(image, ratio),
                                QStringLiteral("%1 × %2").arg(image.width()).arg(image.height()), IconsLV);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    CreateOKCancel(this, OKBtn, CancelBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(IconsLV, 1);
    layout->addLayout(buttons);
    connect(IconsLV, &QListWidget::itemDoubleClicked, this, &TSelIconResourceDialog::IconsLVDblClick);
    resize(340, 260);
}

int TSelIconResourceDialog::SelectedImage() const
{
    const QList<QListWidgetItem *> selected = IconsLV->selectedItems();
    return selected.isEmpty() ? -1 : IconsLV->row(selected.first());
}

void TSelIconResourceDialog::showEvent(QShowEvent *Event)
{
    TParentModalForm::showEvent(Event);
    FormShow();
}

void TSelIconResourceDialog::FormShow()
{
    // Translation comes first because the list's accessible name is taken from the window title.
    TranslateComponent(this);
    IconsLV->setAccessibleName(windowTitle());
    // Preselects the first image so that OK works at once; a selection that survives from an
    // earlier show is kept.
    if (SelectedImage() < 0 && IconsLV->count() > 0)
        IconsLV->setCurrentRow(0);
}

void TSelIconResourceDialog::IconsLVDblClick()
{
    if (SelectedImage() >= 0)
        accept();
}
