#pragma once

// The letters bar beside the entry list of the passwords and contacts windows: a column of letter
// buttons per chosen language (the rightmost column first), the "123" button once at the top right,
// and the language button at the bottom right that picks the languages. A click on a letter emits
// letterClicked; the host window jumps its list (LetterJumpTarget, letters_bar_logic.h).
//
// The host owns the bar and the splitter beside it. It hands the bar the setting with
// SetLettersLangs and writes LettersLangs() back when it closes; ConnectLettersBarSplitter makes its
// splitter follow WantedWidth() and end each drag at AllowedWidth(), then calls MovedToWidth(). The
// alphabets are read from the language files once, when the bar is made. User-interface thread only.

#include "ui/common/letters_bar_logic.h"

#include <QWidget>

#include <memory>
#include <vector>

class QMenu;
class QSplitter;
class QToolButton;
class TLetterButton;

class TLettersBar : public QWidget
{
    Q_OBJECT
public:
    explicit TLettersBar(QWidget *Parent = nullptr);
    ~TLettersBar() override;

    // The chosen languages as the setting "LettersLangs" keeps them: decimal language ids, comma
    // separated, rightmost column first. Setting them also makes the bar want one column each.
    void SetLettersLangs(const QString &CommaText);
    QString LettersLangs() const;
    const QList<int> &LetterLanguages() const { return m_chosen; }
    const QList<TLetterAlphabet> &LetterAlphabets() const { return m_alphabets; }

    // One column: a letter cell and the gap beside it.
    int ColumnWidth() const;
    // The bar's own width, always whole columns (0: closed). The host's layout follows it.
    int WantedWidth() const { return m_wantedWidth; }
    // For the host's command that opens a closed bar with one column.
    void SetWantedWidth(int Width);

    // The splitter beside the bar: the width a drag may end at, and the end of a drag at Width
    // (fewer columns than languages drop the last chosen one; one column with none chosen adds
    // English).
    int AllowedWidth(int ProposedWidth) const;
    void MovedToWidth(int Width);

    // The host's View command on its "ShowLetters" setting: an open bar is switched off or on, a
    // bar dragged shut comes back one column wide (the setting stays). The bar then shows as the
    // setting says.
    void ViewLettersExecute(bool &ShowLetters);
    // The command's tick: the bar shows and is open.
    bool ViewLettersChecked(bool ShowLetters) const { return ShowLetters && m_wantedWidth > 0; }

    // Re-reads the texts of the language button after a change of the interface language.
    void LanguageChanged();

    QSize sizeHint() const override;

    QToolButton *LettersLangBtn = nullptr;
    QMenu *LettersLangPM = nullptr;

signals:
    // The letter of the button clicked, as the alphabet has it ("1" for "123").
    void letterClicked(QChar Letter);
    void wantedWidthChanged(int Width);
    // The chosen languages changed, by the menu or a drag of the splitter.
    void lettersLangsChanged(const QString &CommaText);

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    struct LetterColumn
    {
        int LanguageID = 0;
        int Column = 0;
        std::vector<std::unique_ptr<TLetterButton>> Buttons;
    };

    void BtnPanResize();
    void BuildLetterColumn(const QString &Letters, int LanguageID, int Column);
    void FreeColumn(int LanguageID);
    void PlaceButtons();
    TLetterButton *MakeLetterButton(const QString &Caption, int Tag);
    void LettersLangBtnClick();
    void LettersLangMIClick(int LanguageID, bool Checked);
    void ChosenChanged();

    QList<TLetterAlphabet> m_alphabets;
    QList<int> m_chosen;
    int m_englishID = 0;
    int m_wantedWidth = 0;
    TLetterButton *m_digitsBtn = nullptr;
    std::vector<LetterColumn> m_columns;
};

// Wires the splitter that holds the bar: the bar's share follows WantedWidth(); a drag ends at
// AllowedWidth() and then MovedToWidth(). The splitter moves on release only, as each move may drop
// a language.
void ConnectLettersBarSplitter(QSplitter *Splitter, TLettersBar *Bar);
