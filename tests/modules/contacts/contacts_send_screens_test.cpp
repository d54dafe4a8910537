// Pictures of the contacts window's submenus for a person to look at, in the light and the dark
// look: the contact tag submenu with the tags every selected contact carries ticked, the dialling
// submenu of the current contact's numbers and the recipient-field submenu of a contact with two
// e-mail addresses. Each menu's entries are checked before its picture is taken.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/window_look.h"
#include "items/core/tags.h"
#include "items/modules/contact_field_ids.h"

#include <QAction>
#include <QImage>
#include <QMenu>

namespace {

class ContactsSendScreensTest : public ContactsFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The look of the parameter and three known tags, both put back when the test ends.
    void useLookAndTags()
    {
        ApplyProgramLook(GetParam());
        Settings::Options.Theme = GetParam() ? 1 : 0;
        knownBefore = TagTables().KnownTags;
        TagTables().KnownTags = {QStringLiteral("family"), QStringLiteral("friends"), QStringLiteral("vip")};
        restore = true;
    }
    void TearDown() override
    {
        if (restore)
            TagTables().KnownTags = knownBefore;
        ContactsFormTest::TearDown();
        ApplyProgramLook(false);
    }
    // Shows the menu as it pops up and saves its picture; the picture must hold the entries' text.
    void shoot(QMenu &Menu, const char *Subject)
    {
        Menu.popup(form->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Menu.isVisible(); }));
        QApplication::processEvents();
        const QImage image = Menu.grab().toImage();
        qrvltest::saveScreenshot(&Menu, QStringLiteral("contacts_send_") + QLatin1String(Subject) +
                                            (GetParam() ? "_dark" : "_light"));
        EXPECT_GT(qrvltest::inkedPixels(image, image.rect()), 100) << "the entries are drawn";
        Menu.hide();
    }
    static QStringList captions(const QMenu &Menu)
    {
        QStringList out;
        for (const QAction *action : Menu.actions())
            if (!action->isSeparator())
                out << action->text() + (action->isChecked() ? "+" : "");
        return out;
    }

    QStringList knownBefore;
    bool restore = false;
};

TEST_P(ContactsSendScreensTest, TheTagDialAndRecipientMenus)
{
    useLookAndTags();
    TContactList list(db.get(), false, false, false);
    TContact *ann = list.AddNew();
    ann->SetidAccount(1);
    ann->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    ann->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
    ann->SetFieldByID(ContactField::MobilePhone, QStringLiteral("+1 555 0100"));
    ann->SetFieldByID(ContactField::HomePhone, QStringLiteral("030 1234"));
    ann->SetFieldByID(ContactField::EMail, QStringLiteral("ann@example.org"));
    ann->SetFieldByID(ContactField::WebPage, QStringLiteral("ann@work.example"));
    ann->SetTags(QStringLiteral("friends,vip"));
    ann->Store(false);
    ASSERT_NO_FATAL_FAILURE(open());
    form->ContactsVT->setFocus();
    selectContacts({ann->idItem()});

    QMenu tags;
    form->TagsMIPopup(&tags);
    const QStringList tagEntries = captions(tags);
    ASSERT_EQ(tagEntries.size(), 6) << qPrintable(tagEntries.join(u'|'));
    EXPECT_EQ(tagEntries.mid(3), (QStringList{"family", "friends+", "vip+"}));
    ASSERT_NO_FATAL_FAILURE(shoot(tags, "tags_menu"));

    QMenu dial;
    form->DialSMIPopup(&dial);
    ASSERT_EQ(dial.actions().size(), 2);
    for (const QAction *action : dial.actions())
        EXPECT_TRUE(action->text().endsWith(QStringLiteral(": +1 555 0100")) ||
                    action->text().endsWith(QStringLiteral(": 030 1234")))
            << qPrintable(action->text());
    ASSERT_NO_FATAL_FAILURE(shoot(dial, "dial_menu"));

    QMenu recipients;
    form->SendMailSMIPopup(&recipients);
    ASSERT_EQ(recipients.actions().size(), 2);
    ASSERT_NO_FATAL_FAILURE(shoot(recipients, "recipient_fields_menu"));
}

INSTANTIATE_TEST_SUITE_P(Looks, ContactsSendScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
