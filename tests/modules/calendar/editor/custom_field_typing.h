#pragma once

// Typing into a text row of a custom-field grid as a person does: the row made current, then
// the keys into the text editor that floats over its value.

#include "modules/calendar/editor/custom_field_grid.h"

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <gtest/gtest.h>

#include <QTest>

namespace fieldgridtest {

inline void TypeInTextRow(TCustomFieldGrid *Grid, int Row, const QString &Text)
{
    Grid->setFocus();
    Grid->setCurrentCell(Row, 1);
    auto *frame = dynamic_cast<TTagEditFrame *>(Grid->ValueEditor(Row));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    frame->RichViewEdit->setFocus();
    frame->RichViewEdit->selectAll();
    QTest::keyClicks(frame->RichViewEdit, Text);
}

} // namespace fieldgridtest
