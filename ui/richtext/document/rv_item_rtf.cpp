/*
 * Gives RTF saving its own form for check boxes and oversized pictures, and turns pictures that
 * show a check box into real check boxes. PageRTFWriteOptions hands SaveItemToRtf to the writer as
 * the item hook; the hook either fills a finished group or answers false, and the writer's default
 * then applies. Both the hook and RefreshCheckBoxes ask IsCheckBoxItem, which compares decoded
 * pixels, not file bytes, with the two fixed box bitmaps. Saving works on a const document, while
 * RefreshCheckBoxes edits in place and goes down into table cells.
 */
#include "ui/richtext/document/rv_item_rtf.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <cmath>

namespace {

// 1440 twips to the inch at 96 pixels to the inch give 15.
constexpr int TwipsPerPixel = 15;

QTextImageFormat pictureFormat(const TRVDocument &doc, const TRVItem &item)
{
    QTextCursor c(doc.Document());
    // A cursor without a selection reports the format of the character before it, so it has to
    // stand just past the picture.
    c.setPosition(item.Position + 1);
    return c.charFormat().toImageFormat();
}

QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Pixels of a picture in one fixed form, so that the same box stored as DIB or PNG hashes alike.
QByteArray pixelHash(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // An ARGB32 row is width * 4 bytes without padding, so the hash covers pixels alone. It leaves
    // out the dimensions, which is why IsCheckBoxItem compares the size first.
    QByteArray bytes;
    for (int y = 0; y < argb.height(); ++y)
        bytes += QByteArray(reinterpret_cast<const char *>(argb.constScanLine(y)), argb.width() * 4);
    return hashOf(bytes);
}

const QByteArray &boxHash(bool checked)
{
    // Built once on first use; C++ guards the initialisation of a local static, so two threads
    // saving different documents can both arrive here first.
    static const QByteArray hashes[2] = {pixelHash(PictureImage(CheckBoxDib(false), "dib")),
                                         pixelHash(PictureImage(CheckBoxDib(true), "dib"))};
    return hashes[checked ? 1 : 0];
}

QByteArray hex(const QByteArray &data)
{
    return data.toHex().toUpper();
}

void refreshFrame(TRVDocument &doc, QTextFrame *frame, int &count);

void refreshItems(TRVDocument &doc, const QList<TRVItem> &items, int &count)
{
    // From the last to the first, so that replacing an item keeps the earlier positions.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const TRVItem &item = items.at(i);
        if (item.Kind == rvikTable) {
            for (int r = item.Table->rows() - 1; r >= 0; --r)
                for (int c = item.Table->columns() - 1; c >= 0; --c) {
                    const QTextTableCell cell = item.Table->cellAt(r, c);
                    // A merged cell is returned for each grid position it covers. Only its top
                    // left position passes, so its content is handled once.
                    if (cell.isValid() && cell.row() == r && cell.column() == c)
                        refreshItems(doc, doc.CellItems(cell), count);
                }
            continue;
        }
        bool checked = false;
        // Items that are check boxes already are passed over, so the count holds replacements
        // only.
        if (item.Kind != rvikPicture || !IsCheckBoxItem(doc, item, &checked))
            continue;
        QTextCursor c(doc.Document());
        c.setPosition(item.Position);
        c.setPosition(item.Position + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        // One character goes out and one comes in, so positions earlier in the list still hold.
        // The checkpoint has to be handed on because it left with the old character's format.
        doc.InsertCheckBox(c, checked, item.Checkpoint);
        ++count;
    }
}

void refreshFrame(TRVDocument &doc, QTextFrame *frame, int &count)
{
    refreshItems(doc, doc.Items(frame), count);
}

} // namespace

QImage ReducedForSaving(const QImage &Image)
{
    const int side = std::max(Image.width(), Image.height());
    if (side <= MaxSavedPictureSide)
        return Image;
    // The longer side sets the scale for both: 8000 x 3000 gives 2.0 and so 4000 x 1500. The lower
    // bound of 1 matters for thin strips: 20000 x 1 gives 5.0, and 1 / 5 would round to an empty
    // height.
    const float scale = float(side) / float(MaxSavedPictureSide);
    const int w = std::max(1, int(std::lround(Image.width() / scale)));
    const int h = std::max(1, int(std::lround(Image.height() / scale)));
    return Image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool IsCheckBoxItem(const TRVDocument &Doc, const TRVItem &Item, bool *Checked)
{
    if (Item.Kind == rvikCheckBox) {
        // A real check box keeps its state in its tag, so nothing needs decoding.
        if (Checked)
            *Checked = Item.Tag == QLatin1String(CheckBoxChecked);
        return true;
    }
    if (Item.Kind != rvikPicture)
        return false;
    const QTextImageFormat f = pictureFormat(Doc, Item);
    if (qRound(f.width()) != 12 || qRound(f.height()) != 12)
        return false; // only pictures shown at the boxes' size are looked at
    const QImage image = PictureImage(f.property(rvpPictureData).toByteArray(),
                                      f.property(rvpPictureFormat).toByteArray());
    // The shown size can differ from the stored one: a 24 x 24 bitmap displayed at 12 x 12 gets
    // this far and is turned down here. A picture that could not be decoded fails here too.
    if (image.size() != QSize(12, 12))
        return false;
    const QByteArray hash = pixelHash(image);
    for (const bool checked : {false, true})
        if (hash == boxHash(checked)) {
            if (Checked)
                *Checked = checked;
            return true;
        }
    // Checked is left as it was on a false answer, so callers initialise it themselves.
    return false;
}

int RefreshCheckBoxes(TRVDocument &Doc)
{
    int count = 0;
    refreshFrame(Doc, Doc.Document()->rootFrame(), count);
    return count;
}

bool SaveItemToRtf(const TRVDocument &Doc, const TRVItem &Item, QByteArray &Out)
{
    bool checked = false;
    // Asked before the picture tests, so that a plain picture showing a box is also written as the
    // fixed group.
    if (IsCheckBoxItem(Doc, Item, &checked)) {
        Out = CheckBoxPictureRTF(checked);
        return true;
    }
    if (Item.Kind != rvikPicture)
        return false;
    const QTextImageFormat f = pictureFormat(Doc, Item);
    const QByteArray format = f.property(rvpPictureFormat).toByteArray();
    if (format != "jpeg" && format != "png" && format != "dib")
        return false; // metafiles have no pixel size to reduce
    const QImage image = PictureImage(f.property(rvpPictureData).toByteArray(), format);
    // An undecodable picture is null and goes to the writer's default, as does one of exactly 4000
    // pixels.
    if (image.isNull() || std::max(image.width(), image.height()) <= MaxSavedPictureSide)
        return false;
    const QImage reduced = ReducedForSaving(image);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A bitmap is written as PNG: smaller, and it keeps what the bitmap held.
    const bool jpeg = format == "jpeg";
    // Out is assigned only after encoding succeeds, so a failure leaves it untouched and the
    // writer's default applies.
    if (!reduced.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 90 : -1))
        return false;
    // The goal sizes come from the size shown in the document, not from the reduced pixels, so the
    // layout stays the same: an 8000 pixel picture shown 600 wide is written with picw 4000 and
    // picwgoal 9000.
    const int w = qRound(f.width()), h = qRound(f.height());
    Out = "{\\pict" + QByteArray(jpeg ? "\\jpegblip" : "\\pngblip") + "\\picw" +
          QByteArray::number(reduced.width()) + "\\pich" + QByteArray::number(reduced.height()) +
          "\\picwgoal" + QByteArray::number(w * TwipsPerPixel) + "\\pichgoal" +
          QByteArray::number(h * TwipsPerPixel) + "\n" + hex(data) + "}";
    return true;
}

TRVRTFWriteOptions PageRTFWriteOptions()
{
    TRVRTFWriteOptions options;
    options.SaveItem = SaveItemToRtf;
    return options;
}
