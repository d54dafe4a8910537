// The splitter between the lists and the preview, dragged with the mouse on a real database: the
// lists keep a strip of the contact list beside the preview, a preview below them dragged lower
// than 60 pixels (at 96 dpi) collapses and hides its pages; and the new-style card's name line,
// painted from the name's tag text, opening the link in it and showing its hint.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "items/modules/contact_field_ids.h"
#include "ui/common/letters_bar.h"

#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStackedWidget>

#include <cmath>

namespace {

class ContactsPaneTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        SetOpenLinkTargetHandler([this](const QString &URL) { opened << URL; });
    }
    void TearDown() override
    {
        SetOpenLinkTargetHandler({});
        Settings::Options.DisableTooltips = false;
        ContactsFormTest::TearDown();
    }
    // Opens the window on one contact, focused and shown in the preview.
    void openOn(int SplitMode)
    {
        contact = addContact({{ContactField::FirstName, QStringLiteral("Ada")},
                              {ContactField::LastName, QStringLiteral("Lovelace")}});
        ASSERT_NO_FATAL_FAILURE(open(SplitMode));
        selectContacts({contact});
        form->UpdatePreview(true);
        QApplication::processEvents();
    }
    // Drags the splitter's handle with the left button so that the handle's leading edge lands
    // on Pos (in the splitter's coordinates along its orientation).
    void dragHandleTo(int Pos)
    {
        QSplitter *splitter = form->Splitter1;
        QSplitterHandle *handle = splitter->handle(1);
        ASSERT_NE(handle, nullptr);
        const bool across = splitter->orientation() == Qt::Horizontal;
        const QPoint grip(0, 0);
        QMouseEvent press(QEvent::MouseButtonPress, grip, handle->mapToGlobal(grip), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        const QPoint to = across ? QPoint(Pos, handle->y()) : QPoint(handle->x(), Pos);
        const QPoint global = splitter->mapToGlobal(to);
        QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(global), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
        QApplication::processEvents();
    }
    // The preview's height after a drag that leaves it Height pixels high.
    int previewAfterDragTo(int Height)
    {
        QSplitter *splitter = form->Splitter1;
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        dragHandleTo(total - Height);
        return splitter->sizes().value(1);
    }

    qint64 contact = 0;
    QStringList opened;
};

TEST_F(ContactsPaneTest, APreviewBelowDraggedLowerThan60PixelsCollapsesAndHidesItsPages)
{
    ASSERT_NO_FATAL_FAILURE(openOn(0));
    ASSERT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    ASSERT_TRUE(form->ContactEditPC->isVisible());
    const QScreen *screen = form->screen();
    const int least =
        static_cast<int>(std::lround((screen ? screen->logicalDotsPerInchY() : 96.0) * 60 / 96));

    EXPECT_EQ(previewAfterDragTo(200), 200);
    EXPECT_TRUE(form->ContactEditPC->isVisible());
    EXPECT_EQ(previewAfterDragTo(least), least) << "60 pixels at 96 dpi stay";
    EXPECT_TRUE(form->ContactEditPC->isVisible());
    EXPECT_EQ(previewAfterDragTo(least - 1), 1) << "one pixel less collapses the preview";
    EXPECT_FALSE(form->ContactEditPC->isVisible()) << "a collapsed preview shows no pages";
    EXPECT_EQ(previewAfterDragTo(250), 250);
    EXPECT_TRUE(form->ContactEditPC->isVisible()) << "dragged open again, the pages are back";
}

TEST_F(ContactsPaneTest, BesideThePreviewTheListsKeepAStripOfTheContactList)
{
    ASSERT_NO_FATAL_FAILURE(openOn(1));
    ASSERT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    const int left = form->ContactsVT->mapTo(form->Splitter1, QPoint(0, 0)).x();
    ASSERT_GT(left, 0) << "the groups tree stands left of the contact list";
    dragHandleTo(left + 200);
    EXPECT_EQ(form->Splitter1->sizes().value(0), left + 200);
    dragHandleTo(left / 2);
    EXPECT_EQ(form->Splitter1->sizes().value(0), left + ScaleToDPI(20)) << "the list's strip is kept";
    EXPECT_TRUE(form->ContactEditPC->isVisible()) << "beside the lists the pages always show";

    // Without the letters bar the list starts further left, and so does its strip.
    form->ViewLetters->trigger();
    ASSERT_FALSE(form->BtnPan->isVisible());
    dragHandleTo(left + 200);
    QApplication::processEvents();
    const int bare = form->ContactsVT->mapTo(form->Splitter1, QPoint(0, 0)).x();
    ASSERT_LT(bare, left);
    dragHandleTo(bare / 2);
    EXPECT_EQ(form->Splitter1->sizes().value(0), bare + ScaleToDPI(20));
}

TEST_F(ContactsPaneTest, TheNameLineOpensTheLinkInTheNameAndHintsIt)
{
    ASSERT_NO_FATAL_FAILURE(openOn(3));
    TContactList list(db.get(), false, false, false);
    list.Load(QString::number(contact));
    ASSERT_EQ(list.Count(), 1);
    list.Get(0)->SetFieldByIDHTML(ContactField::LastName,
                                  QStringLiteral("<a href=\"https://example.com/ada\">Lovelace</a>"));
    list.Get(0)->Store(false);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        form->UpdatePreview(true);
        return form->FocusedContact() &&
               form->FocusedContact()->GetFieldByIDHTML(ContactField::LastName).contains(u"href");
    })) << "the window takes the stored name in";
    QLabel *line = form->ContNewNameLbl;
    ASSERT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("Ada Lovelace")) << "the plain name names the line";

    QStringList hints;
    form->PopupHintHook = [&](QPoint, const QString &Text) { hints << Text; };
    int onLink = -1;
    // Along the line only the last name is a link; the first name is not.
    for (int x = 0; x < line->width(); x += 2) {
        const QPoint at(x, line->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, line->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(line, &move);
        if (!hints.isEmpty() && hints.last() == QStringLiteral("https://example.com/ada")) {
            onLink = x;
            break;
        }
    }
    ASSERT_GT(onLink, 0) << "the link's hint shows over the last name";
    EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);

    const QPoint first(2, line->height() / 2);
    QMouseEvent pressFirst(QEvent::MouseButtonPress, first, line->mapToGlobal(first), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &pressFirst);
    EXPECT_TRUE(opened.isEmpty()) << "the first name is no link";
    const QPoint at(onLink, line->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, line->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(line, &press);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/ada")});

    Settings::Options.DisableTooltips = true;
    hints.clear();
    QMouseEvent again(QEvent::MouseMove, at, line->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(line, &again);
    EXPECT_TRUE(hints.isEmpty()) << "no hint with hints switched off";
}

} // namespace
