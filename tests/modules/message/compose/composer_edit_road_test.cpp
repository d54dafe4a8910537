// One message written as a user writes it, on a real database with the browser engine as the
// body: typed text, a word made bold and red, a table and a picture inserted, the body switched to
// plain text and back, and the message saved. Each step is checked in the document the editor
// holds, and the end in the stored message.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "items/core/attachments.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/message/tags_frame.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace composertest {
namespace {

class ComposerEditRoadTest : public ComposerTest
{
protected:
    static void roadIdle(TMessageEditForm *Form)
    {
        auto done = std::make_shared<bool>(false);
        Form->HTMLEd->WhenIdle([done] { *done = true; });
        ASSERT_TRUE(qrvltest::waitUntil([done] { return *done; }));
    }
    // The body's inner HTML as the editor holds it.
    static QString roadBody(TMessageEditForm *Form)
    {
        auto html = std::make_shared<QString>();
        auto read = std::make_shared<bool>(false);
        Form->HTMLEd->Source([html, read](const QString &Source) {
            *html = Source;
            *read = true;
        });
        EXPECT_TRUE(qrvltest::waitUntil([read] { return *read; }));
        static const QRegularExpression inner(QStringLiteral("<body[^>]*>(.*)</body>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        return inner.match(*html).captured(1);
    }
    static QAction *roadCommand(TMessageEditForm *Form, const char *Name)
    {
        auto *found = Form->findChild<QAction *>(QLatin1String(Name));
        EXPECT_NE(found, nullptr) << Name;
        return found;
    }
};

TEST_F(ComposerEditRoadTest, BoldRedTablePictureThenPlainAndBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("sunset.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(picture, "PNG"));

    TMessageEditForm *form = open(0, 0, memNew);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    ASSERT_FALSE(form->FPlainText);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // A body with a line of text, once the page has taken the composer's editing again (it is
    // switched on for every document the editor loads).
    form->HTMLEd->SetSource(QStringLiteral("<html><head></head><body><div>Hello world</div></body></html>"));
    ASSERT_TRUE(EditingOn(form));
    QWidget *page = form->HTMLEd->DocumentWidget();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, page->height() - 10));
    roadIdle(form);
    ASSERT_TRUE(form->HTMLEd->Text().contains(QLatin1String("Hello world")));
    form->HTMLEd->SetSel(6, 11);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd->SelText() == QLatin1String("world"); }));

    // Bold from the Format menu's command, red as the colour menu chooses it.
    QAction *bold = roadCommand(form, "Bold");
    ASSERT_NE(bold, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([bold] { return bold->isEnabled(); }));
    bold->trigger();
    form->ColorChosen(false, TColor(0x0000ff));
    roadIdle(form);
    ASSERT_TRUE(qrvltest::waitUntil(
        [form] { return form->HTMLEd->Bold() && form->HTMLEd->ForeColor() == TColor(0x0000ff); }));
    QString body = roadBody(form);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<b>[^H]*world|world</b>")).match(body).hasMatch())
        << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("rgb(255, 0, 0)")) ||
                body.contains(QLatin1String("#ff0000"), Qt::CaseInsensitive))
        << body.toStdString();

    // A table of the box's proposal (three rows of three) after the text, then a picture.
    QTest::keyClick(page, Qt::Key_End);
    ASSERT_TRUE(qrvltest::waitUntil(
        [form] { return form->HTMLEd->SelStart() == 11 && form->HTMLEd->SelLength() == 0; }));
    int shown = 0;
    qrvltest::onNextModal<QDialog>(
        [](QDialog *Modal) {
            auto *dialog = dynamic_cast<TTableParamDialog *>(Modal);
            if (!dialog) {
                ADD_FAILURE() << "not the table box";
                Modal->reject();
                return;
            }
            dialog->OKBtn->click();
        },
        &shown);
    QAction *table = roadCommand(form, "InsTable");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isEnabled());
    table->trigger();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        body = roadBody(form);
        return body.contains(QLatin1String("<table"));
    }));
    EXPECT_TRUE(body.contains(QLatin1String("Hello"))) << "after the table: " << body.toStdString();
    form->InsertPictureFiles({picture});
    roadIdle(form);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        body = roadBody(form);
        return body.count(QLatin1String("<td")) == 9 && body.contains(QLatin1String("<img"));
    })) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("Hello"))) << body.toStdString();
    ASSERT_EQ(form->Attachments().Count(), 1);
    const QString cid = form->Attachments().Get(0)->CID();
    EXPECT_TRUE(body.contains(cid)) << body.toStdString();
    EXPECT_FALSE(body.contains(picture)) << "the body names the part, never the file";
    qrvltest::saveScreenshot(form, QStringLiteral("composer-edit-road"));

    // To plain text: the words stay, the formatting goes; back to HTML: the words, no bold.
    QAction *plain = roadCommand(form, "PlainText");
    ASSERT_NE(plain, nullptr);
    plain->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return !form->FModeSwitching && form->FPlainText; }));
    EXPECT_TRUE(form->TextEd->isVisible());
    EXPECT_TRUE(form->TextEd->toPlainText().contains(QLatin1String("Hello world")))
        << form->TextEd->toPlainText().toStdString();
    roadCommand(form, "RichText")->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return !form->FModeSwitching && !form->FPlainText; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        body = roadBody(form);
        return body.contains(QLatin1String("Hello world"));
    })) << body.toStdString();
    EXPECT_FALSE(body.contains(QLatin1String("<b>"))) << body.toStdString();

    // Saved: the stored message holds the text.
    QSignalSpy stored(form, &TMessageEditForm::MessageStored);
    roadCommand(form, "FileSaveMI")->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return stored.count() > 0; }));
    const qint64 id = stored.first().at(0).toLongLong();
    std::unique_ptr<TMessageList> saved = loaded(id);
    ASSERT_EQ(saved->Count(), 1);
    EXPECT_TRUE(static_cast<TMessage *>(saved->Get(0))->BodyText().contains(QLatin1String("Hello world")));
}

} // namespace
} // namespace composertest
