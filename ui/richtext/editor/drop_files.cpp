/*
 * Takes files dragged over the page editor and either inserts them as pictures or hands them to
 * the attachment pane. An event filter on the editor's viewport shows up to three zones while
 * files hover and turns the drop point into a zone hit; RichViewEditDropFiles then chooses the
 * destination from the files and that zone. The order insert, attach, attach as links is shared by
 * the zone widgets, their rectangles and captions and TDropZoneHit, so these must change together.
 */
#include "ui/richtext/editor/drop_files.h"

#include "ui/richtext/editor/picture_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/common/attachments_frame.h"
#include "ui/richtext/dialogs/drop_form.h"

#include "app/core/language.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

namespace {

// Takes the last extension with its dot: "A.TAR.GZ" gives ".gz". A name without one gives a lone
// ".", which matches no list below.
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
    // In a mixed drag the web links are left out and the local files still count.
    for (const QUrl &url : Data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// A child of the frame it refers to, so F stays valid as long as the filter lives. Returning true
// keeps an event from the editor, false lets it through.
class TDropFilter : public QObject
{
public:
    TDropFilter(TRichEditFrame &Frame) : QObject(&Frame), F(Frame)
    {
        static const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogContentsView,
                                                          QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon};
        for (int i = 0; i < 3; ++i) {
            Zones[i] = new TDropForm(F.RVPanel);
            Zones[i]->setObjectName(QStringLiteral("DropZone%1").arg(i));
            Zones[i]->SetPicture(F.style()->standardIcon(pictures[i]));
        }
    }

    std::array<TDropForm *, 3> Zones{};

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        const QEvent::Type t = Event->type();
        if (t == QEvent::DragLeave) {
            hideZones();
            return false;
        }
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
            return false;
        // Drag enter and drag move events derive from QDropEvent, so one cast serves all three
        // types.
        auto *drop = static_cast<QDropEvent *>(Event);
        const QStringList files = DraggedFiles(drop->mimeData());
        if (files.isEmpty())
            return false; // text and links: the editor's own handling
        TRVEditor *e = F.ActiveEditor();
        // A read-only page (locked, or a note the user may not change) takes no files.
        if (e->isReadOnly()) {
            // Ignored yet consumed: passed on, the event would reach the editor's own drop
            // handling.
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        const QPoint at = drop->position().toPoint();
        // The zones live in another widget than the viewport, so both sides meet in global
        // coordinates.
        const QPoint global = e->viewport()->mapToGlobal(at);
        if (t == QEvent::DragEnter)
            showZones(files, drop->buttons());
        if (t != QEvent::Drop) {
            for (TDropForm *zone : Zones)
                zone->TrackMouse(drop->buttons(), global);
            return true;
        }
        // The button is already up at the drop: the zone under the drop point decides.
        std::array<bool, 3> over{};
        // A hidden zone keeps its old rectangle, hence the visibility test. This must run before
        // hideZones, after which no zone would count as hit.
        for (int i = 0; i < 3; ++i)
            over[i] = Zones[i]->isVisible() && Zones[i]->rect().contains(Zones[i]->mapFromGlobal(global));
        hideZones();
        QTextCursor c = e->cursorForPosition(at);
        // The caret also moves to the drop point when the pane took the files; on false it stays.
        if (RichViewEditDropFiles(F, c, files, DropZoneHit(over)))
            e->setTextCursor(c);
        return true;
    }

private:
    void showZones(const QStringList &Files, Qt::MouseButtons Buttons)
    {
        QWidget *view = F.ActiveEditor()->viewport();
        const QRect area(F.RVPanel->mapFromGlobal(view->mapToGlobal(QPoint(0, 0))), view->size());
        const std::array<QRect, 3> rects = DropZoneRects(area, IsPicturesOnlyDrag(Files));
        for (int i = 0; i < 3; ++i) {
            Zones[i]->SetCaption(LangText(6640 + i));
            // Empty for the insert zone of a mixed drag, and for zones whose height shrinks to
            // zero or less in a very low view.
            if (rects[i].isEmpty())
                Zones[i]->HideForm();
            else
                ShowDropFormAt(*Zones[i], rects[i], Buttons);
        }
    }

    void hideZones()
    {
        for (TDropForm *zone : Zones)
            zone->HideForm();
    }

    TRichEditFrame &F;
};

} // namespace

bool IsPicturesOnlyDrag(const QStringList &Files)
{
    static const QStringList pictures = {
        QStringLiteral(".bmp"),  QStringLiteral(".dib"), QStringLiteral(".wmf"),  QStringLiteral(".art"),
        QStringLiteral(".ico"),  QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
        QStringLiteral(".jfif"), QStringLiteral(".png"), QStringLiteral(".gif")};
    // Without this test the loop below would let an empty list pass as pictures.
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
    // Narrower than the list in IsPicturesOnlyDrag. Outside the zones one "a.png" goes into the
    // text, while one "a.wmf" or two PNG files are attached.
    static const QStringList single = {QStringLiteral(".png"),  QStringLiteral(".jpg"),
                                       QStringLiteral(".jpeg"), QStringLiteral(".bmp"),
                                       QStringLiteral(".gif"),  QStringLiteral(".ico")};
    return Files.size() == 1 && single.contains(LowerSuffix(Files.first())) && Zone == dzNone;
}

std::array<QRect, 3> DropZoneRects(const QRect &Area, bool PicturesOnly)
{
    const QRect a = Area.adjusted(20, 0, -20, 0);
    std::array<QRect, 3> zones{};
    if (PicturesOnly) {
        // Four gaps of 20 surround three zones: a height of 380 gives zones of 100 at 20, 140 and
        // 260.
        const int h = (a.height() - 80) / 3;
        for (int i = 0; i < 3; ++i)
            zones[i] = QRect(a.left(), a.top() + 20 * (i + 1) + i * h, a.width(), h);
    } else {
        // Three gaps surround two zones: a height of 380 gives 160 each, at 20 and 200. Index 0
        // stays empty.
        const int h = (a.height() - 60) / 2;
        for (int i = 0; i < 2; ++i)
            zones[i + 1] = QRect(a.left(), a.top() + 20 * (i + 1) + i * h, a.width(), h);
    }
    return zones;
}

TDropZoneHit DropZoneHit(const std::array<bool, 3> &Over)
{
    // The cast relies on the array index being equal to the enum value.
    for (int i = 0; i < 3; ++i)
        if (Over[i])
            return TDropZoneHit(i);
    return dzNone;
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
    // When no picture could be inserted the result is false, and the files are not offered to the
    // pane.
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
    // Drag events arrive at the viewport of a scroll area, so the filter sits there. Its object
    // name is the key FrameDropZones searches for.
    auto *filter = new TDropFilter(Frame);
    filter->setObjectName(QStringLiteral("DropFilesFilter"));
    Frame.ActiveEditor()->viewport()->installEventFilter(filter);
}

std::array<TDropForm *, 3> FrameDropZones(TRichEditFrame &Frame)
{
    // Only AttachDropFiles names a child so.
    auto *filter = static_cast<TDropFilter *>(
        Frame.findChild<QObject *>(QStringLiteral("DropFilesFilter"), Qt::FindDirectChildrenOnly));
    return filter ? filter->Zones : std::array<TDropForm *, 3>{};
}
