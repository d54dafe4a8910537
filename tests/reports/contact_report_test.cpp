// The contact reports: contacts and groups of a real database as tables (columns sharing the page
// evenly) and as cards in two columns with and without field names, the values of the Contacts,
// Groups and ContFields data sets, and the initials picture of a contact without one.

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "tests/reports/item_print_fixture.h"

#include <QImage>

namespace {

// Fixture that owns the two views the report builders take. Both are built on the fixture's
// database and reach the data module as raw pointers, so they have to stay alive as long as the
// data module may read them. A test fills them with storeContacts and storeGroup, picks the
// columns with addColumns and then prints.
class ContactPrint : public ItemPrintTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: the statement below and both views work on its fresh
        // database.
        ItemPrintTest::SetUp();
        // Only this test's groups: the view reads every group of the database.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from GroupEditView"), false);
        contactView = std::make_unique<TContactView>(fresh.get(), false, false);
        groupView = std::make_unique<TGroupView>(fresh.get());
    }
    void TearDown() override
    {
        // The data module goes first because its FContactView and FGroupView may still point at
        // the views freed below. The views go before the base because they were built on its
        // database.
        dm.reset();
        contactView.reset();
        groupView.reset();
        ItemPrintTest::TearDown();
    }
    // Stores the contacts and loads them into the contact view, in that order.
    void storeContacts(const std::vector<std::array<QString, 3>> &rows)
    {
        // This list ends with the function. The view gets contacts of its own by loading the ids
        // from the database, so a test that wants to change a contact must fetch it from
        // contactView.
        TContactList list(fresh.get(), false, false, false);
        QStringList ids;
        for (const auto &row : rows) {
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, row[0]);
            c->SetFieldByID(ContactField::LastName, row[1]);
            c->SetFieldByID(ContactField::Company, row[2]);
            // The id is read before Store, so this relies on a new contact having its final id as
            // soon as AddNew returns it. Joined with commas, as in "12,13", the ids are what Load
            // takes.
            ids << QString::number(c->idItem());
        }
        list.Store(false);
        contactView->Contacts().Load(ids.join(QLatin1Char(',')));
    }
    void storeGroup(const QString &name)
    {
        // The first true makes this a list of groups; storeContacts passes false there to get
        // contacts.
        TContactList groups(fresh.get(), true, false, false);
        groups.AddNew()->SetFieldByID(ContactField::GroupName, name);
        groups.Store(false);
        groupView->Groups().LoadAll();
    }
    QString caption(int id) { return contactView->GetFieldName(id); }

    std::unique_ptr<TContactView> contactView;
    std::unique_ptr<TGroupView> groupView;
};

} // namespace

TEST_F(ContactPrint, TableColumnsShareThePageAndGroupsComeFirst)
{
    storeContacts({{QStringLiteral("Adaone"), QStringLiteral("Lovelace"), QStringLiteral("Engines")},
                   {QStringLiteral("Charlestwo"), QStringLiteral("Babbage"), QStringLiteral("Mechanism")}});
    // 1 is the first name, 2 the last name and 21 the company. Column 91 stands between them but
    // must leave no gap, so the last name still counts as the second printed column.
    addColumns(*contactView, {1, 91, 2, 21});
    storeGroup(QStringLiteral("Teamalpha"));
    addColumns(*groupView, {80});

    const QString pdf =
        printWith([&](TReport &r) { dm->BuildContactsReport(r, contactView.get(), groupView.get(), 0); },
                  QStringLiteral("contacts"));
    ASSERT_FALSE(pdf.isEmpty());
    keepFirstPage(pdf, QStringLiteral("reports_contacts_table"));

    // Three printable columns (the status icon column is left out), each 33 % of the page.
    const double unit = 0.75, left = 10 * 72 / 25.4, width = 718.11 * unit;
    // Word boxes are in PDF points while the report is laid out in units of 1/96 inch, hence the
    // factor 0.75: 718.11 units are 190 mm or 538.58 points. After a margin of 10 mm, 28.35
    // points, columns of 33 % start at about 28.35, 206.08 and 383.81.
    const struct
    {
        const char *word;
        int column;
    } cells[] = {{"Adaone", 0},     {"Lovelace", 1}, {"Engines", 2},
                 {"Charlestwo", 0}, {"Babbage", 1},  {"Mechanism", 2}};
    for (const auto &cell : cells) {
        const auto words = wordsOf(pdf, QString::fromLatin1(cell.word));
        // front() below needs a result that is not empty, and the exact count also catches a value
        // that was printed twice.
        ASSERT_EQ(words.size(), 1u) << cell.word;
        const double columnLeft = left + width * 0.33 * cell.column;
        // A word has to start within 12 points of its column's left edge and end before the next
        // column. For "Lovelace" the left edge must lie between 206.08 and 218.08 and the right
        // edge before 383.81.
        EXPECT_GT(words.front().box.left(), columnLeft) << cell.word;
        EXPECT_LT(words.front().box.left(), columnLeft + 12) << cell.word;
        EXPECT_LT(words.front().box.right(), columnLeft + width * 0.33) << cell.word;
    }
    const auto group = wordsOf(pdf, QStringLiteral("Teamalpha"));
    ASSERT_EQ(group.size(), 1u);
    // Tops grow down the page, so the smaller top is the line higher up.
    EXPECT_LT(group.front().box.top(), wordsOf(pdf, QStringLiteral("Adaone")).front().box.top());
    EXPECT_TRUE(wordsOf(pdf, LangText(242)).empty());

    // Without a group view, or with one that holds no group, only the contacts are printed.
    TGroupView empty(fresh.get());
    // The cast gives both entries one type; a bare nullptr beside &empty would leave the list's
    // type undeducible. Teamalpha is still in the database, but nothing was loaded into empty, so
    // this also shows that the report prints what the view holds and not what is stored.
    for (TGroupView *groups : {static_cast<TGroupView *>(nullptr), &empty}) {
        const QString only =
            printWith([&](TReport &r) { dm->BuildContactsReport(r, contactView.get(), groups, 0); },
                      QStringLiteral("only"));
        EXPECT_TRUE(wordsOf(only, QStringLiteral("Teamalpha")).empty());
        EXPECT_EQ(wordsOf(only, QStringLiteral("Babbage")).size(), 1u);
    }
}

TEST_F(ContactPrint, CardNotesSpanTheCardAndEmptyNotesTakeNoRoom)
{
    storeContacts({{QStringLiteral("Adaone"), QStringLiteral("Lovelace"), QStringLiteral("Engines")},
                   {QStringLiteral("Charlestwo"), QStringLiteral("Babbage"), QStringLiteral("Mechanism")}});
    // The notes are set on the contact the view has already loaded and are not stored, since the
    // report takes its contacts from the view.
    contactView->Contacts().Get(0)->SetNotesHTML(QStringLiteral("Remembers <b>everything</b> about looms"));
    addColumns(*contactView, {1, 2, 21, 99});
    addColumns(*groupView, {80});
    // The geometry is checked on the engine's prepared items, because the words of a PDF say
    // nothing about a card's frame. Their rectangles are in report units, not points.
    ASSERT_FALSE(
        printWith(
            [&](TReport &r) { dm->BuildContactCardsReport(r, contactView.get(), groupView.get(), false, 0); },
            QStringLiteral("cardnotes"))
            .isEmpty());
    // These point into the engine's pages, so they have to be used before anything else is
    // printed. One that stays null was not found, which the assertions after the loop report
    // before it is dereferenced.
    const TPreparedItem *notes = nullptr, *engines = nullptr, *mechanism = nullptr;
    std::vector<QRectF> frames;
    for (const TPreparedItem &item : engine->Pages().front().Items) {
        // The search runs on the plain text, so the bold markup inside the notes does not matter.
        if (item.Kind == TObjectKind::RichText && item.Document &&
            item.Document->toPlainText().contains(QLatin1String("looms")))
            notes = &item;
        if (item.Kind == TObjectKind::Memo && item.Lines.join(QString()) == QLatin1String("Engines"))
            engines = &item;
        if (item.Kind == TObjectKind::Memo && item.Lines.join(QString()) == QLatin1String("Mechanism"))
            mechanism = &item;
        // A frame carries no text to look for, so it is recognised by its border colour. The
        // frames are gathered in the order the engine prepared them, which makes frames[0] the
        // first contact's card and frames[1] the second's.
        if (item.Kind == TObjectKind::Memo && item.Frame.Color == QColor(172, 168, 153))
            frames.push_back(item.Rect);
    }
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(engines, nullptr);
    ASSERT_NE(mechanism, nullptr);
    // No group cards: the view holds no group.
    ASSERT_EQ(frames.size(), 2u);
    // Below the company, from the card's left plus 6 to its right edge, inside the card's frame.
    const QRectF adaCard = frames[0], charlesCard = frames[1];
    // Half a unit of slack absorbs rounding in the layout, here and in the next three checks.
    EXPECT_GE(notes->Rect.top(), engines->Rect.bottom() - 0.5);
    EXPECT_NEAR(notes->Rect.left(), adaCard.left() + 6, 0.5);
    EXPECT_NEAR(notes->Rect.right(), adaCard.right(), 0.5);
    EXPECT_LE(notes->Rect.bottom(), adaCard.bottom() + 0.5);
    // Without notes the card ends a little below its last field.
    EXPECT_LT(charlesCard.bottom() - mechanism->Rect.bottom(), 10);
    // Both contacts have the same three fields filled, so the notes account for the difference in
    // height.
    EXPECT_GT(adaCard.height(), charlesCard.height());
}

TEST_F(ContactPrint, PictureColumnPrintsInItsOwnColumn)
{
    storeContacts({{QStringLiteral("Adaone"), QStringLiteral("Lovelace"), QString()}});
    addColumns(*contactView, {1, 98});
    ASSERT_FALSE(printWith([&](TReport &r) { dm->BuildContactsReport(r, contactView.get(), nullptr, 0); },
                           QStringLiteral("picture"))
                     .isEmpty());
    // These rectangles come from the engine, so the page stays in report units. Two columns share
    // 718.11 units, and the picture in the second one must lie between 359.06 and 718.11 units
    // from the left margin, with one unit of slack at each end.
    const double left = 10 * ReportUnitsPerMm, half = 718.11 / 2;
    int pictures = 0;
    for (const TPreparedItem &item : engine->Pages().front().Items)
        if (item.Kind == TObjectKind::Picture && !item.Picture.isNull()) {
            ++pictures;
            EXPECT_GE(item.Rect.left(), left + half - 1);
            EXPECT_LE(item.Rect.right(), left + 2 * half + 1);
        }
    // The contact has no photo, so the one picture is the placeholder. The count also fails when
    // the loop found no picture and so checked nothing.
    EXPECT_EQ(pictures, 1);
}

TEST_F(ContactPrint, DataSetValuesCutLongFieldsAndReadDates)
{
    // 990 letters and a tail of 17 characters make 1007. The cut value keeps the first 997, which
    // end in " tail o", and adds three dots, so it is 1000 characters long.
    const QString longText = QString(990, QLatin1Char('x')) + QStringLiteral(" tail of the text");
    storeContacts({{QStringLiteral("Ada"), longText, QStringLiteral("Firm")}});
    TContact *contact = contactView->Contacts().Get(0);
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("1815-12-10"));
    addColumns(*contactView, {1, 2});
    addColumns(*groupView, {80});
    // No report is built here, so the test itself points the data module at both views before it
    // asks for values.
    dm->FContactView = contactView.get();
    dm->FGroupView = groupView.get();

    const QVariant cut = dm->ContactsGetValue(contact, false, QStringLiteral("2"));
    EXPECT_EQ(cut.toString(), longText.left(997) + QStringLiteral("..."));
    // A group's field is not cut.
    EXPECT_EQ(dm->ContactsGetValue(contact, true, QStringLiteral("2")).toString(), longText);
    // The birthday was set as text but comes back as the number of a TDateTime.
    EXPECT_EQ(dm->ContactsGetValue(contact, false, QStringLiteral("15")).toDouble(),
              qrvl::DateToDateTime(QDate(1815, 12, 10)));
    EXPECT_FALSE(dm->ContactsGetValue(contact, false, QStringLiteral("21")).toString().isEmpty());

    // The captions come from the columns shown in the two views: 1 from the contacts, 80 from the
    // groups. Column 21 was added to neither, so its caption is empty although the contact has a
    // company.
    const struct
    {
        const char *field;
        QString caption;
    } captions[] = {{"1", caption(1)}, {"80", groupView->GetFieldName(80)}, {"21", QString()}};
    for (const auto &c : captions)
        EXPECT_EQ(dm->ContFields.GetValue(QString::fromLatin1(c.field)).toString(), c.caption) << c.field;
    // Without this the comparison for field 1 would also pass with two empty texts.
    EXPECT_FALSE(caption(1).isEmpty());
}

TEST_F(ContactPrint, PictureWithoutPhotoShowsTheInitials)
{
    // One row for each case, in the order the pictures are fetched below: both names, a first name
    // alone, a company alone, and nothing at all.
    storeContacts({{QStringLiteral("Ada"), QStringLiteral("Byron"), QString()},
                   {QStringLiteral("Ada"), QString(), QString()},
                   {QString(), QString(), QStringLiteral("Acme")},
                   {QString(), QString(), QString()}});
    // The value is the path of an image file. Each call gives a name ending in img0000.bmp, so the
    // pixels are read into memory at once, before another call can write to the same name. One
    // pixel format for all makes the images comparable as a whole.
    const auto picture = [&](int row) {
        const QString file =
            dm->ContactsGetValue(contactView->Contacts().Get(row), false, QStringLiteral("Picture.Img"))
                .toString();
        EXPECT_TRUE(file.endsWith(QLatin1String("img0000.bmp"))) << file.toStdString();
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };
    // Counts the dark pixels. The background's grey of 0xC0 is 192, well above the limit of 100,
    // so a picture without letters gives 0.
    const auto inked = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    const QImage both = picture(0), first = picture(1), company = picture(2), none = picture(3);
    for (const QImage *image : {&both, &first, &company, &none}) {
        EXPECT_EQ(image->size(), QSize(80, 80));
        // A pixel next to the corner shows the background, since the letters do not reach that
        // far.
        EXPECT_EQ(image->pixel(1, 1), QColor(0xC0, 0xC0, 0xC0).rgb());
    }
    EXPECT_GT(inked(both), inked(first));
    EXPECT_GT(inked(first), 0);
    // The first letter of field 21 when there is no name: the same "A" as the first name's.
    EXPECT_EQ(first, company);
    EXPECT_EQ(inked(none), 0);
}

TEST_F(ContactPrint, CardsInTwoColumnsWithAndWithoutFieldNames)
{
    // The third contact has no company, so with field names the caption of field 21 is expected
    // twice although three contact cards are printed.
    storeContacts({{QStringLiteral("Adaone"), QStringLiteral("Lovelace"), QStringLiteral("Engines")},
                   {QStringLiteral("Charlestwo"), QStringLiteral("Babbage"), QStringLiteral("Mechanism")},
                   {QStringLiteral("Maryth"), QStringLiteral("Somerville"), QString()}});
    addColumns(*contactView, {1, 2, 98, 21});
    storeGroup(QStringLiteral("Teamalpha"));
    addColumns(*groupView, {80});
    const QString label = caption(21) + QLatin1Char(':');
    // The PDF is searched word by word, so a caption of several words can be found by its first
    // word. A caption of one word keeps the colon attached.
    const QString firstLabelWord = label.split(QLatin1Char(' ')).first();

    double withNames = 0, withoutNames = 0;
    for (const bool fieldNames : {true, false}) {
        SCOPED_TRACE(fieldNames);
        const QString pdf = printWith(
            [&](TReport &r) {
                dm->BuildContactCardsReport(r, contactView.get(), groupView.get(), fieldNames, 0);
            },
            QStringLiteral("cards%1").arg(fieldNames));
        ASSERT_FALSE(pdf.isEmpty());
        if (fieldNames)
            keepFirstPage(pdf, QStringLiteral("reports_contact_cards"));
        // Titles: the group's name, each contact's first and last name.
        for (const char *word : {"Teamalpha", "Adaone", "Lovelace", "Charlestwo", "Maryth"})
            EXPECT_EQ(wordsOf(pdf, QString::fromLatin1(word)).size(), 1u) << word;
        // Two columns: the first two contacts' cards stand side by side.
        const auto ada = wordsOf(pdf, QStringLiteral("Adaone")),
                   charles = wordsOf(pdf, QStringLiteral("Charlestwo"));
        ASSERT_FALSE(ada.empty());
        ASSERT_FALSE(charles.empty());
        // In points: half of the 538.58 wide page is about 269, while cards below each other would
        // start at the same left edge.
        EXPECT_GT(std::abs(ada.front().box.left() - charles.front().box.left()), 200);
        // The field caption only with field names; the values move right to make room for it.
        EXPECT_EQ(wordsOf(pdf, firstLabelWord).size(), fieldNames ? 2u : 0u);
        const auto engines = wordsOf(pdf, QStringLiteral("Engines"));
        ASSERT_EQ(engines.size(), 1u);
        (fieldNames ? withNames : withoutNames) = engines.front().box.left();
        // Each card's frame holds its fields and its picture: the frame grows round them.
        std::vector<QRectF> frames;
        for (const TPreparedItem &item : engine->Pages().front().Items)
            if (item.Kind == TObjectKind::Memo && item.Frame.Color == QColor(172, 168, 153))
                frames.push_back(item.Rect);
        // One card for the group and three for the contacts.
        EXPECT_EQ(frames.size(), 4u);
        // Each frame is widened by half a unit, so an item that touches the border still counts as
        // inside.
        const auto framed = [&frames](const QRectF &rect) {
            return std::any_of(frames.begin(), frames.end(), [&rect](const QRectF &f) {
                return f.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect);
            });
        };
        for (const TPreparedItem &item : engine->Pages().front().Items) {
            const bool field =
                item.Kind == TObjectKind::Memo && item.Lines.join(QString()) == QLatin1String("Mechanism");
            if (field || item.Kind == TObjectKind::Picture)
                EXPECT_TRUE(framed(item.Rect)) << item.Rect.top() << " " << item.Rect.height();
        }
        // The placeholder picture keeps its 80 by 80 area on every contact card.
        int pictures = 0;
        // Each comparison adds 0 or 1. The three contacts give three pictures, so the group's card
        // must add none of this size.
        for (const TPreparedItem &item : engine->Pages().front().Items)
            pictures += item.Kind == TObjectKind::Picture && item.Rect.size() == QSizeF(80, 80) &&
                        !item.Picture.isNull();
        EXPECT_EQ(pictures, 3);
    }
    // The values move by 120 report units, which are 90 points in the PDF. This needs both passes
    // of the loop, so it stands after it.
    EXPECT_NEAR(withNames - withoutNames, 120 * 0.75, 1.0);
}

TEST_F(ContactPrint, DateFieldsPrintAsTheUsersDatesOnCardsAndTables)
{
    // The user's dates, put back whatever the test's end.
    const std::shared_ptr<qrvl::TFormatSettings> saved(
        new qrvl::TFormatSettings(qrvl::GlobalFormatSettings()),
        [](qrvl::TFormatSettings *old) { qrvl::GlobalFormatSettings() = *old, delete old; });
    // Changed after the copy above was taken, so that the copy holds the user's values.
    qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    qrvl::GlobalFormatSettings().DateSeparator = u'.';
    // AddField's result goes to Get as a position; the field's own id, which SetFieldByID and
    // addColumns need, comes from idField.
    const qint32 graduation =
        contactView->Contacts()
            .Fields()
            .Get(contactView->Contacts().Fields().AddField(QStringLiteral("Graduation"), ftDate))
            ->idField();
    storeContacts({{QStringLiteral("Adaone"), QStringLiteral("Lovelace"), QString()}});
    TContact *ada = contactView->Contacts().Get(0);
    // The birthday as an import wrote it, the anniversary without its year, the user's own date
    // field as the user typed it.
    ada->SetFieldByID(15, QStringLiteral("2006-12-31"));
    // The date is given with the year 1900, yet the page must show "17.05" without a year.
    ada->SetFieldByID(60, ContactDateToText(qrvl::EncodeDate(1900, 5, 17)));
    ada->SetFieldByID(graduation, QStringLiteral("3.7.1834"));
    addColumns(*contactView, {1, 15, 60, graduation});
    addColumns(*groupView, {80});

    const struct
    {
        bool cards;
        const char *shot;
    } styles[] = {{true, "reports_contact_card_dates"}, {false, "reports_contact_table_dates"}};
    for (const auto &style : styles) {
        SCOPED_TRACE(style.shot);
        const QString pdf = printWith(
            [&](TReport &r) {
                if (style.cards)
                    dm->BuildContactCardsReport(r, contactView.get(), groupView.get(), true, 0);
                else
                    dm->BuildContactsReport(r, contactView.get(), nullptr, 0);
            },
            QString::fromLatin1(style.shot));
        ASSERT_FALSE(pdf.isEmpty());
        // At 72 dots per inch one pixel is one point, so a word's box can be laid on the image
        // unscaled. inkInside below has to get the same 72.
        const QImage page = qrvltest::keepFirstPage(pdf, QString::fromLatin1(style.shot), 72);
        ASSERT_FALSE(page.isNull());
        // Where the dates may stand: inside the card's frame, or inside the page's margins.
        QRectF frame(10 * 72 / 25.4, 10 * 72 / 25.4, 190 * 72 / 25.4, 277 * 72 / 25.4);
        // With one contact and no group there is a single card frame. Its corners are scaled from
        // report units to points to match the word boxes; for the table the page margins stay in
        // force.
        for (const TPreparedItem &item : engine->Pages().front().Items)
            if (style.cards && item.Kind == TObjectKind::Memo && item.Frame.Color == QColor(172, 168, 153))
                frame = QRectF(item.Rect.topLeft() * 0.75, item.Rect.bottomRight() * 0.75);
        for (const char *date : {"31.12.2006", "17.05", "03.07.1834"}) {
            const auto words = wordsOf(pdf, QString::fromLatin1(date));
            ASSERT_EQ(words.size(), 1u) << date;
            EXPECT_TRUE(frame.contains(words.front().box)) << date;
            // Drawn there, not only written into the file.
            EXPECT_GT(qrvltest::inkInside(page, words.front().box, 72), 20) << date;
        }
        // A TDateTime counts days from 30 December 1899, so 31 December 2006 is 39082. A word that
        // starts with 3908 means the birthday was printed as its raw number.
        for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf))
            EXPECT_FALSE(word.text.startsWith(QLatin1String("3908")))
                << "a day number: " << word.text.toStdString();
    }
}
