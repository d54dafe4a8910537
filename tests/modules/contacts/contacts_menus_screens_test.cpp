// Pictures of the contacts window's menus for a person to look at, in the light and the dark look:
// the list's pop-up menu on a selected contact and the Contact menu the main window merges, each
// opened over the window. Each picture's subject is checked first: the entries a user needs are
// there and in the right state, the captions are drawn, and the look's colours reached the menu.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/window_look.h"
#include "items/modules/contact_field_ids.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

namespace {

class ContactsMenusScreensTest : public ContactsLookTest
{
protected:
    void TearDown() override
    {
        for (QMenu *menu : {form ? form->ContactPM : nullptr, form ? form->TBXSubmenuItem4 : nullptr})
            if (menu)
                menu->close();
        ContactsLookTest::TearDown();
        ModuleEnabled = m_modules;
    }
    // Two contacts, one with a phone and an address; the window with the first focused and
    // selected, the list holding the keyboard, the conversions to notes and to-dos offered.
    void openWithContacts()
    {
        anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                           {ContactField::LastName, QStringLiteral("Berg")},
                           {ContactField::EMail, QStringLiteral("anna.berg@example.com")},
                           {ContactField::MobilePhone, QStringLiteral("+49 30 1234 567")}});
        addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                    {ContactField::LastName, QStringLiteral("Dahl")}});
        m_modules = ModuleEnabled;
        ModuleEnabled[1] = ModuleEnabled[2] = ModuleEnabled[3] = true;
        const auto make = [](TDB &, const QString &, const QString &, TAttachmentList *, TQRVLItem *, bool) {
        };
        ContactsServices().CreateToDoFromItem = make;
        ContactsServices().CreateNoteFromItem = make;
        // Nothing of an earlier test's copy may offer a paste.
        QApplication::clipboard()->clear();
        ASSERT_NO_FATAL_FAILURE(open(1));
        form->ContactsVT->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
        selectContacts({anna});
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->CommandAction("Delete")->isEnabled(); }));
    }
    // Opens the menu at a point of the window and checks what it shows.
    void popup(QMenu *Menu, QPoint At)
    {
        Menu->popup(form->mapToGlobal(At));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Menu->isVisible(); }));
        const QImage menu = Menu->grab().toImage();
        EXPECT_EQ(qrvltest::mostlyDark(menu), dark) << "the look's colours reached the menu";
        for (QAction *entry : Menu->actions())
            if (entry->isVisible() && !entry->isSeparator())
                EXPECT_GT(qrvltest::inkedPixels(menu, Menu->actionGeometry(entry)), 20)
                    << entry->text().toStdString() << " is drawn";
    }
    // The window with the open menu drawn over it where it stands on the screen.
    void shoot(QMenu *Menu, const char *Subject)
    {
        QPixmap picture = form->grab();
        {
            QPainter painter(&picture);
            painter.drawPixmap(Menu->mapToGlobal(QPoint(0, 0)) - form->mapToGlobal(QPoint(0, 0)),
                               Menu->grab());
        }
        QLabel shown;
        shown.setPixmap(picture);
        shown.resize(picture.size());
        qrvltest::saveScreenshot(&shown, shotName(Subject));
    }
    QAction *command(const char *Name) const { return form->CommandAction(Name); }

    qint64 anna = 0;
    TModuleFlags m_modules = ModuleEnabled;
};

TEST_P(ContactsMenusScreensTest, TheListMenuOnASelectedContact)
{
    ASSERT_NO_FATAL_FAILURE(openWithContacts());
    const QRect row = form->ContactsVT->visualRect(cellOf(anna, ContactField::FirstName));
    ASSERT_FALSE(row.isEmpty());
    ASSERT_NO_FATAL_FAILURE(
        popup(form->ContactPM, form->ContactsVT->viewport()->mapTo(form.get(), row.center())));
    const struct
    {
        QAction *Entry;
        bool Visible;
        bool Enabled;
    } entries[] = {
        {command("Edit"), true, true},
        {command("Delete"), true, true},
        {command("Copy"), true, true},
        {command("CopyLink"), true, true},
        {command("Paste"), true, false},
        {command("Print"), true, false},
        // Anna's one e-mail field: the single entry writes to her.
        {command("SendEmail"), true, true},
        {form->SendMailSMI->menuAction(), false, true},
        {form->ConvertToSMI->menuAction(), true, true},
        {form->StatusMI->menuAction(), true, true},
        {form->TagsMI->menuAction(), true, true},
        {command("ReadOnly"), true, true},
        {command("AccessToggle"), true, true},
        {form->PropMI, true, true},
    };
    for (const auto &entry : entries) {
        ASSERT_NE(entry.Entry, nullptr);
        SCOPED_TRACE(entry.Entry->text().toStdString());
        EXPECT_TRUE(form->ContactPM->actions().contains(entry.Entry));
        EXPECT_EQ(entry.Entry->isVisible(), entry.Visible);
        if (entry.Visible) {
            EXPECT_EQ(entry.Entry->isEnabled(), entry.Enabled);
        }
    }
    EXPECT_FALSE(command("ConvertToAppointment")->isVisible()) << "no one makes events";
    EXPECT_TRUE(command("ConvertToNote")->isVisible());
    ASSERT_NO_FATAL_FAILURE(shoot(form->ContactPM, "list_menu"));
}

TEST_P(ContactsMenusScreensTest, TheContactMenu)
{
    ASSERT_NO_FATAL_FAILURE(openWithContacts());
    // The main window shows the merged menu below its menu bar, over the window's top row.
    ASSERT_NO_FATAL_FAILURE(popup(form->TBXSubmenuItem4, form->TopTB->mapTo(form.get(), QPoint(40, 0))));
    const struct
    {
        QAction *Entry;
        bool Visible;
        bool Enabled;
    } entries[] = {
        {command("Add"), true, true},
        {command("AddGroup"), true, true},
        {command("Edit"), true, true},
        {command("Delete"), true, true},
        {command("SendViaMail"), true, true},
        {form->ConvertToASMI->menuAction(), true, true},
        {form->StatusTBXMI->menuAction(), true, true},
        {command("ReadOnly"), true, true},
        {command("AccessToggle"), true, true},
        {command("Print"), true, false},
        {form->PropTBXMI, true, true},
    };
    for (const auto &entry : entries) {
        ASSERT_NE(entry.Entry, nullptr);
        SCOPED_TRACE(entry.Entry->text().toStdString());
        EXPECT_TRUE(form->TBXSubmenuItem4->actions().contains(entry.Entry));
        EXPECT_EQ(entry.Entry->isVisible(), entry.Visible);
        if (entry.Visible) {
            EXPECT_EQ(entry.Entry->isEnabled(), entry.Enabled);
        }
    }
    EXPECT_EQ(form->TBXSubmenuItem4->title(), LangText(222));
    ASSERT_NO_FATAL_FAILURE(shoot(form->TBXSubmenuItem4, "contact_menu"));
}

INSTANTIATE_TEST_SUITE_P(Looks, ContactsMenusScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
