// The composer window as a user drives it: the View menu's Cc, Bcc and toolbar switches (kept for
// every window), Esc and the File menu's Close, New message, the priorities, and the names a screen
// reader gives each control.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "items/core/attachments.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_frame.h"
#include "ui/richtext/dialogs/drop_form.h"
#include "ui/richtext/html/web_browser.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QMimeData>
#include <QTest>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace composertest {
namespace {

class ComposerWindowTest : public ComposerTest
{
protected:
    TMessageEditForm *shownNew()
    {
        TMessageEditForm *form = open(0, 0, memNew);
        EXPECT_NE(form, nullptr);
        if (form)
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FShownOnce; }));
        return form;
    }
    static QAction *windowAction(TMessageEditForm *Form, const char *Name)
    {
        auto *found = Form->findChild<QAction *>(QLatin1String(Name));
        EXPECT_NE(found, nullptr) << Name;
        return found;
    }
    // The header rows a user sees, top to bottom.
    static QStringList shownRows(TMessageEditForm *Form)
    {
        QList<QWidget *> rows;
        for (QWidget *row : {Form->FromPan, Form->ToPan, Form->CcPan, Form->BccPan})
            if (row->isVisible())
                rows.append(row);
        std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        QStringList names;
        for (QWidget *row : rows)
            names << row->objectName();
        return names;
    }
};

// The Cc and Bcc switches are the user's: each toggles its row here and in every window opened
// after; Bcc stands below Cc when both show, else right below To.
TEST_F(ComposerWindowTest, CcAndBccRowsFollowTheViewMenuInEveryWindow)
{
    TMessageEditForm *first = shownNew();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shownRows(first), (QStringList{"ToPan"}));

    const struct
    {
        const char *Action;
        QStringList Rows;
        bool Cc, Bcc;
    } steps[] = {
        {"ShowBccMI", {"ToPan", "BccPan"}, false, true},
        {"ShowCcMI", {"ToPan", "CcPan", "BccPan"}, true, true},
        {"ShowBccMI", {"ToPan", "CcPan"}, true, false},
        {"ShowCcMI", {"ToPan"}, false, false},
        {"ShowCcMI", {"ToPan", "CcPan"}, true, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Action);
        QAction *toggle = windowAction(first, step.Action);
        ASSERT_NE(toggle, nullptr);
        toggle->trigger();
        QApplication::processEvents();
        EXPECT_EQ(shownRows(first), step.Rows);
        EXPECT_EQ(Settings::MsgEdit.ShowCcField, step.Cc);
        EXPECT_EQ(Settings::MsgEdit.ShowBccField, step.Bcc);
    }
    TMessageEditForm *second = shownNew();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shownRows(second), (QStringList{"ToPan", "CcPan"}));
}

// Beside To, "Cc" and "Bcc" offer the hidden rows; each shown row closes with its own button; both
// are kept for the next window.
TEST_F(ComposerWindowTest, RowButtonsShowAndCloseCcAndBcc)
{
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    const auto button = [form](const char *Name) {
        auto *found = form->findChild<QToolButton *>(QLatin1String(Name));
        EXPECT_NE(found, nullptr) << Name;
        return found;
    };
    const auto offered = [&] {
        QStringList names;
        for (const char *name : {"ShowCcBtn", "ShowBccBtn"})
            if (button(name)->isVisible())
                names << QLatin1String(name);
        return names;
    };
    EXPECT_EQ(offered(), (QStringList{"ShowCcBtn", "ShowBccBtn"}));
    const struct
    {
        const char *Click;
        QStringList Rows, Offered;
    } steps[] = {
        {"ShowBccBtn", {"ToPan", "BccPan"}, {"ShowCcBtn"}},
        {"ShowCcBtn", {"ToPan", "CcPan", "BccPan"}, {}},
        {"CloseCcBtn", {"ToPan", "BccPan"}, {"ShowCcBtn"}},
        {"CloseBccBtn", {"ToPan"}, {"ShowCcBtn", "ShowBccBtn"}},
        {"ShowCcBtn", {"ToPan", "CcPan"}, {"ShowBccBtn"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Click);
        QToolButton *target = button(step.Click);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(shownRows(form), step.Rows);
        EXPECT_EQ(offered(), step.Offered);
    }
    TMessageEditForm *second = shownNew();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shownRows(second), (QStringList{"ToPan", "CcPan"}));
}

// The standard toolbar switch hides the toolbar and is remembered.
TEST_F(ComposerWindowTest, StandardToolbarSwitch)
{
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->StdBB->isVisible());
    QAction *toggle = windowAction(form, "ShowStdBtnMI");
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    EXPECT_FALSE(form->StdBB->isVisible());
    EXPECT_FALSE(Settings::MsgEdit.ShowStdBtn);
    TMessageEditForm *second = shownNew();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->StdBB->isVisible());
}

// Esc closes an untouched window at once, whether the window or the subject box has the key; the
// window frees itself.
TEST_F(ComposerWindowTest, EscapeClosesTheWindow)
{
    for (const bool inSubject : {false, true}) {
        SCOPED_TRACE(inSubject ? "subject box" : "window");
        TMessageEditForm *form = shownNew();
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        QPointer<TMessageEditForm> alive(form);
        QWidget *target = inSubject ? static_cast<QWidget *>(form->SubjectCB->lineEdit()) : form;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return alive.isNull(); }));
        EXPECT_TRUE(composers().isEmpty());
    }
}

// A new message opens with the keyboard in the To field's editor, so the address the user types
// goes into the field.
TEST_F(ComposerWindowTest, NewMessageTakesTheTypedAddressInTo)
{
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(form->ToTF->TagEd));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ann@example.net"));
    form->ToTF->Commit();
    EXPECT_EQ(form->ToTF->Text(), QStringLiteral("ann@example.net"));
}

// File > New message opens another, empty window on the same account.
TEST_F(ComposerWindowTest, FileNewOpensAnotherWindowOnTheSameAccount)
{
    TMailAccount &work =
        storedAccount(QStringLiteral("Work"), QStringLiteral("Worker"), QStringLiteral("work@example.com"));
    ShowMessageEditor(fresh.get(), nullptr, work.idAccount(), 0, 0, memNew, QString());
    ASSERT_EQ(composers().size(), 1);
    TMessageEditForm *first = composers().front();
    QAction *fileNew = windowAction(first, "FileNewMI");
    ASSERT_NE(fileNew, nullptr);
    fileNew->trigger();
    const QList<TMessageEditForm *> now = composers();
    ASSERT_EQ(now.size(), 2);
    TMessageEditForm *second = now.front() == first ? now.back() : now.front();
    EXPECT_EQ(second->FidAccount, work.idAccount());
    EXPECT_TRUE(second->ToTF->Text().isEmpty());
    EXPECT_TRUE(second->isVisible());
}

// Five priorities, highest first; a change of language keeps the user's choice.
TEST_F(ComposerWindowTest, PriorityBoxKeepsItsChoiceOverALanguageChange)
{
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    QStringList items;
    for (int i = 0; i < form->PriorityCB->count(); ++i)
        items << form->PriorityCB->itemText(i);
    EXPECT_EQ(items, (QStringList{"Highest", "Very high", "Normal", "Low", "Very low"}));
    form->PriorityCB->setCurrentIndex(0);
    form->LanguageChanged();
    EXPECT_EQ(form->PriorityCB->count(), 5);
    EXPECT_EQ(form->PriorityCB->currentIndex(), 0);
}

// The user's own key for Send applies to the window; without one Send has none, and with the
// user's keys switched off it is not applied.
TEST_F(ComposerWindowTest, SendTakesTheUsersKey)
{
    const struct
    {
        bool Enabled;
        int Code; // 0x4000 Ctrl, low byte a virtual-key code
        QKeySequence Expected;
    } cases[] = {{true, 0x4000 | 0x0D, QKeySequence(Qt::CTRL | Qt::Key_Return)},
                 {true, 0, QKeySequence()},
                 {false, 0x4000 | 0x0D, QKeySequence()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Code);
        Settings::ShortCuts.Enabled = c.Enabled;
        ShortCutList.remove(803);
        if (c.Code)
            StoreShortcut(803, c.Code);
        TMessageEditForm *form = open(0, 0, memNew);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Send->shortcut(), c.Expected);
        delete form;
    }
    ShortCutList.remove(803);
}

// Files dragged over the body meet two panels: a picture dropped on the upper one goes into the
// text as a part of the message, any file dropped on the lower one is attached.
TEST_F(ComposerWindowTest, DropPanelsPutPicturesIntoTheTextOrAttach)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("dot.png"));
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(picture, "PNG"));
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->FPlainText);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->HTMLEd && !form->HTMLEd->Busy(); }));
    const auto panel = [form](const char *Name) {
        return dynamic_cast<TDropForm *>(form->BodyPan->findChild<QWidget *>(QLatin1String(Name)));
    };
    TDropForm *inlinePanel = panel("DropInline"), *filePanel = panel("DropAsFile");
    ASSERT_TRUE(inlinePanel && filePanel);
    EXPECT_FALSE(inlinePanel->isVisible());

    const auto dragOf = [](const QString &Path) {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(Path)});
        return std::unique_ptr<QMimeData>(data);
    };
    // The window's own entry, as the attachment frames hand a drag of files on.
    const std::unique_ptr<QMimeData> pictureDrag = dragOf(picture);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, pictureDrag.get(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(form->ComposerDropEvent(&enter));
    EXPECT_TRUE(inlinePanel->isVisible());
    EXPECT_TRUE(filePanel->isVisible());
    EXPECT_LT(inlinePanel->geometry().bottom(), filePanel->geometry().top());

    const QPoint overInline = inlinePanel->mapToGlobal(inlinePanel->rect().center());
    form->EditorDragOver(overInline);
    EXPECT_EQ(form->EditorDrop(pictureDrag.get(), overInline), 0);
    EXPECT_FALSE(inlinePanel->isVisible());
    EXPECT_FALSE(filePanel->isVisible());
    ASSERT_EQ(form->Attachments().Count(), 1);
    const QString cid = form->Attachments().Get(0)->CID();
    EXPECT_TRUE(cid.startsWith(QStringLiteral("cid:"))) << cid.toStdString();
    EXPECT_EQ(form->Attachments().Get(0)->FileName(), "dot.png");
    QString source;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        form->HTMLEd->Source([&](const QString &Html) { source = Html; });
        return source.contains(cid);
    }));

    // Anything else dropped on the window is attached.
    const std::unique_ptr<QMimeData> textDrag = dragOf(text);
    QDropEvent attach(QPointF(5, 5), Qt::CopyAction, textDrag.get(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(form->ComposerDropEvent(&attach));
    ASSERT_EQ(form->Attachments().Count(), 2);
    EXPECT_EQ(form->Attachments().Get(1)->FileName(), "notes.txt");
    EXPECT_TRUE(form->Attachments().Get(1)->CID().isEmpty());
    EXPECT_TRUE(form->FModified);
}

// A change of language reaches the row captions, the tabs, the names a screen reader reads and
// the priorities, which keep the user's choice.
TEST_F(ComposerWindowTest, LanguageChangeRenamesTheControls)
{
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    form->PriorityCB->setCurrentIndex(4);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Deutsch.lng"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("[Info]\nLanguageName=Deutsch\nLanguageID=0407\n\n[Texts]\n6001=Von\n6002=An\n"
                           "6010=Nachricht\n6083=Anlagen\n6205=Empf\u00e4nger w\u00e4hlen\n1915=Wichtigkeit\n"
                           "865=H\u00f6chste|Sehr hoch|Hoch|Normal|Niedrig|Sehr niedrig|Niedrigste\n"
                           "861=&Normal\n")
                .toUtf8());
    }
    ActivateLanguage(RegisterLanguageFile(path));
    form->LanguageChanged();

    const auto labelOf = [](QWidget *Row) { return Row->findChild<QLabel *>()->text(); };
    EXPECT_EQ(labelOf(form->FromPan), "Von:");
    EXPECT_EQ(labelOf(form->ToPan), "An:");
    EXPECT_EQ(form->ToTF->accessibleName(), "An");
    EXPECT_EQ(form->ToBtn->accessibleName(), QString::fromUtf8("Empf\xC3\xA4nger w\xC3\xA4hlen: An"));
    auto *pages = form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), "Nachricht");
    EXPECT_EQ(pages->tabText(1), "Anlagen");
    EXPECT_EQ(form->PriorityCB->accessibleName(), "Wichtigkeit");
    EXPECT_EQ(form->PriorityCB->itemText(0), QString::fromUtf8("H\xC3\xB6"
                                                               "chste"));
    EXPECT_EQ(form->PriorityCB->currentIndex(), 4);
}

// A screen reader names every control a user reaches: buttons, boxes and the address fields.
TEST_F(ComposerWindowTest, EveryReachableControlHasAName)
{
    TMessageEditForm *form = shownNew();
    ASSERT_NE(form, nullptr);
    QStringList unnamed;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // The HTML body's document is named by the browser engine's own accessibility tree.
        if (!widget->isVisible() || (form->HTMLEd && form->HTMLEd->isAncestorOf(widget)))
            continue;
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
                             qobject_cast<TTagsFrame *>(widget) || widget->focusPolicy() != Qt::NoFocus;
        if (control && widget->accessibleName().isEmpty() &&
            (!qobject_cast<QAbstractButton *>(widget) ||
             static_cast<QAbstractButton *>(widget)->text().isEmpty()))
            unnamed << widget->objectName() + QLatin1Char('(') + widget->metaObject()->className() + ')';
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    for (QAction *action : form->StdBB->actions())
        if (action->isVisible() && !action->isSeparator())
            EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
}

} // namespace
} // namespace composertest
