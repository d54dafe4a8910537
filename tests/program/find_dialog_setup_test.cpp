// The tag-text frames' find dialog as start-up installs it: Ctrl+F in a frame opens the frame's own
// find and replace dialog, modal, without the scope and option groups, and its buttons find,
// replace and replace all in the frame's text.

#include "program/find_dialog_setup.h"

#include "tests/common/screenshot.h"
#include "ui/common/find_dialog.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_edit_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The dialog is modal, so the key press that opens it does not return until it closes.
// findWithDialog therefore starts a timer first, and the timer's callback plays the user from
// inside the dialog's event loop. The tests pass it a lambda that works the dialog and notes what
// it sees, and they compare the notes after the dialog has closed. The services, the notes
// settings and the last replace text are process-wide: SetUp copies them and TearDown puts them
// back, so one test's choices do not reach the next.
class FindDialogSetupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copies are taken before anything is installed or changed, so TearDown can bring back
        // the state the test found.
        m_savedServices = TagEditServices();
        m_savedNotes = Settings::Notes;
        m_savedReplace = LastReplaceText;
        InstallFindDialogHooks();
        // Set after the hooks are installed, so that this collector is the one in place. A notice
        // becomes one "text|caption" entry in informed.
        TagEditServices().Inform = [this](QWidget *, const QString &Text, const QString &Caption) {
            informed << Text + u'|' + Caption;
        };
        host = std::make_unique<QWidget>();
        host->resize(520, 200);
        auto *layout = new QVBoxLayout(host.get());
        frame = new TTagEditFrame(host.get());
        frame->setMinimumHeight(120);
        layout->addWidget(frame);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        // Deletes the frame and its dialog along with the host while the test's services are still
        // in place; the old ones come back after that.
        host.reset();
        TagEditServices() = m_savedServices;
        Settings::Notes = m_savedNotes;
        LastReplaceText = m_savedReplace;
    }

    // Presses Ctrl+F in the frame and plays the user in the dialog once its modal loop runs; Act
    // must close the dialog. False when no dialog of the frame's came up.
    bool findWithDialog(const std::function<void(TFindDialog *)> &Act)
    {
        bool shown = false;
        auto *poll = new QTimer(host.get());
        poll->setInterval(5);
        const QDeadlineTimer deadline(20000);
        QObject::connect(poll, &QTimer::timeout, host.get(), [&, poll] {
            auto *dialog = qobject_cast<TFindDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Keys go where the user's would: to the active dialog, not to the frame's own F3.
            if (QApplication::activeWindow() != dialog) {
                // A dialog that is visible but not yet active is looked at again 5 ms later, for
                // up to 20 seconds from the start.
                if (!deadline.hasExpired())
                    return;
                ADD_FAILURE() << "the find dialog never became the active window";
                poll->stop();
                poll->deleteLater();
                // Ends the modal loop so that the key press below can return; shown stays false
                // and the caller's assertion fails.
                dialog->reject();
                return;
            }
            // Stopped before Act runs: Act handles events itself, and another timeout during it
            // would play the whole scene a second time.
            poll->stop();
            poll->deleteLater();
            shown = true;
            Act(dialog);
            // A dialog that Act leaves open is cancelled here, as otherwise its modal loop would
            // go on and the test would hang.
            if (dialog->isVisible())
                dialog->CancelBtn->click();
        });
        // Has to run before the key press, which blocks while the dialog is open; the timeouts are
        // then delivered by the dialog's own loop.
        poll->start();
        QApplication::setActiveWindow(host.get());
        frame->RichViewEdit->setFocus();
        QTest::keyClick(frame->RichViewEdit, Qt::Key_F, Qt::ControlModifier);
        return shown;
    }
    QString text() const { return frame->RichViewEdit->toPlainText(); }
    QString selected() const { return frame->RichViewEdit->textCursor().selectedText(); }
    int selectionStart() const { return frame->RichViewEdit->textCursor().selectionStart(); }
    static void typeInto(QComboBox *Box, const QString &Text)
    {
        // Typing over a full selection replaces whatever text the box already offers.
        Box->lineEdit()->selectAll();
        QTest::keyClicks(Box->lineEdit(), Text);
    }

    std::unique_ptr<QWidget> host;
    TTagEditFrame *frame = nullptr;
    QStringList informed;

private:
    TTagEditServices m_savedServices;
    Settings::TNotesSection m_savedNotes;
    QString m_savedReplace;
};

TEST_F(FindDialogSetupTest, TheFramesDialogFindsAndReplacesInItsText)
{
    // Counted from 0, the words start at red 0, Red 5, and 9, red 13 and fred 17; the positions
    // expected below refer to these.
    frame->LoadTagText(QStringLiteral("red, Red and red fred"));
    struct
    {
        // The flags start as the opposite of what is expected, so a value that was never recorded
        // fails its check.
        bool toolWindow = false, modal = false, scopeShown = true, optionsShown = true;
        QSize size;
        QObject *parent = nullptr;
        QList<int> found;
        QStringList foundTexts;
    } seen;
    ASSERT_TRUE(findWithDialog([&](TFindDialog *d) {
        seen.toolWindow = d->windowFlags().testFlag(Qt::Tool);
        seen.modal = d->isModal() || d->windowModality() != Qt::NonModal;
        seen.scopeShown = d->ScopeGB->isVisible();
        seen.optionsShown = d->OptionsGB->isVisible();
        seen.size = d->size();
        seen.parent = d->parent();
        typeInto(d->FindCB, QStringLiteral("red"));
        // Clicked 7 pixels from the left edge, on the box itself. The centre of a wide check box
        // can lie beyond its label, where a click does nothing.
        QTest::mouseClick(d->MatchCaseCB, Qt::LeftButton, {}, QPoint(7, d->MatchCaseCB->height() / 2));
        QTest::mouseClick(d->MatchWordCB, Qt::LeftButton, {}, QPoint(7, d->MatchWordCB->height() / 2));
        // Whole words with matching case: "Red" and "fred" are passed over.
        QTest::mouseClick(d->FindBtn, Qt::LeftButton);
        seen.found << selectionStart();
        seen.foundTexts << d->FFoundText;
        QTest::keyClick(d->FindCB->lineEdit(), Qt::Key_F3);
        seen.found << selectionStart();
        QTest::mouseClick(d->FindPrevBtn, Qt::LeftButton);
        seen.found << selectionStart();
        qrvltest::saveScreenshot(d, QStringLiteral("find_dialog_tag_frame"));
        QTabBar *bar = d->SearchTC->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        typeInto(d->ReplaceCB, QStringLiteral("blue"));
        // The match at the start is selected: Replace puts blue there and selects the next "red".
        QTest::mouseClick(d->ReplaceBtn, Qt::LeftButton);
        seen.found << selectionStart();
        seen.foundTexts << d->FFoundText;
        QTest::mouseClick(d->ReplaceAllBtn, Qt::LeftButton);
        seen.foundTexts << d->FFoundText;
    }));
    EXPECT_TRUE(seen.toolWindow);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.scopeShown);
    EXPECT_FALSE(seen.optionsShown);
    EXPECT_EQ(seen.size, QSize(472, 140));
    EXPECT_EQ(seen.parent, frame) << "the frame owns its dialog";
    // Find selects the red at 0, F3 the one at 13, and Find previous goes back to 0. Replace turns
    // that one into blue, which is a character longer, so the next red now starts at 14.
    EXPECT_EQ(seen.found, (QList<int>{0, 13, 0, 14}));
    EXPECT_EQ(seen.foundTexts, (QStringList{"red", "red", ""}));
    EXPECT_EQ(text(), QStringLiteral("blue, Red and blue fred"));
    // The count is 1 because the Replace button had already changed the first red, leaving a
    // single match for Replace all.
    EXPECT_EQ(informed, QStringList(LangText(512).arg(1) + u'|' + LangText(83)));
    // The frame keeps the choices for F3 after the dialog is gone.
    EXPECT_EQ(frame->FFind.FindText, QStringLiteral("red"));
    EXPECT_TRUE(frame->FFind.MatchCase);
    EXPECT_TRUE(frame->FFind.WholeWord);
    EXPECT_EQ(LastReplaceText, QStringLiteral("blue"));

    // Opened again, the same dialog offers a one-line selection as the text to find.
    frame->LoadTagText(QStringLiteral("one two three two"));
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    // Selects characters 4 to 6, the first "two"; the second one starts at 14.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    frame->RichViewEdit->setTextCursor(cursor);
    QString offered;
    int tab = -1;
    ASSERT_TRUE(findWithDialog([&](TFindDialog *d) {
        offered = d->FindCB->currentText();
        tab = d->SearchTC->currentIndex();
        QTest::mouseClick(d->FindBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(offered, QStringLiteral("two"));
    // The first visit ended on the replace tab, so 0 shows that the tab is set anew on opening.
    EXPECT_EQ(tab, 0) << "Ctrl+F opens on the find tab";
    EXPECT_EQ(selectionStart(), 14) << "the search goes on after the selection";
    EXPECT_EQ(frame->findChildren<TFindDialog *>().size(), 1);
}

TEST_F(FindDialogSetupTest, NothingFoundIsSaidAndChangesNothing)
{
    frame->LoadTagText(QStringLiteral("alpha beta"));
    // A starting text that no search gives, so that an empty string afterwards proves the search
    // cleared it.
    QString found = QStringLiteral("unset");
    ASSERT_TRUE(findWithDialog([&](TFindDialog *d) {
        typeInto(d->FindCB, QStringLiteral("gamma"));
        QTest::keyClick(d->FindCB->lineEdit(), Qt::Key_F3);
        found = d->FFoundText;
    }));
    EXPECT_TRUE(found.isEmpty());
    // Comparing the whole list also shows that the notice came exactly once.
    EXPECT_EQ(informed, QStringList(LangText(411) + u'|' + LangText(83)));
    EXPECT_EQ(text(), QStringLiteral("alpha beta"));
}

} // namespace
