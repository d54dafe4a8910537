/*
 * Fills the preview's header panel with address rows and checks their layout, the clicks on the
 * addresses and the contact marks. The panel asks for contacts and reports clicks through hooks,
 * which the fixture answers from a set and records in lists. Its host window must be exposed
 * first, because the tests compare real geometry and click at positions inside the buttons.
 */
#include "modules/mail/preview_header_panel.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"

#include "app/core/datetime.h"
#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The member order matters: the language is set up first and the host exists before the panel,
// which is created as its child and deleted by it.
struct PreviewHeaderPanelTest : ::testing::Test
{
    EnglishTexts english;
    QWidget host;
    TPreviewHeaderPanel *panel = new TPreviewHeaderPanel(&host);
    QStringList menus, added;
    QSet<QString> contacts{QStringLiteral("jane@example.org")};

    void SetUp() override
    {
        // Addresses are compared in lower case, so entries in the contact set have to be lower
        // case too.
        panel->IsContact = [this](const QString &address) { return contacts.contains(address.toLower()); };
        panel->OnAddressMenu = [this](QToolButton *, const QString &address, bool, bool) {
            menus.append(address);
        };
        panel->OnAddToContacts = [this](const QString &address) { added.append(address); };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        layout->addStretch(1);
        host.resize(900, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // Adds all four rows, empty ones included, because the tests also check how the panel treats a
    // row without addresses. The sender is always Jane, the only contact at the start.
    void fill(const QString &to, const QString &cc, const QString &bcc)
    {
        panel->AddHeaderRow(TPreviewHeaderPanel::hrFrom, LangText(6001),
                            QStringLiteral("\"Doe, Jane\" <jane@example.org>"));
        panel->AddHeaderRow(TPreviewHeaderPanel::hrTo, LangText(6002), to);
        panel->AddHeaderRow(TPreviewHeaderPanel::hrCc, LangText(6006), cc);
        panel->AddHeaderRow(TPreviewHeaderPanel::hrBcc, LangText(6007), bcc);
        panel->SetHeaderDate(qrvl::EncodeDate(2026, 12, 15) + qrvl::EncodeTime(9, 30), 0);
    }
};

TEST_F(PreviewHeaderPanelTest, RowsSplitAddressesAndCcFollowsTo)
{
    // The commas inside the quoted names must not split an address: this row holds two addresses,
    // not four.
    fill(QStringLiteral("\"Roe, Rick\" <rick@example.org>, \"Poe, Pat\" <pat@example.org>"),
         QStringLiteral("carl@example.org"), QString());
    EXPECT_EQ(panel->RowAddresses(TPreviewHeaderPanel::hrFrom),
              QStringList{QStringLiteral("\"Doe, Jane\" <jane@example.org>")});
    EXPECT_EQ(panel->RowAddresses(TPreviewHeaderPanel::hrTo),
              (QStringList{QStringLiteral("\"Roe, Rick\" <rick@example.org>"),
                           QStringLiteral("\"Poe, Pat\" <pat@example.org>")}));
    EXPECT_TRUE(panel->RowVisible(TPreviewHeaderPanel::hrCc));
    EXPECT_FALSE(panel->RowVisible(TPreviewHeaderPanel::hrBcc)) << "an empty Bcc shows nothing";
    const QRect to = panel->RowGeometry(TPreviewHeaderPanel::hrTo),
                cc = panel->RowGeometry(TPreviewHeaderPanel::hrCc);
    EXPECT_EQ(cc.top(), to.top()) << "Cc on To's line";
    EXPECT_GT(cc.left(), to.right());
    EXPECT_GT(to.top(), panel->RowGeometry(TPreviewHeaderPanel::hrFrom).top());
    ASSERT_NE(panel->DateLabel(), nullptr);
    EXPECT_FALSE(panel->DateLabel()->text().isEmpty());
    // The date must end inside the panel, not be pushed out by the rows beside it.
    EXPECT_LE(panel->DateLabel()->geometry().right(), panel->width());
}

TEST_F(PreviewHeaderPanelTest, AnEmptyToReadsNoRecipientsAndHasNoMenu)
{
    fill(QString(), QString(), QString());
    // An empty To still yields one entry, a placeholder text that looks like an address button but
    // must not react like one.
    EXPECT_EQ(panel->RowAddresses(TPreviewHeaderPanel::hrTo), QStringList{LangText(6185)});
    QToolButton *none = panel->AddressButton(TPreviewHeaderPanel::hrTo, 0);
    ASSERT_NE(none, nullptr);
    // Aimed near the left edge, at the text, since the contact mark sits at the right end of a
    // button.
    QTest::mouseClick(none, Qt::LeftButton, Qt::NoModifier, QPoint(5, none->height() / 2));
    EXPECT_EQ(menus, QStringList());
    QToolButton *from = panel->AddressButton(TPreviewHeaderPanel::hrFrom, 0);
    // The counter-check: the same kind of click on a real address does open the menu, so the empty
    // list above is not due to a click that missed.
    QTest::mouseClick(from, Qt::LeftButton, Qt::NoModifier, QPoint(5, from->height() / 2));
    EXPECT_EQ(menus, QStringList{QStringLiteral("\"Doe, Jane\" <jane@example.org>")});
}

TEST_F(PreviewHeaderPanelTest, TheContactMarkAddsAndFollowsTheContacts)
{
    fill(QStringLiteral("rick@example.org"), QString(), QString());
    QToolButton *from = panel->AddressButton(TPreviewHeaderPanel::hrFrom, 0);
    QToolButton *to = panel->AddressButton(TPreviewHeaderPanel::hrTo, 0);
    EXPECT_TRUE(from->property("contact").toBool());
    EXPECT_FALSE(to->property("contact").toBool());
    // Four pixels from the right edge, which is where the contact mark is.
    QTest::mouseClick(to, Qt::LeftButton, Qt::NoModifier, QPoint(to->width() - 4, to->height() / 2));
    EXPECT_EQ(added, QStringList{QStringLiteral("rick@example.org")});
    EXPECT_EQ(menus, QStringList()) << "the mark's press opens no menu";
    contacts.insert(QStringLiteral("rick@example.org"));
    // A change in the contacts does not reach the panel by itself; this call makes it ask again.
    // The button fetched earlier is updated in place, not replaced.
    panel->UpdateHeaderContactIcons();
    EXPECT_TRUE(to->property("contact").toBool());
}

TEST_F(PreviewHeaderPanelTest, ALongRowTakesTwoLinesAndScrollsTheRest)
{
    // The number goes into the name and the address alike, and each name contains a comma, so a
    // wrong split would change the count of 24.
    QStringList many;
    for (int i = 0; i < 24; ++i)
        many.append(QStringLiteral("\"Colleague %1, Team\" <colleague%1@example.org>").arg(i));
    fill(QStringLiteral("rick@example.org"), many.join(QStringLiteral(", ")),
         QStringLiteral("boss@example.org"));
    // The row reports all its addresses, including those that can only be reached by scrolling.
    EXPECT_EQ(panel->RowAddresses(TPreviewHeaderPanel::hrCc).size(), 24);
    const QRect to = panel->RowGeometry(TPreviewHeaderPanel::hrTo),
                cc = panel->RowGeometry(TPreviewHeaderPanel::hrCc);
    EXPECT_GT(cc.top(), to.top()) << "Cc did not fit beside To";
    // To holds a single address and so is one line high, which makes it the measure for the limit
    // of two lines.
    EXPECT_EQ(cc.height(), 2 * to.height()) << "two lines high";
    EXPECT_TRUE(panel->RowScrolls(TPreviewHeaderPanel::hrCc));
    EXPECT_GE(panel->height(), cc.bottom());
    qrvltest::saveScreenshot(&host, QStringLiteral("mail_long_header"));
}

} // namespace
