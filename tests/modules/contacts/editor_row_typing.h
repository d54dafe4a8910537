#pragma once

// Typing into a contact editor's row as a user does: the row's own editor (the rich-text box of a
// text row, the line box of a date or phone row) takes the focus and the keys.

#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace cardtest {

inline void TypeIntoEditorRow(TContEditDialog *Editor, qint32 Field, const QString &Text)
{
    TFFField *row = Editor->FindFieldRow(Field);
    ASSERT_NE(row, nullptr) << "the editor has a row for field " << Field;
    QWidget *target = row->Control;
    if (auto *frame = dynamic_cast<TTagEditFrame *>(row->Control))
        target = frame->RichViewEdit;
    else if (auto *edit = row->Control->findChild<QLineEdit *>(); edit && !qobject_cast<QLineEdit *>(target))
        target = edit;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Home);
    QTest::keyClicks(target, Text);
}

} // namespace cardtest
