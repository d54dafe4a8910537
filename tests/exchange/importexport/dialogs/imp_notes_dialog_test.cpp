// The question before text files are imported into notes, with its screenshots.

#include "exchange/importexport/dialogs/imp_notes_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the dialog both built directly and opened through AskNoteImportMode, whose first
// argument, like the constructor's, says whether there is a current note. The three options give
// modes 0, 1 and 2, and the last two need that note. No database is involved, just the English
// texts.
class ImpNotesDialog : public ::testing::Test
{
protected:
    EnglishTexts english;
};

TEST_F(ImpNotesDialog, WithoutACurrentNoteOnlyNewNotesCanBeChosen)
{
    TImpNotesDialog dialog(false);
    dialog.show();
    qrvltest::saveScreenshot(&dialog, QStringLiteral("imp_notes_dialog_no_note"));
    EXPECT_EQ(dialog.GroupBox1->title(), LangText(1723));
    // Text 1722 is the caption of every import question (vCard files too): it names no format.
    EXPECT_EQ(dialog.windowTitle(), LangText(1722));
    EXPECT_FALSE(dialog.windowTitle().contains(QStringLiteral("vCard")));
    EXPECT_EQ(dialog.ImpOpt1->text(), LangText(1729));
    // Without this check the comparison above would also pass if text and label were both empty.
    EXPECT_FALSE(LangText(1729).isEmpty());
    EXPECT_TRUE(dialog.ImpOpt1->isChecked());
    EXPECT_TRUE(dialog.ImpOpt1->isEnabled());
    EXPECT_FALSE(dialog.ImpOpt2->isEnabled());
    EXPECT_FALSE(dialog.ImpOpt3->isEnabled());
    EXPECT_EQ(dialog.Mode(), 0);
}

TEST_F(ImpNotesDialog, EachOptionGivesItsModeAndCancelGivesNone)
{
    struct Case
    {
        // A pointer to member lets the table name a button before any dialog exists; the handler
        // applies it to the dialog that opens.
        QRadioButton *TImpNotesDialog::*Option;
        int mode;
    } cases[] = {
        {&TImpNotesDialog::ImpOpt1, 0}, {&TImpNotesDialog::ImpOpt2, 1}, {&TImpNotesDialog::ImpOpt3, 2}};
    for (const Case &k : cases) {
        qrvltest::onNextModal<TImpNotesDialog>([&k](TImpNotesDialog *dialog) {
            EXPECT_TRUE(dialog->ImpOpt2->isEnabled());
            EXPECT_EQ(dialog->ImpOpt3->text(), LangText(1731));
            if (k.mode == 2)
                qrvltest::saveScreenshot(dialog, QStringLiteral("imp_notes_dialog_with_note"));
            (dialog->*k.Option)->setChecked(true);
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        // Starts at -1, which is none of the modes, so even the result 0 proves that the call
        // wrote it.
        int mode = -1;
        EXPECT_TRUE(AskNoteImportMode(true, mode));
        EXPECT_EQ(mode, k.mode);
    }
    qrvltest::onNextModal<TImpNotesDialog>([](TImpNotesDialog *dialog) {
        // Nothing is remembered: the first option is chosen again.
        EXPECT_TRUE(dialog->ImpOpt1->isChecked());
        dialog->ImpOpt3->setChecked(true);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    int mode = -1;
    EXPECT_FALSE(AskNoteImportMode(true, mode));
    // The third option was checked before Cancel, so an unchanged -1 shows that the choice was
    // dropped and the variable left alone.
    EXPECT_EQ(mode, -1);
}

} // namespace
