#include "ui/richtext/editor/picture_commands.h"

#include "editor_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/picture_dialog.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace {

QByteArray PictureBytes(const QSize &Size, QColor Color, const char *Kind)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Kind);
    return bytes;
}

QString WriteFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Bytes)
{
    const QString path = Dir.filePath(Name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(Bytes);
    return path;
}

struct TPictureSeen
{
    QByteArray Format;
    QSize Size;
    QByteArray Data;
};

// The pictures of the document, in order.
std::vector<TPictureSeen> Pictures(const TRVDocument &Doc)
{
    std::vector<TPictureSeen> result;
    for (QTextBlock b = Doc.Document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat() && f.hasProperty(rvpPictureData))
                for (int i = 0; i < it.fragment().length(); ++i)
                    result.push_back({f.property(rvpPictureFormat).toByteArray(),
                                      QSize(qRound(f.toImageFormat().width()), qRound(f.toImageFormat().height())),
                                      f.property(rvpPictureData).toByteArray()});
        }
    return result;
}

class PictureCommandsTest : public EditorFrameTest
{
protected:
    void TearDown() override
    {
        PictureFileChoosers() = {};
        RichDialogShowHook() = {};
        EditorFrameTest::TearDown();
    }
    // A note page "ab" with a 30 x 20 PNG picture between the letters; the caret after it.
    void pageWithPicture()
    {
        const qint64 id = makeNote(QStringLiteral("Pictures"), {QStringLiteral("ab")});
        frame->LoadNote(loaded(id));
        TRVEditor *e = frame->ActiveEditor();
        QTextCursor c = e->textCursor();
        c.setPosition(1);
        png = PictureBytes(QSize(30, 20), Qt::blue, "PNG");
        frame->Document().InsertPicture(c, png, "png", 0, 0);
        e->setTextCursor(c);
        e->setFocus();
    }
    QAction *menuItem(const char *Name) { return frame->EditPM->findChild<QAction *>(QLatin1String(Name)); }
    QByteArray png;
    QTemporaryDir dir;
};

} // namespace

// The user picks three files: the PNG keeps its bytes, the bitmap becomes PNG, the text file is
// skipped without a word; one undo takes both pictures away again.
TEST_F(PictureCommandsTest, InsertPictureTakesEveryReadableFileAsOneUndoStep)
{
    const qint64 id = makeNote(QStringLiteral("Insert"), {QStringLiteral("xy")});
    frame->LoadNote(loaded(id));
    TRVEditor *e = frame->ActiveEditor();
    e->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([e] { return e->hasFocus(); }));
    QTextCursor c = e->textCursor();
    c.setPosition(1);
    e->setTextCursor(c);
    const QByteArray red = PictureBytes(QSize(7, 5), Qt::red, "PNG");
    const QStringList files = {WriteFile(dir, QStringLiteral("red.png"), red),
                               WriteFile(dir, QStringLiteral("notes.txt"), "not a picture"),
                               WriteFile(dir, QStringLiteral("green.bmp"), PictureBytes(QSize(4, 9), Qt::green, "BMP"))};
    PictureFileChoosers().OpenPictures = [files] { return files; };
    frame->UpdateActions();
    QAction *insert = frame->Action(QStringLiteral("InsImage"));
    ASSERT_TRUE(insert->isEnabled());
    insert->trigger();

    const auto seen = Pictures(frame->Document());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Format, "png");
    EXPECT_EQ(seen[0].Data, red);
    EXPECT_EQ(seen[0].Size, QSize(7, 5));
    EXPECT_EQ(seen[1].Format, "png");
    EXPECT_EQ(seen[1].Size, QSize(4, 9));
    EXPECT_EQ(PictureImage(seen[1].Data, "png").pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(frame->ActiveEditor()->document()->toRawText(), QStringLiteral("x\uFFFC\uFFFCy"));
    frame->Action(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(frame->ActiveEditor()->document()->toRawText(), QStringLiteral("xy"));
    EXPECT_TRUE(Pictures(frame->Document()).empty());
}

// The picture submenu follows the caret; Save picture writes the picture's own bytes under the
// suffix of its kind, a bitmap without file header as a readable bitmap file.
TEST_F(PictureCommandsTest, PictureMenuFollowsTheCaretAndSaveWritesThePicture)
{
    pageWithPicture();
    TRVEditor *e = frame->ActiveEditor();
    QAction *imageMI = frame->EditPM->findChild<QMenu *>(QStringLiteral("ImageMI"))->menuAction();
    struct Case
    {
        int Caret;
        bool Picture;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Caret);
        QTextCursor at = e->textCursor();
        at.setPosition(k.Caret);
        e->setTextCursor(at);
        emit frame->EditPM->aboutToShow();
        EXPECT_EQ(imageMI->isVisible(), k.Picture);
        frame->UpdateActions();
        EXPECT_EQ(frame->Action(QStringLiteral("ImageSave"))->isEnabled(), k.Picture);
    }
    EXPECT_EQ(imageMI->text(), LangText(141));
    EXPECT_EQ(menuItem("SaveImageMI")->text(), LangText(143));
    EXPECT_EQ(menuItem("ImagePropMI")->text(), LangText(36));

    QTextCursor onPicture = e->textCursor();
    onPicture.setPosition(1);
    e->setTextCursor(onPicture);
    QString askedSuffix;
    const QString target = dir.filePath(QStringLiteral("saved.png"));
    PictureFileChoosers().SavePicture = [&](const QString &, const QString &Suffix) {
        askedSuffix = Suffix;
        return target;
    };
    menuItem("SaveImageMI")->trigger();
    EXPECT_EQ(askedSuffix, QStringLiteral("png"));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png);

    // Suffixes of the other kinds.
    EXPECT_EQ(PictureSuffix("jpeg"), QStringLiteral("jpg"));
    EXPECT_EQ(PictureSuffix("dib"), QStringLiteral("bmp"));
    EXPECT_EQ(PictureSuffix("wmf"), QStringLiteral("wmf"));
}

// The properties dialog as the user meets it: a picture at its own size opens indeterminate; a
// width given alone keeps the proportions; indeterminate again brings the own size back; another
// picture replaces the bytes. Each change is one undo step.
TEST_F(PictureCommandsTest, PropertiesDialogResizesAndReplacesThePicture)
{
    pageWithPicture();
    TRVEditor *e = frame->ActiveEditor();
    const QString other = WriteFile(dir, QStringLiteral("other.png"), PictureBytes(QSize(10, 40), Qt::yellow, "PNG"));
    int shown = 0;
    std::function<void(TPicturePropertiesDialog &)> play;
    RichDialogShowHook() = [&](TParentModalForm &Dialog) {
        auto &d = static_cast<TPicturePropertiesDialog &>(Dialog);
        if (shown++ == 0) {
            EXPECT_EQ(d.windowTitle(), LangText(8800));
            EXPECT_TRUE(d.WidthAutoCB->isChecked());
            EXPECT_TRUE(d.HeightAutoCB->isChecked());
            EXPECT_FALSE(d.WidthSE->isEnabled());
            EXPECT_EQ(d.WidthSE->value(), 30);
            EXPECT_EQ(d.HeightSE->value(), 20);
            d.show();
            qrvltest::saveScreenshot(&d, QStringLiteral("picture_properties_dialog"));
        }
        play(d);
        return int(QDialog::Accepted);
    };
    // Width 60 alone: the height follows at 40.
    play = [](TPicturePropertiesDialog &d) {
        d.WidthAutoCB->setChecked(false);
        d.WidthSE->setValue(60);
    };
    menuItem("ImagePropMI")->trigger();
    ASSERT_EQ(Pictures(frame->Document()).size(), 1u);
    EXPECT_EQ(Pictures(frame->Document())[0].Size, QSize(60, 40));
    EXPECT_EQ(Pictures(frame->Document())[0].Data, png);
    EXPECT_EQ(frame->ActiveEditor()->document()->toRawText(), QStringLiteral("a\uFFFCb"));

    // Opened again, the dialog shows the chosen size; both indeterminate brings the own size back.
    play = [](TPicturePropertiesDialog &d) {
        EXPECT_FALSE(d.WidthAutoCB->isChecked());
        EXPECT_EQ(d.WidthSE->value(), 60);
        d.WidthAutoCB->setChecked(true);
        d.HeightAutoCB->setChecked(true);
    };
    menuItem("ImagePropMI")->trigger();
    EXPECT_EQ(Pictures(frame->Document())[0].Size, QSize(30, 20));

    // Another picture: its bytes and own size replace the old ones.
    play = [&](TPicturePropertiesDialog &d) {
        d.ChooseFile = [&](QWidget *) { return other; };
        d.AnotherBtn->click();
        EXPECT_EQ(d.SizeLbl->text(), LangText(19865).arg(10).arg(40));
    };
    menuItem("ImagePropMI")->trigger();
    ASSERT_EQ(Pictures(frame->Document()).size(), 1u);
    EXPECT_EQ(Pictures(frame->Document())[0].Size, QSize(10, 40));
    EXPECT_EQ(PictureImage(Pictures(frame->Document())[0].Data, "png").pixelColor(0, 0), QColor(Qt::yellow));

    // Undo goes back step by step: the replacement first.
    frame->Action(QStringLiteral("Undo"))->trigger();
    ASSERT_EQ(Pictures(frame->Document()).size(), 1u);
    EXPECT_EQ(Pictures(frame->Document())[0].Data, png);
    EXPECT_EQ(frame->ActiveEditor()->document()->toRawText(), QStringLiteral("a\uFFFCb"));

    // Cancel changes nothing; a read-only page gets no dialog.
    const auto before = Pictures(frame->Document())[0].Size;
    RichDialogShowHook() = [](TParentModalForm &) { return int(QDialog::Rejected); };
    EXPECT_FALSE(ImagePropMIClick(*frame));
    EXPECT_EQ(Pictures(frame->Document())[0].Size, before);
    e->setReadOnly(true);
    RichDialogShowHook() = [](TParentModalForm &) {
        ADD_FAILURE() << "no dialog on a read-only page";
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(ImagePropMIClick(*frame));
}

// A picture that cannot be written (a folder that does not exist) is reported to the user, naming
// the file; a written one is not.
TEST_F(PictureCommandsTest, AFailedPictureSaveIsReported)
{
    pageWithPicture();
    TRVEditor *e = frame->ActiveEditor();
    QTextCursor onPicture = e->textCursor();
    onPicture.setPosition(1);
    e->setTextCursor(onPicture);
    const struct
    {
        QString Target;
        bool Written;
    } cases[] = {
        {dir.filePath(QStringLiteral("fine.png")), true},
        {dir.filePath(QStringLiteral("no such folder/lost.png")), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Target.toStdString());
        questions.clear();
        PictureFileChoosers().SavePicture = [&](const QString &, const QString &) { return k.Target; };
        menuItem("SaveImageMI")->trigger();
        EXPECT_EQ(QFile::exists(k.Target), k.Written);
        if (k.Written)
            EXPECT_TRUE(questions.isEmpty());
        else
            EXPECT_EQ(questions, QStringList({LangText(19866).replace(QStringLiteral("%s"), k.Target) + u'|' +
                                              LangText(19308)}));
    }
}
