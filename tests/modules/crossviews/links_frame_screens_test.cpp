// Screenshots of the References tab, light and dark: a contact's links in the All tab, the mail
// tab while the search of the contact's mail runs, the trash tab, and the tabs narrow (pictures
// only) and wide.

#include "tests/modules/crossviews/links_frame_fixture.h"

#include "modules/crossviews/core/links_frame_rules.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/core/item_rows_by_id.h"

#include <QImage>
#include <QLabel>
#include <QStyle>

namespace {

// Builds References frames under the light and the dark look, saves pictures of them and reads the
// files back to check their brightness. The bool parameter selects the look and the "_dark"
// suffix, so the two runs write different files. Each test applies the look before it makes a
// frame, and the teardown puts the light one back.
class LinksFrameScreens : public LinksFrameTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The look belongs to the whole program, so a dark run would otherwise leak into the tests
        // after it.
        ApplyProgramLook(false);
        LinksFrameTest::TearDown();
    }
};

TEST_P(LinksFrameScreens, AllTabMailSearchAndTrash)
{
    ApplyProgramLook(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("_dark") : QString();
    linkFrom(cmContacts, contact, itNote, note);
    linkFrom(cmContacts, contact, itMessage, message);
    linkFrom(cmContacts, contact, itTask, series.first());
    linkFrom(cmContacts, contact, itToDo, moveToDo);
    linkFrom(cmPasswords, passEntry, itContact, contact);
    StoreTaskAssignees(*db, todo, {QString::number(contact)}, false);
    {
        // The to-do is trashed after it was linked: its link stays, and the item moves from the
        // All tab to the trash tab.
        TToDoList list(db.get(), false);
        list.Load(QString::number(moveToDo));
        list.DeleteItem(list.Get(0), true, false);
    }
    QStringList saved;
    {
        // The search reports through the event loop: until then the tab shows it running.
        TLinksFrame frame(*db);
        frame.resize(820, 460);
        frame.show();
        frame.Load(&contactItem(contact), QStringLiteral("p@example.org"), true, true);
        ASSERT_TRUE(frame.Searching());
        // QTimer's timeout is a private signal, so it is invoked by name. The direct calls run the
        // handler twice at once without entering the event loop, so the search cannot report its
        // end in between and the running caption can be checked.
        ASSERT_TRUE(QMetaObject::invokeMethod(frame.SearchTimer, "timeout", Qt::DirectConnection));
        ASSERT_TRUE(QMetaObject::invokeMethod(frame.SearchTimer, "timeout", Qt::DirectConnection));
        EXPECT_EQ(frame.CountLab->text(), LangText(8507) + QStringLiteral("."));
        frame.QRVLTabControl->setCurrentIndex(frame.TabOfModule(cmMail));
        saved << qrvltest::saveScreenshot(&frame, QStringLiteral("references_mail_searching") + suffix);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !frame.Searching() && !frame.Busy(); }));
    }
    // The searching frame is gone by now, which matters because contactItem replaces the list that
    // held its contact.
    TLinksFrame &frame = bind(&contactItem(contact));
    frame.ItemsVT->expandAll();
    // The five are the note, the message, the series head, the password entry and the assigned
    // to-do. The occurrences do not count, as rowIDs without a parent reads the top level, and
    // moveToDo is in the trash.
    EXPECT_EQ(rowIDs(frame).size(), 5);
    saved << qrvltest::saveScreenshot(&frame, QStringLiteral("references_all") + suffix);
    ASSERT_NO_FATAL_FAILURE(showTab(frame, LinksTrashModule));
    EXPECT_EQ(rowIDs(frame), QList<qint64>{moveToDo});
    saved << qrvltest::saveScreenshot(&frame, QStringLiteral("references_trash") + suffix);
    for (const QString &path : saved) {
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(qrvltest::mostlyDark(image), GetParam()) << path.toStdString();
    }
}

TEST_P(LinksFrameScreens, NarrowAndWideTabs)
{
    ApplyProgramLook(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("_dark") : QString();
    // The program draws its module pictures above this library; the style's stand in.
    LinkPickerServices().ModuleIcon = [](int Module) {
        // The module number is the index, so the eight pictures serve modules 0 to 7.
        static constexpr QStyle::StandardPixmap pictures[] = {
            QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView,
            QStyle::SP_DialogApplyButton,  QStyle::SP_FileIcon,
            QStyle::SP_DirHomeIcon,        QStyle::SP_DriveNetIcon,
            QStyle::SP_DialogSaveButton,   QStyle::SP_TrashIcon};
        return QApplication::style()->standardIcon(pictures[Module]);
    };
    linkFrom(cmContacts, contact, itNote, note);
    linkFrom(cmContacts, contact, itToDo, todo);
    TLinksFrame &frame = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(showTab(frame, cmNotes));
    for (const int width : {460, 820}) {
        frame.resize(width, 300);
        // Both conditions are needed: the frame has its new width, and the last tab fits inside
        // the bar again, which shows that the tabs were laid out for that width.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return frame.width() == width &&
                   frame.QRVLTabControl->rect().contains(
                       frame.QRVLTabControl->tabRect(frame.QRVLTabControl->count() - 1));
        }));
        const QString path = qrvltest::saveScreenshot(&frame, (width < TLinksFrame::NarrowWidth
                                                                   ? QStringLiteral("references_narrow")
                                                                   : QStringLiteral("references_wide")) +
                                                                  suffix);
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(qrvltest::mostlyDark(image), GetParam()) << path.toStdString();
    }
}

// The name function makes the runs end in Light and Dark instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Looks, LinksFrameScreens, ::testing::Values(false, true),
                         [](const auto &Info) { return Info.param ? "Dark" : "Light"; });

} // namespace
