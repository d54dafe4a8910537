#include "tests/ui/richtext/editor/editor_fixture.h"

#include "ui/richtext/editor/link_commands.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/dialogs/hyperlink_dialog.h"
#include "ui/richtext/document/rv_item_rtf.h"

#include "app/widgets/clipboard.h"
#include "items/core/item_stream.h"

#include <QAction>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

// A user selects a word, opens the hyperlink dialog from the frame's command, types an address
// and confirms; the link is stored with the page and is a link again when the page is read anew.
TEST_F(EditorFrameTest, UserLinksAWordThroughTheDialog)
{
    LastHyperlinkKind = hkItem;
    const qint64 id = makeNote(QStringLiteral("Reading"), {QStringLiteral("Read the docs here")});
    frame->LoadNote(loaded(id));
    QWidget *editor = frame->ActiveEditor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(editor, Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QString seenText;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<THyperlinkDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seenText = dialog->TextEd->text();
        QTest::mouseClick(dialog->InternetRB, Qt::LeftButton, {}, QPoint(5, dialog->InternetRB->height() / 2));
        dialog->IntLinkEd->selectAll();
        QTest::keyClicks(dialog->IntLinkEd, QStringLiteral("www.example.org/docs"));
        // The text was given, so typing the address leaves it alone.
        answered = dialog->TextEd->text() == QStringLiteral("docs");
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    QAction *action = frame->Action(QStringLiteral("InsHyperlink"));
    frame->UpdateActions();
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(seenText, QStringLiteral("docs"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(LinkRuns(frame->Document()), QStringList{QStringLiteral("docs>https://www.example.org/docs")});
    EXPECT_EQ(LastHyperlinkKind, hkInternet);
    frame->SaveNote();
    frame->ReleaseNote();
    frame->LoadNote(loaded(id));
    EXPECT_EQ(LinkRuns(frame->Document()), QStringList{QStringLiteral("docs>https://www.example.org/docs")});
    EXPECT_EQ(editorText(), QStringLiteral("Read the docs here"));

    // Copy link with the caret in the link: one link record, then the target as text.
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.setPosition(11);
    frame->ActiveEditor()->setTextCursor(c);
    CopyLinkExecute(*frame);
    QByteArray record;
    ASSERT_TRUE(GetClipboardStream(record, LinkClipboardFormat));
    EXPECT_EQ(record, LinkRecordStream(QStringLiteral("https://www.example.org/docs"), QStringLiteral("docs")));
    EXPECT_EQ(GetClipboardText(), QStringLiteral("https://www.example.org/docs"));

    // Remove link: the text stays, the link goes.
    RemoveLinkMIClick(*frame);
    EXPECT_TRUE(LinkRuns(frame->Document()).isEmpty());
    EXPECT_EQ(editorText(), QStringLiteral("Read the docs here"));
}

// Check boxes put by the command are stored as the fixed pictures and read back as boxes.
TEST_F(EditorFrameTest, CheckBoxesSurviveSavingAndLoading)
{
    const qint64 id = makeNote(QStringLiteral("Tasks"), {QStringLiteral("Milk\r\nBread")});
    frame->LoadNote(loaded(id));
    QWidget *editor = frame->ActiveEditor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    frame->UpdateActions();
    frame->Action(QStringLiteral("ChBoxes"))->trigger();
    frame->SaveNote();
    auto stored = storedNote(id);
    const QByteArray rtf = stored->Items(0)->Tabs().Items(0)->FormatedText();
    EXPECT_EQ(rtf.count(CheckBoxPictureRTF(false)), 2);
    frame->ReleaseNote();
    frame->LoadNote(loaded(id));
    int boxes = 0;
    for (const TRVItem &item : frame->Document().Items())
        boxes += IsCheckBoxItem(frame->Document(), item) ? 1 : 0;
    EXPECT_EQ(boxes, 2);
    // The same command on a selection with boxes takes them away.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    frame->Action(QStringLiteral("ChBoxes"))->trigger();
    EXPECT_EQ(editorText(), QStringLiteral("Milk\r\nBread"));
    for (const TRVItem &item : frame->Document().Items())
        EXPECT_NE(item.Kind, rvikCheckBox);
}

// A paragraph that gets a check box hangs its wrapped lines under its text, not under the box.
// The indent is part of the one undo step, is stored with the page and comes back with it; a
// paragraph without a box keeps its own.
TEST_F(EditorFrameTest, CheckBoxParagraphsHangTheirLinesUnderTheirText)
{
    const qint64 id = makeNote(QStringLiteral("Shopping"), {QStringLiteral("Milk\r\nBread\r\nEggs")});
    frame->LoadNote(loaded(id));
    TRVEditor *editor = frame->ActiveEditor();
    const auto margins = [this] {
        QStringList out;
        for (QTextBlock b = frame->Document().Document()->begin(); b.isValid(); b = b.next())
            out << QStringLiteral("%1/%2")
                       .arg(b.blockFormat().leftMargin())
                       .arg(b.blockFormat().textIndent());
        return out;
    };
    const QStringList plain = margins();
    ASSERT_EQ(plain, QStringList({"0/0", "0/0", "0/0"}));
    // The box and its spacing fit inside the indent, so the text starts where wrapped lines do.
    const int indent = CheckBoxParaIndent();
    EXPECT_GE(indent, CheckBoxSize + 2 * CheckBoxHSpacing);
    const QString hanging = QStringLiteral("%1/%2").arg(indent).arg(-indent);

    QTextCursor c = editor->textCursor();
    c.setPosition(1);
    c.setPosition(frame->Document().Document()->findBlockByNumber(1).position() + 2, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    frame->UpdateActions();
    frame->Action(QStringLiteral("ChBoxes"))->trigger();
    EXPECT_EQ(margins(), QStringList({hanging, hanging, "0/0"}));
    // Code 465 on a paragraph without a box changes nothing.
    ApplyCheckBoxIndent(frame->Document(), frame->Document().Document()->findBlockByNumber(2).position());
    EXPECT_EQ(margins(), QStringList({hanging, hanging, "0/0"}));
    editor->undo();
    EXPECT_EQ(margins(), plain);
    EXPECT_EQ(editorText(), QStringLiteral("Milk\r\nBread\r\nEggs"));
    editor->redo();
    EXPECT_EQ(margins(), QStringList({hanging, hanging, "0/0"}));

    frame->SaveNote();
    const QByteArray rtf = storedNote(id)->Items(0)->Tabs().Items(0)->FormatedText();
    const QByteArray twips = QByteArray::number(indent * 15);
    EXPECT_EQ(rtf.count("\\li" + twips + "\\fi-" + twips), 2) << rtf.toStdString();
    frame->ReleaseNote();
    frame->LoadNote(loaded(id));
    EXPECT_EQ(margins(), QStringList({hanging, hanging, "0/0"}));
}
