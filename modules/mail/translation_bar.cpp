/*
 * Shows a bar that offers to translate a text from a chosen language and, once that is done, names
 * the source language and offers the original. The flag m_translated selects between these two
 * states: Reset and ShowTranslated set it, then have LanguageChanged write the captions that fit.
 * SetLanguages fills the language box, whose current entry gives both SelectedCode and the caption
 * of the "never" link. Colours follow the light or dark style through changeEvent and
 * UpdateColors. The bar does no translating itself and starts hidden, so showing it is up to the
 * host.
 */
#include "modules/mail/translation_bar.h"

#include "app/core/language.h"
#include "ui/richtext/html/html_helpers.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text ids for LangText. In txtTranslatedFrom and txtTranslateNever the code replaces "%s" with a
// language name, so a translation of these has to keep that mark.
enum : int {
    txtTranslateSeems = 1663,
    txtTranslateLink = 1664,
    txtTranslateSettings = 1665,
    txtTranslatedFrom = 1666,
    txtTranslateOriginal = 1667,
    txtTranslateNever = 1668,
    txtTranslateClose = 41,
};

// A globe: the bar's picture.
class TranslateGlobeBox : public QWidget
{
public:
    explicit TranslateGlobeBox(QWidget *Parent) : QWidget(Parent) { setFixedSize(20, 20); }

protected:
    // All lines are fractions of the inner square, 15 by 15 after the margin of 2.5 on each side.
    // The narrow ellipse is 6 wide, and the two parallels lie 4.2 from top and bottom, shortened
    // by 1.5 at each end to stay within the circle.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from the palette at each paint, so the globe follows a theme change without help
        // from UpdateColors.
        QPen pen(palette().color(QPalette::Highlight), 1.3);
        painter.setPen(pen);
        const QRectF r = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        const qreal w = r.width(), h = r.height();
        painter.drawEllipse(r);
        painter.drawEllipse(QRectF(r.left() + w * 0.3, r.top(), w * 0.4, h));
        painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        painter.drawLine(QPointF(r.left() + w * 0.1, r.top() + h * 0.28),
                         QPointF(r.right() - w * 0.1, r.top() + h * 0.28));
        painter.drawLine(QPointF(r.left() + w * 0.1, r.bottom() - h * 0.28),
                         QPointF(r.right() - w * 0.1, r.bottom() - h * 0.28));
    }
};

// The colour is baked into the pixmap, so the icon has to be made anew when the theme changes;
// UpdateColors does that.
QIcon translateCrossIcon(const QColor &Color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The strokes run from 2 to 10 in a 12 pixel square, which leaves room for the round ends.
    painter.drawLine(QPointF(2, 2), QPointF(10, 10));
    painter.drawLine(QPointF(10, 2), QPointF(2, 10));
    return QIcon(pixmap);
}

// Makes a flat button that passes for a link. Its caption comes from setCaption and its colour and
// underline from UpdateColors; Parent owns it.
QPushButton *translateLink(QWidget *Parent, const char *Name)
{
    auto *link = new QPushButton(Parent);
    link->setObjectName(QLatin1String(Name));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    // Maximum keeps the button from growing beyond its text, so the free width goes to the stretch
    // in the row.
    link->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return link;
}

} // namespace

TTranslationBar::TTranslationBar(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("TranslatePan"));
    // Without this the background colour set in UpdateColors would not be painted; the thin line
    // below needs the same.
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 3, 4, 3);
    row->setSpacing(6);
    outer->addLayout(row);

    TranslatePB = new TranslateGlobeBox(this);
    TranslatePB->setObjectName(QStringLiteral("TranslatePB"));
    row->addWidget(TranslatePB);
    TranslateLab = new QLabel(this);
    TranslateLab->setObjectName(QStringLiteral("TranslateLab"));
    row->addWidget(TranslateLab);
    TranslateCB = new QComboBox(this);
    TranslateCB->setObjectName(QStringLiteral("TranslateCB"));
    TranslateCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TranslateLab->setBuddy(TranslateCB);
    row->addWidget(TranslateCB);
    TranslateBtn = translateLink(this, "TranslateBtn");
    row->addWidget(TranslateBtn);
    TranslateSettBtn = translateLink(this, "TranslateSettBtn");
    row->addWidget(TranslateSettBtn);
    row->addStretch(1);
    // Far right, away from the link a user means to press.
    TranslateNeverBtn = translateLink(this, "TranslateNeverBtn");
    row->addWidget(TranslateNeverBtn);
    TranslateCloseBtn = new QToolButton(this);
    TranslateCloseBtn->setObjectName(QStringLiteral("TranslateCloseBtn"));
    TranslateCloseBtn->setAutoRaise(true);
    row->addWidget(TranslateCloseBtn);

    TranslateLinePan = new QFrame(this);
    TranslateLinePan->setObjectName(QStringLiteral("TranslateLinePan"));
    TranslateLinePan->setFixedHeight(1);
    TranslateLinePan->setAutoFillBackground(true);
    outer->addWidget(TranslateLinePan);

    // The "never" link names the chosen language, so it is rewritten with each new choice.
    QObject::connect(TranslateCB, &QComboBox::currentIndexChanged, this, [this] { UpdateNeverCaption(); });
    Reset();
    LanguageChanged();
    UpdateColors();
    hide();
}

// Returns to the offering state with no languages, ready for SetLanguages. The visibility of the
// bar and of the settings link is left as it is.
void TTranslationBar::Reset()
{
    m_translated = false;
    m_sourceName.clear();
    {
        // The signal would rewrite the "never" caption midway; LanguageChanged does it once at the
        // end.
        const QSignalBlocker blocker(TranslateCB);
        TranslateCB->clear();
    }
    TranslateCB->show();
    TranslateNeverBtn->show();
    // Undoes a disabling by the host, so a new offer starts with a working link.
    TranslateBtn->setEnabled(true);
    LanguageChanged();
}

// Replaces the list and selects its first entry, so the order given decides the default. It
// doesn't leave the translated state: there the box stays hidden until Reset.
void TTranslationBar::SetLanguages(const std::vector<TTranslateLanguage> &Languages)
{
    {
        const QSignalBlocker blocker(TranslateCB);
        TranslateCB->clear();
        // The code is stored as the item's data and also stands in as the label when a language
        // has no name.
        for (const TTranslateLanguage &language : Languages)
            TranslateCB->addItem(language.Name.isEmpty() ? language.Code : language.Name, language.Code);
        TranslateCB->setCurrentIndex(Languages.empty() ? -1 : 0);
    }
    // Needed because the signal that normally does this was blocked above.
    UpdateNeverCaption();
}

QString TTranslationBar::SelectedCode() const
{
    // Empty when the list is empty, as there is no current item to hold a code.
    return TranslateCB->currentData().toString();
}

// The box is hidden but not cleared, so SelectedCode still gives the language picked before.
void TTranslationBar::ShowTranslated(const QString &SourceName)
{
    m_translated = true;
    m_sourceName = SourceName;
    TranslateCB->hide();
    TranslateNeverBtn->hide();
    LanguageChanged();
}

void TTranslationBar::UpdateNeverCaption()
{
    // With "German" selected, the mark becomes that name; with an empty box it is simply removed.
    setCaption(TranslateNeverBtn,
               LangText(txtTranslateNever).replace(QLatin1String("%s"), TranslateCB->currentText()));
}

void TTranslationBar::SetSettingsAvailable(bool Available)
{
    TranslateSettBtn->setVisible(Available);
}

// Rewrites all texts for the current state, so it serves both a change of the program's language
// and a switch between offer and result. The source name is kept in m_sourceName for that reason.
void TTranslationBar::LanguageChanged()
{
    if (m_translated) {
        TranslateLab->setText(LangText(txtTranslatedFrom).replace(QLatin1String("%s"), m_sourceName));
        setCaption(TranslateBtn, LangText(txtTranslateOriginal));
    } else {
        TranslateLab->setText(LangText(txtTranslateSeems));
        setCaption(TranslateBtn, LangText(txtTranslateLink));
    }
    TranslateCB->setAccessibleName(LangText(txtTranslateSeems));
    setCaption(TranslateSettBtn, LangText(txtTranslateSettings));
    UpdateNeverCaption();
    TranslateCloseBtn->setToolTip(LangText(txtTranslateClose));
    TranslateCloseBtn->setAccessibleName(LangText(txtTranslateClose));
}

void TTranslationBar::changeEvent(QEvent *Event)
{
    // The base class reacts first, so the colours are worked out after the frame has taken in the
    // change.
    QFrame::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange)
        UpdateColors();
}

void TTranslationBar::UpdateColors()
{
    const bool dark = IsStyleDark();
    // Setting the colours sends a palette change of its own.
    if (m_look == int(dark))
        return;
    // Stored before any palette is set: setPalette below leads back here through changeEvent, and
    // that inner call must find the look already recorded and return. Stored afterwards, the calls
    // would nest.
    m_look = int(dark);
    // Starts from the current palette and replaces one colour, so text and highlight keep their
    // theme values.
    QPalette barPalette = palette();
    barPalette.setColor(QPalette::Window, dark ? QColor(0x2E, 0x3F, 0x52) : QColor(0xE3, 0xEC, 0xF7));
    setPalette(barPalette);
    QPalette linePalette = TranslateLinePan->palette();
    linePalette.setColor(QPalette::Window, dark ? QColor(0x4A, 0x5E, 0x75) : QColor(0xB8, 0xC9, 0xDE));
    TranslateLinePan->setPalette(linePalette);
    const QString link = dark ? QStringLiteral("#8AB4F8") : QStringLiteral("#1A5FB4");
    // The link colour is written into the style sheet, so these buttons need a new sheet at each
    // switch between light and dark.
    for (QPushButton *button : {TranslateBtn, TranslateSettBtn, TranslateNeverBtn})
        button->setStyleSheet(
            QStringLiteral("QPushButton{border:none;padding:1px 3px;color:%1;text-decoration:underline}"
                           "QPushButton:disabled{color:palette(mid)}")
                .arg(link));
    TranslateCloseBtn->setIcon(translateCrossIcon(palette().color(QPalette::WindowText)));
}

// Sets the visible text and the name read by screen readers together, so the two can't drift
// apart.
void TTranslationBar::setCaption(QPushButton *Link, const QString &Text)
{
    Link->setText(Text);
    Link->setAccessibleName(Text);
}
