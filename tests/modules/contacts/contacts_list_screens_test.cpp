// Pictures of the contact list for a person to look at, in the light and the dark look: the table
// with grid lines, the photo column, a link, tag chips, the access picture and the column filters'
// glyphs; the two-line entries; and the text over a search that found nothing. Each picture is
// checked for what it must show before it is saved.

#include "tests/common/screenshot.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/colors.h"
#include "app/widgets/list_header.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/window_look.h"
#include "items/core/templates.h"
#include "items/modules/contact_field_ids.h"
#include "items/views/contact_views.h"
#include "modules/contacts/contact_list_delegate.h"
#include "modules/contacts/core/contact_list_rules.h"
#include "ui/common/search_edit.h"

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace Contacts;

// The pixels of rect within Tolerance of Color in each channel.
int pixelsNear(const QImage &Image, const QRect &Rect, const QColor &Color, int Tolerance = 24)
{
    // The rectangle is clipped to the picture first, so one that lies partly outside counts just
    // its visible part, and an empty one or one wholly outside gives 0.
    int count = 0;
    const QRect inside = Rect.intersected(Image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            // The channels are compared one by one. With photoOrange and the default tolerance a
            // pixel counts for red 231 to 255, green 104 to 152 and blue 0 to 24, so edge pixels
            // blended with the background mostly drop out.
            count += std::abs(c.red() - Color.red()) <= Tolerance &&
                             std::abs(c.green() - Color.green()) <= Tolerance &&
                             std::abs(c.blue() - Color.blue()) <= Tolerance
                         ? 1
                         : 0;
        }
    return count;
}

const QColor photoOrange(0xFF, 0x80, 0x00);
// Must stay equal to the 0x009988 that the two-line test hands to SetAvaColor, with red in the
// high byte.
const QColor avatarTeal(0x00, 0x99, 0x88);

// Each test opens the form on its own data, calls shoot() for a picture of the whole window and
// then counts pixels in it. Because that picture is in window coordinates, cell places go through
// placeOf() before they are compared with it. The bool parameter runs every test once per look.
class ContactsListScreensTest : public ContactsLookTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up would merely return from that function; the macro
        // makes this one stop too, before it goes on with a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ContactsLookTest::SetUp());
        // The options are global and are set before a test opens the form. The grid line checks
        // below depend on both of them.
        Settings::Options.ShowGridLines[ContactsModule] = true;
        Settings::Options.ShowVertGridLines[ContactsModule] = true;
        // The main window's round pictures: here the stored picture cut to a circle.
        ContactsServices().DrawContactAva = [](QPainter &Canvas, const QRect &Rect, TContact *Contact, bool) {
            // A contact whose picture is missing or can't be decoded gives a null image. Nothing
            // is painted then, and false reports that.
            const QImage picture = QImage::fromData(Contact->Picture());
            if (picture.isNull())
                return false;
            // The painter belongs to the caller: without save and restore the circular clip would
            // cut off whatever is painted with it next.
            Canvas.save();
            Canvas.setRenderHint(QPainter::Antialiasing);
            QPainterPath circle;
            circle.addEllipse(QRectF(Rect));
            Canvas.setClipPath(circle);
            // The 60 by 40 test picture is stretched to fill the rectangle. As it is one flat
            // colour, the distortion can't affect the pixel counts.
            Canvas.drawImage(Rect, picture);
            Canvas.restore();
            return true;
        };
    }
    QString shotName(const char *Subject) const
    {
        return QStringLiteral("contacts_list_") + QLatin1String(Subject) + (dark ? "_dark" : "_light");
    }
    qint64 addPhotoContact(std::initializer_list<std::pair<qint32, QString>> Values)
    {
        // The contact is stored with its fields first and then loaded again by its id, since the
        // picture can be set just on a loaded contact object.
        const qint64 id = addContact(Values);
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(photoOrange);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // PNG is lossless, so the decoded picture has exactly photoOrange. A lossy format could
        // shift the colour away from what the checks count.
        picture.save(&buffer, "PNG");
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(id));
        list.Get(0)->SetPicture(png);
        // The contact and its picture are written by two separate calls; both are made here.
        list.Get(0)->Store(false);
        list.Get(0)->StorePicture(false);
        return id;
    }
    // A cell's place in the window's picture.
    QRect placeOf(qint64 ID, qint32 Field) const
    {
        // visualRect answers in viewport coordinates, while the picture covers the whole form with
        // its header and borders. The viewport's origin within the form is added to bring the two
        // together.
        const QRect cell = form->ContactsVT->visualRect(cellOf(ID, Field));
        return cell.translated(form->ContactsVT->viewport()->mapTo(form.get(), QPoint(0, 0)));
    }
    QImage shoot(const char *Subject)
    {
        // Waits until the timer for showing a contact has run out and handles the pending events,
        // so that the card isn't caught halfway through a change.
        qrvltest::waitUntil([&] { return !form->ShowContactTimer->isActive(); });
        QApplication::processEvents();
        // The checks look at the window itself: the file may be rewritten meanwhile by another run.
        const QImage image = form->grab().toImage();
        EXPECT_FALSE(qrvltest::saveScreenshot(form.get(), shotName(Subject)).isEmpty());
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
        return image;
    }
};

TEST_P(ContactsListScreensTest, TheTableWithGridLinesPhotosLinksChipsAndFilterGlyphs)
{
    // A field with the photo's id gives the photo column its place.
    addPhotoField();
    const qint64 anna = addPhotoContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                         {ContactField::LastName, QStringLiteral("Berg")},
                                         {ContactField::EMail, QStringLiteral("anna.berg@example.com")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                                    {ContactField::LastName, QStringLiteral("Dahl")},
                                    {ContactField::EMail, QStringLiteral("carl@dahl.example")},
                                    {ContactField::Company, QStringLiteral("Dahl Design")}});
    const qint64 eva = addContact(
        {{ContactField::FirstName, QStringLiteral("Eva")}, {ContactField::LastName, QStringLiteral("Fors")}});
    {
        TContactList list(db.get(), false, false, false);
        // The code below takes Get(0) for Carl and Get(1) for Eva, so it relies on the order of
        // the ids given here.
        list.Load(QStringLiteral("%1,%2").arg(carl).arg(eva));
        list.Get(0)->SetTags(QStringLiteral("work,design"));
        list.Get(0)->Store(false);
        list.Get(1)->SetStatus(isPrivate);
        list.Get(1)->Store(false);
    }
    // A stored filter of another group keeps the column filters on: every column shows a glyph.
    TTemplateList templates(db.get());
    TTemplate *filter = templates.FindTemplate(QStringLiteral("12345"), true);
    filter->SetTemplateType(ttContactsFilter);
    filter->SetText({QStringLiteral("21=Nobody")});
    filter->Store(false);
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("98=50,1=110,2=110,5=190,95=150,91=40,21=130")));
    // These two are preconditions of the pixel checks: without the photo column or an active
    // filter, the later failures would be hard to read.
    ASSERT_TRUE(form->PhotoColumnShown());
    ASSERT_TRUE(form->Filter().has_value());
    selectContacts({anna});
    form->ContactsVT->setFocus();
    // Anna's row is selected and focused, and its height may change a little later than the
    // selection. A picture taken too early would still have the low row and a smaller photo.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->ContactsVT->visualRect(cellOf(anna, ContactField::FirstName)).height() ==
               TallPhotoRowHeight;
    })) << "the focused row beside the photos is tall";
    const QImage image = shoot("table");

    // The photo's place within the cell depends on whether its column is the first visible one, so
    // that is worked out from the header and not assumed.
    const QRect annaPhoto = TablePhotoRect(placeOf(anna, ContactField::Photo),
                                           form->ColumnOfField(ContactField::Photo) ==
                                               FirstVisibleColumn(form->ContactsVT->header()));
    EXPECT_GT(pixelsNear(image, annaPhoto, photoOrange), 400) << "the whole round photo in the tall row";
    // Eva has no photo and her row isn't focused, so it keeps the normal height. Her cell must
    // have the placeholder and no orange, which would mean that Anna's photo was painted in the
    // wrong row.
    const QRect evaCell = placeOf(eva, ContactField::Photo);
    EXPECT_EQ(evaCell.height(), ListRowHeight);
    const QColor placeholder = dark ? QColor(0x4A, 0x4D, 0x52) : QColor(0xD9, 0xDC, 0xE1);
    // The tolerance is narrow because the placeholder is a grey near the background. In the light
    // look red must lie between 211 and 223, so plain white doesn't count.
    EXPECT_GT(pixelsNear(image, evaCell, placeholder, 6), 60) << "the placeholder's upper part";
    EXPECT_EQ(pixelsNear(image, evaCell, photoOrange), 0);

    const QColor grid = ToQColor(form->ContactsVT->gridLinesColor());
    const QRect carlRow = placeOf(carl, ContactField::FirstName);
    // A strip one pixel high along the last pixel row of Carl's cells, kept 3 pixels clear of each
    // end. With a header 780 long it is 774 wide, and more than 580 of its pixels must have the
    // grid colour; the rest leaves room for the crossing column lines.
    const QRect line(form->ContactsVT->viewport()->mapTo(form.get(), QPoint(0, 0)).x() + 3, carlRow.bottom(),
                     form->ContactsVT->header()->length() - 6, 1);
    EXPECT_GT(pixelsNear(image, line, grid, 3), line.width() * 3 / 4) << "the row's grid line";
    // The last pixel column of the first-name cell, shortened by 2 at the top and bottom so that
    // the horizontal lines don't count. Half its height is enough.
    const QRect between(carlRow.right(), carlRow.top() + 2, 1, carlRow.height() - 4);
    EXPECT_GT(pixelsNear(image, between, grid, 3), between.height() / 2) << "a column's grid line";

    // Smoothed letters are mostly blends of the text and background colours, hence the wide
    // tolerance and the low count.
    EXPECT_GT(
        pixelsNear(image, placeOf(carl, ContactField::EMail), TContactListDelegate::LinkColor(dark), 40), 20)
        << "the address in link colour";
    // The inset keeps the cell's grid lines out of the count; otherwise they would pass for ink
    // even in an empty cell.
    EXPECT_GT(qrvltest::inkedPixels(image, placeOf(carl, ContactField::Tags).adjusted(2, 2, -2, -2)), 40)
        << "the tags as chips";
    EXPECT_GT(qrvltest::inkedPixels(image, placeOf(eva, ContactField::Access).adjusted(2, 1, -2, -1)), 10)
        << "the private contact's access picture";
    // Carl's status was not changed above. Zero is a fair demand here because the inset has
    // already left out the grid lines.
    EXPECT_EQ(qrvltest::inkedPixels(image, placeOf(carl, ContactField::Access).adjusted(2, 1, -2, -1)), 0)
        << "a public contact shows none";

    auto *header = static_cast<TListHeaderView *>(form->ContactsVT->header());
    // The glyph's rectangle is in the header's coordinates, so it is moved by the header's place
    // in the form and not by the viewport's.
    const QRect glyph = header->filterGlyphRect(form->ColumnOfField(ContactField::Company))
                            .translated(header->mapTo(form.get(), QPoint(0, 0)));
    ASSERT_FALSE(glyph.isEmpty());
    EXPECT_GT(qrvltest::inkedPixels(image, glyph), 5) << "the column filter's glyph";
}

TEST_P(ContactsListScreensTest, PhotosStayInTheirRowsWhenTheListScrolls)
{
    addPhotoField();
    std::vector<qint64> ids;
    // The number is padded to two digits, as in "Person 07", so the names sort as text in the
    // order in which they were added.
    for (int i = 0; i < 60; ++i)
        ids.push_back(addContact(
            {{ContactField::FirstName, QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0'))}}));
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("98=50,1=160")));
    QScrollBar *bar = form->ContactsVT->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Small steps: the rows' pixels are moved, not painted anew.
    for (int step = 0; step < 3; ++step) {
        // Events are handled after each step, so that every step is scrolled and painted by itself
        // instead of all three being merged into one repaint.
        bar->setValue(bar->value() + bar->singleStep());
        QApplication::processEvents();
    }
    QWidget *viewport = form->ContactsVT->viewport();
    auto *layer = viewport->findChild<QWidget *>(QStringLiteral("ContactsAfterPaint"));
    ASSERT_NE(layer, nullptr);
    // QWidget::scroll moves child widgets together with the pixels, so a layer inside the viewport
    // drifts away with the rows unless it is put back after each step.
    EXPECT_EQ(layer->geometry(), viewport->rect()) << "the layer lies over the scrolled rows";
    // Here the viewport alone is grabbed, so visualRect fits the picture as it is and placeOf()
    // must not be used.
    const QImage image = viewport->grab().toImage();
    const QColor placeholder = dark ? QColor(0x4A, 0x4D, 0x52) : QColor(0xD9, 0xDC, 0xE1);
    int rows = 0;
    for (QModelIndex row = form->ContactsVT->indexAt(QPoint(0, 0)); row.isValid();
         row = form->ContactsVT->indexBelow(row)) {
        const QRect cell =
            form->ContactsVT->visualRect(row.siblingAtColumn(form->ColumnOfField(ContactField::Photo)));
        // Stops at the first row that isn't wholly visible at the bottom. In a viewport 400 high,
        // a cell whose bottom is 399 is still checked and one with 400 ends the loop.
        if (cell.bottom() >= viewport->height())
            break;
        EXPECT_GT(pixelsNear(image, cell, placeholder, 6), 60) << "row " << row.row();
        ++rows;
    }
    // Without a minimum the test would pass if the loop had found no rows to check.
    EXPECT_GT(rows, 5);
    EXPECT_EQ(form->ContactsVT->indexAt(QPoint(0, 0)).row() > 0, true) << "the list was scrolled";
}

TEST_P(ContactsListScreensTest, TheTwoLineEntriesWithAvatarsNamesTagsAndInfoLines)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")},
                                    {ContactField::EMail, QStringLiteral("anna.berg@example.com")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                {ContactField::LastName, QStringLiteral("Dahl")},
                {ContactField::MobilePhone, QStringLiteral("+46 8 555 12")}});
    const qint64 dahl = addContact({{ContactField::Company, QStringLiteral("Dahl Design")}});
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QStringLiteral("%1,%2").arg(anna).arg(dahl));
        list.Get(0)->SetAvaColor(0x009988);
        list.Get(0)->SetTags(QStringLiteral("family"));
        list.Get(0)->Store(false);
        list.Get(1)->SetTags(QStringLiteral("work"));
        list.Get(1)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(3));
    ASSERT_TRUE(form->TwoLineList());
    // The selection goes to the company's entry, so that Anna's, which is measured below, is
    // painted without the selection's colours.
    selectContacts({dahl});
    form->ContactsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
    const QImage image = shoot("two_line");

    const QPoint origin = form->ContactsVT->viewport()->mapTo(form.get(), QPoint(0, 0));
    const QRect row = placeOf(anna, 0);
    // The row is in window coordinates, so the right edge must be too: a viewport 300 wide that
    // starts at x 10 ends at 310.
    const TTwoLineEntry entry = TwoLineEntryLayout(row, form->ContactsVT->viewport()->width() + origin.x(),
                                                   true, true, ListRowHeight);
    EXPECT_GT(pixelsNear(image, entry.Avatar, avatarTeal, 10), 500) << "the avatar in its colour";
    // Just the left half of the name's area is counted, so ink at its right end can't stand in for
    // a missing name.
    EXPECT_GT(qrvltest::inkedPixels(image, entry.Name.adjusted(0, 0, -entry.Name.width() / 2, 0)), 20)
        << "the name";
    EXPECT_GT(qrvltest::inkedPixels(image, entry.Info), 20) << "the e-mail address below it";
    // The chip is looked for from 90 pixels after the start of the name. This relies on a short
    // name: a longer one would reach into this area and satisfy the check without a chip.
    const QRect nameTail(entry.Name.left() + 90, entry.Name.top(), entry.Name.width() - 90,
                         entry.Name.height());
    EXPECT_GT(qrvltest::inkedPixels(image, nameTail), 20) << "the tag chip after the name";
    const int lines = pixelsNear(image, QRect(origin.x() + 3, row.bottom(), 40, 1),
                                 ToQColor(form->ContactsVT->gridLinesColor()), 3);
    EXPECT_GT(lines, 30) << "the grid line under the entry";
}

TEST_P(ContactsListScreensTest, ASearchThatFindsNothingSaysSoOverTheList)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                {ContactField::LastName, QStringLiteral("Berg")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    QWidget *viewport = form->ContactsVT->viewport();
    const QPoint origin = viewport->mapTo(form.get(), QPoint(0, 0));
    // A band one text line high near the top of the list, with a little to spare. It is taken
    // before the search, in window coordinates like the picture.
    const QRect band(origin.x() + 10, origin.y() + 20, viewport->width() - 20,
                     form->ContactsVT->fontMetrics().height() + 2);
    QTest::keyClicks(form->FindCB, QStringLiteral("zz"));
    // Both conditions are needed: the count may be out of date while a load is running, and an
    // idle form still has Anna until the search has been carried out.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && form->ContactCount() == 0; }));
    const QImage image = shoot("empty_search");
    EXPECT_GT(qrvltest::inkedPixels(image, band), 40) << "the text at the top of the list";
    const QColor grey = ToQColor(ColorToRGB(clGrayText));
    EXPECT_GT(pixelsNear(image, band, grey, 30), 10) << "in the grey-text colour";
    // The first fifth of the band must be blank: for a band 500 wide, that is its first 100
    // pixels.
    const QRect left(band.left(), band.top(), band.width() / 5, band.height());
    EXPECT_EQ(qrvltest::inkedPixels(image, left), 0) << "centred, not at the left edge";
    // Starting 10 pixels under the band, there must be neither a second line of text nor a
    // leftover row.
    const QRect below(band.left(), band.bottom() + 10, band.width(), 40);
    EXPECT_EQ(qrvltest::inkedPixels(image, below), 0);
}

// The names replace the numbers in the test names, so one look can be picked with a filter that
// ends in /Dark or /Light.
INSTANTIATE_TEST_SUITE_P(Looks, ContactsListScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
