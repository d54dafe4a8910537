// Pictures of the global search window for a person to look at: the results of every module for
// one word, the Advanced page with three condition rows, and the field chooser open over it. Each
// picture's subject is checked first.

#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/global_search_form_fixture.h"

#include <QImage>
#include <QMenu>
#include <QTabWidget>

namespace {

// Puts the search form into two states, a filled result list and an Advanced page with three
// condition rows, then opens the field chooser over the last of those rows. The tests call the
// form's own handlers rather than clicking through its menus, so what they rely on is the state
// those handlers leave.
class GlobalSearchScreensTest : public GlobalSearchFormTest
{
};

TEST_F(GlobalSearchScreensTest, ResultsOfEveryModule)
{
    ASSERT_NO_FATAL_FAILURE(open());
    form->resize(1000, 640);
    form->SearchForCB->setEditText(QStringLiteral("cat"));
    ASSERT_TRUE(find());
    QSet<int> modules;
    for (TQRVLItem *item : form->ResultItems())
        modules.insert(ItemColumnModule(*item));
    // The set drops repeats, so extra results of one module change nothing, while a missing or
    // unexpected module number fails.
    EXPECT_EQ(modules, (QSet<int>{1, 2, 3, 4, 5, 6})) << "every module has a result";
    const QImage image = form->grab().toImage();
    // The list's rectangle is mapped into the form's coordinates because the grabbed picture is of
    // the whole form; without it the ink of captions and edits would count too.
    const QRect list(form->ResultVT->mapTo(form.data(), QPoint(0, 0)), form->ResultVT->size());
    EXPECT_GT(qrvltest::inkedPixels(image, list), 400) << "the rows were drawn";
    qrvltest::saveScreenshot(form.data(), QStringLiteral("global_search_results"));
}

TEST_F(GlobalSearchScreensTest, AdvancedPageAndFieldChooser)
{
    ASSERT_NO_FATAL_FAILURE(open());
    form->SearchPC->setCurrentWidget(form->AdvancedTS);
    form->FieldsMIClick(form->Rows().front(), 706, LangText(1902));
    form->FieldsMIClick(form->AddConditionRow(1), 709, LangText(6005));
    // The last row takes field 703, which the chooser's check mark is compared with below.
    form->FieldsMIClick(form->AddConditionRow(2), 703, LangText(242));
    ASSERT_EQ(form->Rows().size(), 3u);
    EXPECT_TRUE(form->Rows().front()->RemoveCondBtn->isEnabled());
    EXPECT_TRUE(form->Rows().back()->AddCondBtn->isEnabled());
    qrvltest::saveScreenshot(form.data(), QStringLiteral("global_search_advanced"));

    TSearchConditionRow *row = form->Rows().back();
    QMenu &menu = form->FieldsMenu(row);
    QMenu *mail = nullptr;
    for (QAction *sub : menu.actions())
        if (sub->menu() && sub->text() == LangText(8521))
            mail = sub->menu();
    ASSERT_NE(mail, nullptr) << "the chooser has the mail fields";
    bool checked = false;
    for (QAction *item : mail->actions())
        checked = checked || (item->isChecked() && item->data().toInt() == 703);
    EXPECT_TRUE(checked) << "the row's own field is checked";
    menu.popup(row->FieldBtn->mapToGlobal(QPoint(0, row->FieldBtn->height())));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu.isVisible(); }));
    qrvltest::saveScreenshot(&menu, QStringLiteral("global_search_field_chooser"));
    // Opening the submenu directly does not mark its entry in the parent, so the entry is made
    // active first.
    menu.setActiveAction(mail->menuAction());
    mail->popup(menu.mapToGlobal(QPoint(menu.width(), 0)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mail->isVisible(); }));
    qrvltest::saveScreenshot(mail, QStringLiteral("global_search_field_chooser_mail"));
    mail->hide();
    menu.hide();
}

} // namespace
