/*
 * Tests dragging files into and out of attachment frames without a real mouse drag. Incoming drags
 * are enter, move and drop events made by hand and sent to a window or a frame; the tests check
 * whether they were accepted and, where files are to be added, wait for the stored names. Outgoing
 * drags are checked through the dropper's data, which is filled on demand, and through the
 * temporary copies left for later deletion. Other tests settle which frame of a window takes a
 * drop and when a message refuses one. The global AttachmentDragSourceID tells where a drag began
 * and has to return to 0.
 */
#include "ui/common/attachments_frame.h"

#include "ui/common/attachments_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/dropper.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/widgets/base_forms.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/notes.h"
#include "tests/common/screenshot.h"
#include "tests/items/core/plain_rows.h"
#include "tests/ui/common/attachments_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// An upper limit only: a wait ends as soon as its condition holds, so the long time is spent only
// when a test fails.
constexpr int DropsWaitMs = 60000;

// Sends a whole drag (enter, move, drop) with Data to Target; the drop's acceptance.
bool sendDragOnto(QWidget *target, QMimeData *data, QList<QEvent::Type> until = {QEvent::Drop})
{
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter ends the drag, so no move or drop follows. A result of false can therefore
    // come from any of the three steps.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    // Only the presence of Drop in the list matters. Without it the helper stops after an accepted
    // move, which shows whether a drop would be taken without adding files.
    if (!until.contains(QEvent::Drop))
        return true;
    // The button is already up when a drop arrives, hence NoButton here and LeftButton in the
    // events before.
    QDropEvent drop(at, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QMimeData *dropMimeFiles(const QStringList &files)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
}

class AttachmentDropsTest : public AttachmentsFixture
{
protected:
    void SetUp() override
    {
        AttachmentsFixture::SetUp();
        // Set before the frame is made, so that each test starts from the same mode.
        AttachmentViewMode = 0;
        window = std::make_unique<TAppWindowForm>();
        auto *layout = new QVBoxLayout(window.get());
        frame = new TAttachmFilesFrame(window.get());
        layout->addWidget(frame);
        window->resize(480, 240);
    }
    void TearDown() override
    {
        // The window goes first, so that no frame loaded from the fixture's database is left when
        // the base class cleans up.
        window.reset();
        AttachmentsFixture::TearDown();
    }

    std::unique_ptr<TAppWindowForm> window;
    // Owned by window, so the pointer is dead once TearDown has reset window.
    TAttachmFilesFrame *frame = nullptr;
};

} // namespace

TEST(DropperTest, TheFileListIsMadeOnlyWhenAskedAndOnce)
{
    TDropper dropper;
    int calls = 0;
    dropper.OnDropUp = [&](QStringList &files) {
        ++calls;
        files << QStringLiteral("/tmp/a b.txt") << QStringLiteral("/tmp/c.txt");
    };
    std::unique_ptr<QMimeData> data(dropper.CreateDropData());
    // What a target sees while the drag moves: the offered type, no data.
    EXPECT_TRUE(data->hasUrls());
    EXPECT_EQ(data->formats(), QStringList({"text/uri-list"}));
    EXPECT_EQ(calls, 0);
    // The first read of the data runs OnDropUp, and the two reads after it get the kept list. A
    // target that reads twice thus does not have the files prepared twice.
    EXPECT_EQ(data->urls(),
              QList<QUrl>({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")}));
    // Each line of the list ends in CRLF, the last one too, and the blank in the name becomes %20.
    EXPECT_EQ(data->data("text/uri-list"), QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n"));
    EXPECT_EQ(data->urls().size(), 2);
    EXPECT_EQ(calls, 1);
}

TEST(DropperTest, ADisabledDropperStartsNoDragButEnds)
{
    TDropper dropper;
    dropper.Enabled = false;
    int ended = 0, asked = 0;
    dropper.OnEndDrag = [&] { ++ended; };
    dropper.OnDropUp = [&](QStringList &) { ++asked; };
    QWidget source;
    EXPECT_EQ(dropper.StartDrag(&source), Qt::IgnoreAction);
    // The end is reported although no drag began, so cleanup tied to OnEndDrag runs in this case
    // too, while no file list is asked for.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(dropper.IsDropping());
}

TEST_F(AttachmentDropsTest, FilesDroppedOnTheWindowAreAdded)
{
    frame->Load(db.get(), note, false, false);
    window->show();
    const QString path = file("dropped.txt", "d");
    // The handler has to be in place before the dialog runs, as nothing else in the test would
    // close it. It confirms the first choice.
    qrvltest::onNextModal<TRBDialog>([](TRBDialog *d) {
        d->SetItemIndex(0);
        d->OKBtn->click();
    });
    ASSERT_TRUE(sendDragOnto(window.get(), dropMimeFiles({path})));
    // An accepted drop does not mean that the file is stored yet, so the names are polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedNames() == QStringList({"dropped.txt"}); }, DropsWaitMs));
    // Files from the temporary folder (another window's attachments) come without the question.
    const QString fromTemp = TempFolder + "other.txt";
    QFile(path).copy(fromTemp);
    // Made only after the first drop is finished, so that its dialog is not counted.
    qrvltest::ModalCounter none;
    ASSERT_TRUE(sendDragOnto(frame, dropMimeFiles({fromTemp})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedNames().size() == 2; }, DropsWaitMs));
    EXPECT_EQ(none.count(), 0);
}

TEST_F(AttachmentDropsTest, AReadOnlyFrameTakesNoDrops)
{
    frame->Load(db.get(), note, true, false);
    window->show();
    // Load decides about drops for the frame and its window together, and does so anew on each
    // call: loading without read-only turns them on again, and Done turns the window's off.
    EXPECT_FALSE(window->acceptDrops());
    EXPECT_FALSE(frame->acceptDrops());
    frame->Load(db.get(), note, false, false);
    EXPECT_TRUE(window->acceptDrops());
    frame->Done();
    EXPECT_FALSE(window->acceptDrops());
}

TEST_F(AttachmentDropsTest, AMessagesFilesAreRefusedOnEitherFrameOfAMessage)
{
    PlainRows rows(*db);
    const qint64 message = rows.insert(itMessage);
    const qint64 otherMessage = rows.insert(itMessage);
    // One data object serves all ten runs (two frames, five cases), because the events only borrow
    // it and each run stops at the move.
    std::unique_ptr<QMimeData> data(dropMimeFiles({file("part.txt", "p")}));
    // The list frame in the fixture's window, the strip in a window of its own: each frame takes
    // the drops of its window.
    TAppWindowForm stripWindow;
    auto *strip = new TAttachmFrame2(&stripWindow);
    (new QVBoxLayout(&stripWindow))->addWidget(strip);
    stripWindow.resize(480, 160);
    struct Frame
    {
        const char *name;
        TAttachmentsFrame *frame;
        QWidget *window;
    };
    const Frame frames[] = {{"list", frame, window.get()}, {"strip", strip, &stripWindow}};
    struct Case
    {
        const char *name;
        qint64 parent;
        qint64 source;
        bool accepted;
    };
    // A drop is refused only when parent and source are both messages, whether the same one or
    // not. A note on either side lets it through, and source 0 stands for a drag from outside.
    const Case cases[] = {
        {"the message's own file", message, message, false},
        {"another message's file", message, otherMessage, false},
        {"a note's file", message, note, true},
        {"a file from outside", message, 0, true},
        {"a message's file onto a note", note, message, true},
    };
    for (const Frame &f : frames) {
        f.window->show();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            f.frame->Load(db.get(), c.parent, false, false);
            AttachmentDragSourceID = c.source;
            EXPECT_EQ(sendDragOnto(f.window, data.get(), {QEvent::DragMove}), c.accepted);
        }
        f.frame->Done();
    }
    // The last case leaves a message's ID here, and later drops onto a message would then be
    // refused.
    AttachmentDragSourceID = 0;
}

TEST_F(AttachmentDropsTest, TextGoesToTheTextTargetAndFilesStayHere)
{
    // Keeps the dropped texts and swallows its other events by returning true without calling
    // QWidget::event.
    struct TextTarget : QWidget
    {
        QStringList texts;
        bool event(QEvent *e) override
        {
            // Both have to be accepted: sendDragOnto stops at the first refusal, and the drop
            // would never be sent.
            if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove)
                e->accept();
            if (e->type() == QEvent::Drop) {
                texts << static_cast<QDropEvent *>(e)->mimeData()->text();
                e->accept();
            }
            return true;
        }
    } text;
    text.setAcceptDrops(true);
    frame->SetTextDropTarget(&text);
    frame->Load(db.get(), note, false, false);
    window->show();
    auto *plain = new QMimeData;
    plain->setText("just words");
    std::unique_ptr<QMimeData> owned(plain);
    ASSERT_TRUE(sendDragOnto(window.get(), plain));
    EXPECT_EQ(text.texts, QStringList({"just words"}));
    std::unique_ptr<QMimeData> files(dropMimeFiles({file("f.txt", "f")}));
    ASSERT_TRUE(sendDragOnto(window.get(), files.get()));
    // The count stays at one, since a drag of files must pass the text target by even while one is
    // set.
    EXPECT_EQ(text.texts.size(), 1);
    // Set after the drop, so the test counts on the question opening only while the wait below
    // processes events.
    qrvltest::onNextModal<TRBDialog>([](TRBDialog *d) { d->OKBtn->click(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedNames().size() == 1; }, DropsWaitMs));
}

TEST_F(AttachmentDropsTest, AHiddenFilesFrameHandsDropsToItsVisibleTwin)
{
    auto *icons = new TTestIconsFrame(window.get());
    window->layout()->addWidget(icons);
    frame->Load(db.get(), note, false, false);
    window->show();
    // The module shows the icon strip: the files frame hides, the strip takes the drops.
    TAttachmentsFrame *shown = SelectAttachmentsView(window.get(), 3, false);
    EXPECT_EQ(shown, icons);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(icons->registered);
    EXPECT_EQ(LocateAttachmentsFrame(window.get()), icons);
    // A drop on the window still reaching the hidden frame (registered earlier) goes to the strip.
    frame->RegisterDragDropTargets();
    const QString path = file("handed.txt", "h");
    std::unique_ptr<QMimeData> data(dropMimeFiles({path}));
    ASSERT_TRUE(sendDragOnto(window.get(), data.get()));
    // The strip gets the paths and the hidden frame stores nothing itself; if both acted, the file
    // would be added twice.
    EXPECT_EQ(icons->dropped, QStringList({path}));
    EXPECT_TRUE(storedNames().isEmpty());
    // The stored setting (as read from the settings file at start-up) shows the files frame again.
    Settings::MainForm.AttFullMode[3] = true;
    EXPECT_EQ(SelectAttachmentsView(window.get(), 3, false), frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(icons->isVisible());
    EXPECT_EQ(LocateAttachmentsFrame(window.get()), frame);
    // The hide button hands the list over to the strip.
    frame->AddFiles({path}, 0, false);
    frame->HideBtnClick();
    EXPECT_FALSE(Settings::MainForm.AttFullMode[3]) << "the choice is stored for the next start";
    EXPECT_TRUE(icons->isVisible());
    // Has to stop the test on failure, as the next line reads entry 0.
    ASSERT_EQ(icons->list.Count(), 1);
    EXPECT_EQ(icons->list.Get(0)->FileName(), "handed.txt");
    EXPECT_GE(icons->updates, 1);
}

TEST_F(AttachmentDropsTest, DraggedOutCopiesGetTheirOwnNamesAndGoAtTheEnd)
{
    frame->Load(db.get(), note, false, false);
    // The second argument chooses how files are added: 0 stores a copy, 1 keeps a link to the
    // file, and -1, used in the last test, asks.
    frame->AddFiles({file("photo.jpg", "jpeg bytes")}, 0, false);
    frame->AddFiles({file("linked.txt", "l")}, 1, false);
    window->show();
    QStringList rounds[2];
    // The same two attachments are dragged out twice, to see what happens when a copy of that name
    // already exists.
    for (QStringList &round : rounds) {
        for (TAttachment *a : frame->ShownAttachments())
            frame->SelectAttachment(a);
        std::unique_ptr<QMimeData> data(frame->Dropper()->CreateDropData());
        for (const QUrl &url : data->urls())
            round << url.toLocalFile();
        // No real drag runs here, so its end is reported by hand.
        frame->Dropper()->OnEndDrag();
    }
    ASSERT_EQ(rounds[0].size(), 2);
    ASSERT_EQ(rounds[1].size(), 2);
    const QString copy1 = rounds[0].filter("photo").first();
    const QString copy2 = rounds[1].filter("photo").first();
    EXPECT_EQ(QFileInfo(copy1).fileName(), "photo.jpg");
    // The end of a drag leaves the copy in place, so photo.jpg is taken in the second round and
    // the new copy becomes photo-1.jpg.
    EXPECT_EQ(QFileInfo(copy2).fileName(), "photo-1.jpg");
    EXPECT_TRUE(IsInTempFolder(copy1));
    EXPECT_TRUE(rounds[0].contains(m_dir.path() + "/files/linked.txt")); // a link is handed over as it is
    // Only the copies are listed. If the linked path got in here, the deletion below would remove
    // the user's own file.
    EXPECT_EQ(TempFilesToDelete, QStringList({copy1, copy2}));
    EXPECT_EQ(AttachmentDragSourceID, 0);
    DeleteTempFilesToDelete();
    EXPECT_FALSE(QFile::exists(copy1));
    EXPECT_FALSE(QFile::exists(copy2));
    EXPECT_TRUE(QFile::exists(m_dir.path() + "/files/linked.txt"));
}

TEST_F(AttachmentDropsTest, StoreOrLinkQuestionLooksRight)
{
    frame->Load(db.get(), note, false, false);
    window->show();
    // AddFiles runs the dialog and returns once it is closed, so the handler is set beforehand and
    // the result is checked without a wait. Cancel has to leave the note without attachments.
    qrvltest::onNextModal<TRBDialog>([](TRBDialog *d) {
        EXPECT_EQ(d->windowTitle(), LangText(2322));
        EXPECT_EQ(d->RadioGroup1->title(), LangText(2323));
        qrvltest::saveScreenshot(d, QStringLiteral("attachments_store_or_link"));
        d->CancelBtn->click();
    });
    frame->AddFiles({file("q.txt", "q")}, -1, false);
    EXPECT_TRUE(storedNames().isEmpty());
}
