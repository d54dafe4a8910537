// The raw source of a message in a small window of its own.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/window_look.h"
#include "modules/message/core/message_window_logic.h"
#include "modules/message/message_form.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

constexpr int srcTxtCaption = 6063;

// Shows the text read-only and remembers its place in two settings: MsgSrc holds the rectangle of
// the normal state, written while the window is moved or sized, and MsgSrcMaximized is written
// once, when the dialog ends.
class TMessageSourceForm : public TParentModalForm
{
public:
    explicit TMessageSourceForm(QWidget *Owner) : TParentModalForm(Owner)
    {
        setObjectName(QStringLiteral("MessageSourceForm"));
        setWindowTitle(LangText(srcTxtCaption));
        // Set before the window is first shown, because changing window flags hides a visible
        // window.
        setWindowFlag(Qt::WindowMaximizeButtonHint);
        setSizeGripEnabled(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Memo1 = new QPlainTextEdit(this);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        Memo1->setReadOnly(true);
        Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Nothing needs scrolling sideways: the lines wrap at the window's width, and a long run
        // without spaces, such as encoded data, breaks anywhere.
        Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(13);
        Memo1->setFont(font);
        layout->addWidget(Memo1);
    }

    // The saved place fitted to the desktop; the first time 640 x 480 in the middle of the screen.
    void RestorePlace()
    {
        QRect bounds = Settings::MainForm.MsgSrc;
        if (!bounds.isValid() || bounds.isEmpty()) {
            // The first time it opens in the middle of the owner's screen, or of the primary one
            // without an owner.
            QScreen *at = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
            const QRect area = at ? at->availableGeometry() : QRect(0, 0, 640, 480);
            bounds = QRect(0, 0, 640, 480);
            bounds.moveCenter(area.center());
        }
        // The normal rectangle goes in before the maximised state, so that leaving that state has
        // a size to return to.
        setGeometry(FitRectToDesktop(bounds));
        if (Settings::MainForm.MsgSrcMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    QPlainTextEdit *Memo1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override
    {
        TParentModalForm::resizeEvent(Event);
        // A size beyond the screen (more than its frame) is not one to open with next time; the
        // maximised size is kept apart from the rectangle.
        const QSize screenSize = screen() ? screen()->size() : QSize();
        // A null rectangle means that this size is not to be kept, and the earlier one stays
        // stored.
        const QRect bounds = MessageWindowLogic::MessageWindowBoundsToKeep(isVisible(), geometry().topLeft(),
                                                                           Event->size(), screenSize);
        if (windowState() == Qt::WindowNoState && screenSize.isValid() && !bounds.isNull())
            Settings::MainForm.MsgSrc = bounds;
    }
    void moveEvent(QMoveEvent *Event) override
    {
        TParentModalForm::moveEvent(Event);
        // Only the corner moves here; the size belongs to resizeEvent, so until a valid rectangle
        // is stored there is nothing to move. Placing the window before it is shown does not count
        // as a move by the user.
        if (isVisible() && windowState() == Qt::WindowNoState && Settings::MainForm.MsgSrc.isValid())
            Settings::MainForm.MsgSrc.moveTopLeft(geometry().topLeft());
    }
    void keyPressEvent(QKeyEvent *Event) override
    {
        // Escape with a modifier key goes on to the base class.
        if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        TParentModalForm::keyPressEvent(Event);
    }
    void done(int Result) override
    {
        // Read before the base call ends the dialog.
        Settings::MainForm.MsgSrcMaximized = isMaximized();
        TParentModalForm::done(Result);
    }
};

} // namespace

// Tries the whole source as UTF-8 first and goes line by line only on an error. A message with one
// UTF-8 line and one Latin-1 line thus shows both correctly, where a single decoding would spoil
// one of them.
QString MessageSourceText(const QByteArray &Source)
{
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() means something only
    // after this assignment.
    QString text = whole.decode(Source);
    if (!whole.hasError())
        return text;
    // A message mixing encodings: each line that is not UTF-8 is read as Latin-1.
    text.clear();
    text.reserve(Source.size());
    qsizetype start = 0;
    // Start may equal the size: for "a\n" the second round adds an empty last line without a line
    // break, so the text ends as the source does. Cutting at '\n' cannot split a UTF-8 character,
    // whose further bytes are all above 127.
    while (start <= Source.size()) {
        qsizetype end = Source.indexOf('\n', start);
        if (end < 0)
            end = Source.size();
        const QByteArrayView line(Source.constData() + start, end - start);
        // A new decoder for each line, so that an error in one does not count against the next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(line);
        text += decoder.hasError() ? QString::fromLatin1(line) : decoded;
        if (end < Source.size())
            text += u'\n';
        start = end + 1;
    }
    return text;
}

void ViewMessageSource(QWidget *Owner, const QString &Text)
{
    TMessageSourceForm form(Owner);
    // The copy is needed because replace() changes the string it is called on.
    form.Memo1->setPlainText(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Before showing, so the window opens in its final place and the placing is not stored as a
    // move.
    form.RestorePlace();
    form.ShowParentModal(true);
}
