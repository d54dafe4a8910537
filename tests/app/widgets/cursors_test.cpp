#include "app/widgets/cursors.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPixmap>

TEST(Cursors, TheTableHoldsEveryCursorOnce)
{
    RegisterCursors();
    const struct
    {
        int index;
        Qt::CursorShape shape;
    } cases[] = {
        {crCopyFormat, Qt::BitmapCursor}, {crDrag, Qt::DragMoveCursor}, {crDragCopy, Qt::DragCopyCursor},
        {crZoomIn, Qt::BitmapCursor},     {crZoomOut, Qt::BitmapCursor}, {crJump, Qt::PointingHandCursor},
        {6, Qt::ArrowCursor}, // no cursor of that index
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgramCursor(c.index).shape(), c.shape) << c.index;

    // The drawn ones are pictures with their hot spot inside them, each its own.
    for (int index : {crCopyFormat, crZoomIn, crZoomOut}) {
        const QCursor &cursor = ProgramCursor(index);
        ASSERT_FALSE(cursor.pixmap().isNull()) << index;
        EXPECT_TRUE(cursor.pixmap().rect().contains(cursor.hotSpot())) << index;
    }
    EXPECT_NE(ProgramCursor(crZoomIn).pixmap().toImage(), ProgramCursor(crZoomOut).pixmap().toImage());
    // The same objects after a second registration: widgets may keep references.
    const QCursor *before = &ProgramCursor(crZoomIn);
    RegisterCursors();
    EXPECT_EQ(&ProgramCursor(crZoomIn), before);
}
