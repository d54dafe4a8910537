// Spelling of the composer's two editors: the spelling dialog, the suggestion pop-up, the dictionaries
// submenu and the pause and resume of live spelling.
//
// The live speller asks its owner for the pop-up's answer at once; the composer's menu answers
// later (it is shown without an event loop of its own), so the answer is acted on here when the
// menu has closed: a replacement is written over the word, an accepted word has everything checked
// again.

#include "modules/message/message_edit_form.h"

#include "modules/message/core/spell_menu_logic.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/control_routines.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/html_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/spell.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTimer>

namespace {

constexpr int spellTxtSpelling = 720, spellTxtComplete = 733, spellTxtAddToDict = 442, spellTxtIgnore = 443,
              spellTxtDictionaries = 736, spellTxtAllActive = 737, spellTxtSettings = 47,
              spellTxtPleaseWait = 6664, spellTxtMessageText = 6010;
// The property that marks an entry of the dictionaries submenu with its display name.
constexpr char spellDictionaryProperty[] = "spellDictionary";

bool spellLiveWanted()
{
    return SpellMenu::LiveSpellingOn(Settings::Options.SpellCheckModules);
}

TSpell &spellChecker()
{
    return *SpellChecker();
}

// The window's resize pauses the HTML editor's live spelling until the size settles; the body's
// panel learns of the HTML editor as it is made; a right-click in TextEd puts the caret on the
// word under the mouse (unless it lands in the selection), so the menu speaks of that word.
class TComposerSpellWatch : public QObject
{
public:
    explicit TComposerSpellWatch(TMessageEditForm &Form)
        : QObject(&Form), m_form(Form), m_bodyPan(Form.BodyPan), m_textView(Form.TextEd->viewport())
    {
        Form.installEventFilter(this);
        m_bodyPan->installEventFilter(this);
        m_textView->installEventFilter(this);
    }

protected:
    // Also runs while the window's children are being destroyed: it compares pointers it holds
    // and touches a control only for the events that concern it.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        TMessageEditForm &F = m_form;
        if (Event->type() == QEvent::Resize && Watched == &F) {
            if (F.FSpeller && F.HTMLEd && F.FSpeller->Control() == F.HTMLEd)
                F.FSpeller->SetLiveSpelling(false);
            F.RestartSpellTimer();
        } else if (Event->type() == QEvent::ChildAdded && Watched == m_bodyPan) {
            // The editor is still being made: its own handlers are set once that has finished.
            QMetaObject::invokeMethod(
                &F, [&F] { F.SpellHookHTMLEditor(); }, Qt::QueuedConnection);
        } else if (Event->type() == QEvent::MouseButtonPress && m_textView && Watched == m_textView) {
            auto *press = static_cast<QMouseEvent *>(Event);
            if (press->button() == Qt::RightButton) {
                const QTextCursor at = F.TextEd->cursorForPosition(press->position().toPoint());
                const QTextCursor sel = F.TextEd->textCursor();
                if (!sel.hasSelection() || at.position() < sel.selectionStart() ||
                    at.position() > sel.selectionEnd())
                    F.TextEd->setTextCursor(at);
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TMessageEditForm &m_form;
    QPointer<QWidget> m_bodyPan, m_textView;
};

void spellClearWordItems(TMessageEditForm &F)
{
    for (QAction *item : std::as_const(F.FSuggestionItems)) {
        F.EditPM->removeAction(item);
        item->deleteLater();
    }
    F.FSuggestionItems.clear();
    F.AddToDictMI->setVisible(false);
    F.IgnoreWordMI->setVisible(false);
}

// The add and ignore entries and the suggestions for Word, bold, above the menu's first separator.
void spellShowWordItems(TMessageEditForm &F, const QString &Word)
{
    spellClearWordItems(F);
    F.AddToDictMI->setVisible(true);
    F.IgnoreWordMI->setVisible(true);
    QStringList suggestions;
    spellChecker().GetDictionaries().GetSuggestions(Word, suggestions);
    QAction *first = F.EditPM->actions().value(0);
    for (const QString &suggestion : std::as_const(suggestions)) {
        auto *item = new QAction(SpellMenu::PlainMenuCaption(suggestion), F.EditPM);
        item->setData(suggestion);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        QObject::connect(item, &QAction::triggered, &F, [&F, item] { F.SpellItemClick(item); });
        F.EditPM->insertAction(first, item);
        F.FSuggestionItems << item;
    }
}

// Runs the dialog check of Speller over its editor; a check that met no misspelt word says so.
void spellRunDialogCheck(TMessageEditForm &F, TREHunSpell &Speller)
{
    int asked = 0;
    const auto saved = Speller.OnSpellAction;
    Speller.OnSpellAction = [&asked, saved](TREHunSpell *Sender, const QString &Word,
                                            const QString &Replacement, int Action) {
        ++asked;
        if (saved)
            saved(Sender, Word, Replacement, Action);
    };
    const QPointer<TMessageEditForm> self(&F);
    const bool done = Speller.CheckSpelling();
    // The check asks with a form of its own, during which the window may have gone.
    if (!self)
        return;
    Speller.OnSpellAction = saved;
    if (done && asked == 0 && !Speller.Cancelled)
        F.MessageBox(LangText(spellTxtComplete), LangText(spellTxtSpelling), MB_OK | MB_ICONINFORMATION);
}

// The speller's pop-up in the HTML editor: the word's range is read now, while the speller's list
// of found words still is the one the click was on.
void spellWordPopup(TMessageEditForm &F, const QPoint &At, const QString &Word)
{
    THtmlLiveSpell *html = F.FSpeller->HtmlSpelling();
    TWebBrowser *editor = F.HTMLEd;
    if (!html || !editor)
        return;
    int start = -1, end = -1;
    for (const THtmlLiveSpell::TFound &found : html->Found()) {
        if (found.Word != Word)
            continue;
        const bool here =
            !found.Box.isEmpty() && editor->mapToGlobal(QPoint(found.Box.left(), found.Box.bottom())) == At;
        const bool atCaret = editor->SelStart() >= found.Start && editor->SelStart() <= found.End;
        if (start < 0 || here || atCaret) {
            start = found.Start;
            end = found.End;
        }
        if (here)
            break;
    }
    if (start < 0)
        return;
    QPointer<TWebBrowser> guard(editor);
    F.ShowSpellMenu(At, Word, [&F, guard, start, end, Word](int Result, const QString &Answer) {
        if (!guard || guard != F.HTMLEd)
            return;
        if (Result == 1) {
            F.FSpeller->RecheckAll();
        } else if (Result == 2) {
            // Only over the word the menu was opened on: the text may have changed since.
            int s = 0, e = 0;
            QString now;
            if (!F.FSpeller->MisspellingAt(start, s, e, now) || s != start || e != end || now != Word)
                return;
            guard->SetSel(start, end);
            guard->SetSelText(Answer);
            guard->SetSelStart(start + int(Answer.size()));
        }
    });
}

// A switch of dictionaries: live spelling pauses while a status says to wait; whatever happened,
// it runs again afterwards in this window and, through the checker's notice, in the others.
void spellSwitchDictionaries(TMessageEditForm &F, const std::function<void(TDictionaries &Dicts)> &Switch)
{
    OpenStatusWithText(QString(), LangText(spellTxtPleaseWait), false);
    const auto done = qScopeGuard([&F] {
        F.RestartLiveSpelling();
        emit spellChecker().SpellDictChanged();
        CloseStatus();
    });
    F.FSpeller->SetLiveSpelling(false);
    // Opened as the setting says, so a switch acts on what is really in force.
    TDictionaries &dicts = spellChecker().GetDictionaries();
    dicts.SetActive(true);
    Switch(dicts);
}

} // namespace

void TMessageEditForm::CreateSpellActions()
{
    CheckSpelling = new QAction(this);
    CheckSpelling->setObjectName(QStringLiteral("CheckSpelling"));
    SetTag(CheckSpelling, -spellTxtSpelling);
    CheckSpelling->setText(LangText(spellTxtSpelling));
    CheckSpelling->setShortcut(Qt::Key_F7);
    CheckSpelling->setShortcutContext(Qt::WindowShortcut);
    addAction(CheckSpelling);
    connect(CheckSpelling, &QAction::triggered, this, [this] { CheckSpellingExecute(); });
    if (auto *tools = findChild<QMenu *>(QStringLiteral("ToolsMenu"))) {
        tools->insertAction(tools->actions().value(0), CheckSpelling);
        tools->insertSeparator(tools->actions().value(1));
    }

    // The context menu of both editors: suggestions go above its first separator.
    EditPM = new QMenu(this);
    EditPM->setObjectName(QStringLiteral("EditPM"));
    SetComposerTexts(EditPM, {spellTxtMessageText});
    EditPM->addSeparator();
    AddToDictMI = EditPM->addAction(LangText(spellTxtAddToDict));
    AddToDictMI->setObjectName(QStringLiteral("AddToDictMI"));
    SetTag(AddToDictMI, -spellTxtAddToDict);
    IgnoreWordMI = EditPM->addAction(LangText(spellTxtIgnore));
    IgnoreWordMI->setObjectName(QStringLiteral("IgnoreWordMI"));
    SetTag(IgnoreWordMI, -spellTxtIgnore);
    AddToDictMI->setVisible(false);
    IgnoreWordMI->setVisible(false);
    connect(AddToDictMI, &QAction::triggered, this, [this] { SpellItemClick(AddToDictMI); });
    connect(IgnoreWordMI, &QAction::triggered, this, [this] { SpellItemClick(IgnoreWordMI); });
    EditPM->addSeparator();
    bool group = false;
    for (const char *name : {"Undo", "Redo", "", "Cut", "Copy", "Paste", "PastePlain", "", "SelectAll"}) {
        if (!*name) {
            group = true;
            continue;
        }
        if (QAction *command = findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
            if (std::exchange(group, false))
                EditPM->addSeparator();
            EditPM->addAction(command);
        }
    }
    EditPM->addSeparator();
    SpellCheckSMI = EditPM->addMenu(LangText(spellTxtDictionaries));
    SpellCheckSMI->setObjectName(QStringLiteral("SpellCheckSMI"));
    SetTag(SpellCheckSMI->menuAction(), -spellTxtDictionaries);
    SetComposerTexts(SpellCheckSMI, {spellTxtDictionaries});
    AllActiveDictMI = SpellCheckSMI->addAction(LangText(spellTxtAllActive));
    AllActiveDictMI->setObjectName(QStringLiteral("AllActiveDictMI"));
    AllActiveDictMI->setCheckable(true);
    SetTag(AllActiveDictMI, -spellTxtAllActive);
    SpellCheckSMI->addSeparator();
    SpellSettMI = SpellCheckSMI->addAction(LangText(spellTxtSettings));
    SpellSettMI->setObjectName(QStringLiteral("SpellSettMI"));
    SetTag(SpellSettMI, -spellTxtSettings);
    SpellSettMI->setEnabled(bool(SpellOptionsOpener));
    connect(AllActiveDictMI, &QAction::triggered, this, [this] { AllActiveDictMIClick(); });
    connect(SpellSettMI, &QAction::triggered, this, [this] { SpellSettMIClick(); });
    connect(SpellCheckSMI, &QMenu::aboutToShow, this, [this] { SpellCheckSMIPopup(); });
    connect(EditPM, &QMenu::aboutToShow, this, [this] { EditPMPopup(); });
    // The chosen entry's click comes after the menu hid: the answer is read once it has run.
    connect(EditPM, &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { SpellMenuClosed(); }, Qt::QueuedConnection);
    });

    TextEd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TextEd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { EditPM->popup(TextEd->viewport()->mapToGlobal(Pos)); });

    FTextSpeller = new TREHunSpell(this);
    FTextSpeller->setObjectName(QStringLiteral("TextEdSpeller"));
    FTextSpeller->SetLiveSpelling(spellLiveWanted());
    FTextSpeller->OnSpellingCheck = [](TREHunSpell *, const QString &Word, bool &Misspelled) {
        Misspelled = SpellMenu::WordMisspelt(Settings::Options.SpellCheckModules, Word, Misspelled);
    };
    // A click on a misspelt word puts the caret on it; the menu then carries its suggestions.
    FTextSpeller->OnWordPopup = [this](QWidget *, QPoint At, QString &, int &Result) {
        Result = 0;
        int start = 0, end = 0;
        QString word;
        QTextCursor at = TextEd->cursorForPosition(TextEd->viewport()->mapFromGlobal(At) + QPoint(1, -1));
        if (FTextSpeller->MisspellingAt(at.position(), start, end, word)) {
            at.setPosition(start);
            TextEd->setTextCursor(at);
        }
        EditPM->popup(At);
    };
    FTextSpeller->AttachControl(TextEd);

    FSpeller = new TREHunSpell(this);
    FSpeller->setObjectName(QStringLiteral("FSpeller"));
    FSpeller->SetLiveSpelling(false);
    FSpeller->OnWordPopup = [this](QWidget *, QPoint At, QString &Word, int &Result) {
        Result = 0;
        spellWordPopup(*this, At, Word);
    };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    new TComposerSpellWatch(*this);
    connect(&spellChecker(), &TSpell::SpellDictChanged, this, [this] { WMSpellDictChanged(); });
}

void TMessageEditForm::SpellHookHTMLEditor()
{
    if (!HTMLEd || FSpellHookedEd == HTMLEd)
        return;
    FSpellHookedEd = HTMLEd;
    // Chained: the editor's own change handler stays first.
    HTMLEd->OnChange = [this, owners = HTMLEd->OnChange] {
        if (owners)
            owners();
        RestartSpellTimer();
    };
    HTMLEd->OnContextMenu = [this](const TWebBrowser::TContextTarget &Target) {
        EditPM->popup(Target.GlobalPoint);
    };
}

void TMessageEditForm::RestartSpellTimer()
{
    if (Timer1)
        Timer1->start();
}

void TMessageEditForm::Timer1Timer()
{
    SpellHookHTMLEditor();
    if (!spellLiveWanted())
        return;
    // No body to check yet (before the first show or while the mode switches): the next tick.
    if (FModeSwitching || (!FPlainText && (!HTMLEd || HTMLEd->Busy()))) {
        Timer1->start();
        return;
    }
    if (FPlainText)
        return;
    if (FSpeller->Control() != HTMLEd)
        FSpeller->AttachControl(HTMLEd);
    FSpeller->SetLiveSpelling(true);
    HTMLEd->update();
}

bool TMessageEditForm::TextEdSpellingCheck(const QString &Word)
{
    return SpellMenu::WordMisspelt(Settings::Options.SpellCheckModules, Word,
                                   !spellChecker().CheckWord(Word));
}

void TMessageEditForm::CheckSpellingExecute()
{
    if (FPlainText) {
        spellRunDialogCheck(*this, *FTextSpeller);
        return;
    }
    TWebBrowser *editor = GetHTMLEditor();
    if (!editor)
        return;
    SpellHookHTMLEditor();
    if (FSpeller->Control() != editor) {
        FSpeller->SetLiveSpelling(spellLiveWanted());
        FSpeller->AttachControl(editor);
    }
    // The check reads every line of the editor (live spelling keeps only those near the view),
    // which are there once what is queued has run. It runs from the event loop, not inside the
    // editor's answer: its selections and replacements are queued in the editor too, behind it.
    editor->SetLineMirror(true, true);
    const QPointer<TMessageEditForm> self(this);
    const QPointer<TWebBrowser> checked(editor);
    editor->WhenIdle([self, checked] {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, checked] {
                if (self && !self->FPlainText && self->HTMLEd && self->FSpeller->Control() == self->HTMLEd)
                    spellRunDialogCheck(*self, *self->FSpeller);
                // Back to the lines near the view while live spelling still reads this editor.
                if (self && checked && self->FSpeller->Control() == checked)
                    checked->SetLineMirror(true);
            },
            Qt::QueuedConnection);
    });
}

void TMessageEditForm::ShowSpellMenu(const QPoint &At, const QString &Word,
                                     std::function<void(int Result, const QString &Word)> Done)
{
    // An earlier pop-up still owes its answer: it is given first.
    if (FSpellMenuDone) {
        EditPM->hide();
        SpellMenuClosed();
    }
    spellShowWordItems(*this, Word);
    FMisspelling = Word;
    FSpellMenuWord = Word;
    FSpellMenuDone = std::move(Done);
    EditPM->popup(At);
}

void TMessageEditForm::SpellMenuClosed()
{
    if (EditPM->isVisible())
        return; // a later opening: its own closing answers
    spellClearWordItems(*this);
    if (!FSpellMenuDone)
        return;
    const auto done = std::exchange(FSpellMenuDone, {});
    const SpellMenu::TPopupAnswer answer = SpellMenu::PopupAnswer(
        FMisspelling, FSpellMenuWord, LangText(spellTxtAddToDict), LangText(spellTxtIgnore));
    done(answer.Result, answer.Word);
}

void TMessageEditForm::SpellItemClick(QAction *Item)
{
    if (Item == IgnoreWordMI) {
        if (!FMisspelling.isEmpty())
            spellChecker().IgnoreList().Add(FMisspelling);
        FMisspelling = LangText(spellTxtIgnore);
        return;
    }
    if (Item == AddToDictMI) {
        if (!FMisspelling.isEmpty())
            spellChecker().GetUserWords().Add(FMisspelling);
        FMisspelling = LangText(spellTxtAddToDict);
        return;
    }
    FMisspelling = Item->data().toString();
    if (!FPlainText || TextEd->isReadOnly())
        return;
    int start = 0, end = 0;
    QString word;
    if (!FTextSpeller->MisspellingAt(TextEd->textCursor().position(), start, end, word))
        return;
    QTextCursor range(TextEd->document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    TextEd->setTextCursor(range);
    range.insertText(FMisspelling);
    TextEd->setTextCursor(range);
}

void TMessageEditForm::EditPMPopup()
{
    SpellCheckSMI->menuAction()->setVisible(SpellMenu::DictionariesMenuVisible(
        Settings::Options.SpellCheckModules, spellChecker().GetDictionaries().Count()));
    UpdateEditStates();
    // The HTML editor's misspelt words come with the speller's own pop-up (ShowSpellMenu).
    if (!FPlainText)
        return;
    spellClearWordItems(*this);
    FMisspelling.clear();
    int start = 0, end = 0;
    QString word;
    if (TextEd->isReadOnly() ||
        !FTextSpeller->MisspellingAt(TextEd->textCursor().position(), start, end, word))
        return;
    FMisspelling = word;
    spellShowWordItems(*this, word);
}

QList<QAction *> TMessageEditForm::DictionaryItems() const
{
    QList<QAction *> items;
    for (QAction *item : SpellCheckSMI->actions())
        if (item->property(spellDictionaryProperty).isValid())
            items << item;
    return items;
}

void TMessageEditForm::SpellCheckSMIPopup()
{
    for (QAction *item : DictionaryItems()) {
        SpellCheckSMI->removeAction(item);
        item->deleteLater();
    }
    // Opened as the setting says, so the entries show (and switch) what is really in force.
    TDictionaries &dicts = spellChecker().GetDictionaries();
    dicts.SetActive(true);
    const QString off = Settings::Options.SpellNotActiveDict;
    const QList<QAction *> all = SpellCheckSMI->actions();
    QAction *separator = all.value(all.indexOf(SpellSettMI) - 1);
    bool allOn = true;
    for (int i = 0; i < dicts.Count(); ++i) {
        const TDictionary *dictionary = dicts.Get(i);
        const QString name = DictionaryDisplayName(dictionary->Name);
        auto *item = new QAction(SpellMenu::PlainMenuCaption(name), SpellCheckSMI);
        item->setProperty(spellDictionaryProperty, name);
        item->setCheckable(true);
        item->setChecked(dictionary->IsLoaded() || !SpellNameInList(off, dictionary->Name));
        allOn = allOn && item->isChecked();
        connect(item, &QAction::triggered, this, [this, item] { DictMIClick(item); });
        SpellCheckSMI->insertAction(separator, item);
    }
    AllActiveDictMI->setChecked(allOn);
    AllActiveDictMI->setEnabled(!allOn);
    SpellSettMI->setEnabled(bool(SpellOptionsOpener));
}

void TMessageEditForm::DictMIClick(QAction *Item)
{
    const QString caption = Item->property(spellDictionaryProperty).toString();
    spellSwitchDictionaries(*this, [caption](TDictionaries &Dicts) {
        QString off = Settings::Options.SpellNotActiveDict;
        for (int i = 0; i < Dicts.Count(); ++i) {
            TDictionary *dictionary = Dicts.Get(i);
            if (DictionaryDisplayName(dictionary->Name) != caption)
                continue;
            dictionary->SetLoaded(!dictionary->IsLoaded());
            // One that could not be opened counts as switched off.
            off = SpellMenu::SwitchedOffList(off, dictionary->Name, dictionary->IsLoaded());
        }
        Settings::Options.SpellNotActiveDict = off;
    });
}

void TMessageEditForm::AllActiveDictMIClick()
{
    spellSwitchDictionaries(*this, [](TDictionaries &Dicts) {
        Settings::Options.SpellNotActiveDict.clear();
        for (int i = 0; i < Dicts.Count(); ++i)
            Dicts.Get(i)->SetLoaded(true);
    });
}

void TMessageEditForm::SpellSettMIClick()
{
    if (!SpellOptionsOpener)
        return;
    FSpeller->SetLiveSpelling(false);
    const QPointer<TMessageEditForm> self(this);
    SpellOptionsOpener(window());
    if (self)
        RestartLiveSpelling();
}

void TMessageEditForm::RestartLiveSpelling()
{
    // The setting may have changed meanwhile: with it off no word stays marked.
    const bool wanted = spellLiveWanted();
    FTextSpeller->SetLiveSpelling(wanted);
    if (!wanted)
        return;
    if (FPlainText)
        FTextSpeller->RecheckAll();
    // Also behind a plain body: a switch back to HTML finds the HTML editor's spelling running.
    if (FSpeller->Control()) {
        FSpeller->SetLiveSpelling(true);
        FSpeller->RecheckAll();
    }
}

void TMessageEditForm::WMSpellDictChanged()
{
    if (FPlainText && spellLiveWanted()) {
        FTextSpeller->SetLiveSpelling(true);
        FTextSpeller->RecheckAll();
    }
}
