// The composer's window commands as a user meets them: the printed message (read back from the
// PDF), the body's zoom by keys and Ctrl+wheel in both editors, the tag buttons below the subject
// and a save as template that fails.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/widgets/tag_chips.h"
#include "modules/message/tags_frame.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>

#include <optional>

namespace composertest {
namespace {

// Takes every key from the window's shortcuts, as a document window does with its editing keys.
class TCmdClaimKeys : public QObject
{
public:
    int Claimed = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::ShortcutOverride) {
            Event->accept();
            ++Claimed;
            return true;
        }
        return false;
    }
};

class ComposerCommandsTest : public ComposerTest
{
protected:
    void TearDown() override
    {
        TMessageEditForm::ComposerPrinterSetup() = nullptr;
        TagColorHook = m_tagColours;
        TagsFrameHooks() = m_tagsHooks;
        ComposerTest::TearDown();
    }
    // A new message in the mode asked for, to bob, with Subject and Body, set up and shown.
    TMessageEditForm *cmdOpen(bool Plain, const QString &Subject, const QString &Body)
    {
        Settings::Mail.DefTextFormat = Plain;
        const QList<TMessageEditForm *> before = composers();
        ShowNewMessageEditor(fresh.get(), nullptr, account->idAccount(), Subject, Body, nullptr,
                             QStringLiteral("bob@example.net"), false, false);
        TMessageEditForm *form = nullptr;
        for (TMessageEditForm *open : composers())
            if (!before.contains(open))
                form = open;
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
            EXPECT_EQ(form->FPlainText, Plain);
        }
        return form;
    }
    // Prints the window's message to a PDF file (Printed: the pages as the printer got them) and
    // answers the pages as the engine laid them out, in a file (empty when nothing was printed).
    QString cmdPrintToPdf(TMessageEditForm *Form, const QString &Name, QString *Printed = nullptr)
    {
        const QString printed = m_dir.filePath(Name + QStringLiteral("-printed.pdf"));
        TMessageEditForm::ComposerPrinterSetup() = [printed](QPrinter &Printer) {
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(printed);
            return true;
        };
        auto result = std::make_shared<std::optional<QByteArray>>();
        Form->FilePrintMIClick([result](const QByteArray &Pdf) { *result = Pdf; });
        EXPECT_TRUE(qrvltest::waitUntil([result] { return result->has_value(); }, 60000));
        if (!result->has_value() || (*result)->isEmpty() || !QFile::exists(printed)) {
            ADD_FAILURE() << "nothing printed";
            return QString();
        }
        if (Printed)
            *Printed = printed;
        const QString laidOut = m_dir.filePath(Name + QStringLiteral(".pdf"));
        QFile file(laidOut);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(**result) == (*result)->size());
        return laidOut;
    }
    // The PDF's text with its layout, from the command-line converter.
    static QString cmdPdfText(const QString &Pdf)
    {
        QProcess run;
        run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
        EXPECT_TRUE(run.waitForFinished(60000));
        EXPECT_EQ(run.exitCode(), 0);
        return QString::fromUtf8(run.readAllStandardOutput());
    }
    // The PDF's first page as a picture in the screenshots.
    void cmdPdfScreenshot(const QString &Pdf, const QString &Name)
    {
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        QProcess run;
        run.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                   QStringLiteral("-singlefile"), Pdf, prefix});
        ASSERT_TRUE(run.waitForFinished(60000));
        QPixmap page(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        QLabel view;
        view.setPixmap(page);
        view.resize(page.size());
        qrvltest::saveScreenshot(&view, Name);
    }
    static QList<int> cmdStyleSizes(TMessageEditForm *Form)
    {
        QList<int> sizes;
        for (const TFontInfo &font : Form->TextEd->RVDocument().Style().TextStyles)
            sizes << font.Size;
        return sizes;
    }
    // The point sizes the body's runs show in, first to last (a run without a size of its own
    // shows in the editor's font).
    static QList<qreal> cmdShownSizes(TMessageEditForm *Form, qreal Added = 0)
    {
        QList<qreal> sizes;
        for (QTextBlock block = Form->TextEd->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                sizes << (format.hasProperty(QTextFormat::FontPointSize)
                              ? format.fontPointSize()
                              : Form->TextEd->document()->defaultFont().pointSizeF()) +
                             Added;
            }
        return sizes;
    }
    static void cmdWheel(QWidget *Target, int Delta, Qt::KeyboardModifiers Modifiers)
    {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, Target->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Target, &wheel);
    }
    // The tag buttons shown below the subject, left to right.
    static QList<QAbstractButton *> cmdTagButtons(TMessageEditForm *Form)
    {
        QList<QAbstractButton *> shown;
        for (QAbstractButton *button :
             Form->TagsPnl->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (button->isVisible())
                shown << button;
        std::sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        return shown;
    }

    QTemporaryDir m_dir;

private:
    std::function<TColor(const QString &)> m_tagColours = TagColorHook;
    TTagsFrameHooks m_tagsHooks = TagsFrameHooks();
};

// The printed plain message: From, To, Cc, date and subject lines, an empty line, then the body
// with its line breaks and its characters as typed (nothing in it is read as markup).
TEST_F(ComposerCommandsTest, PlainTextPrintsHeaderLinesThenTheLinesAsTyped)
{
    TMessageEditForm *form = cmdOpen(true, QStringLiteral("Quarterly <figures>"), QString());
    ASSERT_NE(form, nullptr);
    form->CcTF->SetText(QStringLiteral("carol@example.net"));
    form->SetPlainBody(QStringLiteral("First line\r\nSecond line\r\n\r\n<b>not bold</b> & more"));
    QString printed;
    const QString pdf = cmdPrintToPdf(form, QStringLiteral("plain"), &printed);
    ASSERT_FALSE(pdf.isEmpty());
    QStringList lines;
    for (const QString &line : cmdPdfText(pdf).split(QLatin1Char('\n')))
        lines << line.trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The date line's time is whatever the clock said: only its start is fixed.
    ASSERT_GE(lines.size(), 10) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral("From: Test <test@example.org>"),
                                            QStringLiteral("To: <bob@example.net>"),
                                            QStringLiteral("Cc: <carol@example.net>")}));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Date: "))) << lines.at(3).toStdString();
    EXPECT_EQ(lines.mid(4, 6), (QStringList{QStringLiteral("Subject: Quarterly <figures>"), QString(),
                                            QStringLiteral("First line"), QStringLiteral("Second line"),
                                            QString(), QStringLiteral("<b>not bold</b> & more")}));
    cmdPdfScreenshot(printed, QStringLiteral("composer_print_plain"));
    // Printing is no save: the window still asks on closing.
    EXPECT_TRUE(form->BodyModified());
}

// The HTML body prints below the header, and reading the editor for it keeps the editor's changes
// pending; without Cc addresses there is no Cc line.
TEST_F(ComposerCommandsTest, HtmlPrintPutsTheHeaderAboveTheBody)
{
    TMessageEditForm *form = cmdOpen(false, QStringLiteral("Rich"), QString());
    ASSERT_NE(form, nullptr);
    bool inserted = false;
    form->HTMLEd->InsertHTML(QStringLiteral("<p>Body <b>words</b></p>"), [&](bool Ok) { inserted = Ok; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return inserted; }));
    ASSERT_TRUE(form->HTMLEd->Modified());
    const QString pdf = cmdPrintToPdf(form, QStringLiteral("html"));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = cmdPdfText(pdf);
    const qsizetype subject = text.indexOf(QStringLiteral("Subject: Rich"));
    EXPECT_GE(subject, 0) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("Body words")), subject) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Cc:"))) << text.toStdString();
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd->Modified(); }));
}

// Ctrl+Shift+0 resets the HTML editor's zoom also while the editor has the keyboard; Ctrl+wheel
// over the editor zooms it.
TEST_F(ComposerCommandsTest, ZoomResetKeyReachesTheWindowFromTheHtmlEditor)
{
    TMessageEditForm *form = cmdOpen(false, QStringLiteral("Zoom"), QStringLiteral("text"));
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ASSERT_EQ(form->HTMLEd->GetCurrentScale(), 100);
    form->ZoomInMI->trigger();
    form->ZoomInMI->trigger();
    EXPECT_EQ(form->HTMLEd->GetCurrentScale(), 120);
    form->HTMLEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEditorFocused(); }));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd->GetCurrentScale() == 100; }))
        << form->HTMLEd->GetCurrentScale();
    // The zoom keys work from inside the editor too, once each.
    QTest::keyClick(focused, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(form->HTMLEd->GetCurrentScale(), 110);
    QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form->HTMLEd->GetCurrentScale(), 90);
    // A document window that claims the key from the window's shortcuts (as it does for its own
    // editing keys) gets it as a key press: the command runs all the same.
    TCmdClaimKeys claim;
    focused->installEventFilter(&claim);
    QTest::keyClick(focused, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_GT(claim.Claimed, 0);
    EXPECT_EQ(form->HTMLEd->GetCurrentScale(), 100);
    focused->removeEventFilter(&claim);

    QWidget *document = form->HTMLEd->DocumentWidget();
    ASSERT_NE(document, nullptr);
    cmdWheel(document, 120, Qt::ControlModifier);
    EXPECT_EQ(form->HTMLEd->GetCurrentScale(), 110);
    cmdWheel(document, -120, Qt::ControlModifier);
    cmdWheel(document, -120, Qt::ControlModifier);
    EXPECT_EQ(form->HTMLEd->GetCurrentScale(), 90);
}

// In plain text Ctrl+wheel up three times raises every text style and the text shown by three
// points (links too, which carry a size of their own), and the message stays unchanged; a wheel
// without Ctrl only scrolls; Ctrl+Shift+0 goes back.
TEST_F(ComposerCommandsTest, CtrlWheelZoomsThePlainTextByPoints)
{
    TMessageEditForm *form =
        cmdOpen(true, QStringLiteral("Zoom"), QStringLiteral("Some text\r\nsee https://example.org/a soon"));
    ASSERT_NE(form, nullptr);
    // The links of a body set by the window carry a size of their own.
    form->SetPlainBody(QStringLiteral("Some text\r\nsee https://example.org/a soon"));
    form->TextEd->SetModified(false);
    const QList<int> before = cmdStyleSizes(form);
    const QList<qreal> shownBefore = cmdShownSizes(form);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_GE(shownBefore.size(), 3);
    QWidget *view = form->TextEd->viewport();
    cmdWheel(view, 120, Qt::NoModifier);
    EXPECT_EQ(cmdStyleSizes(form), before);
    EXPECT_EQ(cmdShownSizes(form), shownBefore);
    for (int i = 0; i < 3; ++i)
        cmdWheel(view, 120, Qt::ControlModifier);
    QList<int> raised;
    for (const int size : before)
        raised << size + 3;
    EXPECT_EQ(cmdStyleSizes(form), raised);
    const QList<qreal> shownRaised = cmdShownSizes(form);
    QList<qreal> expected;
    for (const qreal size : shownBefore)
        expected << size + 3;
    EXPECT_EQ(shownRaised, expected);
    EXPECT_FALSE(form->TextEd->Modified());
    cmdWheel(view, -120, Qt::ControlModifier);
    EXPECT_EQ(cmdShownSizes(form).first(), shownBefore.first() + 2);

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->TextEd->setFocus();
    QTest::keyClick(form->TextEd, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cmdStyleSizes(form), before);
    EXPECT_EQ(cmdShownSizes(form), shownBefore);
    EXPECT_FALSE(form->TextEd->Modified());
    EXPECT_EQ(form->TextEd->toPlainText(), QStringLiteral("Some text\nsee https://example.org/a soon"));
}

// The message's tags show as buttons below the subject, each with its shortened name, the full
// name as its tip and a remove button; twenty long tags make a single row of narrowed buttons that
// widen again with the window.
TEST_F(ComposerCommandsTest, TagButtonsNarrowIntoOneRowAndRemoveTheirTag)
{
    TagColorHook = [](const QString &Tag) -> TColor {
        return Tag.startsWith(QLatin1String("urgent")) ? TColor(0x3030D0)
               : Tag == QLatin1String("home")          ? TColor(0x60C060)
                                                       : clNone;
    };
    TMessageEditForm *form = cmdOpen(false, QStringLiteral("Tagged"), QStringLiteral("text"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->TagsPnl->isVisible());
    form->FModified = false;
    form->Message()->SetTags(QStringLiteral("urgent,home,a-rather-long-project-name"));
    EXPECT_TRUE(form->FModified);
    ASSERT_TRUE(form->TagsPnl->isVisible());
    QList<QAbstractButton *> buttons = cmdTagButtons(form);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.at(2)->text(), ShortenTagName(QStringLiteral("a-rather-long-project-name")));
    EXPECT_NE(buttons.at(2)->text(), QStringLiteral("a-rather-long-project-name"));
    EXPECT_EQ(buttons.at(2)->toolTip(), QStringLiteral("a-rather-long-project-name"));
    // Below the subject, starting where the subject box does.
    EXPECT_GE(form->TagsPnl->y(), form->SubjectCB->parentWidget()->geometry().bottom());
    EXPECT_EQ(buttons.at(0)->mapTo(form, QPoint(0, 0)).x(), form->SubjectCB->mapTo(form, QPoint(0, 0)).x());
    qrvltest::saveScreenshot(form, QStringLiteral("composer_tag_buttons"));

    auto *remove = buttons.at(1)->findChild<QToolButton *>(QStringLiteral("RemoveTagBtn"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(form->Message()->TagsRaw(), QStringLiteral("urgent,a-rather-long-project-name"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return cmdTagButtons(form).size() == 2; }));
    EXPECT_EQ(cmdTagButtons(form).at(1)->toolTip(), QStringLiteral("a-rather-long-project-name"));

    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << QStringLiteral("a-rather-long-tag-%1").arg(i, 2, 10, QLatin1Char('0'));
    form->Message()->SetTags(twenty.join(u','));
    const auto checkRow = [&](const char *When) {
        SCOPED_TRACE(When);
        const QList<QAbstractButton *> row = cmdTagButtons(form);
        ASSERT_EQ(row.size(), 20);
        for (QAbstractButton *button : row) {
            EXPECT_EQ(button->y(), row.first()->y());
            // Narrower than its caption needs.
            EXPECT_LT(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 12);
        }
        EXPECT_LE(row.last()->geometry().right(), form->TagsPnl->width());
        EXPECT_GE(row.last()->geometry().right(), form->TagsPnl->width() - 40);
    };
    form->resize(760, form->height());
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->TagsPnl->width() < 760; }));
    const int narrow = cmdTagButtons(form).first()->width();
    checkRow("narrow window");
    qrvltest::saveScreenshot(form, QStringLiteral("composer_twenty_tags"));
    form->resize(1100, form->height());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return cmdTagButtons(form).first()->width() > narrow; }));
    checkRow("wide window");

    form->Message()->SetTags(QString());
    EXPECT_FALSE(form->TagsPnl->isVisible());
}

// A tag picker set by the program chooses the message's tags; without one the command is off. A
// tag button opens the tag explorer on that tag among the message's tags.
TEST_F(ComposerCommandsTest, TagPickerAndTagExplorer)
{
    TagsFrameHooks().ChooseTags = nullptr;
    TMessageEditForm *without = cmdOpen(false, QStringLiteral("No picker"), QString());
    ASSERT_NE(without, nullptr);
    EXPECT_FALSE(without->SelectTagsAC->isEnabled());

    QString offered;
    TagsFrameHooks().ChooseTags = [&](QWidget *, QPoint, QString &Tags) {
        offered = Tags;
        Tags = QStringLiteral("work,later");
        return true;
    };
    QStringList explored;
    TagsFrameHooks().OpenTagExplorer = [&](const QString &Tags, const QString &Tag) {
        explored << Tags << Tag;
    };
    TMessageEditForm *form = cmdOpen(false, QStringLiteral("Picker"), QString());
    ASSERT_NE(form, nullptr);
    form->Message()->SetTags(QStringLiteral("old"));
    ASSERT_TRUE(form->SelectTagsAC->isEnabled());
    form->SelectTagsAC->trigger();
    EXPECT_EQ(offered, QStringLiteral("old"));
    EXPECT_EQ(form->Message()->TagsRaw(), QStringLiteral("work,later"));
    const QList<QAbstractButton *> buttons = cmdTagButtons(form);
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton, Qt::NoModifier, QPoint(4, buttons.at(1)->height() / 2));
    EXPECT_EQ(explored, (QStringList{QStringLiteral("work,later"), QStringLiteral("later")}));
}

// The View menu shows the Cc, Bcc and toolbar switches as they stand, also after the offer and
// close buttons beside the fields changed them; the hidden zoom submenu still holds the commands.
TEST_F(ComposerCommandsTest, ViewMenuChecksFollowTheSwitches)
{
    TMessageEditForm *form = cmdOpen(false, QStringLiteral("View"), QString());
    ASSERT_NE(form, nullptr);
    auto *view = form->findChild<QMenu *>(QStringLiteral("ViewMenu"));
    ASSERT_NE(view, nullptr);
    const auto checks = [&] {
        view->popup(form->mapToGlobal(QPoint(10, 10)));
        QStringList checked;
        for (const char *name : {"ShowCcMI", "ShowBccMI", "ShowStdBtnMI"})
            if (form->findChild<QAction *>(QLatin1String(name))->isChecked())
                checked << QLatin1String(name);
        view->hide();
        return checked;
    };
    EXPECT_EQ(checks(), (QStringList{QStringLiteral("ShowStdBtnMI")}));
    QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("ShowBccBtn")), Qt::LeftButton);
    form->findChild<QAction *>(QStringLiteral("ShowStdBtnMI"))->trigger();
    EXPECT_EQ(checks(), (QStringList{QStringLiteral("ShowBccMI")}));
    QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("CloseBccBtn")), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("ShowCcBtn")), Qt::LeftButton);
    EXPECT_EQ(checks(), (QStringList{QStringLiteral("ShowCcMI")}));
    auto *zoom = view->findChild<QMenu *>(QStringLiteral("ZoomSMI"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->menuAction()->isVisible());
    EXPECT_EQ(zoom->actions(), (QList<QAction *>{form->ZoomInMI, form->ZoomOutMI, form->ZoomResetMI}));
}

// A save as template whose store fails leaves the window open with its text and its changes.
TEST_F(ComposerCommandsTest, FailedSaveAsTemplateKeepsTheWindow)
{
    fresh->ExecSQLStrings(
        1,
        QStringLiteral("CREATE EXCEPTION E_CMD_REFUSED 'refused by the test';\n"
                       "SET TERM ^ ;\n"
                       "CREATE TRIGGER MESSAGES_CMD_REFUSE FOR MESSAGES BEFORE INSERT OR UPDATE AS\n"
                       "BEGIN\n"
                       "  IF (NEW.SUBJECT = 'refused') THEN EXCEPTION E_CMD_REFUSED;\n"
                       "END^\n"
                       "SET TERM ; ^\n"),
        false, false);
    TMessageEditForm *form = cmdOpen(true, QStringLiteral("refused"), QStringLiteral("Kept text"));
    ASSERT_NE(form, nullptr);
    form->FModified = true;
    QPointer<TMessageEditForm> alive(form);
    expectBox(QString(), IDOK);
    auto stored = std::make_shared<bool>(false);
    QObject::connect(form, &TMessageEditForm::MessageStored, form, [stored] { *stored = true; });
    form->FileSaveTemplateMI->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([this] { return !shownBoxes.isEmpty(); }));
    EXPECT_TRUE(shownBoxes.first().contains(QStringLiteral("refused by the test")))
        << shownBoxes.first().toStdString();
    // Whatever a close would do runs from the event loop: give it its turn.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(*stored);
    EXPECT_TRUE(form->FModified);
    EXPECT_EQ(form->GetPlainBody(), QStringLiteral("Kept text"));

    // With the store allowed again the same command stores and closes.
    form->SetSubject(QStringLiteral("accepted"));
    form->FileSaveTemplateMI->trigger();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(*stored);
}

} // namespace
} // namespace composertest
