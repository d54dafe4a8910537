// Custom note icons carried by a cloud profile as a user meets it in the main window: a picture
// added to one database goes up when the profile runs from File > Sync > its name (a self-hosted
// server) or File > Cloud > Sync now (the maker's service), and after the same run on a second
// database the icon picker there offers it. Servers: tests/servers/dav_peers.py --cloud.

#include "tests/program/cloud_road_fixture.h"

#include "items/modules/note_icons.h"
#include "ui/common/icon_picker.h"
#include "ui/common/icon_picker_view.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>

namespace {

class CloudNoteIconsRoadTest : public TCloudRoad<MainFormTest>
{
protected:
    void SetUp() override
    {
        TCloudRoad<MainFormTest>::SetUp();
        ASSERT_FALSE(NoteIconsReadOnly) << "the owner of a new database may add icons";
    }
    void addIcon(const QByteArray &picture)
    {
        TNoteIconList list(&form->Database());
        list.LoadAll();
        list.AddNew()->SetIcon(picture);
        list.Store(false);
    }
    // The pictures the icon picker of the open database offers.
    QList<QByteArray> pickerPictures()
    {
        TNoteIconList list(&form->Database());
        list.LoadAll();
        TSelIconDialog picker(list, -1, form.get());
        picker.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker));
        QList<QByteArray> pictures;
        for (int item = 0; item < picker.IconsLV->Count(); ++item)
            if (const TNoteIcon *icon = picker.IconOfItem(item))
                if (icon->idNoteIcon() >= FirstUserNoteIconID)
                    pictures << icon->Icon();
        return pictures;
    }

    void carryIcon(TSyncType kind)
    {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(kind == stQRVLCloud ? QColor(Qt::darkCyan) : QColor(Qt::darkMagenta));
        QByteArray picture;
        QBuffer stream(&picture);
        ASSERT_TRUE(stream.open(QIODevice::WriteOnly) && image.save(&stream, "PNG"));
        addIcon(picture);
        const qint32 first = syncProfile(kind, {itNote});
        ASSERT_EQ(runFromMenu(kind, first), QString());

        const QString second = openSecondDatabase();
        ASSERT_FALSE(second.isEmpty());
        ASSERT_TRUE(pickerPictures().isEmpty()) << "a new database has no pictures of its own";
        const qint32 other = syncProfile(kind, {itNote}, first);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(pickerPictures(), QList<QByteArray>{picture});
    }
};

TEST_F(CloudNoteIconsRoadTest, AnIconTravelsThroughASelfHostedServerFromFileSync)
{
    carryIcon(stOwnCloud);
}

TEST_F(CloudNoteIconsRoadTest, AnIconTravelsThroughTheServiceFromCloudSyncNow)
{
    carryIcon(stQRVLCloud);
}

} // namespace
