// The contact photo in the contacts window on a real database: loading through the avatar box
// (the file dialog and the crop dialog answered by their hooks), the photo menu's entries per card,
// clearing, a read-only contact, and a file that does not decode; each change read back.

#include "contacts_card_fixture.h"

#include "tests/common/message_box_answer.h"

#include "app/core/language.h"
#include "app/utils/picture_stream.h"
#include "modules/contacts/dialogs/photo_files.h"
#include "modules/contacts/dialogs/picture_crop_dialog.h"
#include "modules/contacts/new_card_row.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

namespace {

using namespace cardtest;

// Answers the two file dialogs and the crop dialog through global hooks, so a click on the avatar
// runs the whole photo path without a window waiting for a person. The tests steer it through
// answer and cropAnswer, and read asked, cropped and filter to see how far the path got.
// GoogleTest builds a new fixture object per test, so the counters start at 0 each time.
class ContactsPhotoTest : public ContactsCardTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsCardTest::SetUp());
        // The hook records the filter it is offered and returns whatever path the test has put in
        // answer by then, so answer must be set before the click that loads.
        AskPhotoFileToOpen = [this](QWidget *, const QString &Filter) {
            ++asked;
            filter = Filter;
            return answer;
        };
        // The dialog object is left untouched and just the result is given, so a crop rectangle
        // stored after an accepted crop was not drawn by the test.
        PicImpDialogExec = [this](TPicImpDialog &) {
            ++cropped;
            return cropAnswer;
        };
    }
    void TearDown() override
    {
        // The hooks are globals that capture this fixture, so they are emptied before it dies;
        // otherwise a later test could call into a destroyed object.
        AskPhotoFileToOpen = {};
        AskPhotoFileToSave = {};
        PicImpDialogExec = {};
        ContactsCardTest::TearDown();
    }
    // Writes a one-coloured PNG into the test's folder and returns its path. The size is what
    // matters, because the expected crop follows from it.
    QString picture(const char *Name, int Width, int Height)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = dir.filePath(QString::fromLatin1(Name));
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Opens the window in the given split mode and puts the focus on one contact. It holds fatal
    // assertions, so callers wrap it in ASSERT_NO_FATAL_FAILURE; without that a failure would end
    // this helper and the test would run on.
    void openOn(qint64 ID, int SplitMode)
    {
        ASSERT_NO_FATAL_FAILURE(open(SplitMode));
        selectContacts({ID});
        form->UpdatePreview(true);
        // The photo commands are tried on the focused contact, so the helper returns once the
        // focus has really reached this ID.
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return form->FocusedContact() && form->FocusedContact()->idItem() == ID; }));
    }
    // The box of the card in use: the header's with the new-style card, else the classic card's.
    QWidget *box() const
    {
        return form->ContactEditPC->currentWidget() == form->AllNewTS ? form->ContAvaPB : form->ContAva2PB;
    }

    int asked = 0;
    int cropped = 0;
    QString answer;
    QString filter;
    int cropAnswer = QDialog::Accepted;
};

TEST_F(ContactsPhotoTest, ALeftClickOnAnEmptyAvatarLoadsACroppedPhotoAndStoresIt)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Pic")}, {LastName, QStringLiteral("Ture")}});
    ASSERT_NO_FATAL_FAILURE(openOn(id, 3));
    answer = picture("wide.png", 400, 200);
    // The right button goes first, while the avatar is still empty; after the load below, the same
    // click would meet a shown photo.
    QTest::mouseClick(box(), Qt::RightButton);
    EXPECT_EQ(asked, 0) << "another button on an empty avatar does nothing";
    QTest::mouseClick(box(), Qt::LeftButton);
    EXPECT_EQ(asked, 1) << "the file dialog opens at once";
    EXPECT_TRUE(filter.contains(QStringLiteral("*.png"))) << qPrintable(filter);
    EXPECT_EQ(cropped, 1);
    TContact *back = stored(id);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->HasPicture());
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are compared with the whole file, so cropping must not re-encode or cut the
    // picture: the crop is kept beside it as a rectangle.
    EXPECT_EQ(back->Picture(), file.readAll()) << "the file is kept as it was chosen";
    // The largest centred square, as left, top, right, bottom: 400 x 200 gives a side of 200, left
    // (400 - 200) / 2 = 100 and right 100 + 200 = 300.
    EXPECT_EQ(back->ImageCropRect(), (TCropRect{100, 0, 300, 200}));
    EXPECT_TRUE(form->PhotoSaveMI->isEnabled());
}

TEST_F(ContactsPhotoTest, ACancelledCropOrAFileThatDoesNotDecodeChangesNothing)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Pic")}});
    ASSERT_NO_FATAL_FAILURE(openOn(id, 3));
    answer = picture("tall.png", 200, 400);
    cropAnswer = QDialog::Rejected;
    // Calls the menu entry's handler directly. The file dialog is answered with a good picture, so
    // the rejected crop is what stops the load.
    form->PhotoLoadMIClick();
    EXPECT_EQ(cropped, 1);
    EXPECT_FALSE(stored(id)->HasPicture());

    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A valid PNG signature followed by junk: the file looks like a PNG by name and by its
        // first bytes, yet holds no image. The length 8 is given explicitly for the signature, and
        // the block's end closes the file so that its bytes are written before the load.
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    }
    answer = broken;
    // The error box is answered as it shows.
    const auto shown = qrvltest::AnswerMessageBoxes([this] { form->PhotoLoadMIClick(); });
    ASSERT_EQ(shown.size(), 1u) << "the user is told the file cannot be read";
    EXPECT_TRUE(shown.front().Text.contains(broken)) << qPrintable(shown.front().Text);
    // The count still stands at 1 from the cancelled crop above, so the decode failure came before
    // the crop dialog.
    EXPECT_EQ(cropped, 1) << "no crop for a picture that does not decode";
    EXPECT_FALSE(stored(id)->HasPicture());
    EXPECT_FALSE(form->PhotoSaveMI->isEnabled());
}

TEST_F(ContactsPhotoTest, ThePhotoMenuFollowsTheCardAndClearingStoresAtOnce)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Pic")}});
    {
        // The photo is stored through a list of its own before a window exists, so the form finds
        // it when it opens. The list goes out of scope here and shares nothing with the form.
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        image.save(&bytes, "PNG");
        list.Get(0)->SetPicture(bytes.data());
        list.Get(0)->SetImageCropRect({0, 0, 64, 64});
        list.Get(0)->Store(false);
    }
    // What one split mode's card should show: the language text numbers of the load and clear
    // entries, and whether the save entry is visible.
    struct TCase
    {
        int SplitMode;
        int Load, Clear;
        bool SaveShown;
    };
    for (const TCase c : {TCase{3, 645, 646, false}, TCase{1, 18, 17, true}}) {
        // Drops the previous pass's window, so that the second card is built from scratch on the
        // same stored contact.
        form.reset();
        ASSERT_NO_FATAL_FAILURE(openOn(id, c.SplitMode));
        QMenu *popped = nullptr;
        // The hook belongs to the form, so it is set again after every openOn. It catches the menu
        // instead of leaving it open on screen.
        form->PopupMenuHook = [&popped](QMenu *Menu, QPoint) { popped = Menu; };
        QTest::mouseClick(box(), Qt::RightButton);
        ASSERT_EQ(popped, form->PhotoPM) << "a shown photo opens the menu whatever the button";
        // The entries' texts and visibility are read after this handler has run, as it fits them
        // to the card in use.
        form->PhotoPMPopup();
        EXPECT_EQ(form->PhotoLoadMI->text(), LangText(c.Load));
        EXPECT_EQ(form->PhotoClearMI->text(), LangText(c.Clear));
        EXPECT_EQ(form->PhotoSaveMI->isVisible(), c.SaveShown);
        EXPECT_TRUE(form->PhotoClearMI->isEnabled());
        EXPECT_EQ(asked, 0);
    }
    QByteArray saved;
    // Joins filter and suffix into one string so that a single comparison checks both, and sends
    // the file into the test's folder.
    AskPhotoFileToSave = [this, &saved](QWidget *, const QString &Filter, const QString &Suffix) {
        saved = (Filter + u'|' + Suffix).toUtf8();
        return dir.filePath(QStringLiteral("saved.png"));
    };
    // The window is still the one from the last pass, split mode 1, where the save entry is shown.
    form->PhotoSaveMIClick();
    EXPECT_EQ(saved, QByteArray("Portable network graphic images (*.png)|png"));
    QFile file(dir.filePath(QStringLiteral("saved.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored(id)->Picture());

    form->PhotoClearMIClick();
    EXPECT_FALSE(stored(id)->HasPicture());
    EXPECT_FALSE(form->PhotoSaveMI->isEnabled());
}

TEST_F(ContactsPhotoTest, AReadOnlyContactGetsNoPhoto)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Locked")}});
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        // The flag is stored before the window opens, so the form loads the contact already
        // locked.
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(openOn(id, 3));
    answer = picture("wide.png", 400, 200);
    QTest::mouseClick(box(), Qt::LeftButton);
    // The click and the menu handler are two ways in; asked staying at 0 shows that both stop
    // before the file dialog.
    form->PhotoLoadMIClick();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(stored(id)->HasPicture());
}

// One walk through the new-style card: a typed number, a clicked yes/no value and a photo, stored
// one after the other on the same contact.
TEST_F(ContactsPhotoTest, MainRoadOfTheNewStyleCard)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Road")},
                                  {Phone, QStringLiteral("1")},
                                  {YesNoField, QStringLiteral("Yes")}});
    ASSERT_NO_FATAL_FAILURE(openOn(id, 3));
    ASSERT_EQ(form->ContactEditPC->currentWidget(), form->AllNewTS);

    // A number typed over the old one: the dial button goes with the last digit and comes back
    // with the first typed one; Tab leaves the box and stores it.
    TNewCardRow *phone = form->NewCardRows(form->ContNewPhonesPan).front();
    auto *edit = qobject_cast<QLineEdit *>(phone->Editor);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return edit->hasFocus(); }));
    // The stored number is the single digit 1, so End and one Backspace leave the box empty.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(phone->Button->isVisible()) << "no number, no dial button";
    QTest::keyClicks(edit, QStringLiteral("+31 20 555 0100"));
    EXPECT_TRUE(phone->Button->isVisible());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(stored(id)->GetFieldByID(Phone), QStringLiteral("+31 20 555 0100"));

    // A yes/no value clicked.
    TNewCardRow *yesNo = nullptr;
    // Rows carry their field's number in Tag, so the yes/no row is found by field and not by its
    // place in the panel.
    for (TNewCardRow *row : form->NewCardRows(form->ContNewAdditPan))
        if (row->Tag == YesNoField)
            yesNo = row;
    ASSERT_NE(yesNo, nullptr);
    QTest::mouseClick(yesNo->Editor, Qt::LeftButton);
    EXPECT_EQ(stored(id)->GetFieldByID(YesNoField), QStringLiteral("No"));

    // A photo through the header's avatar: the file dialog and the crop answered by their hooks.
    answer = picture("road.png", 300, 150);
    QTest::mouseClick(form->ContAvaPB, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cropped, 1);
    TContact *back = stored(id);
    ASSERT_TRUE(back->HasPicture());
    // The crop is read with the picture.
    EXPECT_FALSE(back->Picture().isEmpty());
    // The same centred square for 300 x 150: side 150, left (300 - 150) / 2 = 75, right 75 + 150 =
    // 225.
    EXPECT_EQ(back->ImageCropRect(), (TCropRect{75, 0, 225, 150}));
    // Storing the photo must not bring back the old number or lose the one typed earlier.
    EXPECT_EQ(back->GetFieldByID(Phone), QStringLiteral("+31 20 555 0100"));
}

} // namespace
