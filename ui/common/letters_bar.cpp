/*
 * Shows one column of letter buttons per chosen language, right to left, and emits the letter of a
 * clicked button. m_chosen holds the languages in column order and m_wantedWidth the width the bar
 * asks for; the language menu changes the first and sets the second from it, while a splitter drag
 * works the other way round. BtnPanResize then brings the buttons in line with the choice and the
 * present size. ConnectLettersBarSplitter ties the bar to its splitter, so that the bar's share
 * follows the wanted width.
 */
#include "ui/common/letters_bar.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/language_form.h"

#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int txtAlphabets = 29130;
constexpr int langBtnHeight = 18;

// The blue of a button under the mouse, as the language button's picture takes it.
const QColor lettersHotColor(0x31, 0x9D, 0xD5);

int lettersCellWidth()
{
    return ScaleToDPI(LetterCellWidth);
}

int lettersButtonHeight()
{
    return ScaleToDPI(LetterButtonHeight);
}

QColor lettersInkColor()
{
    return UseDarkTheme() ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x66, 0x66, 0x66);
}

// The language button: a small globe on the window colour, blue under the mouse.
class LettersLanguageButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = std::min(width(), height()) / 2.0 - ScaleToDPI(3);
        const QPointF centre = QRectF(rect()).center();
        QPen pen(underMouse() || isDown() ? lettersHotColor : lettersInkColor());
        pen.setWidthF(1.2);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
        p.drawEllipse(centre, radius / 2.5, radius);
        p.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
    }
};

} // namespace

// One letter button: flat, never focused, its caption drawn upper case.
class TLetterButton : public QToolButton
{
public:
    TLetterButton(QWidget *Parent, const QString &Caption) : QToolButton(Parent)
    {
        setText(Caption);
        setAutoRaise(true);
        // Without a focus policy, a click on a letter leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(Caption.toUpper());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const bool hot = underMouse() || isDown();
        // The white letter under the mouse needs a dark ground on the light look too.
        if (hot) {
            p.fillRect(rect(), isDown() ? lettersHotColor.darker(120) : lettersHotColor);
            p.setPen(lettersHotColor.darker(140));
            // A one-pixel outline reaches one pixel past the rectangle's size, so it is drawn one
            // smaller to stay inside.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        QFont f = font();
        f.setPixelSize(ScaleToDPI(9));
        p.setFont(f);
        p.setPen(hot ? QColor(Qt::white) : lettersInkColor());
        p.drawText(rect().adjusted(0, 0, -1, 0), Qt::AlignCenter | Qt::TextSingleLine, text().toUpper());
    }
};

TLettersBar::TLettersBar(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("BtnPan"));
    setAutoFillBackground(true);
    m_alphabets = LoadLetterAlphabets();
    if (const int english = EnglishLanguageIndex(); english >= 0)
        m_englishID = Languages[english].ID;

    LettersLangBtn = new LettersLanguageButton(this);
    LettersLangBtn->setObjectName(QStringLiteral("LettersLangBtn"));
    LettersLangBtn->setFocusPolicy(Qt::NoFocus);
    LettersLangBtn->resize(lettersCellWidth(), ScaleToDPI(langBtnHeight));
    LettersLangPM = new QMenu(this);
    LettersLangPM->setObjectName(QStringLiteral("LettersLangPM"));
    connect(LettersLangBtn, &QToolButton::clicked, this, &TLettersBar::LettersLangBtnClick);
    LanguageChanged();

    // Comes last: it reads m_alphabets and places the language button, so both must be there.
    SetLettersLangs(QString());
}

TLettersBar::~TLettersBar() = default;

void TLettersBar::SetLettersLangs(const QString &CommaText)
{
    const int interfaceID = CurrentLanguage >= 0 && CurrentLanguage < static_cast<int>(Languages.size())
                                ? Languages[CurrentLanguage].ID
                                : 0;
    m_chosen = ChosenLetterLanguages(CommaText, m_alphabets, interfaceID);
    SetWantedWidth(static_cast<int>(m_chosen.size()) * ColumnWidth());
    // Needed even when the width stays the same: one language swapped for another changes the
    // columns but resizes nothing.
    BtnPanResize();
}

QString TLettersBar::LettersLangs() const
{
    return LetterLanguagesText(m_chosen);
}

int TLettersBar::ColumnWidth() const
{
    return lettersCellWidth() + ScaleToDPI(LetterColumnGap);
}

void TLettersBar::SetWantedWidth(int Width)
{
    if (Width == m_wantedWidth)
        return;
    // Stored before updateGeometry, as sizeHint answers with it.
    m_wantedWidth = Width;
    updateGeometry();
    emit wantedWidthChanged(Width);
}

int TLettersBar::AllowedWidth(int ProposedWidth) const
{
    return LettersBarAllowedWidth(ProposedWidth, m_wantedWidth, ColumnWidth());
}

void TLettersBar::MovedToWidth(int Width)
{
    SetWantedWidth(LettersBarAllowedWidth(Width, 0, ColumnWidth()));
    // Works from the width just set, so SetWantedWidth goes first; the columns are laid out again
    // here only when the call returns true.
    if (ApplyLettersBarMove(m_wantedWidth, ColumnWidth(), m_chosen, m_alphabets, m_englishID))
        ChosenChanged();
}

void TLettersBar::ViewLettersExecute(bool &ShowLetters)
{
    // A bar without width shows nothing even when switched on, so the command then asks for one
    // column and leaves ShowLetters as it came.
    if (m_wantedWidth > 0)
        ShowLetters = !ShowLetters;
    else
        SetWantedWidth(ColumnWidth());
    setVisible(ShowLetters);
}

void TLettersBar::LanguageChanged()
{
    LettersLangBtn->setToolTip(LangText(txtAlphabets));
    LettersLangBtn->setAccessibleName(LangText(txtAlphabets));
    LettersLangPM->setAccessibleName(LangText(txtAlphabets));
}

QSize TLettersBar::sizeHint() const
{
    qsizetype longest = 0;
    for (const TLetterAlphabet &alphabet : m_alphabets)
        longest = std::max(longest, alphabet.Letters.size());
    // Room for every letter, the "123" button and the language button.
    return QSize(m_wantedWidth, lettersButtonHeight() * static_cast<int>(longest + 2) +
                                    ScaleToDPI(LetterCellHeight) + ScaleToDPI(8));
}

void TLettersBar::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    BtnPanResize();
}

void TLettersBar::paintEvent(QPaintEvent *)
{
    // A line in the window colour sets the language button off from the letters.
    QPainter p(this);
    // PlaceButtons sets the button 2 pixels above the bottom, so at 3 the line lies directly on
    // top of it; the two offsets belong together.
    p.fillRect(0, height() - LettersLangBtn->height() - 3, width(), 1, palette().color(QPalette::Base));
}

void TLettersBar::BtnPanResize()
{
    // The ids are gathered first because FreeColumn erases from m_columns, which would break a
    // loop running over it.
    std::vector<int> dropped;
    for (const LetterColumn &column : m_columns)
        if (!m_chosen.contains(column.LanguageID))
            dropped.push_back(column.LanguageID);
    for (int id : dropped)
        FreeColumn(id);
    // A bar of width 0 builds no buttons. The column number is the language's place in m_chosen,
    // not in m_alphabets.
    if (width() > 0)
        for (const TLetterAlphabet &alphabet : std::as_const(m_alphabets))
            if (const qsizetype column = m_chosen.indexOf(alphabet.LanguageID); column >= 0)
                BuildLetterColumn(alphabet.Letters, alphabet.LanguageID, static_cast<int>(column));
    PlaceButtons();
}

void TLettersBar::BuildLetterColumn(const QString &Letters, int LanguageID, int Column)
{
    const int rows = LetterColumnRows(static_cast<int>(Letters.size()), height(),
                                      ScaleToDPI(LetterCellHeight), lettersButtonHeight());
    const auto built = std::find_if(m_columns.begin(), m_columns.end(),
                                    [&](const LetterColumn &c) { return c.LanguageID == LanguageID; });
    // Resizes that keep the rows and the place leave the buttons as they are.
    if (built != m_columns.end() && static_cast<int>(built->Buttons.size()) == rows &&
        built->Column == Column)
        return;
    // Does nothing for a language without a column; otherwise it clears the outdated one, so that
    // the language does not end up with two.
    FreeColumn(LanguageID);
    // Made with the first column and then reused; its tag is 0 where letter buttons carry their
    // language id.
    if (!m_digitsBtn)
        m_digitsBtn = MakeLetterButton(QStringLiteral("123"), 0);
    LetterColumn column{LanguageID, Column, {}};
    for (const QString &caption : LetterColumnCaptions(Letters, rows))
        column.Buttons.emplace_back(MakeLetterButton(caption, LanguageID));
    m_columns.push_back(std::move(column));
}

void TLettersBar::FreeColumn(int LanguageID)
{
    const auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                 [&](const LetterColumn &c) { return c.LanguageID == LanguageID; });
    if (it == m_columns.end())
        return;
    m_columns.erase(it);
}

void TLettersBar::PlaceButtons()
{
    const int cell = lettersCellWidth();
    const int buttonHeight = lettersButtonHeight();
    // Anchored to the right edge: column 0 is the rightmost.
    if (m_digitsBtn)
        m_digitsBtn->setGeometry(width() - cell - 2, 3, cell, buttonHeight);
    for (const LetterColumn &column : m_columns) {
        // With a column width of 16 in a bar 32 wide, column 0 starts at 17 and column 1 at 1.
        const int left = width() - ColumnWidth() * (column.Column + 1) + 1;
        for (size_t k = 0; k < column.Buttons.size(); ++k)
            column.Buttons[k]->setGeometry(left, buttonHeight * static_cast<int>(k + 1) + 3, cell,
                                           buttonHeight);
    }
    LettersLangBtn->move(width() - LettersLangBtn->width() - 2, height() - LettersLangBtn->height() - 2);
}

TLetterButton *TLettersBar::MakeLetterButton(const QString &Caption, int Tag)
{
    auto *button = new TLetterButton(this, Caption);
    SetTag(button, Tag);
    connect(button, &QToolButton::clicked, this,
            [this, button] { emit letterClicked(CaptionLetter(button->text())); });
    // A child made after its parent is on screen stays hidden until it is shown.
    button->show();
    return button;
}

void TLettersBar::LettersLangBtnClick()
{
    // Filled afresh at each opening, so the ticks follow m_chosen after a drag and the names
    // follow Languages.
    LettersLangPM->clear();
    for (const TLetterAlphabet &alphabet : std::as_const(m_alphabets)) {
        // LanguageIndex is used to index Languages below, so an alphabet without a valid one gets
        // no entry.
        if (alphabet.LanguageIndex < 0 || alphabet.LanguageIndex >= static_cast<int>(Languages.size()))
            continue;
        QAction *item = LettersLangPM->addAction(Languages[alphabet.LanguageIndex].Name);
        item->setCheckable(true);
        item->setChecked(m_chosen.contains(alphabet.LanguageID));
        const int id = alphabet.LanguageID;
        connect(item, &QAction::triggered, this,
                [this, id](bool checked) { LettersLangMIClick(id, checked); });
    }
    LettersLangPM->popup(LettersLangBtn->mapToGlobal(QPoint(0, LettersLangBtn->height())));
}

void TLettersBar::LettersLangMIClick(int LanguageID, bool Checked)
{
    // A new language goes to the end and so becomes the leftmost column. Removing the second of
    // three moves the third from column 2 to column 1. The contains check keeps out duplicates,
    // which would widen the bar without a column to show for it.
    if (Checked && !m_chosen.contains(LanguageID))
        m_chosen << LanguageID;
    else if (!Checked)
        m_chosen.removeAll(LanguageID);
    // Asks for the room first, so that ChosenChanged can lay the columns out at the new width once
    // the splitter has granted it.
    SetWantedWidth(static_cast<int>(m_chosen.size()) * ColumnWidth());
    ChosenChanged();
}

void TLettersBar::ChosenChanged()
{
    BtnPanResize();
    update();
    emit lettersLangsChanged(LettersLangs());
}

namespace {

// The bar's share of the splitter; the neighbour after it (else before it) gives or takes the rest.
void setLettersBarShare(QSplitter *Splitter, TLettersBar *Bar, int Width)
{
    const int index = Splitter->indexOf(Bar);
    QList<int> sizes = Splitter->sizes();
    // A hidden bar has no share; it gets its width back when shown.
    if (index < 0 || sizes.size() < 2 || sizes[index] == Width || Bar->isHidden())
        return;
    // When the bar is last, the pane before it is used; the check for two panes above makes sure
    // there is one.
    const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
    // Widening the bar from 40 to 60 takes a neighbour of 200 to 180, so the sum stays and the
    // splitter has nothing to spread. The neighbour stops at 0.
    sizes[neighbour] = std::max(0, sizes[neighbour] + sizes[index] - Width);
    sizes[index] = Width;
    Splitter->setSizes(sizes);
}

} // namespace

void ConnectLettersBarSplitter(QSplitter *Splitter, TLettersBar *Bar)
{
    // The drag moves an outline and splitterMoved comes on release, so the columns are not rebuilt
    // along the way.
    Splitter->setOpaqueResize(false);
    QObject::connect(Splitter, &QSplitter::splitterMoved, Bar, [Splitter, Bar] {
        const int index = Splitter->indexOf(Bar);
        if (index < 0)
            return;
        Bar->MovedToWidth(Bar->AllowedWidth(Splitter->sizes().at(index)));
        // Called directly, because a drag that ends at the old wanted width emits no
        // wantedWidthChanged, and the bar would keep the odd width it was dropped at.
        setLettersBarShare(Splitter, Bar, Bar->WantedWidth());
    });
    QObject::connect(Bar, &TLettersBar::wantedWidthChanged, Splitter,
                     [Splitter, Bar](int Width) { setLettersBarShare(Splitter, Bar, Width); });
    // The splitter shares out its first size and each later one by its own rules: the bar keeps
    // its whole columns through every resize and when it is shown again.
    Splitter->installEventFilter(new TEventFilterFunction(Bar, [Splitter, Bar](QObject *, QEvent *E) {
        // setLettersBarShare returns at once when the share is already right, so these events do
        // not start a round of resizes.
        if (E->type() == QEvent::Resize || E->type() == QEvent::LayoutRequest)
            setLettersBarShare(Splitter, Bar, Bar->WantedWidth());
        // False lets the splitter handle the event as well.
        return false;
    }));
    // The bar took its first width in its constructor, before these connections existed, so the
    // share is set once here.
    setLettersBarShare(Splitter, Bar, Bar->WantedWidth());
}
