/*
 * Drives a frame of captioned, removable rows inside a real window, and checks which rows show, in
 * what order and at what position. SetUp fills it with three phone fields, one of them hidden, and
 * an address with two sub-rows; the tests then click buttons, pick captions or add fields. Changes
 * made through the frame's methods or handlers take effect with UpdateLayout, and settle lets
 * pending layout events run before positions are read. Fields are looked up by id, since their
 * indexes can change when a hidden row is brought back.
 */
#include "modules/contacts/dialogs/field_frame.h"

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Street and city are sub-rows of the home address, and the notes row is added only by the test
// that needs it.
enum : int { idPhone = 1, idMobile = 2, idFax = 3, idHome = 10, idStreet = 11, idCity = 12, idNotes = 30 };

class FieldFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        host = std::make_unique<QWidget>();
        host->resize(520, 400);
        auto *layout = new QVBoxLayout(host.get());
        // Without margins the frame begins at the host's top left corner; the screenshot test
        // reads the title label's geometry without mapping it.
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new TFieldFrame(host.get());
        layout->addWidget(frame);
        // The stretch takes up the spare height below the frame, so its rows are not pulled apart.
        layout->addStretch(1);
        frame->SetTitle(QStringLiteral("Phones and address"));
        frame->AddEditField(idPhone, QStringLiteral("Phone"), true, QStringLiteral("+49 30 1234"));
        frame->AddEditField(idMobile, QStringLiteral("Mobile"), true, QString());
        // The one hidden field: it gives the caption lists something to offer and the add strip
        // something to bring back.
        frame->AddEditField(idFax, QStringLiteral("Fax"), false, QString());
        frame->AddEditField(idHome, QStringLiteral("Home"), true, QStringLiteral("Home address"));
        // The second argument is the parent's id, which makes this a sub-row of the home address.
        frame->AddEditFieldEx(idStreet, idHome, QString(), true, QStringLiteral("Street"), QString());
        frame->AddEditFieldEx(idCity, idHome, QString(), true, QStringLiteral("City"),
                              QStringLiteral("Berlin"));
        frame->UpdateLayout();
        host->show();
        // isVisible is true only when the whole chain of parents is shown, so the window has to be
        // up before any test asks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void TearDown() override
    {
        host.reset();
        ApplyProgramLook(false);
    }

    // The ids of the rows laid out, top to bottom.
    std::vector<int> shownIDs() const
    {
        // The y position comes first in the pair, so a plain sort gives the order on screen
        // instead of the order in the field list.
        std::vector<std::pair<int, int>> rows;
        for (int i = 0; i < frame->FieldCount(); ++i) {
            TFFField *field = frame->Fields(i);
            // A field that is not laid out has no row widget, so the pointer is tested first.
            if (field->Row && field->Row->isVisible())
                rows.emplace_back(field->Row->mapTo(frame, QPoint()).y(), field->ID);
        }
        std::sort(rows.begin(), rows.end());
        std::vector<int> ids;
        for (const auto &row : rows)
            ids.push_back(row.second);
        return ids;
    }
    // A row without a button and a row whose button is hidden both count as not removable.
    bool removable(int ID) const
    {
        QToolButton *button = TFieldFrame::RemoveButton(frame->FieldByID(ID));
        return button && button->isVisible();
    }
    // Qt posts layout requests as events, so sizes and positions may be stale until these have
    // run.
    void settle() { QApplication::processEvents(); }

    std::unique_ptr<QWidget> host;
    TFieldFrame *frame = nullptr;
};

TEST_F(FieldFrameTest, RowsAndSubRowsAsTheFieldsSay)
{
    settle();
    EXPECT_EQ(shownIDs(), (std::vector<int>{idPhone, idMobile, idHome, idStreet, idCity}));
    // A hidden field keeps its control but has no row.
    EXPECT_EQ(frame->FieldByID(idFax)->Row, nullptr);
    EXPECT_FALSE(frame->FieldByID(idFax)->Control->isVisible());
    // Only phone, mobile and home count; the two address parts do not.
    EXPECT_EQ(frame->VisibleCount(), 3);
    for (const int id : {idPhone, idMobile, idHome})
        EXPECT_TRUE(removable(id)) << id;
    for (const int id : {idStreet, idCity}) {
        TFFField *part = frame->FieldByID(id);
        EXPECT_FALSE(removable(id)) << id;
        EXPECT_FALSE(TFieldFrame::CaptionCombo(part)->isVisible()) << id;
        // The part's value lines up with its address's.
        EXPECT_EQ(part->Control->mapTo(frame, QPoint()).x(),
                  frame->FieldByID(idHome)->Control->mapTo(frame, QPoint()).x())
            << id;
    }
    QComboBox *captions = TFieldFrame::CaptionCombo(frame->FieldByID(idPhone));
    ASSERT_TRUE(captions->isVisible());
    EXPECT_EQ(captions->currentText(), QStringLiteral("Phone"));
    QStringList entries;
    for (int i = 0; i < captions->count(); ++i)
        entries << captions->itemText(i);
    // The list holds the row's own caption and the hidden Fax. Mobile and Home already show, so
    // they are missing here.
    EXPECT_EQ(entries, (QStringList{"Phone", "Fax"})) << "no new-field entry without an owner";
    EXPECT_EQ(static_cast<QLineEdit *>(frame->FieldByID(idStreet)->Control)->placeholderText(), "Street");
}

TEST_F(FieldFrameTest, RemoveButtonsHideRowsUntilOneIsLeft)
{
    std::vector<int> removed;
    frame->OnFieldRemoved = [&](TFFField *Field) { removed.push_back(Field->ID); };
    TFFField *home = frame->FieldByID(idHome);
    TFieldFrame::RemoveButton(home)->click();
    settle();
    EXPECT_EQ(shownIDs(), (std::vector<int>{idPhone, idMobile})) << "the parts go with their address";
    // The parts lose their rows too, although only the address was removed.
    EXPECT_EQ(frame->FieldByID(idStreet)->Row, nullptr);
    EXPECT_EQ(frame->FieldCount(), 6) << "hidden, not freed";
    TFieldFrame::RemoveButton(frame->FieldByID(idMobile))->click();
    settle();
    EXPECT_EQ(shownIDs(), (std::vector<int>{idPhone}));
    EXPECT_FALSE(removable(idPhone)) << "the last row stays";
    // The handler is told about the address once, with no separate calls for its street and city.
    EXPECT_EQ(removed, (std::vector<int>{idHome, idMobile}));
    QComboBox *captions = TFieldFrame::CaptionCombo(frame->FieldByID(idPhone));
    // Phone itself plus the hidden Fax, Mobile and Home make 4; street and city are sub-rows and
    // are not offered.
    EXPECT_EQ(captions->count(), 4) << "the removed ones are offered again";
}

TEST_F(FieldFrameTest, CaptionListSwitchesTheRowInPlace)
{
    // While this is null, the handler leaves the field empty, which counts as a refusal. It is
    // captured by reference, so setting it later makes the same handler deliver a field.
    TFFField *added = nullptr;
    int asked = 0;
    frame->OnAddField = [&](TFieldFrame *Sender, TFFField *&Field) {
        ++asked;
        Field = added;
    };
    // The handler was set after the first layout, so the lists need another one to gain the entry
    // for a new field. Phone, Fax and that entry make 3.
    frame->UpdateLayout();
    QComboBox *captions = TFieldFrame::CaptionCombo(frame->FieldByID(idPhone));
    ASSERT_EQ(captions->count(), 3);
    EXPECT_EQ(captions->itemText(2), LangText(1437));
    const int phoneTop = frame->FieldByID(idPhone)->Row->y();
    // Remembered to show later that the row widget itself passes to the other field.
    QWidget *row = frame->FieldByID(idPhone)->Row;

    // The own entry and a refused new field change nothing.
    for (int entry : {0, 2}) {
        captions->setCurrentIndex(entry);
        // Setting the index in code does not emit activated; that signal stands for a choice by
        // the user, so the test sends it itself.
        emit captions->activated(entry);
        settle();
        EXPECT_EQ(shownIDs(), (std::vector<int>{idPhone, idMobile, idHome, idStreet, idCity})) << entry;
        EXPECT_EQ(captions->currentText(), QStringLiteral("Phone")) << entry;
    }
    // Choosing the own caption asks nobody; only the entry for a new field reaches the owner.
    EXPECT_EQ(asked, 1);

    // Down on the closed list picks Fax, which takes the phone's row where it stood.
    captions->setFocus();
    QTest::keyClick(captions, Qt::Key_Down);
    settle();
    TFFField *fax = frame->FieldByID(idFax);
    // The same widget at the same height now belongs to the fax, so the rows around it do not
    // move.
    EXPECT_EQ(fax->Row, row);
    EXPECT_EQ(row->y(), phoneTop);
    EXPECT_EQ(shownIDs(), (std::vector<int>{idFax, idMobile, idHome, idStreet, idCity}));
    EXPECT_FALSE(frame->FieldByID(idPhone)->Shown);
    EXPECT_FALSE(frame->FieldByID(idPhone)->Control->isVisible());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return fax->Control->hasFocus(); }, 2000));

    // A new field from the owner takes the row too.
    added = frame->AddEditField(40, QStringLiteral("Pager"), true, QString());
    // The row belongs to the fax by now, so the list is looked up through it. The entry for a new
    // field is the last one.
    captions = TFieldFrame::CaptionCombo(fax);
    const int last = captions->count() - 1;
    captions->setCurrentIndex(last);
    emit captions->activated(last);
    settle();
    EXPECT_EQ(shownIDs(), (std::vector<int>{40, idMobile, idHome, idStreet, idCity}));
}

TEST_F(FieldFrameTest, AddStripBringsBackHiddenRowsThenAsksTheOwner)
{
    ASSERT_TRUE(frame->AddFieldPNL->isVisible());
    // Taken while the strip still shows, as the base for the height comparison below.
    const int withStrip = frame->ContentPNL->height();
    frame->AddFieldBTN->click();
    settle();
    // It comes in under the last shown row, after the address parts.
    EXPECT_EQ(shownIDs(), (std::vector<int>{idPhone, idMobile, idHome, idStreet, idCity, idFax}));
    // Fax started at index 2, before Home. Three top-level rows were showing, so it moves to index
    // 3 and Home comes before it.
    EXPECT_EQ(frame->IndexOfField(idFax), 3) << "moved to the index of the count shown before";
    EXPECT_FALSE(frame->AddFieldPNL->isVisible()) << "every field shows and no owner adds";
    const int rowHeight = frame->FieldByID(idFax)->Row->height();
    // One row comes in and the strip's 22 pixels go: with a row of 30 the panel would grow by 8.
    EXPECT_EQ(frame->ContentPNL->height(), withStrip + rowHeight - 22);

    int asked = 0;
    frame->OnAddField = [&](TFieldFrame *, TFFField *&Field) {
        // The field arrives empty, and what the handler puts into it becomes the new row.
        EXPECT_EQ(Field, nullptr);
        ++asked;
        Field = frame->AddEditField(50, QStringLiteral("Other"), true, QString());
    };
    // No hidden field is left, so the strip can come back only because an owner is now set.
    frame->UpdateLayout();
    ASSERT_TRUE(frame->AddFieldPNL->isVisible());
    frame->AddFieldBTN->click();
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shownIDs().back(), 50);
}

TEST_F(FieldFrameTest, NotesRowTitleAndCollapse)
{
    auto *notes = new QWidget;
    notes->resize(100, 60);
    TFFField *field = frame->AddField(idNotes, QString(), true, notes);
    // Takes effect with the next UpdateLayout and hides the remove buttons even though several
    // rows show.
    frame->NoRemove = true;
    frame->UpdateLayout();
    settle();
    // With no caption the panel shrinks to nothing and leaves the width to the control.
    EXPECT_EQ(TFieldFrame::CaptionPanel(field)->width(), 0);
    // The row is the control's 60 pixels plus 7.
    EXPECT_EQ(field->Row->height(), 67);
    for (const int id : {idPhone, idMobile, idHome, idNotes})
        EXPECT_FALSE(removable(id)) << id;

    EXPECT_TRUE(frame->TitlePNL->isVisible());
    EXPECT_EQ(frame->TitleLBL->text(), QStringLiteral("Phones and address"));
    const int top = frame->FieldByID(idPhone)->Row->y();
    frame->SetTitle(QString());
    frame->UpdateLayout();
    settle();
    EXPECT_FALSE(frame->TitlePNL->isVisible());
    // Once the title is gone the first row starts 12 pixels lower inside its panel.
    EXPECT_EQ(frame->FieldByID(idPhone)->Row->y(), top + 12) << "the content keeps its distance from the top";

    frame->CollBTN->click();
    settle();
    // Collapsing hides the content panel, and the arrow points right until a second click opens it
    // again.
    EXPECT_TRUE(frame->Collapsed());
    EXPECT_FALSE(frame->ContentPNL->isVisible());
    EXPECT_EQ(frame->CollBTN->arrowType(), Qt::RightArrow);
    frame->CollBTN->click();
    EXPECT_FALSE(frame->Collapsed());
    EXPECT_EQ(frame->CollBTN->arrowType(), Qt::DownArrow);

    // DeleteField takes an index, not an id. Unlike removing a row by its button, it takes the
    // field out of the list, so the count falls back to the six from SetUp.
    frame->DeleteField(frame->IndexOfField(idNotes));
    frame->UpdateLayout();
    EXPECT_EQ(frame->FieldByID(idNotes), nullptr);
    EXPECT_EQ(frame->FieldCount(), 6);
}

// The parameter chooses the look: false for light, true for dark.
class FieldFrameScreenshotTest : public FieldFrameTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FieldFrameScreenshotTest, PhonesAndAnAddress)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    // Even a handler that does nothing counts as an owner, so the caption lists carry the entry
    // for a new field.
    frame->OnAddField = [](TFieldFrame *, TFFField *&) {};
    frame->UpdateLayout();
    // The window is cut to the height the frame asks for, so the picture holds all rows without
    // empty space below.
    host->resize(520, frame->sizeHint().height());
    settle();
    const QString path = qrvltest::saveScreenshot(host.get(), dark ? QStringLiteral("field_frame_dark")
                                                                   : QStringLiteral("field_frame"));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(qrvltest::mostlyDark(picture), dark);
    // Title, captions, values and the add button all carry ink.
    EXPECT_GT(qrvltest::inkedPixels(picture, frame->TitleLBL->geometry()), 20);
    for (const int id : {idPhone, idHome}) {
        TFFField *field = frame->FieldByID(id);
        const QRect caption(TFieldFrame::CaptionCombo(field)->mapTo(host.get(), QPoint()),
                            TFieldFrame::CaptionCombo(field)->size());
        // The wider trim on the right keeps the drop-down arrow out, so only the caption's text
        // can supply the ink.
        EXPECT_GT(qrvltest::inkedPixels(picture, caption.adjusted(4, 4, -20, -4)), 10) << id;
    }
    QWidget *city = frame->FieldByID(idCity)->Control;
    // The city field is the one sub-row filled with a value, and trimming 3 pixels keeps its
    // border from counting as text.
    EXPECT_GT(qrvltest::inkedPixels(
                  picture, QRect(city->mapTo(host.get(), QPoint()), city->size()).adjusted(3, 3, -3, -3)),
              10);
    EXPECT_GT(qrvltest::inkedPixels(picture, QRect(frame->AddFieldBTN->mapTo(host.get(), QPoint()),
                                                   frame->AddFieldBTN->size())),
              10);
}

// The generator names the two runs Light and Dark in the test output.
INSTANTIATE_TEST_SUITE_P(Looks, FieldFrameScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
