/*
 * Types into a tag-text editor whose "@" list reads a fresh database, and checks the link that
 * picking an item leaves behind. SetUp hands the database to the editor through the global
 * TagEditServices and collects the inserted links. The test then stores notes, types a search,
 * picks with Enter and compares the saved text with the note's own URL.
 */
#include "tests/ui/common/tagedit/tag_edit_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/items/fresh_database.h"

#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/modules/notes.h"

namespace {

// The "@" list searches the items of a real database.
class TagEditItemsTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        TagEditServices() = {};
        // The lambda reads fresh when called, and TearDown clears the service before the base
        // fixture's own teardown.
        TagEditServices().Database = [this] { return fresh.get(); };
        frame = std::make_unique<TTagEditFrame>();
        frame->resize(420, 120);
        frame->OnLinkInserted = [this](TTagEditFrame *Frame) { inserted << Frame->LastLinkURL; };
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::setActiveWindow(frame.get());
        frame->RichViewEdit->setFocus();
    }
    void TearDown() override
    {
        frame.reset();
        TagEditServices() = {};
        FreshDatabaseTest::TearDown();
    }
    qint64 makeNote(const QString &Title)
    {
        TNoteList notes(fresh.get(), false);
        TNote *note = notes.AddNew();
        note->SetTitle(Title);
        note->Store(false);
        return note->idItem();
    }

    std::unique_ptr<TTagEditFrame> frame;
    QStringList inserted;
};

} // namespace

TEST_F(TagEditItemsTest, AtListLinksTheChosenItem)
{
    const qint64 shopping = makeNote(QStringLiteral("Shopping list"));
    makeNote(QStringLiteral("Garden plan"));
    frame->LoadTagText(QString());
    // The list searches for what follows the "@": "shop" finds "Shopping list" whatever the case
    // and leaves out "Garden plan", hence one entry.
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("see @shop"));
    TPopListForm *list = frame->PopList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    ASSERT_EQ(list->ListLB()->count(), 1);
    EXPECT_EQ(list->ListLB()->item(0)->text(), QStringLiteral("Shopping list"));
    QTest::keyClick(frame->RichViewEdit, Qt::Key_Return);
    const QString url = MakeItemURL(fresh.get(), itNote, shopping, 0);
    ASSERT_FALSE(url.isEmpty());
    EXPECT_EQ(frame->LastLinkURL, url);
    EXPECT_EQ(inserted, QStringList(url));
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("see <a href=\"%1\">Shopping list</a>").arg(url));

    // "@" inside a word (an e-mail address) opens nothing.
    frame->LoadTagText(QString());
    // Null here means that typing did not even leave a list behind, not just that it is hidden.
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral("ann@shop"));
    EXPECT_EQ(frame->PopList(), nullptr);
}
