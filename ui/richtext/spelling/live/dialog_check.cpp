#include "ui/richtext/spelling/live/dialog_check.h"

#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_form.h"
#include "ui/richtext/spelling/parsing_engine.h"
#include "ui/richtext/spelling/spell.h"

#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

bool RunDialogCheck(TREHunSpell &AOwner, QWidget *AFormOwner, const QList<TCheckLine> &ALines,
                    const TCheckTarget &ATarget)
{
    AOwner.Cancelled = false;
    TSpell *checker = AOwner.Checker();
    TMainParsingEngine &engine = AOwner.Engine();
    // While the form asks, the owner's code (a handler, the dictionaries' options, anything the
    // event loop runs) may close the editor or drop the checker; the walk then ends without
    // touching either.
    const QPointer<TREHunSpell> owner(&AOwner);
    const QPointer<QWidget> editor(AOwner.Control());
    const auto lost = [&] { return !owner || !editor || owner->Control() != editor; };
    // A child of the editor's window, so it may go with the window while it is up.
    QPointer<TQRVLSpellFrm> form;
    const auto dropForm = qScopeGuard([&form] { delete form.data(); });
    bool stopped = false;
    // What the replacements of earlier lines added to the positions of this one.
    int shift = 0;
    for (const TCheckLine &line : ALines) {
        if (stopped || AOwner.Cancelled)
            break;
        QString text = line.Text;
        TStringParser parser;
        parser.Initialize(text);
        engine.Initialize(&parser, 2);
        const int position = line.Position + shift;
        // The parser's copy of the line changes with each replacement, so its columns stay those of
        // the editor and the walk goes on behind the new word.
        const auto replace = [&](int ALength, const QString &AReplacement) {
            int p = 0, unused = 0;
            parser.GetPosition(p, unused);
            parser.SelectWord(ALength);
            parser.ReplaceWord(AReplacement);
            ATarget.Replace(position + p - 1 - ALength, position + p - 1, AReplacement);
        };
        for (QString word = engine.NextWord(&parser); !word.isEmpty() && !AOwner.Cancelled;
             word = engine.NextWord(&parser)) {
            const int length = int(word.size());
            if (checker->IgnoreList().Contains(word) || checker->GetUserWords().Contains(word))
                continue;
            QString replacement = word;
            if (checker->FindAutoReplace(replacement)) {
                replace(length, replacement);
                continue;
            }
            if (checker->CheckWord(word))
                continue;
            if (!form) {
                form = new TQRVLSpellFrm(AFormOwner);
                // The dictionaries button leads to the spelling options; the verdicts may change there.
                form->btnDicts->setEnabled(bool(SpellOptionsOpener));
                form->OnDictionaries = [owner, &form] {
                    if (SpellOptionsOpener)
                        SpellOptionsOpener(form.data());
                    if (owner)
                        owner->RecheckAll();
                };
            }
            QStringList suggestions;
            checker->GetDictionaries().GetSuggestions(word, suggestions);
            form->SetWord(word, suggestions);
            int p = 0, unused = 0;
            parser.GetPosition(p, unused);
            ATarget.Select(position + p - 1 - length, position + p - 1);
            const int result = form->exec();
            stopped = !form || lost();
            if (stopped)
                break;
            replacement = form->CmbText();
            static const QList<int> actions = {mrNo, mrNoToAll, mrYes, mrYesToAll, mrOk};
            if (AOwner.OnSpellAction && actions.contains(result)) {
                // A copy: the handler may drop the checker that holds it.
                const auto onAction = AOwner.OnSpellAction;
                onAction(&AOwner, word, replacement, int(actions.indexOf(result)));
                stopped = lost();
                if (stopped)
                    break;
            }
            switch (result) {
            case mrOk:
                checker->GetUserWords().Add(word);
                break;
            case mrNo:
                break;
            case mrNoToAll:
                checker->IgnoreList().Add(word);
                break;
            case mrYesToAll:
                checker->AddAutoReplace(word, replacement);
                [[fallthrough]];
            case mrYes:
                replace(length, replacement);
                break;
            default:
                AOwner.Cancelled = true;
                break;
            }
        }
        shift += int(text.size()) - int(line.Text.size());
    }
    if (!owner)
        return false;
    // An editor closed halfway counts as a cancelled check.
    if (stopped)
        owner->Cancelled = true;
    owner->RecheckAll();
    return !owner->Cancelled;
}
