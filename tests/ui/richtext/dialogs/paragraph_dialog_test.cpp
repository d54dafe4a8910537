/*
 * Tests the paragraph dialog in three layers: how its controls react to each other after Init, how
 * ApplyParaDialogValues turns the entered values into a paragraph style, and how
 * ShowParagraphDialog changes a document. For the last, RichDialogShowHook takes the place of the
 * modal run: it gets the finished dialog, plays the user and returns the dialog result. The hook
 * is global, so the test that sets it also holds a HookReset. Document checks compare paragraph
 * style numbers, because an edit gives a paragraph another style and leaves a protected one as it
 * was.
 */
#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/paragraph_dialog.h"

#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "tests/common/screenshot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Clears the hook at the end of the test, also when an ASSERT leaves it early; a later dialog
// would otherwise run this test's lambda.
struct HookReset
{
    ~HookReset() { RichDialogShowHook() = {}; }
};

int paraOf(const TRVDocument &doc, int block)
{
    // The style number is stored as a property of the block. Qt returns 0 for a property that is
    // not set, so 0 can also mean that no number was stored.
    return doc.Document()->findBlockByNumber(block).blockFormat().intProperty(rvpParaNo);
}

} // namespace

TEST(ParagraphDialog, LineSpacingPresetsAndTheValue)
{
    TRVParaDialog d;
    TParaInfo p;
    p.LineSpacing = 175;
    d.Init(p);
    // 175 percent is none of the presets 100, 150 and 200, so the box shows entry 3, which stands
    // for any other value.
    EXPECT_EQ(d.LineSpasingCB->currentIndex(), 3);
    // The percentage is shown as a factor, 175 as 1.75, with the decimal sign of the current
    // locale.
    EXPECT_EQ(d.LineSpacingEd->text(), QLocale().toString(1.75));
    d.LineSpasingCB->setCurrentIndex(2);
    EXPECT_EQ(d.LineSpacingUD->value(), 200);
    d.LineSpasingCB->setCurrentIndex(1);
    EXPECT_EQ(d.LineSpacingUD->value(), 150);
    EXPECT_EQ(d.LineSpacingEd->text(), QLocale().toString(1.5));
    // A typed factor; an unreadable text keeps the value.
    d.LineSpacingEd->setText(QLocale().toString(2.0));
    // setText does not send textEdited, which Qt keeps for user input, so the signal is sent by
    // hand.
    emit d.LineSpacingEd->textEdited(d.LineSpacingEd->text());
    EXPECT_EQ(d.LineSpacingUD->value(), 200);
    EXPECT_EQ(d.LineSpasingCB->currentIndex(), 2);
    d.LineSpacingEd->setText(QStringLiteral("abc"));
    emit d.LineSpacingEd->textEdited(d.LineSpacingEd->text());
    EXPECT_EQ(d.LineSpacingUD->value(), 200);
    const struct { int percent, preset; } presets[] = {{100, 0}, {150, 1}, {200, 2}, {120, 3}, {0, 3}};
    for (const auto &c : presets)
        EXPECT_EQ(LineSpacingPreset(c.percent), c.preset) << c.percent;
}

TEST(ParagraphDialog, AHangingFirstLineStaysInsideThePage)
{
    TRVParaDialog d;
    TParaInfo p;
    p.LeftIndent = 20;
    d.Init(p);
    d.FirstLineCB->setCurrentIndex(1);
    // A hanging first line starts left of the indent: 20 - 30 would be 10 outside the page, so the
    // left indent is raised to 30.
    d.FistLineUD->setValue(30);
    EXPECT_EQ(d.IndLeftUD->value(), 30);
    // Lowering the left indent shortens the hanging amount instead.
    d.IndLeftUD->setValue(10);
    EXPECT_EQ(d.FistLineUD->value(), 10);
    const TParaDialogValues v = d.Values();
    EXPECT_TRUE(v.Hanging);
    TParaInfo out;
    ApplyParaDialogValues(out, v);
    // The dialog keeps the hanging amount positive; the style stores it as a negative first line
    // indent.
    EXPECT_EQ(out.FirstIndent, -10);
    // With an editor margin the indents may go below zero by it.
    TRVParaDialog withMargin;
    withMargin.Init(TParaInfo(), 8, 6);
    EXPECT_EQ(withMargin.IndLeftUD->minimum(), -8);
    EXPECT_EQ(withMargin.IndRightUD->minimum(), -6);
}

TEST(ParagraphDialog, ABorderKeepsTheTextClearOfIt)
{
    TParaInfo p;
    p.BorderWidth = 3;
    for (int &o : p.BorderOffsets)
        o = 2;
    TParaDialogValues v;
    v.LeftIndent = 1;
    v.SpaceAfter = 10;
    ApplyParaDialogValues(p, v);
    // The wanted indent of 1 is too small for this border and its offset and is raised to 4. The
    // space after, 10, is already large enough and stays.
    EXPECT_EQ(p.LeftIndent, 4);
    EXPECT_EQ(p.RightIndent, 4);
    EXPECT_EQ(p.SpaceBefore, 4);
    EXPECT_EQ(p.SpaceAfter, 10);
    TParaInfo plain;
    ApplyParaDialogValues(plain, TParaDialogValues());
    // Without a border there is no minimum.
    EXPECT_EQ(plain.LeftIndent, 0);
}

TEST(ParagraphDialog, AppliedToASelectionProtectedStylesStayInOneUndoStep)
{
    HookReset reset;
    TRVDocument doc;
    TParaInfo locked;
    locked.StyleProtect = true;
    locked.LeftIndent = 5;
    // Becomes style number 1, which only the middle paragraph uses.
    doc.Style().ParaStyles.append(locked);
    doc.AddNL(QStringLiteral("one"), 0, 0);
    doc.AddNL(QStringLiteral("two"), 0, 1);
    doc.AddNL(QStringLiteral("three"), 0, 0);
    QTextCursor c(doc.Document());
    c.setPosition(0);
    // The selection covers the protected paragraph as well as the two that may change.
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    RichDialogShowHook() = [](TParentModalForm &f) {
        // The cast holds only because ShowParagraphDialog and EditParagraphStyle, called below,
        // show this dialog class through the hook.
        auto &d = static_cast<TRVParaDialog &>(f);
        EXPECT_EQ(d.IndLeftUD->value(), 0); // from the first selected paragraph
        d.IndLeftUD->setValue(40);
        d.LineSpasingCB->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(ShowParagraphDialog(nullptr, doc, c));
    EXPECT_EQ(paraOf(doc, 1), 1);
    const TParaInfo &changed = doc.Style().ParaStyles.at(paraOf(doc, 0));
    EXPECT_EQ(changed.LeftIndent, 40);
    EXPECT_EQ(changed.LineSpacing, 200);
    // Both changed paragraphs had the same style before and share one new style afterwards.
    EXPECT_EQ(paraOf(doc, 2), paraOf(doc, 0));
    // A single undo has to bring back both paragraphs; if each had its own step, one of them would
    // keep the new style.
    doc.Document()->undo();
    EXPECT_EQ(paraOf(doc, 0), 0);
    EXPECT_EQ(paraOf(doc, 2), 0);
    // Cancel changes nothing.
    RichDialogShowHook() = [](TParentModalForm &f) {
        static_cast<TRVParaDialog &>(f).IndLeftUD->setValue(90);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(ShowParagraphDialog(nullptr, doc, c));
    EXPECT_EQ(paraOf(doc, 0), 0);
    TParaInfo style;
    // Runs through the same rejecting hook, so the style passed in must come back unchanged.
    EXPECT_FALSE(EditParagraphStyle(nullptr, style));
    EXPECT_EQ(style.LeftIndent, 0);
}

TEST(ParagraphDialog, WhatItShows)
{
    TRVParaDialog d;
    TParaInfo p;
    p.Alignment = rvaCenter;
    p.LeftIndent = 40;
    p.FirstIndent = -12;
    p.SpaceBefore = 10;
    p.LineSpacing = 150;
    d.Init(p);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), LangText(3600));
    EXPECT_EQ(d.AlignmentCB->count(), 4);
    EXPECT_EQ(d.AlignmentCB->currentText(), LangTextPart(3602, 2));
    EXPECT_EQ(d.FirstLineCB->currentText(), LangTextPart(3607, 1));
    // The indent of -12 appears as the hanging entry together with a positive 12.
    EXPECT_EQ(d.FistLineUD->value(), 12);
    EXPECT_EQ(d.GroupBox4->title(), LangText(3614));
    EXPECT_EQ(d.OKBtn->text(), LangText(10));
    // The preview shows the sample three times, the middle paragraph at half the values.
    EXPECT_TRUE(d.RV->toPlainText().startsWith(LangText(3615)));
    const QTextBlock middle = d.RV->document()->findBlockByNumber(1);
    // Half of 40, and below it half of -12.
    EXPECT_EQ(middle.blockFormat().leftMargin(), 20);
    EXPECT_EQ(middle.blockFormat().textIndent(), -6);
    // The mask removes vertical flags, which would make the comparison fail.
    EXPECT_EQ(middle.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    qrvltest::saveScreenshot(&d, QStringLiteral("paragraph_dialog"));
}
