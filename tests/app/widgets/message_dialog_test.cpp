/*
 * Checks the message dialog and the label that shows its tagged text. The dialog blocks its
 * caller, so the tests answer it from inside: MessageDialogShowingHook receives the dialog and
 * queues a timer, which fires once the dialog's own event loop runs, reads its state and presses a
 * button. The calling test then compares the returned result with what was seen. The hook and the
 * link handler are global, and the fixture clears both after each test.
 */
#include "app/widgets/link_opening.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/tag_text_label.h"

#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Answers the next message dialog: optionally ticks the box, then presses a button.
struct Answer
{
    enum Button { Ok, Yes, No, Close } button = Ok;
    bool tick = false;
    QString screenshot;
    // What the test saw of the dialog.
    bool okVisible = false, yesVisible = false, noVisible = false, checkVisible = false, checked = false;
    QString yesText, noText, checkText;
    int height = 0;
};

void answerWith(Answer &a)
{
    // The hook keeps a reference to the Answer, which must therefore live until the dialog has
    // closed. Passing the dialog as the timer's context drops the call if the dialog is destroyed
    // first.
    MessageDialogShowingHook = [&a](TMessageDialog *d) {
        QTimer::singleShot(0, d, [&a, d] {
            a.okVisible = d->OKBtn->isVisible();
            a.yesVisible = d->YesBtn->isVisible();
            a.noVisible = d->NoBtn->isVisible();
            a.checkVisible = d->DontShowCB->isVisible();
            // Read before the box is ticked below, so this is the state in which the dialog
            // opened.
            a.checked = d->DontShowCB->isChecked();
            a.yesText = d->YesBtn->text();
            a.noText = d->NoBtn->text();
            a.checkText = d->DontShowCB->text();
            a.height = d->height();
            if (!a.screenshot.isEmpty())
                qrvltest::saveScreenshot(d, a.screenshot);
            if (a.tick)
                d->DontShowCB->setChecked(true);
            switch (a.button) {
            case Answer::Ok:
                d->OKBtn->click();
                break;
            case Answer::Yes:
                d->YesBtn->click();
                break;
            case Answer::No:
                d->NoBtn->click();
                break;
            case Answer::Close:
                // Closes the dialog without pressing one of its buttons, as the window's close box
                // or Escape would.
                d->reject();
                break;
            }
        });
    };
}

class MessageDialogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The lambdas set by the tests refer to their local variables, so they must be gone before
        // another dialog is shown.
        MessageDialogShowingHook = nullptr;
        SetOpenLinkTargetHandler(nullptr);
    }
};

} // namespace

TEST_F(MessageDialogTest, OkOnlyWithoutCheckBox)
{
    Answer a;
    a.screenshot = "message_dialog_ok";
    answerWith(a);
    EXPECT_TRUE(
        ShowMessageDialog("The module <b>Notes</b> is switched off.\nSwitch it on again in the options."));
    EXPECT_TRUE(a.okVisible);
    EXPECT_FALSE(a.yesVisible || a.noVisible || a.checkVisible);
}

TEST_F(MessageDialogTest, CheckBoxAndYesNo)
{
    // showIn is the stored "show this message" setting and showOut its value afterwards. A box
    // left unticked keeps it true; a ticked one makes it false. Closing a question counts as "No".
    struct Case
    {
        bool showIn;
        bool yesNo;
        Answer::Button press;
        bool tick;
        bool result;
        bool showOut;
    } cases[] = {
        {true, true, Answer::Yes, false, true, true},
        {true, true, Answer::No, false, false, true},
        {true, true, Answer::Close, false, false, true},
        {true, true, Answer::Yes, true, true,
         false}, // ticking switches the message off, whatever was pressed
        {true, false, Answer::Ok, true, true, false},
        {false, false, Answer::Ok, false, true, false}, // starts ticked when it was switched off
    };
    for (const Case &c : cases) {
        Answer a;
        a.button = c.press;
        a.tick = c.tick;
        // True for the first case alone, so the picture is taken once and not overwritten.
        if (c.yesNo && c.press == Answer::Yes && !c.tick)
            a.screenshot = "message_dialog_yes_no_check";
        answerWith(a);
        bool show = c.showIn;
        EXPECT_EQ(ShowMessageDialogCheck("Install the update now?", show, c.yesNo, 0), c.result);
        EXPECT_EQ(show, c.showOut);
        EXPECT_TRUE(a.checkVisible);
        // The box says the opposite of the setting: show = false opens it ticked.
        EXPECT_EQ(a.checked, !c.showIn);
        EXPECT_EQ(a.checkText, "Do not show this message again");
        EXPECT_EQ(a.yesVisible, c.yesNo);
        if (c.yesNo) {
            EXPECT_EQ(a.yesText, "Yes");
            EXPECT_EQ(a.noText, "No");
        }
    }
}

TEST_F(MessageDialogTest, ButtonsNeedBothTexts)
{
    Answer a;
    answerWith(a);
    // The second button text is 0, so the pair is incomplete and the dialog falls back to a single
    // OK button.
    EXPECT_TRUE(ShowMessageDialogButtons("Text", 25, 0));
    EXPECT_TRUE(a.okVisible);
    EXPECT_FALSE(a.yesVisible);
}

TEST_F(MessageDialogTest, HeightFollowsTheText)
{
    Answer one, many;
    answerWith(one);
    ShowMessageDialog("One line");
    // Replaces the hook, so the second dialog reports its height to its own Answer.
    answerWith(many);
    ShowMessageDialog("One\nTwo\nThree\nFour\nFive\nSix");
    EXPECT_GT(many.height, one.height);
}

TEST_F(MessageDialogTest, LinksGoToTheHandlerOrTheOpener)
{
    QStringList opened;
    SetOpenLinkTargetHandler([&](const QString &url) { opened << url; });
    MessageDialogShowingHook = [](TMessageDialog *d) {
        QTimer::singleShot(0, d, [d] {
            // A real click on the first character of the link.
            const QFontMetrics fm(d->TagText1->font());
            // Starts at the left edge, halfway down the first line, and moves right pixel by pixel
            // past "See " until LinkAt finds a link. Should there be none, the search ends at the
            // label's width and the click opens nothing.
            QPoint at(0, fm.height() / 2 + 1);
            while (at.x() < d->TagText1->width() && d->TagText1->LinkAt(at).isEmpty())
                at.rx()++;
            QTest::mouseClick(d->TagText1, Qt::LeftButton, {}, at);
            // With a handler the dialog stays open; without one it stays open too.
            EXPECT_TRUE(d->isVisible());
            // Clicking the link doesn't close the dialog, so OK is needed to let ShowMessageDialog
            // return.
            d->OKBtn->click();
        });
    };
    ShowMessageDialog("See <a href=\"https://example.invalid/help\">help</a>.");
    EXPECT_EQ(opened, QStringList{"https://example.invalid/help"});

    QStringList handled;
    bool show = true;
    // The hook from above is still set and clicks this link too. A handler passed with the call
    // takes the link in place of the global one, so opened still holds one entry.
    ShowMessageDialogEx("x <a href=\"qrvl:note\">y</a>", show, -1, 0, 0,
                        [&](QObject *sender, const QString &url) {
                            EXPECT_NE(qobject_cast<TMessageDialog *>(sender), nullptr);
                            handled << url;
                        });
    EXPECT_EQ(handled, QStringList{"qrvl:note"});
    EXPECT_EQ(opened.size(), 1);
}

TEST(TagTextLabel, RendersFormatsAndEscapes)
{
    const QString html =
        TagTextToRichText("a <b>bold</b> &lt;x&gt; <a href=\"https://e.invalid/?a=1&b=2\">l</a>\nz", clBlue);
    EXPECT_TRUE(html.contains("font-weight:bold\">bold")) << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;x&gt;")) << html.toStdString();
    EXPECT_TRUE(html.contains("href=\"https://e.invalid/?a=1&amp;b=2\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("<br>")) << html.toStdString();
    // Bold is written as a style, so a <b> in the result would mean that the stored tag was passed
    // through unchanged.
    EXPECT_FALSE(html.contains("<b>")) << html.toStdString();
    // Markup of the stored text never reaches the label as markup.
    EXPECT_FALSE(TagTextToRichText("<script>x</script>", clBlue).contains("<script>"));
}
