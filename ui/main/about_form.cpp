/*
 * Builds and runs a fixed-size modal box showing the program's picture, title, version and build
 * number, a site link and, for some languages, the translator. The constructor creates the widgets
 * once; each show then translates them, fills in the texts and places those labels whose position
 * depends on another's width. A link label carries its address in its tooltip: setLink writes it
 * there and the event filter reads it back on a click.
 */
#include "ui/main/about_form.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "ui/main/main_keys_logic.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

enum : int { txtTranslatedBy = 1, txtCaption = 182 };

constexpr int DesignWidth = 686;
constexpr int DesignHeight = 300;
const QColor Background(0xF3, 0xF3, 0xF3);
const QColor LinkColor(0x2A, 0xAA, 0xEC);
constexpr int EnglishPrimaryId = 9;

// The program's picture: an envelope on a rounded tile.
QPixmap programPicture()
{
    QPixmap picture(128, 128);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x7A, 0xC4));
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 24, 24);
    const QRectF letter(22, 36, 84, 58);
    p.setBrush(Qt::white);
    p.drawRoundedRect(letter, 6, 6);
    QPen fold(QColor(0x2A, 0x7A, 0xC4), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(fold);
    p.setBrush(Qt::NoBrush);
    QPainterPath flap;
    // With the letter at (22, 36), 84 by 58, the fold runs from (28, 42) down to (64, 69) and up
    // to (100, 42).
    flap.moveTo(letter.left() + 6, letter.top() + 6);
    flap.lineTo(letter.center().x(), letter.center().y() + 4);
    flap.lineTo(letter.right() - 6, letter.top() + 6);
    p.drawPath(flap);
    return picture;
}

// The tooltip doubles as the click target, so an empty address gives plain black text with an
// arrow cursor that the event filter ignores.
void setLink(QLabel *label, const QString &address)
{
    label->setToolTip(address);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, address.isEmpty() ? QColor(Qt::black) : LinkColor);
    label->setPalette(palette);
    label->setCursor(address.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

} // namespace

// The low ten bits of a Windows language id are the primary language, the rest the regional
// variant. 0x0409 and 0x0809 both give 9 and return false; 0x0407 gives 7 and returns true.
bool AboutShowsTranslator(int LanguageId)
{
    return (LanguageId & 0x3FF) != EnglishPrimaryId;
}

TAboutForm::TAboutForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TAboutForm"));
    SetTag(this, -txtCaption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(DesignWidth, DesignHeight);
    // A light box in either theme: every colour is its own.
    QPalette palette;
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programPicture());
    Image1->setGeometry(40, 60, 128, 128);

    // Plain text keeps a name containing markup characters from being rendered as rich text. A
    // label given x = 0 gets its real place in FormShow.
    auto label = [this](const char *name, int x, int y) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        l->move(x, y);
        return l;
    };
    NameLab = label("NameLab", 200, 70);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    NameLab->setFont(big);
    BuildLab = label("BuildLab", 0, 0);
    Label3 = label("Label3", 200, 130);
    // Only the shown text loses the scheme and every slash; the tooltip set next keeps the full
    // address for opening.
    Label3->setText(QString::fromLatin1(MakerSite).remove(QStringLiteral("https://")).remove(u'/'));
    setLink(Label3, QString::fromLatin1(MakerSite));
    Label1 = label("Label1", 200, 170);
    SetTag(Label1, -txtTranslatedBy);
    Label1->hide();
    TranslatorLab = label("TranslatorLab", 0, 170);
    TranslatorLab->hide();
    // QLabel has no clicked signal, so the dialog watches both links for mouse releases itself.
    for (QLabel *link : {Label3, TranslatorLab})
        link->installEventFilter(this);

    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -10);
    OKBtn->setDefault(true);
    OKBtn->setGeometry(DesignWidth - 75 - 16, DesignHeight - 25 - 16, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TAboutForm::OKBtnClick);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::FormShow()
{
    TranslateComponent(this);
    // The caption text names the program in full; a rebranded title replaces the whole name, and
    // the maker's word alone only where a translation shortened it.
    QString caption = windowTitle();
    // The longer name must come first: the shorter one is its beginning and would match too,
    // leaving the second word behind the new title.
    for (const QLatin1String name : {QLatin1String("Quorvantelix Mail"), QLatin1String("Quorvantelix")}) {
        if (const int at = caption.indexOf(name); at >= 0) {
            setWindowTitle(caption.replace(at, name.size(), ProgramTitle));
            break;
        }
    }
    NameLab->setText(ProgramTitle + QLatin1Char(' ') + ProgramVersionText);
    // Sizes must be settled before BuildLab is placed, since its position is computed from both
    // labels' geometry.
    NameLab->adjustSize();
    BuildLab->setText(QStringLiteral("(Build %1)").arg(BuildNumber));
    BuildLab->adjustSize();
    // Both texts stand on one base line.
    BuildLab->move(NameLab->geometry().right() + 1 + 7,
                   NameLab->y() + NameLab->height() - BuildLab->height() - 1);
    Label3->adjustSize();

    // An index outside the language table yields null, which hides the translator line.
    const TLanguage *language = CurrentLanguage >= 0 && CurrentLanguage < int(Languages.size())
                                    ? &Languages[CurrentLanguage]
                                    : nullptr;
    const bool translated = language && AboutShowsTranslator(language->ID);
    Label1->setVisible(translated);
    TranslatorLab->setVisible(translated);
    if (translated) {
        // Label1 needs its final width first, as the name starts 10 pixels after it.
        // QRect::right() is left + width - 1, hence the extra 1: at x = 200 and 90 wide, the name
        // starts at 300.
        Label1->adjustSize();
        TranslatorLab->setText(language->TranslatorName);
        TranslatorLab->adjustSize();
        TranslatorLab->move(Label1->geometry().right() + 1 + 10, Label1->y());
        setLink(TranslatorLab, language->TranslatorURL);
    }
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && !label->toolTip().isEmpty()) {
            OpenLinkTarget(label->toolTip());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys keep QDialog's handling, so Enter still presses the default button.
    QDialog::keyPressEvent(event);
}

void TAboutForm::OKBtnClick()
{
    accept();
}

void ShowAboutBox(QWidget *Owner)
{
    TAboutForm form(Owner);
    form.exec();
}
