#pragma once

// The References tab over the link picker's items on a real database: helpers that link one item
// to another through its References links, bind a frame to a contact or a note that the test keeps
// loaded, wait for the fill, and drive the link picker the frame opens.

#include "modules/crossviews/links_frame.h"

#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "modules/crossviews/link_picker_services.h"
#include "modules/crossviews/sel_links_dialog.h"

#include "tests/common/wait_until.h"
#include "tests/modules/crossviews/core/link_picker_items.h"

#include "app/widgets/tree_model.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

class LinksFrameTest : public LinkPickerItemsTest
{
protected:
    void SetUp() override
    {
        // The note pages' anchors among the stored items need their services before the database.
        RegisterNoteAnchorServices();
        LinkPickerItemsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(storeLinkPickerItems());
    }
    void TearDown() override
    {
        frames.clear();
        contacts.reset();
        notes.reset();
        MainWindowServices().EditItemModal = nullptr;
        LinkPickerServices().ModuleIcon = nullptr;
        CrossViewsPrintServices() = {};
        LinkPickerItemsTest::TearDown();
    }

    QString urlOf(TItemType Kind, qint64 ID) const { return MakeItemURL(db->DatabaseName(), Kind, ID, 0); }
    // From gets a stored References link to the item Kind/To.
    void linkFrom(int Module, qint64 From, TItemType Kind, qint64 To)
    {
        TQRVLItem &item = load(Module, From);
        item.NonTextLinks().Load();
        item.NonTextLinks().AddNew()->SetLink(urlOf(Kind, To));
        item.Store(false);
    }
    TQRVLItem &contactItem(qint64 ID)
    {
        contacts = std::make_unique<TContactList>(db.get(), false, false, false);
        contacts->Load(QString::number(ID));
        return *contacts->Get(0);
    }
    TQRVLItem &noteItem(qint64 ID)
    {
        notes = std::make_unique<TNoteList>(db.get());
        notes->Load(QString::number(ID));
        return *notes->Get(0);
    }
    TLinksFrame &bind(TQRVLItem *Item, const QString &EMails = QString(), bool SearchMail = false)
    {
        auto frame = std::make_unique<TLinksFrame>(*db);
        frame->resize(820, 460);
        frame->show();
        frame->Load(Item, EMails, true, SearchMail);
        EXPECT_TRUE(waitFilled(*frame));
        frames.push_back(std::move(frame));
        return *frames.back();
    }
    static bool waitFilled(TLinksFrame &Frame)
    {
        return qrvltest::waitUntil([&] { return !Frame.Busy(); });
    }
    static void showTab(TLinksFrame &Frame, int Module)
    {
        ASSERT_GE(Frame.TabOfModule(Module), 0) << Module;
        Frame.QRVLTabControl->setCurrentIndex(Frame.TabOfModule(Module));
        ASSERT_TRUE(waitFilled(Frame));
    }
    // The ids of the rows under Parent (null: the top level) in row order.
    static QList<qint64> rowIDs(TLinksFrame &Frame, TTreeNode *Parent = nullptr)
    {
        QList<qint64> ids;
        TTreeNode *parent = Parent ? Parent : Frame.ItemsVT->Model().root();
        for (const auto &child : parent->children)
            ids << Frame.ItemsVT->NodeItem(child.get())->idItem();
        return ids;
    }
    static void selectRow(TLinksFrame &Frame, qint64 ID)
    {
        TTreeNode *node = Frame.FindItemNode(ID);
        ASSERT_NE(node, nullptr) << ID;
        const QRect rect = Frame.ItemsVT->visualRect(Frame.ItemsVT->Model().indexOf(node));
        QTest::mouseClick(Frame.ItemsVT->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        ASSERT_EQ(Frame.ItemsVT->ItemAt(Frame.ItemsVT->currentIndex())->idItem(), ID);
    }
    // Runs Command; every message box it opens is answered with Answer and its text kept, and a link
    // picker it opens runs Step once filled (a picker Step leaves open is cancelled).
    void run(const std::function<void()> &Command, QMessageBox::StandardButton Answer = QMessageBox::Yes,
             const std::function<void(TSelLinksDialog &)> &Step = {})
    {
        bool stepped = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->isVisible()) {
                boxes << box->text();
                QAbstractButton *button = box->button(Answer) ? box->button(Answer) : box->buttons().first();
                button->click();
            } else if (auto *picker = qobject_cast<TSelLinksDialog *>(modal);
                       picker && picker->isVisible() && !stepped && Step) {
                stepped = true;
                QPointer<TSelLinksDialog> open = picker;
                EXPECT_TRUE(qrvltest::waitUntil([&] {
                    return picker->ModuleNode(0) && !picker->Busy() && picker->ItemsVT->CurrentView();
                }));
                Step(*picker);
                if (open && open->isVisible())
                    open->reject();
            }
        });
        driver.start(5);
        Command();
        driver.stop();
        if (Step)
            EXPECT_TRUE(stepped) << "the link picker showed";
    }

    std::unique_ptr<TContactList> contacts;
    std::unique_ptr<TNoteList> notes;
    std::vector<std::unique_ptr<TLinksFrame>> frames;
    QStringList boxes;
};
