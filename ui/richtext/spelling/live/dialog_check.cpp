#include "ui/richtext/spelling/live/dialog_check.h"

#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"
#include "ui/richtext/spelling/live/spell_form.h"
#include "ui/richtext/spelling/parsing_engine.h"
#include "ui/richtext/spelling/spell.h"

#include <QPushButton>

#include <memory>

bool RunDialogCheck(TREHunSpell &AOwner, QWidget *AFormOwner, const QList<TCheckLine> &ALines,
                    const TCheckTarget &ATarget)
{
    AOwner.Cancelled = false;
    TSpell *checker = AOwner.Checker();
    TMainParsingEngine &engine = AOwner.Engine();
    std::unique_ptr<TQRVLSpellFrm> form;
    // What the replacements of earlier lines added to the positions of this one.
    int shift = 0;
    for (const TCheckLine &line : ALines) {
        if (AOwner.Cancelled)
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
                form = std::make_unique<TQRVLSpellFrm>(AFormOwner);
                // The dictionaries button leads to the spelling options; the verdicts may change there.
                form->btnDicts->setEnabled(bool(SpellOptionsOpener));
                form->OnDictionaries = [&AOwner, &form] {
                    if (SpellOptionsOpener)
                        SpellOptionsOpener(form.get());
                    AOwner.RecheckAll();
                };
            }
            QStringList suggestions;
            checker->GetDictionaries().GetSuggestions(word, suggestions);
            form->SetWord(word, suggestions);
            int p = 0, unused = 0;
            parser.GetPosition(p, unused);
            ATarget.Select(position + p - 1 - length, position + p - 1);
            const int result = form->exec();
            replacement = form->CmbText();
            static const QList<int> actions = {mrNo, mrNoToAll, mrYes, mrYesToAll, mrOk};
            if (AOwner.OnSpellAction && actions.contains(result))
                AOwner.OnSpellAction(&AOwner, word, replacement, int(actions.indexOf(result)));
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
    AOwner.RecheckAll();
    return !AOwner.Cancelled;
}
