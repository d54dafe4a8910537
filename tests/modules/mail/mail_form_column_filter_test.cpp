// The message list's column filter drop-down on a real database: what it offers, what it starts
// with, what its OK leaves in the folder's lines and the list, and how the header's glyphs open it.

#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/language.h"
#include "app/widgets/list_header.h"
#include "app/widgets/window_look.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_filters.h"
#include "tests/common/screenshot.h"
#include "ui/common/filter_form.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace mailviewtest;

// Puts four messages into Work that differ in a known way: a "first" tagged alpha and beta, a
// "second" tagged beta that is a reply, an encrypted "third" without tags, and another "first"
// without tags. The expected values in all the tests follow from this set. The fields used are 703
// for the status, 706 for the subject, 710 for the date and 713 for the tags.
class ColumnFilterDropDownTest : public MailFormTest
{
protected:
    // The base class stores the account, the folder and the first three messages, so it has to run
    // before their columns can be set.
    void SetUp() override
    {
        MailFormTest::SetUp();
        TMailAccount &a = *accounts->Get(0);
        // A second "first": each value is offered once.
        msg4 = storedMessage(a, work, QStringLiteral("first"), false);
        setColumns(msg1, QStringLiteral("alpha,beta"), msNew, 0);
        setColumns(msg2, QStringLiteral("beta"), msReply, 0);
        setColumns(msg3, QString(), msNew, 1u << pfEncrypted);
        setColumns(msg4, QString(), msNew, 0);
    }
    // Tags are stored as one text separated by commas, and the PGP flags as a bit mask. The values
    // go straight into the table, so a window must load its list afterwards to see them.
    void setColumns(qint64 id, const QString &tags, TMessageStatus status, TPGPFlags pgp)
    {
        write(QStringLiteral("update Messages set Tags='%1', Status=%2, PGPFlags=%3 where idMessage=:P0")
                  .arg(tags)
                  .arg(int(status))
                  .arg(pgp),
              id);
    }
    // The ID is bound to :P0, so each statement passed in has to contain that parameter. The
    // change is committed before the call returns, which lets a window opened next read it.
    void write(const QString &sql, qint64 id)
    {
        fresh->StartTransaction(1);
        fresh->ExecWriteSQL(1, sql, id, true);
        fresh->CommitTransaction(1);
    }
    // The window on Work with the column filter on and these lines.
    void openWork(const QStringList &lines)
    {
        open();
        ASSERT_TRUE(focusFolder(work));
        // Filter lines belong to a folder, so Work has to have the focus before they are stored.
        // Storing them does not rebuild the list; the reload that follows does.
        form->StoreColumnFilter(lines);
        ASSERT_TRUE(reload());
        form->FilterTicks = [this] { return ticks; };
    }
    // The list rebuilt with the present filters (the rebuild may end before the call returns).
    bool reload()
    {
        // The counter is read before the load starts, since a load that ends inside the call would
        // otherwise be waited for in vain. The list counts as ready only when the load is over and
        // its rows are filled in as well.
        const int before = loads;
        form->LoadMessages(false, QString(), false, false);
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // The drop-down of the field, filled.
    TFilterForm *dropDown(qint32 field)
    {
        form->ShowColumnFilter(field);
        return waitFilled();
    }
    // The drop-down opens before its values are there and shows a waiting label meanwhile; once
    // that label is hidden it is filled. Returns null if this does not happen in time, so callers
    // check the result before using it.
    TFilterForm *waitFilled()
    {
        const bool filled = qrvltest::waitUntil(
            [&] { return form->FilterDropDown() && form->FilterDropDown()->WaitLBL->isHidden(); });
        return filled ? form->FilterDropDown() : nullptr;
    }
    // Writes each entry as its text and a sign for its tick: "first+" is ticked, "first-" is not,
    // and "~" marks the partly ticked entry for all values.
    static QStringList rows(TFilterForm *f)
    {
        QStringList out;
        for (int i = 0; i < f->VariantsLB->count(); ++i) {
            const Qt::CheckState s = f->VariantsLB->item(i)->checkState();
            out << f->VariantsLB->item(i)->text() + (s == Qt::Checked            ? "+"
                                                     : s == Qt::PartiallyChecked ? "~"
                                                                                 : "-");
        }
        return out;
    }
    // Expects the text exactly once, so a misspelt or doubled entry fails here and does not tick
    // the wrong row.
    void setRow(TFilterForm *f, const QString &text, bool checked)
    {
        const auto found = f->VariantsLB->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Columns are looked up by field, so the tests do not depend on their order. Gives -1 for a
    // field the list does not show.
    int columnOf(qint32 field) const
    {
        for (int c = 0; c < form->MessageModel->columnCount(); ++c)
            if (form->MessageModel->fieldOf(c) == field)
                return c;
        return -1;
    }
    TListHeaderView *header() const { return static_cast<TListHeaderView *>(form->MessagesVT->header()); }
    // The glyph's rectangle is in the coordinates of the header's viewport, so the click is sent
    // there. An empty rectangle means that the column has no glyph to click.
    void clickGlyph(qint32 field)
    {
        const QRect glyph = header()->filterGlyphRect(columnOf(field));
        ASSERT_FALSE(glyph.isEmpty()) << field;
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, glyph.center());
    }
    // The equals sign is part of the prefix, so field 70 would not match a line of field 706.
    // Sorting makes the result independent of the stored order and puts "~INCLUDE~" after ordinary
    // values, because "~" sorts behind the letters.
    QStringList linesOf(qint32 field) const
    {
        QStringList out;
        for (const QString &line : form->ColumnFilterLines())
            if (line.startsWith(QString::number(field) + u'='))
                out << line;
        out.sort();
        return out;
    }
    QString all() const { return LangText(1980); }
    QString empty() const { return LangText(1981); }

    qint64 msg4 = 0;
    // The time the form sees through FilterTicks. It stands still until a test adds to it.
    qint64 ticks = 100000;
};

TEST_F(ColumnFilterDropDownTest, ValuesOfferedForAColumn)
{
    struct Case
    {
        // A line reads field=value and by itself hides that value. With the field's "~INCLUDE~"
        // line it is the other way round and only the listed values are shown. So "706=third" and
        // "706=first" leave just the second message, whose only tag is beta.
        QStringList Lines;
        qint32 Field;
        QStringList Expected;
    };
    const QString e = LangText(1981);
    const Case cases[] = {
        // Each subject once, the field's own lines do not hide its values.
        {{}, 706, {"first", "second", "third"}},
        {{"706=third"}, 706, {"first", "second", "third"}},
        // Tags one by one; the messages without tags give the empty value.
        {{}, 713, {e, "alpha", "beta"}},
        // Another column's lines take their messages' values away.
        {{"706=third", "706=first"}, 713, {"beta"}},
        {{"713=beta", "713=~INCLUDE~"}, 706, {"first", "second"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Lines.join(u',').toStdString() + " field " + std::to_string(c.Field));
        // Each case opens the window anew and drops it at the end, so that no list or drop-down is
        // carried over to the next one.
        openWork(c.Lines);
        TFilterForm *f = dropDown(c.Field);
        ASSERT_NE(f, nullptr);
        QStringList offered;
        // These are the values alone; the entry for all of them, seen in the rows of the list box,
        // is not among them.
        for (const TFilterValue &v : f->Variants.Values())
            offered << v.Text;
        EXPECT_EQ(offered, c.Expected);
        f->CancelBtnClick();
        QStringList sorted = c.Lines;
        sorted.sort();
        QStringList kept = form->ColumnFilterLines();
        kept.sort();
        EXPECT_EQ(kept, sorted) << "Cancel changes nothing";
        form.reset();
    }
}

TEST_F(ColumnFilterDropDownTest, StatusOffersThePairsInWhichMessagesDiffer)
{
    openWork({});
    TFilterForm *f = dropDown(703);
    ASSERT_NE(f, nullptr);
    // Read and unread, reply, encrypted differ; every message is received (no draft) and local.
    QStringList expected{all() + "+"};
    // The codes come in pairs for a state and its opposite. The pair 6 and 7, for drafts, is
    // missing here because none of the four messages is a draft.
    for (int code : {0, 1, 2, 3, 10, 11}) {
        // An empty text would make the expected row a bare "+", which would hide a wrong code.
        ASSERT_FALSE(MailView::StatusCodeText(code).isEmpty()) << code;
        expected << MailView::StatusCodeText(code) + "+";
    }
    EXPECT_EQ(rows(f), expected);
    f->CancelBtnClick();
}

// Both messages stored here are read and have no tags or flags, so being a draft is the only thing
// in which they can differ.
TEST_F(ColumnFilterDropDownTest, DraftPairOnlyOutsideTheDraftsFolder)
{
    TMailAccount &a = *accounts->Get(0);
    const qint64 drafts = a.GetSpecialFolders(mftDrafts);
    const qint64 inDrafts = storedMessage(a, drafts, QStringLiteral("draft"), false);
    setColumns(inDrafts, QString(), msDraft, 0);
    const qint64 received = storedMessage(a, drafts, QStringLiteral("received"), false);
    setColumns(received, QString(), msNew, 0);
    open();
    form->StoreColumnFilter({});
    ASSERT_TRUE(focusFolder(drafts));
    TFilterForm *f = dropDown(703);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Variants.Values().isEmpty()) << "a draft in Drafts is no difference";
    f->CancelBtnClick();
    // The same two messages elsewhere offer the draft pair.
    write(QStringLiteral("update Messages set idFolder=%1 where idMessage=:P0").arg(work), inDrafts);
    // Only the draft has been moved; the received messages already in Work are the other side of
    // the pair. The window is opened again so that it reads the changed folder.
    form.reset();
    openWork({});
    f = dropDown(703);
    ASSERT_NE(f, nullptr);
    QList<qint32> codes;
    for (const TFilterValue &v : f->Variants.Values())
        codes << v.Number;
    // Looks only for the draft pair, because the messages in Work differ in other states too and
    // offer further codes.
    EXPECT_TRUE(codes.contains(6) && codes.contains(7)) << codes.size();
    f->CancelBtnClick();
}

TEST_F(ColumnFilterDropDownTest, DateColumnsOfferDaysInATree)
{
    openWork({});
    // The date column offers each message's own date as a day under its year and month.
    TFilterForm *f = dropDown(710);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->FDates);
    ASSERT_TRUE(f->VariantsVT->isVisibleTo(f));
    // The single top entry stands for all dates, and the years are its children. The messages all
    // carry dates of the current year, so there is just one.
    ASSERT_EQ(f->VariantsVT->topLevelItemCount(), 1);
    QTreeWidgetItem *all = f->VariantsVT->topLevelItem(0);
    ASSERT_EQ(all->childCount(), 1);
    EXPECT_EQ(all->child(0)->text(0), QString::number(QDate::currentDate().year()));
    f->CancelBtnClick();
}

// Opens the drop-down on stored lines and checks the ticks it starts with. Excluding lines clear
// the listed values and keep the rest, "~INCLUDE~" ticks only the listed ones, and the entry for
// all values is partly ticked as soon as the others differ.
TEST_F(ColumnFilterDropDownTest, PresentLinesPreselect)
{
    struct Case
    {
        QStringList Lines;
        qint32 Field;
        QStringList Rows;
        // Index of the logic box: 1 when the field has an "~AND~" line, otherwise 0.
        int Logic;
    };
    const QString a = LangText(1980), e = LangText(1981);
    const Case cases[] = {
        {{}, 706, {a + "+", "first+", "second+", "third+"}, 0},
        {{"706=third"}, 706, {a + "~", "first+", "second+", "third-"}, 0},
        {{"706=first", "706=~INCLUDE~"}, 706, {a + "~", "first+", "second-", "third-"}, 0},
        {{"713=", "713=~INCLUDE~"}, 713, {a + "~", e + "+", "alpha-", "beta-"}, 0},
        {{"713=alpha", "713=beta", "713=~INCLUDE~", "713=~AND~"},
         713,
         {a + "~", e + "-", "alpha+", "beta+"},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Lines.join(u',').toStdString());
        openWork(c.Lines);
        TFilterForm *f = dropDown(c.Field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(rows(f), c.Rows);
        // Only the tags offer this choice, as one message can have several of them.
        EXPECT_EQ(f->LogicCB->isVisibleTo(f), c.Field == 713);
        EXPECT_EQ(f->LogicCB->currentIndex(), c.Logic);
        f->CancelBtnClick();
        form.reset();
    }
    // Status lines hold codes; the drop-down ticks their entries.
    openWork({"703=0", "703=~INCLUDE~"});
    TFilterForm *f = dropDown(703);
    ASSERT_NE(f, nullptr);
    // Code 0 is included, so its entry is ticked and that of its opposite, code 1, is not.
    const QStringList r = rows(f);
    EXPECT_TRUE(r.contains(MailView::StatusCodeText(0) + "+")) << r.join(u',').toStdString();
    EXPECT_TRUE(r.contains(MailView::StatusCodeText(1) + "-")) << r.join(u',').toStdString();
    f->CancelBtnClick();
}

TEST_F(ColumnFilterDropDownTest, OkTakesTheChoiceIntoLinesAndList)
{
    struct Case
    {
        QStringList Lines;
        qint32 Field;
        // Rows to tick (+) or untick (-) before OK.
        QStringList Clicks;
        // What is stored for this field after OK. Unticking only "second" is not kept as an
        // excluding line: the remaining values are listed together with "~INCLUDE~".
        QStringList FieldLines;
        // In the first case the line "713=beta" belongs to another field and stays in force. It
        // hides "second", whose only tag is beta, but not the "first" that also has alpha.
        QStringList Listed;
    };
    const QString a = LangText(1980);
    const Case cases[] = {
        // Every value chosen: no line for the field is left, every message shows.
        {{"706=third", "713=beta"}, 706, {a + "+"}, {}, {"first", "first", "third"}},
        {{}, 706, {"second-"}, {"706=first", "706=third", "706=~INCLUDE~"}, {"first", "first", "third"}},
        {{}, 713, {a + "-", "alpha+"}, {"713=alpha", "713=~INCLUDE~"}, {"first"}},
        {{}, 713, {a + "-", LangText(1981) + "+"}, {"713=", "713=~INCLUDE~"}, {"first", "third"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Lines.join(u',').toStdString() + " field " + std::to_string(c.Field));
        openWork(c.Lines);
        TFilterForm *f = dropDown(c.Field);
        ASSERT_NE(f, nullptr);
        // The clicks are applied in order. Unticking the entry for all values clears every row, so
        // the single ticks have to come after it.
        for (const QString &click : c.Clicks)
            setRow(f, click.chopped(1), click.endsWith(u'+'));
        // A click on a disabled button does nothing, so this shows at once why the choice would
        // not be taken.
        ASSERT_TRUE(f->OKBtn->isEnabled());
        f->OKBtn->click();
        EXPECT_EQ(form->FilterDropDown(), nullptr);
        EXPECT_EQ(linesOf(c.Field), c.FieldLines);
        // OK starts the rebuild of the list itself, so the test only waits for it to end and does
        // not reload.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); }));
        EXPECT_EQ(listedSubjects(), c.Listed);
        form.reset();
    }
    // Status: the lines hold the codes of the chosen entries.
    openWork({});
    TFilterForm *f = dropDown(703);
    ASSERT_NE(f, nullptr);
    setRow(f, all(), false);
    setRow(f, MailView::StatusCodeText(1), true);
    f->OKBtn->click();
    // The lines hold the number, not the text of the entry, so a stored filter does not depend on
    // the language.
    EXPECT_EQ(linesOf(703), QStringList({"703=1", "703=~INCLUDE~"}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); }));
    EXPECT_EQ(listedSubjects(), QStringList({"first", "third"})) << "only the read messages";
}

TEST_F(ColumnFilterDropDownTest, GlyphClickOpensExceptRightAfterItsClose)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    form->FilterTicks = [this] { return ticks; };
    // Without the column filter the header shows no glyph and sorts.
    EXPECT_TRUE(header()->filterGlyphRect(columnOf(706)).isEmpty());
    form->StoreColumnFilter({"713=beta"});
    ASSERT_TRUE(reload());
    // Taken after the reload, to show that a click on the glyph leaves the sorting alone.
    const qint32 sortBefore = form->MessageView().SortField();

    // The first click comes with no earlier close of a drop-down, so nothing holds it back.
    clickGlyph(706);
    ASSERT_NE(waitFilled(), nullptr);
    EXPECT_EQ(form->FilterDropDown()->FFieldID, 706);
    EXPECT_EQ(form->MessageView().SortField(), sortBefore) << "the glyph does not sort";
    form->FilterDropDown()->CancelBtnClick();
    EXPECT_EQ(form->FilterDropDown(), nullptr);

    // The click that closed it reaches the header as well: no reopening within 500 ms.
    ticks += 499;
    // At 499 ms the column that was just closed is still refused. The block holds for that column
    // only, which is why 704 opens at the same moment.
    clickGlyph(706);
    EXPECT_EQ(form->FilterDropDown(), nullptr);
    // Another column opens at once.
    clickGlyph(704);
    ASSERT_NE(waitFilled(), nullptr);
    EXPECT_EQ(form->FilterDropDown()->FFieldID, 704);
    form->FilterDropDown()->CancelBtnClick();
    // Counted from the close of 704: exactly 500 ms later the same column opens again, so the
    // limit itself is no longer blocked.
    ticks += 500;
    clickGlyph(704);
    ASSERT_NE(waitFilled(), nullptr);
    form->FilterDropDown()->CancelBtnClick();

    // Left of the glyph the header sorts as before.
    const int subject = columnOf(706);
    // Five pixels into the section is well away from the glyph.
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {},
                      QPoint(header()->sectionViewportPosition(subject) + 5, header()->height() / 2));
    // The sort field can be negative, so only its size is compared.
    EXPECT_EQ(qAbs(form->MessageView().SortField()), 706);
    EXPECT_EQ(form->FilterDropDown(), nullptr);
}

// Alt and the down arrow open a menu of the columns, from which the filter of one column is
// reached without the mouse.
TEST_F(ColumnFilterDropDownTest, KeyboardOpensAColumnsFilter)
{
    openWork({"706=third"});
    form->MessagesVT->setFocus();
    QTest::keyClick(form->MessagesVT, Qt::Key_Down, Qt::AltModifier);
    QMenu *menu = form->ColumnFilterMenu();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    QAction *subject = nullptr;
    // The entry is found by the header's accessible text, which the menu uses to name the columns.
    for (QAction *item : menu->actions())
        if (item->text() ==
            form->MessageModel->headerData(columnOf(706), Qt::Horizontal, Qt::AccessibleTextRole))
            subject = item;
    ASSERT_NE(subject, nullptr);
    EXPECT_TRUE(subject->isChecked()) << "the filtered column is marked";
    menu->close();
    // The action is triggered directly after the menu is closed, so the test does not depend on
    // where the entry is drawn.
    subject->trigger();
    TFilterForm *f = waitFilled();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FFieldID, 706);
    f->CancelBtnClick();
}

TEST_F(ColumnFilterDropDownTest, ScreenshotsOfTheStatusDropDownAndTheGlyphs)
{
    openWork({"703=0", "703=~INCLUDE~"});
    TFilterForm *f = dropDown(703);
    ASSERT_NE(f, nullptr);
    // The drop-down is a window of its own: painted over the window where it stands.
    QPixmap shot = form->grab();
    {
        // The painter has its own block because it must have finished with the pixmap before the
        // pixmap is used below.
        QPainter p(&shot);
        // A window's position is given in screen coordinates and has to be mapped into the form's
        // before drawing.
        p.drawPixmap(form->mapFromGlobal(f->pos()), f->grab());
    }
    // The screenshot helper takes a widget, so the composed picture is put on a label of the same
    // size.
    QLabel composite;
    composite.setPixmap(shot);
    composite.resize(shot.size());
    qrvltest::saveScreenshot(&composite, QStringLiteral("mail_column_filter_status"));
    f->CancelBtnClick();
    qrvltest::saveScreenshot(form->MessagesVT, QStringLiteral("mail_column_filter_glyphs"));
    ApplyProgramLook(true);
    form->MessagesVT->header()->viewport()->update();
    qrvltest::saveScreenshot(form->MessagesVT, QStringLiteral("mail_column_filter_glyphs_dark"));
    // The look applies to the whole program, so the light one is put back for the tests that
    // follow.
    ApplyProgramLook(false);
}

} // namespace
