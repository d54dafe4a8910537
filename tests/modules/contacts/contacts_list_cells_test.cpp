// The contact list's cells on a real database, driven with the mouse: clicks that switch the
// access, yes/no and check-box values (and leave read-only contacts alone), links that open through
// the program's link opener but not from the last 3 pixels of their cell, a dead file link taken
// out, the rows' heights beside the photo column, the two-line entries' texts and places, hover
// hints and cursors, the status text of a selection and a moved column's widths.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"
#include "items/core/item_url.h"
#include "items/modules/contact_fields.h"
#include "items/modules/item_texts.h"
#include "items/views/contact_views.h"
#include "modules/contacts/core/contact_list_rules.h"
#include "ui/common/search_edit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>

namespace {

using namespace Contacts;

// Clicks and hovers on single cells of the contact list and checks what reaches the database, the
// link opener, the cursor and the hints. Test data is stored first and the window opened after it;
// cells are then found by contact id and field id and turned into viewport points for the mouse
// helpers. The program's link opener is replaced by one that records the address and fails on
// request, so no test starts another program. Stored values are read through a separate list and
// not from the window's own copy.
class ContactsListCellsTest : public ContactsFormTest
{
protected:
    // The address is recorded before the handler throws, so a test can check which link was tried
    // even when the opening fails.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        SetOpenLinkTargetHandler([this](const QString &URL) {
            opened << URL;
            if (!openFails.isEmpty())
                throw Exception(openFails);
        });
    }
    // The handler holds a pointer to this fixture, so it is taken out before the fixture is torn
    // down.
    void TearDown() override
    {
        SetOpenLinkTargetHandler({});
        ContactsFormTest::TearDown();
    }

    // A field the user defined, enabled, with its choice values.
    qint32 addField(const QString &Name, TFieldType Type, const QStringList &Values = {})
    {
        TContactFieldList fields(db.get(), false);
        const int index = fields.AddField(Name, Type);
        EXPECT_GE(index, 0);
        // The choice values go in before the store, so that one store writes them together with
        // the field.
        if (!Values.isEmpty())
            fields.Get(index)->SetValues(Values);
        fields.Store(false);
        return fields.Get(index)->idField();
    }
    // Sets the flag through a list of its own and stores it. Both callers do this before the
    // window opens, so the window loads the contact as read-only.
    void makeReadOnly(qint64 ID)
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(ID));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    // In viewport coordinates, the ones clickAt and moveTo expect. It has to be asked again after
    // a change of columns, row heights or order.
    QRect rectOf(qint64 ID, qint32 Field) const { return form->ContactsVT->visualRect(cellOf(ID, Field)); }
    void clickAt(QPoint At)
    {
        QTest::mouseClick(form->ContactsVT->viewport(), Qt::LeftButton, Qt::NoModifier, At);
    }
    // Sends a move with no button pressed straight to the viewport. The event is handled before
    // the call returns, so cursor and hint can be checked right after it, wherever the real
    // pointer is.
    void moveTo(QPoint At)
    {
        QMouseEvent move(QEvent::MouseMove, At, form->ContactsVT->viewport()->mapToGlobal(At), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->ContactsVT->viewport(), &move);
    }
    // The contact as stored in the database.
    TContact *stored(qint64 ID)
    {
        fresh = std::make_unique<TContactList>(db.get(), false, false, false);
        fresh->Load(QString::number(ID));
        return fresh->Count() == 1 ? fresh->Get(0) : nullptr;
    }
    TTreeNode *nodeOf(qint64 ID) const { return form->ContactsModel->nodeOf(cellOf(ID, 0)); }

    QStringList opened;
    // Message of the exception the opener throws after recording; while it is empty the opener
    // succeeds.
    QString openFails;
    std::unique_ptr<TContactList> fresh;
};

// Clicks each cell twice: a writable value has to change and come back, a read-only one has to
// stay as it is. The contact is loaded from the database after both clicks, so a change that is
// merely drawn would fail.
TEST_F(ContactsListCellsTest, ClicksSwitchAccessYesNoAndCheckBoxesButNotOnReadOnlyContacts)
{
    const qint32 news = addField(QStringLiteral("Newsletter"), ftYesNo,
                                 {QStringLiteral("Subscribed"), QStringLiteral("Unsubscribed")});
    const qint32 vip = addField(QStringLiteral("VIP"), ftCheckBox);
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    makeReadOnly(carl);
    ASSERT_NO_FATAL_FAILURE(open(1));
    // The text lists the columns from left to right as field id=width, with the ids of the two new
    // fields filled in.
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,91=40,%1=110,%2=60").arg(news).arg(vip)));
    ASSERT_EQ(form->ColumnFieldType(form->ColumnOfField(news)), int(ftYesNo));
    ASSERT_EQ(form->ColumnFieldType(form->ColumnOfField(ContactField::Access)), NoColumnFieldType);

    // A ticked box is stored as a text of the current language, so the expected value is taken
    // from the language table.
    const QString ticked = LangTextPart(27, 0);
    const auto valueOf = [&](qint64 ID, qint32 Field) {
        TContact *contact = stored(ID);
        // A missing contact gives a text that no case expects, so the comparison fails without a
        // null access.
        if (!contact)
            return QStringLiteral("(gone)");
        // Access is kept in the contact's status and not as a field value, hence the separate way
        // to read it.
        return Field == ContactField::Access ? QString::number(int(contact->Status()))
                                             : contact->GetFieldByID(Field);
    };
    struct Case
    {
        const char *what;
        qint64 id;
        qint32 field;
        QString first, second;
    };
    // The new fields were given no value: an unset yes/no field reads as its second choice, as the
    // untouched Carl shows. Anna's therefore goes from Unsubscribed to Subscribed and back, and
    // her check box from empty to ticked to empty.
    const Case cases[] = {
        {"access", anna, 91, QString::number(int(isPrivate)), QString::number(int(isPublic))},
        {"yes/no", anna, news, QStringLiteral("Subscribed"), QStringLiteral("Unsubscribed")},
        {"check box", anna, vip, ticked, QString()},
        {"read-only access", carl, 91, QString::number(int(isPublic)), QString::number(int(isPublic))},
        {"read-only yes/no", carl, news, QStringLiteral("Unsubscribed"), QStringLiteral("Unsubscribed")},
        {"read-only check box", carl, vip, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect cell = rectOf(c.id, c.field);
        ASSERT_TRUE(cell.isValid());
        clickAt(cell.center());
        EXPECT_EQ(valueOf(c.id, c.field), c.first);
        clickAt(cell.center());
        EXPECT_EQ(valueOf(c.id, c.field), c.second);
    }
    // A double click is one click, not two: its second press comes as the double click.
    const QPoint access = rectOf(anna, 91).center();
    QWidget *viewport = form->ContactsVT->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, access);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, access);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, access);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, access);
    EXPECT_EQ(valueOf(anna, ContactField::Access), QString::number(int(isPrivate)));
    // None of the clicks on these value cells was taken for a click on a link.
    EXPECT_TRUE(opened.isEmpty());
}

// Probes the right edge of a mail cell pixel by pixel, then scans a text cell for the stretch that
// opens its link.
TEST_F(ContactsListCellsTest, LinksOpenExceptFromTheLastThreePixelsAndAlsoOnReadOnlyContacts)
{
    const qint32 web = addField(QStringLiteral("Profile"), ftText);
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::EMail, QStringLiteral("anna@example.com")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                                    {ContactField::EMail, QStringLiteral("carl@example.com")}});
    makeReadOnly(carl);
    // The link is stored as HTML before the window opens, so the list shows it from its first
    // load.
    ASSERT_NO_FATAL_FAILURE(
        storeFieldHTML(anna, web, QStringLiteral("see <a href=\"https://example.com/anna\">page</a>")));
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,5=180,%1=200").arg(web)));

    const QRect mail = rectOf(anna, 5);
    // One past the last pixel of the cell. In a cell 180 wide, offset 176 still opens the link,
    // while 177, 178 and 179 do not.
    const int rightEdge = mail.left() + mail.width();
    clickAt(mail.center());
    ASSERT_EQ(opened, QStringList{QStringLiteral("mailto:anna@example.com")}) << "an address is its own link";
    // Emptied before the next step, so that an address recorded earlier cannot pass for a new one.
    opened.clear();
    clickAt(QPoint(rightEdge - 4, mail.center().y()));
    EXPECT_EQ(opened.size(), 1) << "4 pixels from the edge still opens";
    opened.clear();
    for (int x = rightEdge - 3; x < rightEdge; ++x)
        clickAt(QPoint(x, mail.center().y()));
    EXPECT_TRUE(opened.isEmpty()) << "the last 3 pixels do not open";

    clickAt(rectOf(carl, 5).center());
    EXPECT_EQ(opened, QStringList{QStringLiteral("mailto:carl@example.com")})
        << "read-only contacts open links";
    opened.clear();

    // Across the text cell only the word of the link opens it.
    const QRect text = rectOf(anna, web);
    int linkClicks = 0;
    // Tries offsets 4, 7, 10 and so on up to 118, so the test need not know where the font places
    // the word. More than three hits in steps of 3 mean a stretch of at least 9 pixels.
    for (int x = text.left() + 4; x < text.left() + 120; x += 3) {
        opened.clear();
        clickAt(QPoint(x, text.center().y()));
        if (!opened.isEmpty()) {
            EXPECT_EQ(opened.front(), QStringLiteral("https://example.com/anna"));
            ++linkClicks;
        }
    }
    EXPECT_GT(linkClicks, 3) << "the word \"page\" opens the link";
    opened.clear();
    clickAt(QPoint(text.left() + 10, text.center().y()));
    EXPECT_TRUE(opened.isEmpty()) << "\"see\" is no link";
    EXPECT_EQ(stored(anna)->Status(), isPublic) << "a link click changes nothing";
}

// The opener reports through the text of its exception what the user decided about a dead link:
// dontremove leaves the value alone, remove strips the link, and other texts pass through to the
// caller.
TEST_F(ContactsListCellsTest, ADeadFileLinkTheUserLetsGoIsTakenOutOfTheValue)
{
    const qint32 web = addField(QStringLiteral("Files"), ftText);
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(
        storeFieldHTML(anna, web, QStringLiteral("<a href=\"file:///gone/plan.txt\">plan</a> kept")));
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,%1=200").arg(web)));
    const QRect cell = rectOf(anna, web);
    openFails = QStringLiteral("dontremove");
    // 12 pixels in lies on the word plan, with which the value begins.
    clickAt(QPoint(cell.left() + 12, cell.center().y()));
    ASSERT_EQ(opened, QStringList{QStringLiteral("file:///gone/plan.txt")});
    EXPECT_TRUE(stored(anna)->GetFieldByIDHTML(web).contains(QLatin1String("href"))) << "kept when asked to";

    openFails = QStringLiteral("remove");
    // Counted before the click, so that a refresh which finishes during the click is not missed.
    const int before = refreshes;
    clickAt(QPoint(cell.left() + 12, cell.center().y()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }))
        << "the list is refreshed";
    // The tag goes and its text stays: the linked word plan and the plain word kept are both still
    // there.
    EXPECT_EQ(stored(anna)->GetFieldByIDHTML(web), QStringLiteral("plan kept"));

    // Any other failure of the opener is the caller's.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    ASSERT_NO_FATAL_FAILURE(
        storeFieldHTML(anna, web, QStringLiteral("<a href=\"file:///gone/b.txt\">b</a>")));
    // The window learns of the stored change on its own time; a click before that would still meet
    // the old value, which has no link left.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        auto *shown = static_cast<TContact *>(form->ContactList().FindItem(anna));
        return shown && shown->GetFieldByIDHTML(web).contains(QLatin1String("b.txt")) && !form->Loading();
    })) << "the window takes the stored change in";
    openFails = QStringLiteral("no such program");
    opened.clear();
    // The handler is called directly because Qt does not support exceptions thrown through its
    // event delivery; this way the exception reaches EXPECT_THROW.
    EXPECT_THROW(form->ContactsVTClick(QPoint(rectOf(anna, web).left() + 8, rectOf(anna, web).center().y())),
                 Exception);
    EXPECT_EQ(opened, QStringList{QStringLiteral("file:///gone/b.txt")});
}

// Compares the same two rows without the photo column, with the focus on one and then the other,
// and with the focus outside the list.
TEST_F(ContactsListCellsTest, OnlyTheFocusedRowOfTheFocusedListIsTallBesideThePhotoColumn)
{
    // A field with the photo's id gives the photo column its place.
    addPhotoField();
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,2=120")));
    form->ContactsVT->setFocus();
    // Focus arrives through the window system, and the row heights depend on it, so the test waits
    // until the list has it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
    EXPECT_FALSE(form->PhotoColumnShown());
    EXPECT_TRUE(form->ContactsVT->uniformRowHeights()) << "a long list lays out fast";
    EXPECT_EQ(rectOf(anna, 1).height(), ListRowHeight);

    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("98=50,1=120,2=120")));
    ASSERT_TRUE(form->PhotoColumnShown());
    // With uniform heights Qt takes one row's height for all rows, so the setting has to be off
    // before one row can be taller.
    EXPECT_FALSE(form->ContactsVT->uniformRowHeights());
    selectContacts({berta});
    form->ContactsVT->setFocus();
    // Measures both rows anew at each call, because the waits below ask repeatedly until the
    // layout has followed the focus.
    const auto heights = [&] { return QList<int>{rectOf(anna, 1).height(), rectOf(berta, 1).height()}; };
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return heights() == QList<int>{ListRowHeight, TallPhotoRowHeight};
    })) << heights()[0]
        << " " << heights()[1];
    selectContacts({anna});
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return heights() == QList<int>{TallPhotoRowHeight, ListRowHeight};
    })) << "the tall row follows the focus";
    // Moves the focus to the search box; Anna stays the current contact, yet her row shrinks
    // again.
    form->FindCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return heights() == QList<int>{ListRowHeight, ListRowHeight};
    })) << "an unfocused list has no tall row";
}

// Anna has a name and an e-mail address, Dahl only a company, so the two cover an entry with an
// info line and one without.
TEST_F(ContactsListCellsTest, TwoLineEntriesShowTheNameAndTheInfoLineInTheirRows)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")},
                                    {ContactField::EMail, QStringLiteral("anna@example.com")}});
    const qint64 dahl = addContact({{ContactField::Company, QStringLiteral("Dahl Design")}});
    ASSERT_NO_FATAL_FAILURE(open(3));
    ASSERT_TRUE(form->TwoLineList());
    // Two text lines and one more pixel.
    EXPECT_EQ(rectOf(anna, 0).height(), 2 * ListRowHeight + 1);

    // Sorted by last name, the entry's name puts the last name first: Berg Anna. The order is set
    // without a refresh, as the calls below ask the view directly.
    form->ContactView().SetSortField(-2);
    EXPECT_EQ(form->GetNodeName(nodeOf(anna)), QStringLiteral("Berg Anna"));
    EXPECT_EQ(form->GetNodeInfo(nodeOf(anna)), QStringLiteral("anna@example.com"));
    EXPECT_EQ(form->GetNodeName(nodeOf(dahl)), QStringLiteral("Dahl Design"));
    EXPECT_EQ(form->GetNodeInfo(nodeOf(dahl)), QString()) << "the company is the name already";

    const QRect row = rectOf(dahl, 0);
    // True gives the place in the viewport, false the place within the row. The two differ by the
    // row's top alone: in a row that starts at y 60, a name at y 3 of the row is at y 63 of the
    // viewport.
    const QRect name = form->GetNodeNameRect(nodeOf(dahl), true);
    const QRect inRow = form->GetNodeNameRect(nodeOf(dahl), false);
    EXPECT_EQ(name, inRow.translated(0, row.top()));
    EXPECT_TRUE(row.contains(name));
    EXPECT_GT(name.height(), ListRowHeight) << "without an info line the name fills the entry";
    const QRect info = form->GetNodeInfoRect(nodeOf(anna), true);
    EXPECT_EQ(info.height(), ListRowHeight);
    EXPECT_GT(info.top(), form->GetNodeNameRect(nodeOf(anna), true).top());
}

// In a table the e-mail cell opens its address; here the same address stands on the info line and
// must stay plain text, while a link inside the name still works.
TEST_F(ContactsListCellsTest, TwoLineEntriesOpenOnlyTheNameLinesLinks)
{
    const qint64 anna = addContact({{ContactField::LastName, QStringLiteral("Berg")},
                                    {ContactField::EMail, QStringLiteral("anna@example.com")}});
    ASSERT_NO_FATAL_FAILURE(storeFieldHTML(anna, ContactField::FirstName,
                                           QStringLiteral("<a href=\"https://anna.example\">Anna</a>")));
    ASSERT_NO_FATAL_FAILURE(open(3));
    const QRect name = form->GetNodeNameRect(nodeOf(anna), true);
    const QRect info = form->GetNodeInfoRect(nodeOf(anna), true);
    QList<QPair<QPoint, QString>> hints;
    // The hook receives the hints with their screen position, so the test can read what would pop
    // up.
    form->PopupHintHook = [&](QPoint At, const QString &Text) { hints.append({At, Text}); };
    // 6 pixels in falls on the linked first name, since no last-name order was set here and the
    // name starts with Anna.
    moveTo(QPoint(name.left() + 6, name.center().y()));
    EXPECT_EQ(form->ContactsVT->viewport()->cursor().shape(), Qt::PointingHandCursor);
    // Fatal, because taking the last entry of an empty list is not allowed.
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last().second, QStringLiteral("https://anna.example"));
    clickAt(QPoint(name.left() + 6, name.center().y()));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://anna.example")});
    opened.clear();
    clickAt(QPoint(info.left() + 6, info.center().y()));
    EXPECT_TRUE(opened.isEmpty()) << "the e-mail of the info line is no link here";
    moveTo(QPoint(info.left() + 6, info.center().y()));
    EXPECT_NE(form->ContactsVT->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(hints.last().second, stored(anna)->FullText()) << "elsewhere the contact's text";
}

TEST_F(ContactsListCellsTest, HoverHintsShowLinksLinkedItemsAndValuesUnlessSwitchedOff)
{
    // Item links name their database by a file name ending in ".qrvl".
    db.reset();
    // The new copy replaces the fixture's database, so fields and contacts have to be added after
    // it; the window opens later still and works on this copy.
    ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("contacts.qrvl"), db));
    const qint32 web = addField(QStringLiteral("Related"), ftText);
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")},
                                     {ContactField::LastName, QStringLiteral("Lind")}});
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::EMail, QStringLiteral("anna@example.com")}});
    // The link is built from Berta's id, so she has to be stored before Anna's field can point to
    // her.
    const QString itemLink = MakeItemURL(db.get(), itContact, berta, 0);
    ASSERT_NO_FATAL_FAILURE(
        storeFieldHTML(anna, web, QStringLiteral("<a href=\"%1\">Berta Lind</a>").arg(itemLink)));
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,5=180,%1=200").arg(web)));
    QList<QPair<QPoint, QString>> hints;
    form->PopupHintHook = [&](QPoint At, const QString &Text) { hints.append({At, Text}); };
    QWidget *viewport = form->ContactsVT->viewport();

    const QPoint onMail = rectOf(anna, 5).center();
    moveTo(onMail);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last().second, QStringLiteral("mailto:anna@example.com"));
    // The hint appears 8 pixels to the right of the pointer and 16 below it.
    EXPECT_EQ(hints.last().first, viewport->mapToGlobal(onMail) + QPoint(8, 16));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);

    moveTo(rectOf(anna, 1).center());
    EXPECT_EQ(hints.last().second, QStringLiteral("Anna")) << "a plain cell shows its value";
    EXPECT_NE(viewport->cursor().shape(), Qt::PointingHandCursor);

    const QRect related = rectOf(anna, web);
    QString linked;
    // Moves along the text until the cursor turns into the hand, which marks the link, and keeps
    // the hint of that place.
    for (int x = related.left() + 4; x < related.left() + 60 && linked.isEmpty(); x += 3) {
        moveTo(QPoint(x, related.center().y()));
        if (viewport->cursor().shape() == Qt::PointingHandCursor)
            linked = hints.last().second;
    }
    const QString bertaText = ItemFullTextByURL(*db, itemLink);
    // linked starts out empty, so with an empty expected text the comparison would pass even if no
    // link had been found.
    ASSERT_FALSE(bertaText.isEmpty());
    EXPECT_EQ(linked, bertaText) << "an item link shows the linked contact";

    // Two pixels above the viewport's lower edge, where the two contacts' rows do not reach; an
    // empty text is the request to hide the hint.
    moveTo(QPoint(viewport->width() / 2, viewport->height() - 2));
    EXPECT_EQ(hints.last().second, QString()) << "below the rows the hint hides";

    // Switched off while the window is open, so the setting has to be read at the moment of the
    // hover.
    Settings::Options.DisableTooltips = true;
    moveTo(onMail);
    EXPECT_EQ(hints.last().second, QString()) << "no hints while they are switched off";
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor) << "the cursor still shows the link";
}

// Covers the selection part of the status text, which shows up from two selected contacts on, and
// what moving a column does to the widths remembered in the view.
TEST_F(ContactsListCellsTest, TheStatusTextCountsASelectionAndAMovedColumnDropsTheRememberedWidths)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    Settings::Statusbar.ItemsInViewShow = true;
    Settings::Statusbar.SelectedInViewShow = true;
    ASSERT_NO_FATAL_FAILURE(open(1));
    selectContacts({anna});
    EXPECT_EQ(form->StatusText(), QStringLiteral("3 items"));
    selectContacts({anna, berta});
    EXPECT_EQ(form->StatusText(), QStringLiteral("3 items      Selected: 2"));
    Settings::Statusbar.SelectedInViewShow = false;
    // Changing the setting does not touch the text by itself, so it is rebuilt by hand.
    form->UpdateStatusText();
    EXPECT_EQ(form->StatusText(), QStringLiteral("3 items"));

    // Plants a remembered width, so that the empty list at the end can only come from the move.
    form->ContactView().EnsurePersistentWidths() = QStringList{QStringLiteral("1=100")};
    QHeaderView *header = form->ContactsVT->header();
    // ColumnOfField gives the logical column, while moveSection works with visual positions, hence
    // the conversion; the target is the last place.
    header->moveSection(header->visualIndex(form->ColumnOfField(ContactField::FirstName)),
                        header->count() - 1);
    // The list of widths itself has to survive, emptied but not null; the check also guards the
    // access below it.
    ASSERT_NE(form->ContactView().PersistentWidths(), nullptr);
    EXPECT_TRUE(form->ContactView().PersistentWidths()->isEmpty());
}

} // namespace
