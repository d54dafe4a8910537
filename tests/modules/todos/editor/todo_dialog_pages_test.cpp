// The to-do editor's tag bar and page buttons on a real database: one chip per tag right of the
// title with a cross that removes the tag, no crosses while read-only, the chips shrinking so the
// title keeps at least half of the panel, and the page buttons showing, hiding and switching the
// pages.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "app/core/language.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using qrvltest::waitUntil;
using todoeditortest::ToDoDialogTest;

// Adds two helpers to the dialog fixture: one stores a to-do with tags before an editor opens, the
// other reads the chips back as a list of names.
class ToDoDialogPages : public ToDoDialogTest
{
protected:
    // The to-do is stored first and then loaded into a second list to receive its tags, so the
    // editor later reads them from the database.
    qint64 taggedToDo(const QString &Tags)
    {
        const qint64 id = storeToDo(QStringLiteral("Paint"));
        TToDoList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetTags(Tags);
        list.Store(false);
        return id;
    }

    static QStringList chipNames(TToDoDialog *Dialog)
    {
        QStringList names;
        // Reads the tooltips, which hold the whole tag name, in the order of the buttons.
        for (int i = 0; i < Dialog->TagButtonCount(); ++i)
            names << Dialog->TagButton(i)->toolTip();
        return names;
    }
};

// Takes a to-do from two tags down to none. A click on a chip opens the tag explorer, a click on
// its cross removes the tag from the to-do at once, and the bar disappears with the last tag.
TEST_F(ToDoDialogPages, TagBarShowsTheTagsAndItsCrossRemovesOne)
{
    ToDoEditorServices() = {};
    QStringList explored;
    CalendarServices().OpenTagExplorer = [&explored](const QString &Tags, const QString &Tag) {
        explored << Tags << Tag;
    };
    TToDoDialog *dialog = openEditor(taggedToDo(QStringLiteral("Home, Garden")));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return dialog->TagsPnl->isVisible() && dialog->TagButtonCount() == 2; }, 5000));
    EXPECT_EQ(chipNames(dialog), (QStringList{"Home", "Garden"}));
    // The bar must start beyond the middle of the title field. With a title at 10 and 300 wide, it
    // has to lie further right than 159.
    EXPECT_GT(dialog->TagsPnl->x(), dialog->TitleEd->x() + dialog->TitleEd->width() / 2 - 1)
        << "right of the title";
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(dialog->TagDeleteButton(i), nullptr);
        EXPECT_EQ(dialog->TagDeleteButton(i)->toolTip(), LangText(3279));
    }
    dialog->TagButton(1)->click();
    // The explorer gets the whole tag list and then the clicked tag. The list arrives as
    // "Home,Garden", without the blank it was stored with.
    EXPECT_EQ(explored, (QStringList{"Home,Garden", "Garden"}));

    dialog->TagDeleteButton(0)->click();
    ASSERT_TRUE(waitUntil([&] { return dialog->TagButtonCount() == 1; }, 5000));
    EXPECT_EQ(chipNames(dialog), QStringList{"Garden"});
    EXPECT_EQ(dialog->ToDo()->Tags(), QStringLiteral("Garden"));
    EXPECT_TRUE(dialog->Modified());

    dialog->ReadOnlyCB->setChecked(true);
    ASSERT_EQ(dialog->TagButtonCount(), 1);
    // In read-only mode the chip itself stays and the accessor returns null for its cross, so
    // callers have to expect null.
    EXPECT_EQ(dialog->TagDeleteButton(0), nullptr) << "read-only: no crosses";

    dialog->ReadOnlyCB->setChecked(false);
    dialog->TagDeleteButton(0)->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog->TagsPnl->isVisible(); }, 5000)) << "no tags, no bar";
}

TEST_F(ToDoDialogPages, ManyTagsShrinkSoTheTitleKeepsHalf)
{
    QStringList many;
    // The number is padded to two digits, giving Renovation00 to Renovation05. Equal lengths keep
    // the text widths close, which the comparison of chip widths below relies on.
    for (int i = 0; i < 6; ++i)
        many << QStringLiteral("Renovation%1").arg(i, 2, 10, QLatin1Char('0')); // tags hold no blanks
    TToDoDialog *dialog = openEditor(taggedToDo(many.join(QStringLiteral(", "))));
    ASSERT_NE(dialog, nullptr);
    dialog->resize(900, 600);
    ASSERT_TRUE(waitUntil([&] { return dialog->TagButtonCount() == 6; }, 5000));
    QWidget *panel = dialog->ToDoNotesPan;
    ASSERT_TRUE(waitUntil([&] { return panel->width() > 200; }, 5000));
    // Lays the bar out again now that the panel has its final width; the measurements below belong
    // to this layout.
    dialog->UpdateTagBar();
    // Six chips at their full width would take more than half of the panel.
    const QFontMetrics metrics(dialog->TagButton(0)->font());
    // A precondition, not a result: if the chips fitted at full width, nothing would have to
    // shrink and the rest would prove nothing. With a text 80 wide, six chips need 6 * (80 + 31) =
    // 666 pixels.
    ASSERT_GT(6 * (metrics.horizontalAdvance(QStringLiteral("Renovation00")) + 31),
              panel->contentsRect().width() / 2);
    // The narrowest starts at 1048576, wider than any real chip, so the first chip replaces both
    // start values.
    int widest = 0, narrowest = 1 << 20;
    for (int i = 0; i < dialog->TagButtonCount(); ++i) {
        widest = qMax(widest, dialog->TagButton(i)->width());
        narrowest = qMin(narrowest, dialog->TagButton(i)->width());
    }
    // One pixel of difference is allowed, since a width need not divide evenly: 400 pixels for six
    // chips are 66 each with 4 left over.
    EXPECT_LE(widest - narrowest, 1) << "texts of one width shrink alike";
    const QAbstractButton *last = dialog->TagButton(dialog->TagButtonCount() - 1);
    EXPECT_LE(last->x() + last->width(), panel->contentsRect().width() / 2)
        << "the title keeps at least half";
    EXPECT_GE(dialog->TagsPnl->x(), panel->contentsRect().width() / 2 - 10);
}

// Opens two editors under different settings. The first has only the main and custom-field pages
// on offer, the second also attachments and references, and there the switching is walked through
// step by step.
TEST_F(ToDoDialogPages, PageButtonsFollowTheirPagesAndServices)
{
    Settings::MainForm.AttFullMode[2] = false;
    TToDoDialog *dialog = openEditor(storeToDo(QStringLiteral("Pages")));
    ASSERT_NE(dialog, nullptr);
    // isVisibleTo asks whether the button would show along with the dialog, so the answer does not
    // depend on the window being on screen already.
    EXPECT_TRUE(dialog->HomeBtn->isVisibleTo(dialog));
    EXPECT_EQ(dialog->HomeBtn->text(), LangText(19425));
    EXPECT_FALSE(dialog->AttachmentsBtn->isVisibleTo(dialog)) << "attachments not in full mode";
    EXPECT_FALSE(dialog->RelatedBtn->isVisibleTo(dialog)) << "no references list offered";
    EXPECT_TRUE(dialog->CustomBtn->isVisibleTo(dialog)) << "the custom-field page is always offered";
    EXPECT_EQ(dialog->CustomBtn->text(), LangText(19427));
    EXPECT_TRUE(dialog->HomeBtn->isChecked());
    // It toggles between its page and the main page.
    dialog->CustomBtn->click();
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->UserFieldsTS);
    EXPECT_TRUE(dialog->CustomBtn->isChecked());
    dialog->CustomBtn->click();
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->ToDoTS);
    EXPECT_TRUE(dialog->HomeBtn->isChecked());
    dialog->close();

    Settings::MainForm.AttFullMode[2] = true;
    // The label gets the parent it is handed, which Qt then makes its owner. The check on
    // parentWidget below shows that the editor passes the references page.
    CalendarServices().CreateLinksFrame = [](QWidget *Parent, TDB &, TQRVLItem *) -> QWidget * {
        return new QLabel(QStringLiteral("links"), Parent);
    };
    dialog = openEditor(storeToDo(QStringLiteral("More pages")));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->AttachmentsBtn->isVisibleTo(dialog));
    ASSERT_TRUE(dialog->RelatedBtn->isVisibleTo(dialog));
    ASSERT_NE(dialog->LinksFrame1, nullptr);
    EXPECT_EQ(dialog->LinksFrame1->parentWidget(), dialog->ReferencesTS);
    EXPECT_EQ(dialog->AttachmentsBtn->text(), LangText(2300));
    EXPECT_EQ(dialog->RelatedBtn->text(), LangText(243));
    // The button must be wider than its caption so that the text is not cut off. The & is left out
    // because it is not drawn.
    EXPECT_GT(dialog->RelatedBtn->width(),
              QFontMetrics(dialog->TopPan->font()).horizontalAdvance(QString(LangText(243)).remove(u'&')));

    // The order matters: the second click on AttachmentsBtn leads back to the main page, because
    // its own page is showing by then.
    const struct
    {
        QAbstractButton *Button;
        QWidget *Page;
    } steps[] = {
        {dialog->RelatedBtn, dialog->ReferencesTS}, {dialog->AttachmentsBtn, dialog->AttachmTS},
        {dialog->AttachmentsBtn, dialog->ToDoTS},   {dialog->RelatedBtn, dialog->ReferencesTS},
        {dialog->HomeBtn, dialog->ToDoTS},
    };
    for (const auto &step : steps) {
        step.Button->click();
        EXPECT_EQ(dialog->PageControl1->currentWidget(), step.Page)
            << step.Button->objectName().toStdString();
        // Off the main page the clicked button is the checked one; on the main page it is HomeBtn,
        // whichever button led there. After the third step AttachmentsBtn was clicked, yet HomeBtn
        // is checked.
        for (QAbstractButton *button : {dialog->HomeBtn, dialog->AttachmentsBtn, dialog->RelatedBtn})
            EXPECT_EQ(button->isChecked(), button == step.Button && step.Page != dialog->ToDoTS
                                               ? true
                                               : (button == dialog->HomeBtn && step.Page == dialog->ToDoTS))
                << button->objectName().toStdString() << " after " << step.Button->objectName().toStdString();
    }
}

} // namespace
