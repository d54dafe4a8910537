// Pictures of the contacts window's view controls for a person to look at, in the light and the
// dark look: the find box with its field menu and the recent searches open, the customized-view
// bar, and the quick-filter bar narrow and wide. Each picture's subject is checked first.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/window_look.h"
#include "items/core/templates.h"
#include "items/modules/contact_field_ids.h"
#include "ui/common/search_edit.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

// The look of the pictures: set for one test, the light look back after it.
struct TViewsShotLook
{
    // Theme is stored as 1 for dark and 0 for light, so the setting agrees with the look that has
    // just been applied.
    explicit TViewsShotLook(bool Dark)
    {
        ApplyProgramLook(Dark);
        Settings::Options.Theme = Dark ? 1 : 0;
    }
    ~TViewsShotLook() { ApplyProgramLook(false); }
};

// Each test runs once per look, with the bool parameter true for dark. SetUp puts the look on and
// stores three contacts. A test then sets its options, opens the window, checks the subject, and
// passes the picture from withMenus to save, which compares its brightness with the look and
// writes it out.
class ContactsViewsScreensTest : public ContactsFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // A fatal assert inside a called function only leaves that function. The macro makes SetUp
        // stop as well, so no contacts are added to a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        dark = GetParam();
        // The optional lets TearDown end the look at a chosen moment, not when the fixture object
        // is destroyed.
        look.emplace(dark);
        // The contacts differ in the fields they fill: only Olaf has a phone, so the phones filter
        // leaves one row, and only Petra has the company Fjord AS, which the stored filter names.
        addContact({{ContactField::FirstName, QStringLiteral("Ines")},
                    {ContactField::LastName, QStringLiteral("Lund")},
                    {ContactField::EMail, QStringLiteral("ines@lund.example")},
                    {ContactField::Company, QStringLiteral("Nordwerk")}});
        addContact({{ContactField::FirstName, QStringLiteral("Olaf")},
                    {ContactField::LastName, QStringLiteral("Moe")},
                    {ContactField::MobilePhone, QStringLiteral("+47 22 5566")}});
        addContact({{ContactField::FirstName, QStringLiteral("Petra")},
                    {ContactField::LastName, QStringLiteral("Nygaard")},
                    {ContactField::Company, QStringLiteral("Fjord AS")}});
    }
    void TearDown() override
    {
        // The base class is torn down while the test's look still applies. Only then does reset
        // bring the light look back.
        ContactsFormTest::TearDown();
        look.reset();
    }
    QString shotName(const char *Subject) const
    {
        // The subject "find_menu" in the dark run gives "contacts_views_find_menu_dark", so the
        // two runs don't overwrite each other's pictures.
        return QStringLiteral("contacts_views_") + QLatin1String(Subject) + (dark ? "_dark" : "_light");
    }
    // The window's picture with open menus painted at points of the window (the offscreen screen
    // is too small to open a long menu under the box), grown downwards where they reach further.
    QImage withMenus(const std::vector<std::pair<QMenu *, QPoint>> &Menus)
    {
        // Pending layout and paint events are handled first, or the grab could show an older state
        // of the window.
        QApplication::processEvents();
        const QImage window = form->grab().toImage();
        QRect all = window.rect();
        std::vector<QImage> menus;
        for (const auto &[menu, at] : Menus) {
            menus.push_back(menu->grab().toImage());
            // The rectangle grows to hold each menu. For a window of 900x520 and a menu of 200x300
            // at (100, 400), the picture becomes 900x700. The window stays at (0, 0), so the
            // points must not be negative.
            all |= QRect(at, menus.back().size());
        }
        QImage image(all.size(), window.format());
        // A new QImage holds undefined pixels. The window's corner colour fills the part below the
        // window, which also keeps that part in line with the look.
        image.fill(window.pixel(0, 0));
        QPainter painter(&image);
        painter.drawImage(0, 0, window);
        // Menus are painted in list order, so a submenu has to come after its parent to lie on top
        // of it.
        for (size_t i = 0; i < Menus.size(); ++i)
            painter.drawImage(Menus[i].second, menus[i]);
        return image;
    }
    void save(const QImage &Image, const char *Subject)
    {
        // This is an EXPECT, so a picture in the wrong colours is still saved and can be looked
        // at.
        EXPECT_EQ(qrvltest::mostlyDark(Image), dark) << "the look's colours reached the picture";
        // saveScreenshot is given a widget, so the composed image is shown in a label of exactly
        // its size.
        QLabel picture;
        picture.setPixmap(QPixmap::fromImage(Image));
        picture.resize(Image.size());
        qrvltest::saveScreenshot(&picture, shotName(Subject));
    }

    bool dark = false;
    std::optional<TViewsShotLook> look;
};

TEST_P(ContactsViewsScreensTest, TheFindBoxWithItsFieldMenuAndRecentSearches)
{
    // The searches and the find field are set before the window opens. Field 5 is the e-mail
    // column, whose entry must be ticked further down.
    Settings::ContFind = {QStringLiteral("lund"), QStringLiteral("nordwerk"), QStringLiteral("+47")};
    Settings::Contacts.FindField = 5;
    ASSERT_NO_FATAL_FAILURE(open(0));
    form->resize(900, 520);
    // A short field menu, so that it opens under the box.
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("91=20,1=110,2=110,5=170,21=120")));
    form->LanguageChanged();
    QApplication::processEvents();
    form->FindFieldsPM->popup(form->FindCB->mapToGlobal(QPoint(0, form->FindCB->height())));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFieldsPM->isVisible(); }));
    QStringList entries;
    // A ticked entry gets a "+" after its text, so one lookup for the field name plus "+" proves
    // both that the entry exists and that it is checked.
    for (QAction *entry : form->FindFieldsPM->actions())
        if (!entry->isSeparator())
            entries << entry->text() + (entry->isChecked() ? QStringLiteral("+") : QString());
    EXPECT_EQ(entries.first(), QStringLiteral("Recent searches"));
    EXPECT_EQ(entries.last(), QStringLiteral("Advanced search..."));
    EXPECT_TRUE(entries.contains(form->ContactView().GetFieldName(5) + QStringLiteral("+")))
        << entries.join(u'|').toStdString();
    // Making the entry active draws it highlighted, as it looks when its submenu is open. The
    // submenu itself is opened by hand on the next line.
    form->FindFieldsPM->setActiveAction(form->RecentSMI->menuAction());
    form->RecentSMI->popup(form->FindFieldsPM->mapToGlobal(
        form->FindFieldsPM->actionGeometry(form->RecentSMI->menuAction()).topRight()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->RecentSMI->isVisible(); }));
    ASSERT_EQ(form->RecentSMI->actions().size(), 3);
    EXPECT_EQ(form->RecentSMI->actions().at(0)->text(), QStringLiteral("lund"));
    EXPECT_TRUE(
        form->FindCB->GrayText().startsWith(QStringLiteral("Search ") + form->ContactView().GetFieldName(5)));
    // The picture uses window coordinates, so the box's lower left corner is mapped to the form
    // here and not to the screen as for the popup.
    const QPoint under = form->FindCB->mapTo(form.get(), QPoint(0, form->FindCB->height()));
    const QRect recent = form->FindFieldsPM->actionGeometry(form->RecentSMI->menuAction());
    // The menu opens leftwards from the box when it would leave the window.
    const QPoint menuAt(
        std::min(under.x(), form->width() - form->FindFieldsPM->width() - form->RecentSMI->width()),
        under.y());
    // For a window 900 wide with menus of 180 and 120, a box at x 700 gives min(700, 600), so the
    // menu starts at 600. The submenu overlaps its parent by 4 pixels and starts level with its
    // entry.
    save(withMenus({{form->FindFieldsPM, menuAt},
                    {form->RecentSMI, menuAt + QPoint(form->FindFieldsPM->width() - 4, recent.top())}}),
         "find_menu");
    form->RecentSMI->hide();
    form->FindFieldsPM->hide();
}

TEST_P(ContactsViewsScreensTest, TheCustomizedViewBar)
{
    {
        // The templates are written inside a block of their own, so the list object is gone before
        // the window opens and reads the database. A filter is stored under its group's id, and
        // "0" is the row the window starts on.
        TTemplateList templates(db.get());
        TTemplate *filter = templates.FindTemplate(QStringLiteral("0"), true);
        filter->SetTemplateType(ttContactsFilter);
        filter->SetText({QStringLiteral("21=Fjord AS")});
        filter->Store(false);
        TTemplate *view = templates.FindTemplate(QStringLiteral("Companies"), true);
        view->SetTemplateType(ttContactsView);
        view->SetText({QStringLiteral("Fields=1=120,21=150")});
        view->Store(false);
    }
    // Hiding private items gives the bar its second link. The stored filter gives the first.
    PrivateHiddenInModule[ContactsModule] = true;
    ASSERT_NO_FATAL_FAILURE(open(1));
    form->resize(900, 420);
    form->UpdateCustomizedPnl();
    QApplication::processEvents();
    // The preview is filled after a timer. Without this wait the picture could show an empty card.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !form->ShowContactTimer->isActive() && form->PreviewEmptyLbl->isHidden();
    })) << "the chosen contact in the preview";
    ASSERT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_TRUE(form->CustomizedLbl->text().contains(QStringLiteral("href=\"filtered\"")));
    EXPECT_TRUE(form->CustomizedLbl->text().contains(QStringLiteral("href=\"private\"")));
    // Three entries are the standard view, the stored "Companies" template and the manager.
    EXPECT_EQ(form->ViewTemplatesCB->count(), 3);
    const QImage image = withMenus({});
    // Counting inked pixels inside the bar's own rectangle shows that the bar was painted. Being
    // visible alone would not prove that.
    const QRect bar(form->CustomizedPnl->mapTo(form.get(), QPoint()), form->CustomizedPnl->size());
    EXPECT_GT(qrvltest::inkedPixels(image, bar), 40) << "the bar's text and controls";
    save(image, "customized_bar");
}

TEST_P(ContactsViewsScreensTest, TheQuickFilterBarNarrowAndWide)
{
    // Both switches are set before opening. With the groups hidden, the list and the card share
    // the window's width.
    Settings::Contacts.ShowQFBar = true;
    Settings::Contacts.HideGroups = true;
    ASSERT_NO_FATAL_FAILURE(open(3));
    form->resize(1100, 420);
    QApplication::processEvents();
    ASSERT_TRUE(form->QuickFilterTB->isVisible());
    form->QFPhonesBtn->click();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !form->Loading() && !form->ShowContactTimer->isActive() && form->PreviewEmptyLbl->isHidden();
    })) << "the one contact left shown in the preview";
    struct Shot
    {
        int listWidth;
        const char *subject;
        bool allCaptions;
    };
    for (const Shot &shot :
         {Shot{760, "quick_filters_wide", true}, Shot{260, "quick_filters_narrow", false}}) {
        SCOPED_TRACE(shot.subject);
        // The sum of both panes stays the same, so only the handle moves. With a total of 1090, a
        // list of 760 leaves 330 for the card.
        const int total = form->Splitter1->sizes().value(0) + form->Splitter1->sizes().value(1);
        form->Splitter1->setSizes({shot.listWidth, total - shot.listWidth});
        QApplication::processEvents();
        // Captions disappear from the right, and the addresses button is the last filter. If it
        // still has its caption, the others have theirs too.
        const bool all = form->QFAddressesBtn->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        EXPECT_EQ(all, shot.allCaptions);
        EXPECT_EQ(form->QFPinBtn->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_TRUE(form->QFPhonesBtn->isChecked());
        const QImage image = withMenus({});
        const QRect bar(form->QuickFilterTB->mapTo(form.get(), QPoint()), form->QuickFilterTB->size());
        EXPECT_GT(qrvltest::inkedPixels(image, bar), 30) << "the filters' pictures";
        save(image, shot.subject);
    }
}

// The name function gives the two runs the suffixes Light and Dark in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Looks, ContactsViewsScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
