#include "ui/richtext/editor/picture_commands.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/picture_dialog.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextImageFormat>

TPictureFileChoosers &PictureFileChoosers()
{
    static TPictureFileChoosers choosers;
    return choosers;
}

namespace {

bool IsPictureAt(QTextDocument *Doc, int Position)
{
    if (Position < 0 || Position >= Doc->characterCount() - 1)
        return false;
    QTextCursor probe(Doc);
    probe.setPosition(Position + 1);
    return probe.charFormat().isImageFormat() && probe.charFormat().hasProperty(rvpPictureData);
}

QTextImageFormat PictureFormatOf(const QTextCursor &Item)
{
    QTextCursor probe(Item.document());
    probe.setPosition(Item.selectionStart() + 1);
    return probe.charFormat().toImageFormat();
}

} // namespace

bool PictureAtCaret(const QTextCursor &Cursor, QTextCursor &Item)
{
    QTextDocument *doc = Cursor.document();
    int at = -1;
    if (Cursor.hasSelection()) {
        if (Cursor.selectionEnd() - Cursor.selectionStart() == 1 && IsPictureAt(doc, Cursor.selectionStart()))
            at = Cursor.selectionStart();
    } else if (IsPictureAt(doc, Cursor.position()))
        at = Cursor.position();
    else if (IsPictureAt(doc, Cursor.position() - 1))
        at = Cursor.position() - 1;
    if (at < 0)
        return false;
    Item = QTextCursor(doc);
    Item.setPosition(at);
    Item.setPosition(at + 1, QTextCursor::KeepAnchor);
    return true;
}

int InsertPictureFiles(TRVDocument &Doc, QTextCursor &Cursor, const QStringList &Files)
{
    TRVUndoGroup group(Cursor);
    int inserted = 0;
    for (const QString &name : Files) {
        QByteArray data, format;
        if (!LoadPictureForEditor(name, data, format))
            continue;
        Doc.InsertPicture(Cursor, data, format, 0, 0);
        ++inserted;
    }
    return inserted;
}

QString PictureSuffix(const QByteArray &Format)
{
    if (Format == "jpeg")
        return QStringLiteral("jpg");
    if (Format == "dib")
        return QStringLiteral("bmp");
    return QString::fromLatin1(Format);
}

bool SavePictureToFile(const QTextCursor &Item, const QString &FileName)
{
    const QTextImageFormat f = PictureFormatOf(Item);
    const QByteArray data = f.property(rvpPictureData).toByteArray();
    const QByteArray format = f.property(rvpPictureFormat).toByteArray();
    if (format == "dib") {
        // A device-independent bitmap has no file header of its own: written as a bitmap file.
        const QImage image = PictureImage(data, format);
        return !image.isNull() && image.save(FileName, "BMP");
    }
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

void InsImageExecute(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    const QStringList files =
        PictureFileChoosers().OpenPictures
            ? PictureFileChoosers().OpenPictures()
            : QFileDialog::getOpenFileNames(&Frame, LangText(19307), QString(), PictureOpenFilter());
    if (files.isEmpty())
        return;
    QTextCursor c = e->textCursor();
    InsertPictureFiles(Frame.Document(), c, files);
    e->setTextCursor(c);
}

void ImageSaveExecute(TRichEditFrame &Frame)
{
    QTextCursor item;
    if (!PictureAtCaret(Frame.ActiveEditor()->textCursor(), item))
        return;
    const QString suffix = PictureSuffix(PictureFormatOf(item).property(rvpPictureFormat).toByteArray());
    const QString filter = QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix);
    QString name;
    if (PictureFileChoosers().SavePicture)
        name = PictureFileChoosers().SavePicture(filter, suffix);
    else {
        QFileDialog dialog(&Frame, LangText(19308), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = dialog.selectedFiles().constFirst();
    }
    // A full disk or a folder without write access must not pass for a saved picture.
    if (name.isEmpty() || SavePictureToFile(item, name))
        return;
    const QString text = LangText(19866).replace(QStringLiteral("%s"), QDir::toNativeSeparators(name));
    const QString caption = LangText(19308);
    if (const auto &tell = EditorFrameServices().MessageBox)
        tell(&Frame, text, caption, MB_OK | MB_ICONERROR);
    else
        ShowWindowMessageBox(&Frame, text, caption, MB_OK | MB_ICONERROR);
}

bool ImagePropMIClick(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    QTextCursor item;
    if (e->isReadOnly() || !PictureAtCaret(e->textCursor(), item))
        return false;
    const QTextImageFormat f = PictureFormatOf(item);
    const QByteArray data = f.property(rvpPictureData).toByteArray();
    const QByteArray format = f.property(rvpPictureFormat).toByteArray();
    const QSize own = PictureImage(data, format).size();
    const int width = qRound(f.width()), height = qRound(f.height());
    TPicturePropertiesDialog dialog(&Frame);
    // A picture shown at its own size opens with both sizes indeterminate.
    const bool ownSize = width == own.width() && height == own.height();
    dialog.Init(data, format, ownSize ? 0 : width, ownSize ? 0 : height);
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    const QSize shown = dialog.PictureSize();
    int newWidth = dialog.ChosenWidth() > 0 ? dialog.ChosenWidth() : shown.width();
    int newHeight = dialog.ChosenHeight() > 0 ? dialog.ChosenHeight() : shown.height();
    // One size given and the other indeterminate: the other follows the picture's proportions.
    if (dialog.ChosenWidth() > 0 && dialog.ChosenHeight() <= 0 && shown.width() > 0)
        newHeight = std::max(1, qRound(double(newWidth) * shown.height() / shown.width()));
    else if (dialog.ChosenHeight() > 0 && dialog.ChosenWidth() <= 0 && shown.height() > 0)
        newWidth = std::max(1, qRound(double(newHeight) * shown.width() / shown.height()));
    if (!dialog.PictureReplaced() && newWidth == width && newHeight == height)
        return true;
    // The picture is put in again so that a replaced picture gets its own resource; its link tag
    // and anchor stay.
    TRVCheckpoint checkpoint{f.stringProperty(rvpCheckpointName), f.stringProperty(rvpCheckpointTag)};
    const QString tag = f.stringProperty(rvpTag);
    const int at = item.selectionStart();
    TRVUndoGroup group(item);
    item.removeSelectedText();
    Frame.Document().InsertPicture(item, dialog.PictureData(), dialog.PictureFormat(), newWidth, newHeight,
                                   tag, checkpoint);
    // A chosen size stays when the page narrows; the picture's own size follows the text width.
    if (TPageView *view = PageViewOf(Frame)) {
        if (dialog.ChosenWidth() > 0 || dialog.ChosenHeight() > 0)
            view->PictureResized(tag);
        else
            view->PictureFollowsWidth(tag);
    }
    QTextCursor c = e->textCursor();
    c.setPosition(at);
    c.setPosition(at + 1, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    return true;
}

void AttachPictureCommands(TRichEditFrame &Frame)
{
    TRichEditFrame *f = &Frame;
    TRVEditor *e = Frame.ActiveEditor();
    const auto atPicture = [e] {
        QTextCursor item;
        return PictureAtCaret(e->textCursor(), item);
    };
    Frame.SetActionHandler(QStringLiteral("InsImage"), [f] { InsImageExecute(*f); },
                           [e] { return !e->isReadOnly() && e->hasFocus(); });
    Frame.SetActionHandler(QStringLiteral("ImageSave"), [f] { ImageSaveExecute(*f); }, atPicture);

    QMenu *menu = Frame.EditPM;
    menu->addSeparator();
    QMenu *imageMI = menu->addMenu(QString());
    imageMI->setObjectName(QStringLiteral("ImageMI"));
    SetTag(imageMI->menuAction(), -141);
    QAction *save = imageMI->addAction(QString());
    save->setObjectName(QStringLiteral("SaveImageMI"));
    SetTag(save, -143);
    QObject::connect(save, &QAction::triggered, f, [f] { ImageSaveExecute(*f); });
    QAction *props = imageMI->addAction(QString());
    props->setObjectName(QStringLiteral("ImagePropMI"));
    SetTag(props, -36);
    QObject::connect(props, &QAction::triggered, f, [f] { ImagePropMIClick(*f); });
    for (QAction *a : {imageMI->menuAction(), save, props})
        a->setText(LangText(-Tag(a)));
    QObject::connect(menu, &QMenu::aboutToShow, f, [e, imageMI, props, atPicture] {
        imageMI->menuAction()->setVisible(atPicture());
        props->setEnabled(!e->isReadOnly());
    });
    imageMI->menuAction()->setVisible(false);
}
