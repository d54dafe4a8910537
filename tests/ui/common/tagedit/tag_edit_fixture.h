#pragma once

// What the tag-text frame's tests share: a frame shown offscreen between two line edits (so that
// focus moves can be seen), the frame's questions and messages answered by the test, and helpers
// that type and save.

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_edit_services.h"

#include "ui/common/pop_list_form.h"

#include "ui/common/attachments_frame.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/start/settings.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <memory>

// An attachments frame that only records what it was handed: the drop routing is under test here,
// the frame's own storing is tested with it.
class RecordingAttachments : public TAttachmentsFrame
{
public:
    struct Call
    {
        QStringList Files;
        int ForceLink;
    };
    std::vector<Call> Calls;
    void AddFiles(const QStringList &Files, int ForceLink, bool) override
    {
        Calls.push_back({Files, ForceLink});
    }
    void AddFiles(const QString &Files, bool) override { Calls.push_back({{Files}, -2}); }
    TAttachmentList &GetAttachments() override { std::abort(); }
    bool IsReadOnly() const override { return false; }
    void AddBtnClick() override {}
    void LanguageChanged() override {}
    void Load(TDB *, qint64, bool, bool) override {}
    void Load(TQRVLItem *, bool, bool) override {}
    void Done() override {}
    void UpdateAttachments() override {}
    void RegisterDragDropTargets() override {}
    void RevokeDragDropTargets() override {}
    void DropTargetEvent(QEvent *) override {}
    QWidget *FrameWidget() override { return nullptr; }
    void SetNoDrops(bool) override {}
};

class TagEditFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TagEditServices() = {};
        EditorFrameServices() = {};
        Settings::Tags.DontDetect = false;
        Settings::Options.CapitalizeFirstLetter = false;
        TagEditServices().Inform = [this](QWidget *, const QString &Text, const QString &Caption) {
            informed << Text + u'|' + Caption;
        };
        host = std::make_unique<QWidget>();
        host->resize(420, 240);
        auto *layout = new QVBoxLayout(host.get());
        before = new QLineEdit(host.get());
        before->setObjectName(QStringLiteral("before"));
        frame = new TTagEditFrame(host.get());
        frame->setMinimumHeight(120);
        after = new QLineEdit(host.get());
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(before);
        layout->addWidget(frame);
        layout->addWidget(after);
        frame->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { tags << Tag; };
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        host.reset();
        TagEditServices() = {};
        EditorFrameServices() = {};
        Settings::Tags.DontDetect = false;
    }

    // Makes the frame single-line (before loading, as owners do).
    void makeSingleLine()
    {
        frame->setMinimumHeight(0);
        frame->setFixedHeight(frame->fontMetrics().height() + 6);
        QApplication::processEvents();
    }
    void focusEditor()
    {
        QApplication::setActiveWindow(host.get());
        frame->RichViewEdit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RichViewEdit->hasFocus(); }));
    }
    void type(const QString &Text) { QTest::keyClicks(frame->RichViewEdit, Text); }
    void key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(frame->RichViewEdit, Key, Modifiers);
    }
    void caretToEnd()
    {
        QTextCursor cursor = frame->RichViewEdit->textCursor();
        cursor.movePosition(QTextCursor::End);
        frame->RichViewEdit->setTextCursor(cursor);
    }
    // Loads, marks the editor changed and saves: the text as the editor writes it.
    QString roundTrip(const QString &TagText)
    {
        frame->LoadTagText(TagText);
        frame->RichViewEdit->SetModified(true);
        return frame->SaveTagText();
    }
    QString editorText() const { return frame->RichViewEdit->toPlainText(); }

    std::unique_ptr<QWidget> host;
    QLineEdit *before = nullptr;
    QLineEdit *after = nullptr;
    TTagEditFrame *frame = nullptr;
    QStringList tags;
    QStringList informed;
};
