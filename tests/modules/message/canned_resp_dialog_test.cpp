// The canned responses dialog offscreen on a real database and the real HTML editor: the empty
// list, a response made from a message body, unnamed responses, deleting with the pictures,
// reordering, and Cancel leaving the database as it was.

#include "modules/message/canned_resp_dialog.h"

#include "modules/message/html_edit_frame.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/fresh_database.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/templates.h"
#include "ui/richtext/html/web_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <memory>

namespace {

// A plain copy of a stored response, so its values outlive the list they were read from.
struct TCannedRow
{
    QString Name;
    QString Text;
    int Index;
};

// Each test fills the database through the helpers, drives the dialog through its own widgets, and
// then reads back through newly loaded lists. What is checked after OK or Cancel is therefore what
// reached the database, not what the dialog still holds in memory.
class CannedRespDialogTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The settings are global and the dialog writes its placement into them, so they are reset
        // before and after each test; otherwise one test's size would show up in the next.
        ResetSettings();
        FreshDatabaseTest::SetUp();
    }
    void TearDown() override
    {
        // The dialog was given the database of the base fixture, so it has to go before that
        // fixture is torn down.
        dialog.reset();
        FreshDatabaseTest::TearDown();
        ResetSettings();
    }

    // A stored response; its id.
    qint32 storedResponse(const QString &Name, const QString &Html, int Index)
    {
        TTemplateList list(fresh.get());
        TTemplate *t = list.AddNew();
        t->SetTemplateType(ttCannedResponse);
        t->SetName(Name);
        t->SetText({Html});
        t->SetIndex(Index);
        list.Store(false);
        // The id is read after Store and while the list is still in scope.
        return t->idTemplate();
    }
    // A stored picture part of a response.
    void storedPicture(qint32 idTemplate, const QString &Cid)
    {
        TAttachmentList parts(fresh.get(), idTemplate);
        TAttachment *part = parts.AddNew();
        // Cuts off the four characters of "cid:", so "cid:a1" gives "a1.png". A Cid passed in must
        // carry that prefix.
        part->SetFileName(Cid.mid(4) + QStringLiteral(".png"));
        part->SetCID(Cid);
        part->SetData(QByteArray("picture bytes of ") + Cid.toUtf8());
        StoreAttachments(parts, false);
    }
    int storedParts(qint32 idTemplate)
    {
        TAttachmentList parts(fresh.get(), idTemplate);
        LoadAttachments(parts, false);
        return parts.Count();
    }
    // The stored responses in their order.
    std::vector<TCannedRow> stored()
    {
        TTemplateList list(fresh.get());
        list.Load(ttCannedResponse);
        std::vector<TCannedRow> rows;
        // A text is kept as a list of lines; joining them with line breaks gives one string to
        // compare.
        for (int i = 0; i < list.Count(); ++i)
            rows.push_back({list.Get(i)->Name(), list.Get(i)->Text().join(QStringLiteral("\r\n")),
                            list.Get(i)->Index()});
        return rows;
    }
    QStringList storedNames()
    {
        QStringList names;
        for (const TCannedRow &row : stored())
            names << row.Name;
        return names;
    }
    static QStringList rowTexts(const TCannedRespDialog &Dialog)
    {
        QStringList texts;
        for (int row = 0; row < Dialog.ListSG->count(); ++row)
            texts << Dialog.ListSG->item(row)->text();
        return texts;
    }

    TCannedRespDialog &open(const QString &NewText = QString(), TAttachmentList *NewAttachments = nullptr)
    {
        // The fixture owns the dialog, so the returned reference stays good until the next open()
        // or the teardown. The new text and its attachments are set between construction and
        // show().
        dialog = std::make_unique<TCannedRespDialog>(fresh.get(), nullptr);
        dialog->FNewText = NewText;
        dialog->FNewAttachments = NewAttachments;
        // Stands in for the confirmation, so no question waits for a user. It notes each text and
        // caption, and it reads deleteAnswer at the moment of the click, so a test can change the
        // answer while the dialog is open.
        dialog->AskDelete = [this](const QString &Text, const QString &Caption) {
            asked << Text + QStringLiteral(" | ") + Caption;
            return deleteAnswer;
        };
        // A failed write fails the test at once.
        dialog->ShowError = [](const QString &Text) {
            ADD_FAILURE() << "write failed: " << Text.toStdString();
        };
        dialog->show();
        return *dialog;
    }
    // OK once the editor has the shown text; true when the dialog closed accepted.
    bool pressOK(TCannedRespDialog &Dialog)
    {
        Dialog.OKBtn->click();
        // The click alone does not mean the dialog has closed, because the editor hands over its
        // text asynchronously. A timeout and a rejected dialog both give false.
        return qrvltest::waitUntil([&Dialog] { return !Dialog.isVisible(); }) &&
               Dialog.result() == QDialog::Accepted;
    }
    // The editor's text once it has come (the frame answers asynchronously).
    static QString editorText(TCannedRespDialog &Dialog)
    {
        // Both results are shared and captured by value: if the wait times out, a late answer
        // still writes into living memory and not into a stack frame that is gone.
        auto html = std::make_shared<QString>();
        auto done = std::make_shared<bool>(false);
        Dialog.HTMLEditFrame1->GetHTML([html, done](const QString &Html) {
            *html = Html;
            *done = true;
        });
        // On a timeout the failure is recorded and the text comes back empty; the caller goes on.
        EXPECT_TRUE(qrvltest::waitUntil([done] { return *done; }));
        return *html;
    }

    std::unique_ptr<TCannedRespDialog> dialog;
    QStringList asked;
    bool deleteAnswer = true;
};

TEST_F(CannedRespDialogTest, EmptyListIsDisabledUntilAdd)
{
    TCannedRespDialog &d = open();
    EXPECT_EQ(d.windowTitle(), LangText(6227));
    EXPECT_EQ(d.ListSG->count(), 0);
    // With no row there is nothing to edit, delete or move, so all of these controls must be off.
    EXPECT_FALSE(d.ListSG->isEnabled());
    EXPECT_FALSE(d.HTMLEditFrame1->isEnabled());
    EXPECT_FALSE(d.DeleteBtn->isEnabled());
    EXPECT_FALSE(d.MoveUpBtn->isEnabled());
    EXPECT_FALSE(d.MoveDownBtn->isEnabled());
    EXPECT_GE(d.minimumWidth(), 320);
    EXPECT_GE(d.minimumHeight(), 360);

    d.AddBtn->click();
    EXPECT_TRUE(d.ListSG->isEnabled());
    EXPECT_TRUE(d.HTMLEditFrame1->isEnabled());
    // A response with neither name nor text shows this placeholder in its row.
    EXPECT_EQ(rowTexts(d), QStringList{LangText(410)});
    EXPECT_EQ(d.ListSG->currentRow(), 0);
    EXPECT_TRUE(d.DeleteBtn->isEnabled());
    // The only row is also the last one, so it cannot move down.
    EXPECT_FALSE(d.MoveDownBtn->isEnabled());
    qrvltest::saveScreenshot(&d, QStringLiteral("canned_resp_dialog_added"));
}

TEST_F(CannedRespDialogTest, SavedBodyBecomesTheLastRowNamedForRenaming)
{
    // One response is already there, so the new one has to land behind it, in row 1, and not just
    // in an empty list.
    storedResponse(QStringLiteral("Thanks"), QStringLiteral("<div>Thanks!</div>"), 0);
    // The message's parts: a picture of the text (inline) and a file (not taken over).
    TAttachmentList message(fresh.get(), 0);
    // The content id is what sets the two parts apart: the picture has one and is referred to by
    // the body, the file has none. Neither is stored, so the dialog has to take the bytes from
    // this list.
    TAttachment *picture = message.AddNew();
    picture->SetFileName(QStringLiteral("logo.png"));
    picture->SetCID(QStringLiteral("cid:logo1"));
    picture->SetData("logo bytes");
    TAttachment *file = message.AddNew();
    file->SetFileName(QStringLiteral("report.pdf"));
    file->SetData("pdf bytes");
    const QString body = QStringLiteral("<div>Please find the quarterly report attached</div>"
                                        "<div><img src=\"cid:logo1\"></div>");

    TCannedRespDialog &d = open(body, &message);
    // The name comes from the visible text of the body: its first 27 characters and three dots, 30
    // in all. The picture adds nothing to it.
    const QString title = QStringLiteral("Please find the quarterly r...");
    ASSERT_EQ(rowTexts(d), (QStringList{QStringLiteral("Thanks"), title}));
    EXPECT_EQ(d.ListSG->currentRow(), 1);
    // The name stands in the open in-place editor, all of it selected.
    ASSERT_TRUE(qrvltest::waitUntil([&d] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }));
    auto *name = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Makes sure the focused line edit belongs to the list and is not some other field of the
    // dialog.
    EXPECT_TRUE(d.ListSG->isAncestorOf(name));
    // With everything selected, the first key typed replaces the suggested name.
    EXPECT_EQ(name->selectedText(), title);
    // The editor shows the new response.
    EXPECT_TRUE(
        qrvltest::waitUntil([&d] { return editorText(d).contains(QStringLiteral("quarterly report")); }));
    qrvltest::saveScreenshot(&d, QStringLiteral("canned_resp_dialog_save_as"));

    // Typed over, the name is the user's.
    name->setText(QStringLiteral("Quarterly report"));
    // Return commits the in-place edit. OK is pressed only after the row shows the new name, so
    // the stored name cannot depend on timing.
    QTest::keyClick(name, Qt::Key_Return);
    // The list takes the edit once the key has been handled.
    EXPECT_TRUE(qrvltest::waitUntil([&d] {
        return d.ListSG->item(1)->text() == QStringLiteral("Quarterly report");
    })) << rowTexts(d).join(u'|').toStdString();
    ASSERT_TRUE(pressOK(d));
    const std::vector<TCannedRow> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name, QStringLiteral("Quarterly report"));
    EXPECT_EQ(rows[1].Index, 1);
    // The text still refers to the picture by its content id, so the part stored with it must keep
    // that same id.
    EXPECT_TRUE(rows[1].Text.contains(QStringLiteral("cid:logo1"))) << rows[1].Text.toStdString();
    // Only the inline part went along, with its bytes.
    TTemplateList list(fresh.get());
    // The rows from stored() carry no id, so the list is loaded again to find the parts of the new
    // response.
    list.Load(ttCannedResponse);
    TAttachmentList parts(fresh.get(), list.Get(1)->idTemplate());
    LoadAttachments(parts, true);
    ASSERT_EQ(parts.Count(), 1);
    EXPECT_EQ(parts.Get(0)->CID(), QStringLiteral("cid:logo1"));
    EXPECT_EQ(AttachmentData(*parts.Get(0)), QByteArray("logo bytes"));
    EXPECT_EQ(message.Count(), 2); // the message keeps its own
}

TEST_F(CannedRespDialogTest, UnnamedResponsesAreStoredUnderTheirRowText)
{
    TCannedRespDialog &d = open();
    d.AddBtn->click();
    // The editor is used directly on the next step, so a missing one has to stop the test here.
    ASSERT_TRUE(d.HTMLEditFrame1->HTMLEd);
    // A text typed into the new response names its row while it has no name of its own.
    d.HTMLEditFrame1->HTMLEd->InsertHTML(QStringLiteral("Kind regards from the team"));
    // The typed text reaches the row asynchronously, so the row is polled. Adding the second
    // response before that could leave the first without its text.
    ASSERT_TRUE(qrvltest::waitUntil([&d] {
        return d.ListSG->count() == 1 &&
               d.ListSG->item(0)->text() == QStringLiteral("Kind regards from the team");
    })) << rowTexts(d).join(u'|').toStdString();
    // A second one left empty keeps the "new" text.
    d.AddBtn->click();
    ASSERT_EQ(rowTexts(d), (QStringList{QStringLiteral("Kind regards from the team"), LangText(410)}));
    ASSERT_TRUE(pressOK(d));
    const std::vector<TCannedRow> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("Kind regards from the team"));
    EXPECT_TRUE(rows[0].Text.contains(QStringLiteral("Kind regards from the team")))
        << rows[0].Text.toStdString();
    // A response left empty is not dropped on OK; the placeholder becomes its stored name.
    EXPECT_EQ(rows[1].Name, LangText(410));
}

// Add hands the keyboard to the new response's editor: what the user types at once goes into it
// and names the row.
TEST_F(CannedRespDialogTest, TextTypedRightAfterAddGoesIntoTheNewResponse)
{
    TCannedRespDialog &d = open();
    // Keyboard focus needs an active window, so the test waits for that before it presses Add.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.AddBtn->click();
    // The user types once the caret shows: the format bar is on then.
    ASSERT_TRUE(qrvltest::waitUntil([&d] {
        QWidget *focus = QApplication::focusWidget();
        // Focus inside the editor is not enough; the Bold button being enabled shows that the
        // editor is ready for input.
        return focus && d.HTMLEditFrame1->HTMLEd->isAncestorOf(focus) && d.HTMLEditFrame1->Bold->isEnabled();
    }));
    // The keys go to whatever holds the focus and not to the editor by name, which is what proves
    // that Add moved the focus there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Thank you"));
    ASSERT_TRUE(qrvltest::waitUntil([&d] {
        return d.ListSG->count() == 1 && d.ListSG->item(0)->text() == QStringLiteral("Thank you");
    })) << rowTexts(d).join(u'|').toStdString();
    ASSERT_TRUE(pressOK(d));
    const std::vector<TCannedRow> rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].Text.contains(QStringLiteral("Thank you"))) << rows[0].Text.toStdString();
}

TEST_F(CannedRespDialogTest, DeletingTheLastResponseTakesItsPicturesOnOK)
{
    // The text uses only "cid:a1", yet a second picture is stored as well. Both must go, so the
    // deletion cannot rely on what the text refers to.
    const qint32 id = storedResponse(QStringLiteral("Logo"), QStringLiteral("<img src=\"cid:a1\">"), 0);
    storedPicture(id, QStringLiteral("cid:a1"));
    storedPicture(id, QStringLiteral("cid:a2"));
    ASSERT_EQ(storedParts(id), 2);

    TCannedRespDialog &d = open();
    ASSERT_EQ(rowTexts(d), QStringList{QStringLiteral("Logo")});
    // No keeps it.
    deleteAnswer = false;
    d.DeleteBtn->click();
    // One question has been asked so far, with the expected text and caption, and answering No
    // leaves the row in place.
    ASSERT_EQ(asked, QStringList{LangText(6228) + QStringLiteral(" | ") + LangText(82)});
    EXPECT_EQ(d.ListSG->count(), 1);
    deleteAnswer = true;
    d.DeleteBtn->click();
    EXPECT_EQ(d.ListSG->count(), 0);
    // Deleting the last row brings back the disabled state of an empty list.
    EXPECT_FALSE(d.ListSG->isEnabled());
    EXPECT_FALSE(d.HTMLEditFrame1->isEnabled());
    EXPECT_FALSE(d.DeleteBtn->isEnabled());
    // Only OK writes.
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Logo")});
    ASSERT_TRUE(pressOK(d));
    EXPECT_TRUE(stored().empty());
    // The parts are looked up by the old id, which shows that none were left behind without their
    // response.
    EXPECT_EQ(storedParts(id), 0);
}

TEST_F(CannedRespDialogTest, MovingUpChangesTheStoredOrder)
{
    storedResponse(QStringLiteral("A"), QStringLiteral("<div>a</div>"), 0);
    storedResponse(QStringLiteral("B"), QStringLiteral("<div>b</div>"), 1);
    storedResponse(QStringLiteral("C"), QStringLiteral("<div>c</div>"), 2);
    TCannedRespDialog &d = open();
    EXPECT_EQ(d.ListSG->currentRow(), 0);
    EXPECT_FALSE(d.MoveUpBtn->isEnabled());
    EXPECT_TRUE(d.MoveDownBtn->isEnabled());
    // The last row is chosen so that moving it up once puts C between A and B. The selection has
    // to follow it to row 1, or a second click would move another response.
    d.ListSG->setCurrentRow(2);
    EXPECT_FALSE(d.MoveDownBtn->isEnabled());
    d.MoveUpBtn->click();
    EXPECT_EQ(rowTexts(d), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    EXPECT_EQ(d.ListSG->currentRow(), 1);
    // The moved row still shows its own text.
    ASSERT_TRUE(qrvltest::waitUntil([&d] { return editorText(d).contains(QStringLiteral(">c<")); }));
    // A row dragged to the top takes its response along.
    ASSERT_TRUE(d.ListSG->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    EXPECT_EQ(rowTexts(d), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    ASSERT_TRUE(pressOK(d));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    const std::vector<TCannedRow> rows = stored();
    // The names alone would not show a mix-up of texts, so the first and last texts are compared
    // in full. They come back exactly as stored, since nothing was edited.
    EXPECT_EQ(rows[0].Text, QStringLiteral("<div>b</div>"));
    EXPECT_EQ(rows[2].Text, QStringLiteral("<div>c</div>"));
}

TEST_F(CannedRespDialogTest, PlacementIsRestoredAndKept)
{
    // Size and splitter height both differ from the minimum, so a dialog that ignored the settings
    // would be noticed.
    Settings::MainForm.CannResp = QRect(40, 30, 500, 450);
    Settings::MainForm.CannRespTopHeight = 180;
    TCannedRespDialog &d = open();
    ASSERT_TRUE(qrvltest::waitUntil([&d] { return d.isVisible(); }));
    EXPECT_EQ(d.size(), QSize(500, 450));
    EXPECT_EQ(d.TopPan->height(), 180);
    d.resize(520, 470);
    // The new size is written to the settings while the dialog is still open, not just when it
    // closes.
    ASSERT_TRUE(qrvltest::waitUntil([] { return Settings::MainForm.CannResp.size() == QSize(520, 470); }));
    // The editor keeps its room below the splitter.
    d.Splitter1->setSizes({2000, 10});
    EXPECT_GE(d.BottomPan->height(), 150);
    // The height is read before Cancel and compared with the setting afterwards: cancelling drops
    // changes to the responses but keeps the placement.
    const int top = d.TopPan->height();
    d.CancelBtn->click();
    EXPECT_EQ(Settings::MainForm.CannRespTopHeight, top);
}

TEST_F(CannedRespDialogTest, CancelStoresNothing)
{
    const qint32 a = storedResponse(QStringLiteral("A"), QStringLiteral("<div>a</div>"), 0);
    storedPicture(a, QStringLiteral("cid:p1"));
    storedResponse(QStringLiteral("B"), QStringLiteral("<div>b</div>"), 1);
    TCannedRespDialog &d = open();
    // Each kind of change is made once. B is renamed and moved up, which leaves A in row 1; A is
    // deleted there, deleteAnswer being true by default, and Add puts a new row in its place.
    d.ListSG->item(1)->setText(QStringLiteral("B renamed"));
    d.ListSG->setCurrentRow(1);
    d.MoveUpBtn->click();
    d.ListSG->setCurrentRow(1);
    d.DeleteBtn->click();
    d.AddBtn->click();
    // Checks that the changes really happened in the dialog, since otherwise the unchanged
    // database below would prove nothing.
    ASSERT_EQ(rowTexts(d), (QStringList{QStringLiteral("B renamed"), LangText(410)}));
    d.CancelBtn->click();
    ASSERT_TRUE(qrvltest::waitUntil([&d] { return !d.isVisible(); }));
    EXPECT_EQ(d.result(), QDialog::Rejected);
    const std::vector<TCannedRow> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("A"));
    EXPECT_EQ(rows[1].Name, QStringLiteral("B"));
    // The old name, the old position and the picture of the deleted response must all survive, so
    // none of the steps may write before OK.
    EXPECT_EQ(rows[1].Index, 1);
    EXPECT_EQ(storedParts(a), 1);
}

} // namespace
