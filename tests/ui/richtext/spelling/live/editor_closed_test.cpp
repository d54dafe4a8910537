// The owner's code may close the editor, or drop the checker with the editor's window, while the
// word pop-up or the spelling form is up. What the live spelling does after that must touch
// neither: these cases crash or are reported by the address sanitizer when it does.

#include "ui/richtext/spelling/live/html_spelling.h"
#include "ui/richtext/spelling/live/line_edit_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_form.h"

#include "ui/richtext/html/web_browser.h"
#include "ui/richtext/spelling/spell.h"

#include "en_us_fixture.h"
#include "spelling_user.h"
#include "tests/ui/richtext/html/browser_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// How the pop-up on "Thiss" ends.
struct PopUpClosing
{
    const char *name;
    bool byMenu;      // the editor goes while the suggestions menu is up; else the owner's handler closes it
    int result;       // what the handler answers after closing it: 1 check again, 2 replace
    bool withChecker; // the whole window goes, the checker (its child) with it
};

const PopUpClosing PopUpClosings[] = {
    {"the handler closes the editor and answers replace", false, 2, false},
    {"the handler closes the editor and answers check again", false, 1, false},
    {"the handler closes the window with the checker", false, 2, true},
    {"the editor goes while the menu is up", true, 0, false},
};

// How the dialog check on "Thiss" is interrupted.
struct FormClosing
{
    const char *name;
    bool whileAsking; // the window (form and checker with it) goes while the form asks; else the
                      // action handler closes the editor after "Change"
};

const FormClosing FormClosings[] = {
    {"the window goes while the form asks", true},
    {"the action handler closes the editor", false},
};

// One editor of a kind in a window of its own, with a checker that is the window's child.
struct EditorKind
{
    // Makes the editor holding "Thiss is wrng" in AWindow; false (with a failure) if it never got ready.
    std::function<QWidget *(QWidget *AWindow)> make;
    // Asks for the context menu on "Thiss" as the user's right-click would.
    std::function<void(TREHunSpell &ALive, QWidget *AEditor)> rightClick;
};

class EditorClosedTest : public htmltest::BrowserFixture, protected EnUsDictionary
{
protected:
    void SetUp() override
    {
        setUpDictionary();
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override
    {
        // A view the cases left alive is the shared one of the fixture, or gone.
        browser = shared();
        BrowserFixture::TearDown();
        tearDownDictionary();
    }

    struct Scene
    {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QPointer<QWidget> editor;
        QPointer<TREHunSpell> live;
    };
    void build(Scene &AScene, const EditorKind &AKind)
    {
        auto *layout = new QVBoxLayout(AScene.window.get());
        AScene.window->resize(480, 320);
        AScene.editor = AKind.make(AScene.window.get());
        ASSERT_TRUE(AScene.editor);
        layout->addWidget(AScene.editor);
        AScene.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(AScene.window.get()));
        if (auto *view = dynamic_cast<TWebBrowser *>(AScene.editor.data())) {
            browser = view;
            load(QStringLiteral("<body><p>Thiss is wrng</p></body>"), false);
        }
        AScene.live = new TREHunSpell(AScene.window.get());
        AScene.live->SetChecker(m_spell.get());
        AScene.live->AttachControl(AScene.editor);
        ASSERT_TRUE(AScene.live->Active());
        // The HTML editor's lines come from its mirror, which fills a while after the document.
        if (THtmlLiveSpell *html = AScene.live->HtmlSpelling())
            ASSERT_TRUE(waitUntil([&] { return !html->Found().isEmpty(); })) << "the lines were never read";
    }

    void popUpCases(const EditorKind &AKind)
    {
        for (const PopUpClosing &c : PopUpClosings) {
            SCOPED_TRACE(c.name);
            Scene scene;
            build(scene, AKind);
            ASSERT_FALSE(HasFatalFailure());
            QString popped;
            int answered = -1;
            scene.live->OnWordPopup = [&, c](QWidget *AControl, QPoint AAt, QString &AWord, int &AResult) {
                popped = AWord;
                if (c.byMenu) {
                    SpellingWordPopup(m_spell.get(), AControl, AAt, AWord, AResult, [&](QMenu &AMenu) {
                        QAction *first = AMenu.actions().first(); // the first suggestion
                        delete scene.editor.data();
                        return first;
                    });
                    answered = AResult;
                    return;
                }
                if (c.withChecker)
                    scene.window.reset();
                else
                    delete scene.editor.data();
                AWord = QStringLiteral("This");
                AResult = c.result;
            };
            AKind.rightClick(*scene.live, scene.editor);
            EXPECT_EQ(popped, QStringLiteral("Thiss"));
            EXPECT_FALSE(scene.editor);
            if (c.byMenu) {
                EXPECT_EQ(answered, 0) << "the menu went with the editor, its answer with it";
            }
            if (c.withChecker) {
                EXPECT_FALSE(scene.live);
            } else {
                ASSERT_TRUE(scene.live);
                EXPECT_EQ(scene.live->Control(), nullptr);
                EXPECT_EQ(scene.live->Adapter(), nullptr);
            }
        }
    }

    void formCases(const EditorKind &AKind)
    {
        using F = TQRVLSpellFrm;
        for (const FormClosing &c : FormClosings) {
            SCOPED_TRACE(c.name);
            Scene scene;
            build(scene, AKind);
            ASSERT_FALSE(HasFatalFailure());
            QStringList actions;
            scene.live->OnSpellAction = [&, c](TREHunSpell *, const QString &AWord, const QString &, int) {
                actions << AWord;
                if (!c.whileAsking)
                    delete scene.editor.data();
            };
            SpellingUser user([] { return QString(); }, {{&F::btnChange, QStringLiteral("This")}});
            if (c.whileAsking)
                user.look = [&](TQRVLSpellFrm &) { scene.window.reset(); };
            EXPECT_FALSE(scene.live ? scene.live->CheckSpelling() : true);
            EXPECT_EQ(user.words(), QStringList({"Thiss"}));
            EXPECT_FALSE(scene.editor);
            EXPECT_EQ(actions, c.whileAsking ? QStringList() : QStringList({"Thiss"}));
            if (c.whileAsking) {
                EXPECT_FALSE(scene.live);
            } else {
                ASSERT_TRUE(scene.live);
                EXPECT_TRUE(scene.live->Cancelled) << "an editor closed halfway ends the check as cancelled";
                EXPECT_EQ(scene.live->Control(), nullptr);
            }
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no form is left behind";
        }
    }

    // A view of the engine for one case; the fixture's shared one while it lasts.
    TWebBrowser *view(QWidget *AWindow)
    {
        if (!shared())
            shared() = new TWebBrowser;
        shared()->setParent(AWindow);
        return shared();
    }
};

void sendRightClick(QWidget *ATo, QPoint AAt)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, AAt, ATo->mapToGlobal(AAt));
    QApplication::sendEvent(ATo, &event);
}

} // namespace

TEST_F(EditorClosedTest, TheTextEditorsPopUpAndDialogCheckTouchNothingOfAClosedEditor)
{
    const EditorKind kind{[](QWidget *AWindow) -> QWidget * {
                              auto *edit = new QTextEdit(AWindow);
                              edit->setPlainText(QStringLiteral("Thiss is wrng"));
                              return edit;
                          },
                          [](TREHunSpell &, QWidget *AEditor) {
                              auto *edit = static_cast<QTextEdit *>(AEditor);
                              QTextCursor inside(edit->document());
                              inside.setPosition(2);
                              sendRightClick(edit->viewport(), edit->cursorRect(inside).center());
                          }};
    popUpCases(kind);
    formCases(kind);
}

TEST_F(EditorClosedTest, TheLineEditsPopUpAndDialogCheckTouchNothingOfAClosedEditor)
{
    const EditorKind kind{[](QWidget *AWindow) -> QWidget * {
                              auto *edit = new QLineEdit(AWindow);
                              edit->setText(QStringLiteral("Thiss is wrng"));
                              return edit;
                          },
                          [](TREHunSpell &ALive, QWidget *AEditor) {
                              auto *spelling = dynamic_cast<TLineEditLiveSpell *>(ALive.Adapter());
                              ASSERT_NE(spelling, nullptr);
                              sendRightClick(AEditor, spelling->WordBox(0, 5).center());
                          }};
    popUpCases(kind);
    formCases(kind);
}

TEST_F(EditorClosedTest, TheHtmlEditorsPopUpAndDialogCheckTouchNothingOfAClosedEditor)
{
    const EditorKind kind{[this](QWidget *AWindow) -> QWidget * { return view(AWindow); },
                          [this](TREHunSpell &ALive, QWidget *AEditor) {
                              // The word's box is measured once its mark is laid.
                              QRect box;
                              ASSERT_TRUE(waitUntil([&] {
                                  for (const auto &f : ALive.HtmlSpelling()->Found())
                                      if (f.Word == QLatin1String("Thiss"))
                                          box = f.Box;
                                  return !box.isEmpty();
                              }));
                              auto *edit = static_cast<TWebBrowser *>(AEditor);
                              QWidget *document = edit->DocumentWidget();
                              sendRightClick(document, document->mapFrom(edit, box.center()));
                          }};
    popUpCases(kind);
    formCases(kind);
}
