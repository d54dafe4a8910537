#include "ui/richtext/editor/drop_files.h"

#include "ui/richtext/editor/picture_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/common/attachments_frame.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

QString LowerSuffix(const QString &File)
{
    return u'.' + QFileInfo(File).suffix().toLower();
}

// The local files a drag carries; empty for text, links and items.
QStringList DraggedFiles(const QMimeData *Data)
{
    QStringList files;
    if (!Data || !Data->hasUrls())
        return files;
    for (const QUrl &url : Data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

class TDropFilter : public QObject
{
public:
    TDropFilter(TRichEditFrame &Frame) : QObject(&Frame), F(Frame) {}

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        const QEvent::Type t = Event->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(Event);
        const QStringList files = DraggedFiles(drop->mimeData());
        if (files.isEmpty())
            return false; // text and links: the editor's own handling
        TRVEditor *e = F.ActiveEditor();
        // A read-only page (locked, or a note the user may not change) takes no files.
        if (e->isReadOnly()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (t == QEvent::Drop) {
            QTextCursor c = e->cursorForPosition(drop->position().toPoint());
            if (RichViewEditDropFiles(F, c, files, dzNone))
                e->setTextCursor(c);
        }
        return true;
    }

private:
    TRichEditFrame &F;
};

} // namespace

bool IsPicturesOnlyDrag(const QStringList &Files)
{
    static const QStringList pictures = {QStringLiteral(".bmp"), QStringLiteral(".dib"), QStringLiteral(".wmf"),
                                         QStringLiteral(".art"), QStringLiteral(".ico"), QStringLiteral(".jpg"),
                                         QStringLiteral(".jpeg"), QStringLiteral(".jpe"), QStringLiteral(".jfif"),
                                         QStringLiteral(".png"), QStringLiteral(".gif")};
    if (Files.isEmpty())
        return false;
    for (const QString &f : Files)
        if (!pictures.contains(LowerSuffix(f)))
            return false;
    return true;
}

bool DropFilesIntoText(const QStringList &Files, TDropZoneHit Zone)
{
    if (Files.isEmpty())
        return false;
    if (Zone == dzInsert)
        return true;
    static const QStringList single = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                       QStringLiteral(".bmp"), QStringLiteral(".gif"), QStringLiteral(".ico")};
    return Files.size() == 1 && single.contains(LowerSuffix(Files.first())) && Zone == dzNone;
}

int DropForceLink(TDropZoneHit Zone)
{
    return Zone == dzAttach ? 0 : Zone == dzAttachLink ? 1 : -1;
}

bool RichViewEditDropFiles(TRichEditFrame &Frame, QTextCursor &Cursor, const QStringList &Files,
                           TDropZoneHit Zone)
{
    if (Files.isEmpty())
        return false;
    if (DropFilesIntoText(Files, Zone))
        return InsertPictureFiles(Frame.Document(), Cursor, Files) > 0;
    TAttachmentsFrame *pane = LocateAttachmentsFrame(Frame.window());
    if (!pane)
        return false;
    pane->AddFiles(Files, DropForceLink(Zone), true);
    return true;
}

void AttachDropFiles(TRichEditFrame &Frame)
{
    auto *filter = new TDropFilter(Frame);
    Frame.ActiveEditor()->viewport()->installEventFilter(filter);
}
