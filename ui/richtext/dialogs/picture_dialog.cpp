/*
 * Turns picture bytes into data the editor can keep, and runs a dialog that changes a picture's
 * size or swaps the picture itself. Files and raw bytes go through the same decoding step, so both
 * end up as PNG or JPEG. Init fills the held picture, the size boxes and the automatic boxes
 * together, and the button path replaces the picture only once the new one has decoded. The caller
 * reads the outcome back through the getters after the dialog closes.
 */
#include "ui/richtext/dialogs/picture_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Data and Format are written only on success, so a caller's old values survive a false return.
bool PictureForEditor(const QByteArray &Bytes, QByteArray &Data, QByteArray &Format)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format has to be asked for before read(): QImageReader reports an empty format once the
    // image has been read.
    const QByteArray kind = reader.format().toLower();
    const QImage image = reader.read();
    // Decoding happens even for PNG and JPEG, whose bytes are passed through, so a recognised
    // header without a readable image is still refused.
    if (image.isNull())
        return false;
    // Keeping the original bytes avoids a second lossy JPEG compression. Both JPEG spellings are
    // stored as "jpeg"; a BMP goes on to the PNG encoder below.
    if (kind == "png" || kind == "jpeg" || kind == "jpg") {
        Data = Bytes;
        Format = kind == "png" ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg");
        return true;
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return false;
    Data = png;
    Format = "png";
    return true;
}

bool LoadPictureForEditor(const QString &FileName, QByteArray &Data, QByteArray &Format)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return PictureForEditor(file.readAll(), Data, Format);
}

QString PictureOpenFilter()
{
    // With bmp and png readable, the filter ends in "(*.bmp *.png)".
    QStringList patterns;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return LangText(141) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

TPicturePropertiesDialog::TPicturePropertiesDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("PicturePropertiesForm"));
    SetTag(this, -8800);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    PreviewLbl = new QLabel(this);
    PreviewLbl->setObjectName(QStringLiteral("PreviewLbl"));
    PreviewLbl->setFixedSize(160, 120);
    PreviewLbl->setAlignment(Qt::AlignCenter);
    PreviewLbl->setFrameShape(QFrame::StyledPanel);
    top->addWidget(PreviewLbl);

    auto *grid = new QGridLayout;
    // Spin and Auto are references to the member pointers, so each call creates one row and fills
    // two members.
    const auto sizeRow = [this, grid](int Row, int TextNo, const char *Name, QSpinBox *&Spin, QCheckBox *&Auto) {
        auto *label = new QLabel(this);
        SetTag(label, -TextNo);
        Spin = new QSpinBox(this);
        Spin->setObjectName(QLatin1String(Name) + QStringLiteral("SE"));
        Spin->setRange(1, 10000);
        Spin->setSuffix(QStringLiteral(" px"));
        label->setBuddy(Spin);
        Auto = new QCheckBox(this);
        Auto->setObjectName(QLatin1String(Name) + QStringLiteral("AutoCB"));
        SetTag(Auto, -19863);
        // The pointer is captured by value because the reference parameter is gone when the box is
        // toggled later.
        connect(Auto, &QCheckBox::toggled, Spin, [Spin](bool on) { Spin->setEnabled(!on); });
        grid->addWidget(label, Row, 0);
        grid->addWidget(Spin, Row, 1);
        grid->addWidget(Auto, Row, 2);
    };
    sizeRow(0, 19861, "Width", WidthSE, WidthAutoCB);
    sizeRow(1, 19862, "Height", HeightSE, HeightAutoCB);
    SizeLbl = new QLabel(this);
    SizeLbl->setObjectName(QStringLiteral("SizeLbl"));
    grid->addWidget(SizeLbl, 2, 0, 1, 3);
    AnotherBtn = new QPushButton(this);
    AnotherBtn->setObjectName(QStringLiteral("AnotherBtn"));
    SetTag(AnotherBtn, -19864);
    grid->addWidget(AnotherBtn, 3, 0, 1, 3, Qt::AlignLeft);
    grid->setRowStretch(4, 1);
    top->addLayout(grid);
    layout->addLayout(top);
    layout->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));

    connect(AnotherBtn, &QPushButton::clicked, this, [this] {
        const QString name = ChooseFile ? ChooseFile(this)
                                        : QFileDialog::getOpenFileName(this, QString(), QString(), PictureOpenFilter());
        if (!name.isEmpty())
            LoadPictureFile(name);
    });
    // Runs last, when the widgets carrying negated text numbers as tags exist.
    TranslateComponent(this);
}

void TPicturePropertiesDialog::Init(const QByteArray &Data, const QByteArray &Format, int Width, int Height)
{
    m_data = Data;
    m_format = Format;
    m_image = PictureImage(Data, Format);
    m_replaced = false;
    // A size of 0 or less shows the picture's own size in a box that is then disabled: a 640 pixel
    // wide picture with Width 0 shows 640, yet ChosenWidth gives -1. The floor of 1 covers a null
    // image, whose width is 0.
    WidthSE->setValue(Width > 0 ? Width : std::max(1, m_image.width()));
    HeightSE->setValue(Height > 0 ? Height : std::max(1, m_image.height()));
    WidthAutoCB->setChecked(Width <= 0);
    HeightAutoCB->setChecked(Height <= 0);
    showPicture();
}

bool TPicturePropertiesDialog::LoadPictureFile(const QString &FileName)
{
    QByteArray data, format;
    if (!LoadPictureForEditor(FileName, data, format))
        return false;
    m_data = data;
    m_format = format;
    m_image = PictureImage(data, format);
    m_replaced = true;
    // The new picture starts at its own size.
    WidthSE->setValue(std::max(1, m_image.width()));
    // The automatic boxes keep their state, so a ticked side still answers -1 after a replacement.
    HeightSE->setValue(std::max(1, m_image.height()));
    showPicture();
    return true;
}

void TPicturePropertiesDialog::showPicture()
{
    if (m_image.isNull()) {
        PreviewLbl->clear();
        SizeLbl->clear();
        return;
    }
    // The 8 pixel margin leaves 152 x 112 of the 160 x 120 label, so a 640 x 480 picture is drawn
    // at 149 x 112. Smaller pictures are enlarged.
    PreviewLbl->setPixmap(QPixmap::fromImage(
        m_image.scaled(PreviewLbl->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    SizeLbl->setText(LangText(19865).arg(m_image.width()).arg(m_image.height()));
}

int TPicturePropertiesDialog::ChosenWidth() const
{
    return WidthAutoCB->isChecked() ? -1 : WidthSE->value();
}

int TPicturePropertiesDialog::ChosenHeight() const
{
    return HeightAutoCB->isChecked() ? -1 : HeightSE->value();
}
