// Pictures of the quick-add row over the contact list for a person to look at, in the light and the
// dark look: at rest and being typed into in the table, and at rest over the two-line list. Each
// picture's subject is checked first: where the row lies, the grey prompt or the open editor.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/tree_edit_link.h"
#include "app/widgets/window_look.h"
#include "items/modules/contact_field_ids.h"

#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QTest>

namespace {

// Runs with a bool parameter for the look. The tests first measure where the row and its prompt
// lie, then take a picture with shoot and count grey pixels in the measured rectangle, so places
// and pixels must share the window's coordinates.
class ContactsQuickAddScreensTest : public ContactsLookTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsLookTest::SetUp());
        addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                    {ContactField::LastName, QStringLiteral("Berg")},
                    {ContactField::EMail, QStringLiteral("anna@berg.example")}});
        addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                    {ContactField::LastName, QStringLiteral("Dahl")},
                    {ContactField::MobilePhone, QStringLiteral("+49 30 1234")}});
        addContact({{ContactField::FirstName, QStringLiteral("Greta")},
                    {ContactField::LastName, QStringLiteral("Holm")}});
    }
    // Moves a rectangle from a widget's own coordinates into the window's. For places given in a
    // view's viewport, pass the viewport and not the view, or the result is off by the frame and
    // header.
    QRect inForm(const QWidget *Widget, const QRect &Rect) const
    {
        return QRect(Widget->mapTo(form.get(), Rect.topLeft()), Rect.size());
    }
    // Pixels of the prompt's grey in a rectangle of the window's picture.
    static int greyPixels(const QImage &Image, const QRect &Rect)
    {
        int grey = 0;
        // QRect's bottom and right are the last pixels inside it, hence the <=. An empty rectangle
        // has bottom = top - 1 and counts 0.
        for (int y = Rect.top(); y <= Rect.bottom(); ++y)
            for (int x = Rect.left(); x <= Rect.right(); ++x) {
                const QColor c = Image.pixelColor(x, y);
                // All three channels must lie within 29 of 153, that is 124 to 182. A strong
                // colour such as (40, 120, 200) fails, while neutral greys near the prompt's pass.
                grey += std::abs(c.red() - 153) < 30 && std::abs(c.green() - 153) < 30 &&
                                std::abs(c.blue() - 153) < 30
                            ? 1
                            : 0;
            }
        return grey;
    }
    QImage shoot(const char *Subject)
    {
        // Lets pending layout and paint events run first, so that the picture shows the state just
        // reached.
        QApplication::processEvents();
        const QImage image = form->grab().toImage();
        qrvltest::saveScreenshot(form.get(), QStringLiteral("contacts_quick_add_") + QLatin1String(Subject) +
                                                 (dark ? "_dark" : "_light"));
        // An EXPECT, so the picture is still returned and the caller's own checks run even when
        // the colours are wrong.
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
        return image;
    }
    // The overlay lies in the list's room right under its header (or its top), as wide as its rows.
    void expectOverTheListsTop()
    {
        const QRect row = inForm(form->ContactsAddNewVT, form->ContactsAddNewVT->rect());
        const QRect port = inForm(form->ContactsVT->viewport(), form->ContactsVT->viewport()->rect());
        // bottom() is the last line inside: a row with top 30 and height 20 ends at 49, and the
        // list's rows must start at 50.
        EXPECT_EQ(row.bottom() + 1, port.top()) << "the rows start below the quick-add row";
        EXPECT_EQ(row.left(), port.left());
        EXPECT_EQ(row.width(), port.width());
        // The two-line list hides its header, so there is no lower edge to compare with there.
        if (!form->ContactsVT->isHeaderHidden())
            EXPECT_EQ(inForm(form->ContactsVT->header(), form->ContactsVT->header()->rect()).bottom() + 1,
                      row.top());
    }
};

TEST_P(ContactsQuickAddScreensTest, TheRowAtRestAndBeingTypedIntoInTheTable)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_TRUE(form->ContactsAddNewVT->isVisible());
    ASSERT_NO_FATAL_FAILURE(expectOverTheListsTop());
    // Taken while the row is idle and kept, so the same area can be counted again once the editor
    // is open.
    const QRect prompt = inForm(form->ContactsAddNewVT->viewport(), form->QuickAddPromptRect());
    ASSERT_FALSE(prompt.isEmpty());
    QImage image = shoot("table_idle");
    EXPECT_GT(greyPixels(image, prompt), 30) << "the grey prompt";

    const int firstName = form->ColumnOfField(ContactField::FirstName);
    TTreeNode *row = form->ContactsAddNewModel->root()->child(0);
    const QPoint at =
        form->ContactsAddNewVT->visualRect(form->ContactsAddNewModel->indexOf(row, firstName)).center();
    // A click sent to a widget does not move the real cursor, so it is placed on the cell first
    // for code that asks where the mouse is.
    QCursor::setPos(form->ContactsAddNewVT->viewport()->mapToGlobal(at));
    QTest::mouseClick(form->ContactsAddNewVT->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsAddNewVT->IsEditing(); }));
    // The focus widget is looked up anew for each key call, because Tab moves the editing on to
    // another cell.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dora"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsAddNewVT->IsEditing(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ek"));
    // Must be counted before image is overwritten by the next picture; it is the measure the
    // editing picture is held against.
    const int idleGrey = greyPixels(image, prompt);
    image = shoot("table_editing");
    // The typed letters' smoothed edges are grey too, but far fewer than the prompt's.
    EXPECT_LT(greyPixels(image, prompt) * 4, idleGrey) << "no prompt while the row is open";
    const QRect rowRect = inForm(form->ContactsAddNewVT, form->ContactsAddNewVT->rect());
    const QRect editor =
        inForm(form->ContactsAddNewVT->viewport(), form->ContactsAddNewVT->EditLink()->GetBounds());
    EXPECT_TRUE(rowRect.contains(editor)) << "the editor sits in the row";
    EXPECT_EQ(form->QuickAddColumn(), form->ColumnOfField(ContactField::LastName))
        << "in the last name after Tab";
}

TEST_P(ContactsQuickAddScreensTest, TheRowOverTheTwoLineList)
{
    ASSERT_NO_FATAL_FAILURE(open(3));
    ASSERT_TRUE(form->ContactsVT->isHeaderHidden());
    ASSERT_NO_FATAL_FAILURE(expectOverTheListsTop());
    const QRect prompt = inForm(form->ContactsAddNewVT->viewport(), form->QuickAddPromptRect());
    // Measured in the row's own viewport, not in the window, so the list's place in the form does
    // not matter.
    EXPECT_EQ(form->QuickAddPromptRect().left(), 12) << "the prompt starts at the row's left";
    const QImage image = shoot("two_line");
    EXPECT_GT(greyPixels(image, prompt), 30) << "the grey prompt";
}

// Runs both tests once per look, false for light and true for dark.
INSTANTIATE_TEST_SUITE_P(Looks, ContactsQuickAddScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // The returned word ends the test's name, so a failure tells which
                             // look it came from.
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
