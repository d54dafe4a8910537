// Pictures of the contacts window for a person to look at, in the light and the dark look: the
// preview below the lists, beside them and with the new-style card, on a database with three
// accounts, nested groups, collected addresses and a column filter, and on an empty database. Each
// picture's subject is checked first: the panes' places, the tree's rows, the list's rows and that
// the look's colours reached the picture.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/tagtext/text_tags.h"
#include "items/modules/contact_field_ids.h"
#include "modules/contacts/field_grid.h"

#include "app/widgets/window_look.h"
#include "items/core/templates.h"

#include "ui/common/letters_bar.h"

#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

class ContactsScreensTest : public ContactsLookTest
{
protected:
    // Three accounts, groups two levels deep, collected addresses of a mail account and a column
    // filter on the company that hides one contact.
    void fillDatabase()
    {
        const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                        {ContactField::LastName, QStringLiteral("Berg")},
                                        {ContactField::EMail, QStringLiteral("anna.berg@example.com")},
                                        {ContactField::MobilePhone, QStringLiteral("+49 30 1234 567")},
                                        {ContactField::Company, QStringLiteral("Berg & Söhne")}});
        const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                                        {ContactField::LastName, QStringLiteral("Dahl")},
                                        {ContactField::EMail, QStringLiteral("carl@dahl.example")},
                                        {ContactField::Company, QStringLiteral("Dahl Design")}});
        addContact({{ContactField::FirstName, QStringLiteral("Eva")},
                    {ContactField::LastName, QStringLiteral("Fors")},
                    {ContactField::Company, QStringLiteral("Hidden Ltd")}});
        addContact({{ContactField::FirstName, QStringLiteral("Greta")},
                    {ContactField::LastName, QStringLiteral("Holm")},
                    {ContactField::HomeStreet, QStringLiteral("Main Street 4")}});
        const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {QString::number(anna)});
        addGroup(QStringLiteral("Cousins"), 1, family);
        addGroup(QStringLiteral("Work"), 1, 0, {QString::number(carl)});
        addAccount(7, QStringLiteral("Office server"));
        addContact({{ContactField::FirstName, QStringLiteral("Ivo")},
                    {ContactField::LastName, QStringLiteral("Jung")}},
                   7);
        addGroup(QStringLiteral("Sales"), 7);
        addAccount(8, QStringLiteral("Phone"));
        addContact({{ContactField::FirstName, QStringLiteral("Karl")},
                    {ContactField::LastName, QStringLiteral("Lund")}},
                   8);
        addContact({{ContactField::EMail, QStringLiteral("newsletter@shop.example")}}, 1, true);
        TTemplateList templates(db.get());
        TTemplate *filter = templates.FindTemplate(QStringLiteral("0"), true);
        filter->SetTemplateType(ttContactsFilter);
        filter->SetText({QStringLiteral("21=Hidden Ltd")});
        filter->Store(false);
        // The first account's groups show open.
        TContactList groups(db.get(), true, false, false);
        groups.Load(QString::number(family));
        static_cast<TContactGroup *>(groups.Get(0))->SetExpanded(true);
        groups.Get(0)->Store(false);
    }
    // The preview shows the focused contact.
    void waitForPreview()
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return !form->Loading() && form->FocusedContact() &&
                   form->ContNewNameLbl->text() == form->FocusedContact()->Subject();
        })) << "the preview shows the focused contact";
    }
    QRect placeOf(const QWidget *Widget) const
    {
        return QRect(Widget->mapTo(form.get(), QPoint(0, 0)), Widget->size());
    }
    void shoot(const char *Subject)
    {
        // The preview shows the focused contact once its timer ran.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ShowContactTimer->isActive(); }));
        QApplication::processEvents();
        // The check looks at the window itself: the file may be rewritten meanwhile by another run.
        const QImage image = form->grab().toImage();
        ASSERT_FALSE(image.isNull());
        qrvltest::saveScreenshot(form.get(), shotName(Subject));
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
    }
};

TEST_P(ContactsScreensTest, ThePreviewBelowTheLists)
{
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(0));
    EXPECT_GT(placeOf(form->PreviewPnl).top(), placeOf(form->ListsPan).bottom()) << "the preview is below";
    EXPECT_EQ(form->ContactCount(), 3) << "Eva is filtered out; Ivo and Karl are in other accounts";
    EXPECT_TRUE(form->CustomizedPnl->isVisible());
    EXPECT_FALSE(form->ContactsVT->isHeaderHidden());
    ASSERT_NO_FATAL_FAILURE(shoot("split_below"));
}

TEST_P(ContactsScreensTest, ThePreviewBesideTheLists)
{
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(waitForPreview());
    EXPECT_GT(placeOf(form->PreviewPnl).left(), placeOf(form->ListsPan).right()) << "the preview is beside";
    ASSERT_NE(form->FocusedContact(), nullptr);
    // The card's first row holds the contact's first name.
    EXPECT_TRUE(form->FocusedContact()->Subject().startsWith(TagTextToPlainText(form->AllSG->Cell(0))))
        << form->AllSG->Cell(0).toStdString();
    ASSERT_NO_FATAL_FAILURE(shoot("split_right"));
}

TEST_P(ContactsScreensTest, TheLettersBarInTwoAlphabets)
{
    const TScopedGreekLanguage greek;
    ASSERT_TRUE(greek.Registered);
    Settings::Contacts.LettersLangs = QStringLiteral("1033,1032");
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(1));
    form->resize(1200, 900);
    ASSERT_NO_FATAL_FAILURE(waitForPreview());
    QApplication::processEvents();

    const QRect bar = placeOf(form->BtnPan);
    EXPECT_EQ(bar.width(), 2 * form->BtnPan->ColumnWidth()) << "two whole columns";
    EXPECT_LE(bar.right(), placeOf(form->ContactsVT).left()) << "left of the contact list";
    EXPECT_GE(bar.left(), placeOf(form->GroupsVT).right()) << "right of the groups tree";
    const QImage image = form->grab().toImage();
    // The first and the last letter of either alphabet, each on its own button, and the globe.
    for (const char *name : {"A", "Z", "\u0391", "\u03A9", "123"}) {
        const QString caption = QString::fromUtf8(name);
        const auto buttons = form->BtnPan->findChildren<QToolButton *>();
        const auto button = std::find_if(buttons.begin(), buttons.end(),
                                         [&](QToolButton *b) { return b->accessibleName() == caption; });
        ASSERT_NE(button, buttons.end()) << name;
        EXPECT_GT(qrvltest::inkedPixels(image, placeOf(*button)), 5) << name;
    }
    EXPECT_GT(qrvltest::inkedPixels(image, placeOf(form->BtnPan->LettersLangBtn)), 5);
    // The splitter beside the bar takes the list's colour across, where a grip would stand too.
    QSplitterHandle *handle = form->Splitter3->handle(1);
    const QImage grip = handle->grab().toImage();
    EXPECT_EQ(grip.pixelColor(grip.width() - 1, grip.height() / 2), handle->palette().color(QPalette::Base));
    ASSERT_NO_FATAL_FAILURE(shoot("letters"));
}

TEST_P(ContactsScreensTest, TheNewStyleCardWithTheTwoLineList)
{
    fillDatabase();
    ASSERT_NO_FATAL_FAILURE(open(3));
    ASSERT_NO_FATAL_FAILURE(waitForPreview());
    EXPECT_GT(placeOf(form->PreviewPnl).left(), placeOf(form->ListsPan).right());
    EXPECT_TRUE(form->ContactsVT->isHeaderHidden());
    EXPECT_TRUE(form->QuickFilterPan->isVisible());
    EXPECT_TRUE(form->ContNewPnl->isVisible()) << "the card's header with the avatar";
    EXPECT_FALSE(form->ContNewNameLbl->text().isEmpty());
    int collected = 0;
    for (TTreeNode *node : form->GroupsModel->allNodes())
        collected += node->kind == Contacts::gkCollected ? 1 : 0;
    EXPECT_EQ(collected, 1) << "the collected addresses (their mail account's group needs the account)";
    ASSERT_NO_FATAL_FAILURE(shoot("split_card"));
}

TEST_P(ContactsScreensTest, AnEmptyDatabase)
{
    ASSERT_NO_FATAL_FAILURE(open(3));
    EXPECT_EQ(form->ContactCount(), 0);
    EXPECT_TRUE(form->PreviewEmptyLbl->isVisible());
    EXPECT_EQ(form->PreviewEmptyLbl->text(), QStringLiteral("No contact selected"));
    ASSERT_NO_FATAL_FAILURE(shoot("empty"));
}

INSTANTIATE_TEST_SUITE_P(Looks, ContactsScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
