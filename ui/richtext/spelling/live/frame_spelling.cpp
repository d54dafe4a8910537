#include "ui/richtext/spelling/live/frame_spelling.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/language_form.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/spell.h"

#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTextEdit>

std::function<void(QWidget *AOwner)> SpellOptionsOpener;

namespace {
// Bit of SpellCheckModules that switches live spelling of the note editor on.
constexpr int LiveSpellingModuleBit = 4;

bool liveSpellingWanted()
{
    return (Settings::Options.SpellCheckModules & LiveSpellingModuleBit) != 0;
}
} // namespace

TFrameSpelling::TFrameSpelling(QTextEdit *AEditor, QMenu *AEditPM, QWidget *AOwner, TSpell *AChecker)
    : QObject(AOwner), m_editor(AEditor), m_editPM(AEditPM), m_owner(AOwner), m_checker(AChecker),
      m_live(new TREHunSpell(this))
{
    if (AChecker)
        m_live->SetChecker(AChecker);
    m_live->SetLiveSpelling(liveSpellingWanted());
    m_live->AttachControl(AEditor);
    // A right-click on a misspelt word puts the caret on it and opens the frame's own menu, which
    // then carries the suggestions.
    m_live->OnWordPopup = [this](QWidget *, QPoint AAt, QString &, int &AResult) {
        AResult = 0;
        int start = 0, end = 0;
        QString word;
        const QPoint local = m_editor->viewport()->mapFromGlobal(AAt) + QPoint(1, -1);
        QTextCursor at = m_editor->cursorForPosition(local);
        if (m_live->MisspellingAt(at.position(), start, end, word)) {
            at.setPosition(start);
            m_editor->setTextCursor(at);
        }
        m_editPM->popup(AAt);
    };

    // A right-click puts the caret where it points (unless it lands in the selection), so that the
    // menu speaks of the word under the mouse.
    m_editor->viewport()->installEventFilter(this);

    m_editPM->addSeparator();
    SpellCheckSMI = m_editPM->addMenu(QString());
    SpellCheckSMI->setObjectName(QStringLiteral("SpellCheckSMI"));
    SetTag(SpellCheckSMI->menuAction(), -736);
    AllActiveDictMI = SpellCheckSMI->addAction(LangText(737));
    AllActiveDictMI->setObjectName(QStringLiteral("AllActiveDictMI"));
    AllActiveDictMI->setCheckable(true);
    SetTag(AllActiveDictMI, -737);
    m_dictSeparator = SpellCheckSMI->addSeparator();
    SpellSettMI = SpellCheckSMI->addAction(LangText(47));
    SpellSettMI->setObjectName(QStringLiteral("SpellSettMI"));
    SetTag(SpellSettMI, -47);
    SpellCheckSMI->setTitle(LangText(736));
    connect(AllActiveDictMI, &QAction::triggered, this, [this] { AllActiveDictMIClick(); });
    connect(SpellSettMI, &QAction::triggered, this, [this] { SpellSettMIClick(); });
    connect(SpellCheckSMI, &QMenu::aboutToShow, this, [this] { SpellCheckSMIPopup(); });
    connect(m_editPM, &QMenu::aboutToShow, this, [this] { EditPMPopup(); });
}

TFrameSpelling::~TFrameSpelling() = default;

bool TFrameSpelling::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(AEvent);
        if (press->button() == Qt::RightButton) {
            const QTextCursor at = m_editor->cursorForPosition(press->position().toPoint());
            const QTextCursor sel = m_editor->textCursor();
            if (!sel.hasSelection() || at.position() < sel.selectionStart() || at.position() > sel.selectionEnd())
                m_editor->setTextCursor(at);
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}

TSpell *TFrameSpelling::Checker() const
{
    return m_live->Checker();
}

void TFrameSpelling::clearWordItems()
{
    for (QAction *a : std::as_const(m_wordItems)) {
        m_editPM->removeAction(a);
        a->deleteLater();
    }
    m_wordItems.clear();
    AddToDictTBI = nullptr;
    IgnoreWordTBI = nullptr;
}

void TFrameSpelling::EditPMPopup()
{
    clearWordItems();
    FMisspelledWord.clear();
    // Switching single dictionaries is offered only where there is a choice to make.
    SpellCheckSMI->menuAction()->setVisible(liveSpellingWanted() && Checker()->GetDictionaries().Count() > 1);
    int start = 0, end = 0;
    QString word;
    if (m_editor->isReadOnly() || !m_live->MisspellingAt(m_editor->textCursor().position(), start, end, word))
        return;
    FMisspelledWord = word;
    QAction *first = m_editPM->actions().value(0);
    const auto insert = [&](QAction *a) {
        m_editPM->insertAction(first, a);
        m_wordItems << a;
        return a;
    };
    QStringList suggestions;
    Checker()->GetDictionaries().GetSuggestions(word, suggestions);
    for (const QString &s : std::as_const(suggestions)) {
        QAction *a = insert(new QAction(s, m_editPM));
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        connect(a, &QAction::triggered, this, [this, s] { WordClick(s); });
    }
    AddToDictTBI = insert(new QAction(LangText(442), m_editPM));
    AddToDictTBI->setObjectName(QStringLiteral("AddToDictTBI"));
    connect(AddToDictTBI, &QAction::triggered, this, [this] { AddToDictTBIClick(); });
    IgnoreWordTBI = insert(new QAction(LangText(443), m_editPM));
    IgnoreWordTBI->setObjectName(QStringLiteral("IgnoreWordTBI"));
    connect(IgnoreWordTBI, &QAction::triggered, this, [this] { IgnoreWordTBIClick(); });
    QAction *separator = new QAction(m_editPM);
    separator->setSeparator(true);
    insert(separator);
}

void TFrameSpelling::WordClick(const QString &ACaption)
{
    int start = 0, end = 0;
    QString word;
    if (m_editor->isReadOnly() || !m_live->MisspellingAt(m_editor->textCursor().position(), start, end, word))
        return;
    QTextCursor range(m_editor->document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(range);
    range.insertText(ACaption);
    m_editor->setTextCursor(range);
}

void TFrameSpelling::AddToDictTBIClick()
{
    if (!FMisspelledWord.isEmpty())
        Checker()->GetUserWords().Add(FMisspelledWord);
}

void TFrameSpelling::IgnoreWordTBIClick()
{
    if (!FMisspelledWord.isEmpty())
        Checker()->IgnoreList().Add(FMisspelledWord);
}

QList<QAction *> TFrameSpelling::DictionaryItems() const
{
    QList<QAction *> items;
    const QList<QAction *> all = SpellCheckSMI->actions();
    for (qsizetype i = all.indexOf(AllActiveDictMI) + 1; i < all.indexOf(m_dictSeparator); ++i)
        items << all.at(i);
    return items;
}

TDictionaries &TFrameSpelling::activeDictionaries()
{
    // Until the first word is checked the dictionaries are only found, not opened; a click would
    // then open one the menu shows as switched on instead of closing it. Opened as the setting
    // says, the menu shows and toggles what is really in force.
    TDictionaries &dicts = Checker()->GetDictionaries();
    dicts.SetActive(true);
    return dicts;
}

void TFrameSpelling::SpellCheckSMIPopup()
{
    for (QAction *a : DictionaryItems()) {
        SpellCheckSMI->removeAction(a);
        a->deleteLater();
    }
    TDictionaries &dicts = activeDictionaries();
    const QString off = Settings::Options.SpellNotActiveDict;
    bool allOn = true;
    for (int i = 0; i < dicts.Count(); ++i) {
        const TDictionary *d = dicts.Get(i);
        auto *item = new QAction(DictionaryDisplayName(d->Name), SpellCheckSMI);
        item->setCheckable(true);
        // By whole name: "en" stays on while "en_US" is switched off.
        item->setChecked(d->IsLoaded() || !SpellNameInList(off, d->Name));
        allOn = allOn && item->isChecked();
        connect(item, &QAction::triggered, this, [this, item] { DictMIClick(item); });
        SpellCheckSMI->insertAction(m_dictSeparator, item);
    }
    AllActiveDictMI->setChecked(allOn);
    AllActiveDictMI->setEnabled(!allOn);
    SpellSettMI->setEnabled(bool(SpellOptionsOpener));
}

void TFrameSpelling::DictMIClick(QAction *AItem)
{
    OpenStatusWithText(QString(), LangText(6664), false);
    const auto done = qScopeGuard([this] {
        dictionariesChanged();
        CloseStatus();
    });
    TDictionaries &dicts = activeDictionaries();
    QStringList off = Settings::Options.SpellNotActiveDict.split(u',', Qt::SkipEmptyParts);
    const QString caption = AItem->text();
    for (int i = 0; i < dicts.Count(); ++i) {
        TDictionary *d = dicts.Get(i);
        if (DictionaryDisplayName(d->Name) != caption)
            continue;
        d->SetLoaded(!d->IsLoaded());
        off.removeIf([&](const QString &n) { return n.trimmed().compare(d->Name, Qt::CaseInsensitive) == 0; });
        // A dictionary that could not be opened counts as switched off.
        if (!d->IsLoaded())
            off << d->Name;
    }
    Settings::Options.SpellNotActiveDict = off.join(u',');
}

void TFrameSpelling::AllActiveDictMIClick()
{
    OpenStatusWithText(QString(), LangText(6664), false);
    const auto done = qScopeGuard([this] {
        dictionariesChanged();
        CloseStatus();
    });
    Settings::Options.SpellNotActiveDict.clear();
    TDictionaries &dicts = Checker()->GetDictionaries();
    for (int i = 0; i < dicts.Count(); ++i)
        dicts.Get(i)->SetLoaded(true);
}

void TFrameSpelling::SpellSettMIClick()
{
    const auto done = qScopeGuard([this] { RestartLiveSpelling(); });
    if (SpellOptionsOpener)
        SpellOptionsOpener(m_owner->window());
}

void TFrameSpelling::RestartLiveSpelling()
{
    m_live->SetLiveSpelling(liveSpellingWanted());
    if (m_live->LiveSpelling())
        m_live->RecheckAll();
}

void TFrameSpelling::dictionariesChanged()
{
    RestartLiveSpelling();
    // The other open editors follow the checker's change signal.
    emit Checker()->SpellDictChanged();
}

TFrameSpelling *AttachFrameSpelling(QTextEdit *AEditor, QMenu *AEditPM, QWidget *AOwner)
{
    return new TFrameSpelling(AEditor, AEditPM, AOwner);
}
