#include "ui/richtext/editor/drop_files.h"

#include "editor_fixture.h"
#include "test_pictures.h"

#include "ui/richtext/dialogs/drop_form.h"

#include "ui/common/attachments_frame.h"
#include "items/core/attachments.h"
#include "tests/common/screenshot.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class DropZonesTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        id = makeNote(QStringLiteral("Drops"), {QStringLiteral("ab")});
        frame->LoadNote(loaded(id));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    QString file(const QString &Name)
    {
        const QString path = dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ColouredPNG(Qt::blue));
        return path;
    }

    QWidget *viewport() const { return frame->ActiveEditor()->viewport(); }

    // A drag of Files entering the editor at At (viewport coordinates); answers whether it was taken.
    bool enter(const QStringList &Files, QPoint At)
    {
        data.setUrls({});
        QList<QUrl> urls;
        for (const QString &f : Files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        QDragEnterEvent e(At, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &e);
        return e.isAccepted();
    }
    void move(QPoint At, Qt::MouseButtons Buttons = Qt::LeftButton)
    {
        QDragMoveEvent e(At, Qt::CopyAction, &data, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &e);
    }
    void drop(QPoint At)
    {
        QDropEvent e(QPointF(At), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &e);
    }
    // The centre of a zone in viewport coordinates.
    QPoint centreOf(TDropForm *Zone) const
    {
        return viewport()->mapFromGlobal(Zone->mapToGlobal(Zone->rect().center()));
    }
    int visibleZones() const
    {
        int n = 0;
        for (TDropForm *z : FrameDropZones(*frame))
            n += z->isVisible() ? 1 : 0;
        return n;
    }
    int picturesInText() const { return frame->ActiveEditor()->document()->toRawText().count(QChar(0xFFFC)); }

    QTemporaryDir dir;
    QMimeData data;
    qint64 id = 0;
};

} // namespace

// The zones stand over the editor's visible area, 20 pixels in from left and right: three for
// pictures only, otherwise two (attach, attach as links) sharing the height.
TEST(DropZoneGeometry, TwoOrThreeZonesFillTheArea)
{
    const QRect area(10, 5, 540, 380);
    const std::array<QRect, 3> pictures = DropZoneRects(area, true);
    const int h3 = (380 - 80) / 3;
    EXPECT_EQ(pictures[0], QRect(30, 25, 500, h3));
    EXPECT_EQ(pictures[1], QRect(30, 45 + h3, 500, h3));
    EXPECT_EQ(pictures[2], QRect(30, 65 + 2 * h3, 500, h3));
    const std::array<QRect, 3> files = DropZoneRects(area, false);
    const int h2 = (380 - 60) / 2;
    EXPECT_TRUE(files[0].isEmpty());
    EXPECT_EQ(files[1], QRect(30, 25, 500, h2));
    EXPECT_EQ(files[2], QRect(30, 45 + h2, 500, h2));
    EXPECT_LE(files[2].bottom(), area.bottom() - 20);

    const struct
    {
        std::array<bool, 3> Over;
        TDropZoneHit Hit;
    } hits[] = {
        {{false, false, false}, dzNone},
        {{true, false, false}, dzInsert},
        {{false, true, false}, dzAttach},
        {{false, false, true}, dzAttachLink},
    };
    for (const auto &h : hits)
        EXPECT_EQ(DropZoneHit(h.Over), h.Hit);
}

// Dragging files over the page shows the zones (three for pictures, two otherwise) with their
// captions; the zone under the cursor lights up; a move with the button up hides them all.
TEST_F(DropZonesTest, ZonesShowWhileFilesAreDraggedAndFollowTheCursor)
{
    const std::array<TDropForm *, 3> zones = FrameDropZones(*frame);
    ASSERT_TRUE(zones[0] && zones[1] && zones[2]);
    const QPoint corner(2, 2);

    ASSERT_TRUE(enter({dir.filePath(QStringLiteral("report.pdf"))}, corner));
    EXPECT_FALSE(zones[0]->isVisible());
    EXPECT_TRUE(zones[1]->isVisible());
    EXPECT_TRUE(zones[2]->isVisible());
    // Both zones span the visible page less the margins.
    const QRect page(viewport()->mapTo(frame.get(), QPoint(0, 0)), viewport()->size());
    for (TDropForm *z : {zones[1], zones[2]}) {
        const QRect r(z->mapTo(frame.get(), QPoint(0, 0)), z->size());
        EXPECT_EQ(r.left(), page.left() + 20);
        EXPECT_EQ(r.right(), page.right() - 20);
        EXPECT_TRUE(page.contains(r));
    }
    drop(QPoint(-100, -100)); // outside the page: nothing lands, the zones go
    EXPECT_EQ(visibleZones(), 0);

    ASSERT_TRUE(enter({file(QStringLiteral("a.png")), file(QStringLiteral("b.jpg"))}, corner));
    EXPECT_EQ(visibleZones(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(zones[i]->Caption(), LangText(6640 + i));
    EXPECT_FALSE(zones[0]->Hover() || zones[1]->Hover() || zones[2]->Hover());
    move(centreOf(zones[1]));
    EXPECT_FALSE(zones[0]->Hover());
    EXPECT_TRUE(zones[1]->Hover());
    move(centreOf(zones[2]));
    EXPECT_FALSE(zones[1]->Hover());
    EXPECT_TRUE(zones[2]->Hover());
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("editor_drop_zones"));
    // The button came up without a move: the next report hides every zone.
    move(centreOf(zones[2]), Qt::NoButton);
    EXPECT_EQ(visibleZones(), 0);

    // Leaving the page hides them too.
    ASSERT_TRUE(enter({file(QStringLiteral("c.png"))}, corner));
    EXPECT_EQ(visibleZones(), 3);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport(), &leave);
    EXPECT_EQ(visibleZones(), 0);
}

// The zone under the drop decides: insert puts the pictures into the text, attach stores copies
// in the note, attach as links stores links; outside the zones a single picture goes into the
// text. The attachment pane is the real one of the window.
TEST_F(DropZonesTest, TheZoneUnderTheDropDecidesWhereTheFilesGo)
{
    auto *pane = new TAttachmFilesFrame(frame.get());
    pane->Load(fresh.get(), id, false, false);
    pane->show();
    ASSERT_EQ(LocateAttachmentsFrame(frame.get()), pane);

    const QString one = file(QStringLiteral("one.png"));
    const QString two = file(QStringLiteral("two.png"));
    const struct
    {
        QStringList Files;
        int Zone; // -1: the caret's corner, outside every zone
        int Pictures;
        int Attachments;
        bool Links;
    } cases[] = {
        {{one}, -1, 1, 0, false},
        {{one, two}, 0, 2, 0, false},
        {{one}, 1, 0, 1, false},
        {{one, two}, 2, 0, 2, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Zone);
        frame->LoadNote(loaded(id), true);
        const int before = pane->GetAttachments().Count();
        const int picturesBefore = picturesInText();
        ASSERT_TRUE(enter(k.Files, QPoint(2, 2)));
        const QPoint at = k.Zone < 0 ? QPoint(2, 2) : centreOf(FrameDropZones(*frame)[k.Zone]);
        move(at);
        drop(at);
        EXPECT_EQ(visibleZones(), 0);
        EXPECT_EQ(picturesInText() - picturesBefore, k.Pictures);
        TAttachmentList &parts = pane->GetAttachments();
        ASSERT_EQ(parts.Count() - before, k.Attachments);
        // A link names the file where it lies; a stored copy holds its bytes under the bare name.
        for (int i = before; i < parts.Count(); ++i) {
            const TAttachment *a = parts.Get(i);
            EXPECT_EQ(QFileInfo(a->FileName()).isAbsolute(), k.Links) << a->FileName().toStdString();
            EXPECT_EQ(a->Size() > 0, !k.Links) << a->FileName().toStdString();
        }
    }
}

// A read-only page shows no zones: the drag is refused.
TEST_F(DropZonesTest, AReadOnlyPageShowsNoZones)
{
    frame->ActiveEditor()->setReadOnly(true);
    EXPECT_FALSE(enter({file(QStringLiteral("a.png"))}, QPoint(2, 2)));
    EXPECT_EQ(visibleZones(), 0);
}
