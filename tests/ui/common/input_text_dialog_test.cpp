/*
 * Checks the rule that enables OK in the text entry dialog, first as a plain function and then
 * through AskFindText, AskEmail and AskText. Those calls block while their dialog is open, so a
 * handler is given to onNextModal beforehand; it works the dialog, notes what it sees in local
 * variables and ends it with OK or Cancel. The expectations on those notes and on the caller's
 * text run after the call has returned.
 */
#include "ui/common/input_text_dialog.h"

#include "app/core/language.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;

TEST(InputTextDialogTest, OKRule)
{
    struct Case
    {
        bool nonBlank, emailOnly;
        const char *text;
        bool enabled;
    };
    // Empty text is refused even with both flags off, while a single blank passes unless nonBlank
    // is set. With emailOnly the address may stand alone, between blanks, or in angle brackets
    // after a name; a bare name or "<alice>" without a domain is refused.
    const Case cases[] = {
        {false, false, "", false},
        {false, false, " ", true},
        {true, false, "   ", false},
        {true, false, "  a ", true},
        {true, true, "Alice <alice@example.org>", true},
        {true, true, " alice@example.org ", true},
        {true, true, "Alice", false},
        {true, true, "Alice <alice>", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InputTextOKEnabled(c.nonBlank, c.emailOnly, c.text), c.enabled)
            << c.nonBlank << c.emailOnly << " '" << c.text << "'";
}

struct Typing
{
    // Read after three blanks have been typed, not when the dialog opens.
    bool okAtStart = false;
    bool okAfter = false;
    QString caption, prompt;
};

TEST(InputTextDialogTest, FindTextRefusesBlanksAndKeepsSpaces)
{
    Typing seen;
    onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
        seen.caption = d->windowTitle();
        seen.prompt = d->SubTitleLab->text();
        QTest::keyClicks(d->TextEd, "   ");
        seen.okAtStart = d->OKBtn->isEnabled();
        QTest::keyClicks(d->TextEd, "a ");
        seen.okAfter = d->OKBtn->isEnabled();
        d->OKBtn->click();
    });
    QString text;
    ASSERT_TRUE(AskFindText(nullptr, text));
    EXPECT_EQ(seen.caption, LangText(513));
    EXPECT_EQ(seen.prompt, LangText(501));
    EXPECT_FALSE(seen.okAtStart);
    EXPECT_TRUE(seen.okAfter);
    // The blanks on both sides come back too: they do not count towards enabling OK, yet nothing
    // is trimmed.
    EXPECT_EQ(text, "   a ");
}

TEST(InputTextDialogTest, EmailNeedsAnAddress)
{
    struct Case
    {
        const char *typed;
        bool accepted;
    };
    for (const Case &c : {Case{"Alice Example <alice@example.org>", true}, Case{"alice@example.org", true},
                          Case{"Alice Example", false}}) {
        bool ok = false;
        int width = 0;
        onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
            width = d->width();
            // Empties the field so that the typed text alone is judged, whatever the dialog opened
            // with.
            d->TextEd->clear();
            QTest::keyClicks(d->TextEd, c.typed);
            // A click on a disabled button does nothing, so a refused text has to leave by Cancel
            // or the dialog would stay open.
            ok = d->OKBtn->isEnabled();
            (ok ? d->OKBtn : d->CancelBtn)->click();
        });
        QString text = "old@example.org";
        EXPECT_EQ(AskEmail(nullptr, "E-mail address", "Address:", text), c.accepted) << c.typed;
        EXPECT_EQ(ok, c.accepted) << c.typed;
        // Cancel leaves the caller's text as it was; OK hands back the whole entry, name and
        // brackets included.
        EXPECT_EQ(text, c.accepted ? QString(c.typed) : QString("old@example.org"));
        EXPECT_EQ(width, 300);
    }
}

TEST(InputTextDialogTest, PlainTextAcceptsASpaceAndStartsEnabledWhenEmpty)
{
    bool okAtStart = false, okAfterSpace = false;
    onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
        okAtStart = d->OKBtn->isEnabled();
        QTest::keyClicks(d->TextEd, " ");
        okAfterSpace = d->OKBtn->isEnabled();
        d->OKBtn->click();
    });
    QString text;
    ASSERT_TRUE(AskText(nullptr, "Label", "Name of the new label:", text, false));
    // OK starts enabled although InputTextOKEnabled refuses empty text: nothing has changed in the
    // field yet.
    EXPECT_TRUE(okAtStart);
    EXPECT_TRUE(okAfterSpace);
    EXPECT_EQ(text, " ");

    // A first value counts as a change: an all-blank one starts with OK disabled.
    onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
        okAtStart = d->OKBtn->isEnabled();
        d->CancelBtn->click();
    });
    text = "  ";
    EXPECT_FALSE(AskText(nullptr, "Label", "Name:", text, true));
    // The first dialog left okAtStart true, so false here also proves that the second handler ran.
    EXPECT_FALSE(okAtStart);
    EXPECT_EQ(text, "  ");
}

TEST(InputTextDialogTest, LongPromptPushesTheEditDownAndScreenshots)
{
    QWidget window;
    auto *inner = new QWidget(&window);
    QWidget *ownerSeen = nullptr;
    int shortEditTop = 0, longEditTop = 0, promptBottom = 0;
    onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
        ownerSeen = d->parentWidget();
        shortEditTop = d->TextEd->y();
        qrvltest::saveScreenshot(d, "input_text_dialog");
        d->CancelBtn->click();
    });
    QString text = "Work";
    AskText(inner, "Rename folder", "New name:", text, true);
    // The dialog is parented to the top-level window of the widget passed in, not to inner itself.
    EXPECT_EQ(ownerSeen, &window);

    onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
        longEditTop = d->TextEd->y();
        promptBottom = d->SubTitleLab->geometry().bottom();
        qrvltest::saveScreenshot(d, "input_text_dialog_long");
        d->CancelBtn->click();
    });
    AskText(
        nullptr, "Call",
        "Enter the phone number to call. The number is handed to the program that handles telephone links.",
        text, true);
    EXPECT_GT(longEditTop, shortEditTop);
    // bottom() is the label's last pixel row, so the edit must begin below it.
    EXPECT_GT(longEditTop, promptBottom);

    onNextModal<TInputTextDialog>([&](TInputTextDialog *d) {
        qrvltest::saveScreenshot(d, "input_email_dialog");
        d->CancelBtn->click();
    });
    text = "Alice Example <alice@example.org>";
    AskEmail(nullptr, "E-mail address", "Address:", text);
}

} // namespace
