/*
 * Checks the registry that turns an address inside a displayed message into one of that message's
 * attachments. A test fills a list in memory, registers it under a view's address, then looks
 * parts up by content id, decimal id or file name and compares the returned pointer with the part
 * it added. The registry is reached through free functions and so is shared by the tests, which is
 * why the fixture clears it after each one.
 */
#include "modules/mail/core/inline_content.h"

#include "db/db_events.h"
#include "items/core/attachments.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list of parts held in memory, as a message's attachment strip holds them.
struct InlinePartList
{
    TAttachmentList list{nullptr, 0};
    // The returned pointer is the list's own item, so a test can compare it with what a lookup
    // gives back.
    TAttachment *add(qint64 id, const QString &name, const QString &cid, const QByteArray &data)
    {
        TAttachment *a = list.AddNew();
        a->SetidAttachment(id);
        a->SetFileName(name);
        a->SetCID(cid);
        a->SetData(data);
        return a;
    }
};

const QByteArray PngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

struct InlineContentTest : ::testing::Test
{
    int viewA = 0, viewB = 0; // only their addresses serve as view keys
    void TearDown() override { ClearInlineAttachments(); }
};

TEST_F(InlineContentTest, APageGetsOnlyItsOwnViewsParts)
{
    InlinePartList parts;
    parts.add(7, QStringLiteral("logo.png"), QStringLiteral("cid:logo@x"), PngBytes);
    AddInlineAttachments(&viewA, &parts.list);
    QByteArray data;
    QString mime;
    // The page's lookup takes the content id without its scheme, although the part was stored with
    // it; FindInlineAttachment needs the scheme.
    EXPECT_TRUE(ResolveInlineContent(&viewA, QStringLiteral("logo@x"), data, mime));
    EXPECT_EQ(data, PngBytes);
    EXPECT_EQ(mime, QStringLiteral("image/png"));
    // Emptied first, so that finding it still empty after the refused lookup shows that nothing
    // was written to it.
    data.clear();
    EXPECT_FALSE(ResolveInlineContent(&viewB, QStringLiteral("logo@x"), data, mime));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(FindInlineAttachment(&viewB, QStringLiteral("cid:7")), nullptr) << "nor by its id";
}

TEST_F(InlineContentTest, LookupTable)
{
    InlinePartList first, second;
    // Three parts share one content id over two lists, so the winner shows both rules: the list
    // registered first goes before the later one, and within a list the later part wins, giving
    // part 2 and not 1 or 3.
    TAttachment *oldLogo = first.add(1, QStringLiteral("a.png"), QStringLiteral("cid:logo@x"), "first-old");
    TAttachment *newLogo = first.add(2, QStringLiteral("b.png"), QStringLiteral("cid:logo@x"), "first-new");
    TAttachment *secondLogo = second.add(3, QStringLiteral("c.png"), QStringLiteral("cid:logo@x"), "second");
    TAttachment *onlySecond = second.add(44, QStringLiteral("d.png"), QStringLiteral("cid:other@x"), "other");
    AddInlineAttachments(&viewA, &first.list);
    AddInlineAttachments(&viewA, &second.list);
    Q_UNUSED(oldLogo);
    Q_UNUSED(secondLogo);
    const struct
    {
        const char *Url;
        TAttachment *Expected;
    } cases[] = {
        {"cid:logo@x", newLogo},                         // the list registered first, its last match
        {"cid:44", onlySecond},                          // the decimal id, though the content id differs
        {"d.png", onlySecond},                           // the file name
        {"cid:missing@x", nullptr}, {"logo@x", nullptr}, // a content id is only found with its scheme
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindInlineAttachment(&viewA, QString::fromLatin1(c.Url)), c.Expected) << c.Url;
}

TEST_F(InlineContentTest, RegisteringTwiceKeepsOneReference)
{
    InlinePartList parts;
    TAttachment *part = parts.add(5, QStringLiteral("p.png"), QStringLiteral("cid:p@x"), PngBytes);
    AddInlineAttachments(&viewA, &parts.list);
    AddInlineAttachments(&viewA, &parts.list);
    AddInlineAttachments(&viewA, nullptr);
    EXPECT_EQ(FindInlineAttachment(&viewA, QStringLiteral("cid:p@x")), part);
    // A single removal must undo both registrations; were they counted, the part would still be
    // found here.
    RemoveInlineAttachments(&viewA, &parts.list);
    EXPECT_EQ(FindInlineAttachment(&viewA, QStringLiteral("cid:p@x")), nullptr);
}

TEST_F(InlineContentTest, ClosingTheDatabaseForgetsEveryList)
{
    InlinePartList parts;
    TAttachment *part = parts.add(5, QStringLiteral("p.png"), QStringLiteral("cid:p@x"), PngBytes);
    AddInlineAttachments(&viewA, &parts.list);
    AddInlineAttachments(&viewB, &parts.list);
    // No list is removed by hand: the event alone must empty the registry for both views.
    TDBEvents::DoEvent(dbeAfterClose);
    EXPECT_EQ(FindInlineAttachment(&viewA, QStringLiteral("cid:p@x")), nullptr);
    EXPECT_EQ(FindInlineAttachment(&viewB, QStringLiteral("cid:p@x")), nullptr);
    AddInlineAttachments(&viewA, &parts.list);
    EXPECT_EQ(FindInlineAttachment(&viewA, QStringLiteral("cid:p@x")), part)
        << "served again once registered";
    RemoveInlineAttachmentsOf(&viewA);
    EXPECT_EQ(FindInlineAttachment(&viewA, QStringLiteral("cid:p@x")), nullptr);
}

} // namespace
