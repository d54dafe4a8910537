/*
 * Turns flag-style message box calls into QMessageBox and maps the pressed button back to its ID,
 * chooses between an icon and its white silhouette, and keeps icon lists, shortcuts and toolbars
 * in order. The adaptive drawing samples the background, compares it with the icon's mean colour
 * distance and then draws one of the two. Shortcuts are kept as decimal text in the shared
 * ShortCutList, and open boxes are recorded in the shared ModalOwnerHandles.
 */
#include "app/widgets/control_routines.h"

#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QWidgetAction>

#include <cmath>

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

struct ButtonRow
{
    QMessageBox::StandardButton button;
    int id;
};

// The low four bits are a number that selects one set, not separate flags. The order of a set
// matters, because the default button is chosen by position.
std::vector<ButtonRow> buttonsOf(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(unsigned flags)
{
    // Compared as a whole, since the icon values share bits: MB_ICONWARNING (0x30) contains those
    // of both MB_ICONERROR and MB_ICONQUESTION.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int ShowWindowMessageBox(QWidget *owner, const QString &text, const QString &caption, unsigned flags)
{
    if (owner && owner->window()->isMinimized())
        owner->window()->showNormal();
    QWidget *window = owner ? owner->window() : nullptr;
    ModalOwnerHandles.append(window);
    // Takes the entry out again however the function is left. It removes a single one, so a nested
    // box over the same window leaves the outer box's entry in place.
    struct Remove
    {
        QWidget *w;
        ~Remove() { ModalOwnerHandles.removeOne(w); }
    } remove{window};

    QMessageBox box(iconOf(flags), caption, text, QMessageBox::NoButton,
                    window ? window : QApplication::activeWindow());
    const std::vector<ButtonRow> rows = buttonsOf(flags);
    for (const ButtonRow &row : rows)
        box.addButton(row.button);
    // A position beyond the set, such as MB_DEFBUTTON3 with the two buttons of MB_YESNO, leaves
    // the choice of default to Qt.
    const size_t defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (defaultIndex < rows.size())
        box.setDefaultButton(rows[defaultIndex].button);
    if (window) {
        // The box has no final size before it is shown, and centring needs one. Over a window at
        // left 100 and 800 wide, a box 300 wide goes to 100 + 250 = 350.
        box.adjustSize();
        const QRect target = window->frameGeometry();
        box.move(target.left() + (target.width() - box.width()) / 2,
                 target.top() + (target.height() - box.height()) / 2);
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonRow &row : rows)
        if (row.button == clicked)
            return row.id;
    // Closing the box counts as its cancel button (QMessageBox makes Cancel or No the escape).
    return rows.size() == 1 ? IDOK : IDCANCEL;
}

int ShowAppMessageBox(const QString &text, const QString &caption, unsigned flags)
{
    return ShowWindowMessageBox(nullptr, text, caption, flags);
}

int ImageAverageColorDistance(const TImageList &list, int index, unsigned color)
{
    if (index < 0 || index >= list.Count())
        return 0;
    const QImage &image = list.Image(index);
    long long sum = 0;
    long long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Soft edges and transparent areas are left out, as their colour does not show as it
            // is stored.
            if (qAlpha(p) != 255)
                continue;
            // Repacks Qt's pixel with red in the low byte, the order ColorDistance reads.
            const unsigned plain =
                unsigned(qRed(p)) | (unsigned(qGreen(p)) << 8) | (unsigned(qBlue(p)) << 16);
            // Rounded per pixel and once more for the mean: distances 10.4 and 11.4 add up as 10 +
            // 11, and 10.5 then gives 10.
            sum += roundEven(ColorDistance(plain, color));
            ++count;
        }
    return count == 0 ? 0 : roundEven(double(sum) / double(count));
}

QImage WhiteSilhouette(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            int alpha = qAlpha(p);
            if (alpha == 0)
                continue;
            // Green counts twice. Up to 192 the alpha is kept, above that it fades: 224 leaves
            // 32/64, half of it. Pure white is handled apart because the formula would still leave
            // 1/64.
            const int brightness = (qRed(p) + 2 * qGreen(p) + qBlue(p)) / 4;
            if (brightness == 255)
                alpha = 0;
            else if (brightness > 192)
                alpha = alpha * (256 - brightness) / 64;
            out.setPixel(x, y, qRgba(255, 255, 255, alpha));
        }
    return out;
}

void DrawImageAdaptive(QPainter &painter, const TImageList &list, int index, int x, int y, bool forceWhite)
{
    if (index < 0)
        return;
    bool white = forceWhite;
    if (!white && list.kind() == TImageList::ToolbarKit && index < list.Count()) {
        // The background is sampled two pixels inside the icon's corner, and so must be painted
        // before the icon.
        if (auto *device = dynamic_cast<QImage *>(painter.device()); device && device->valid(x + 2, y + 2)) {
            const unsigned background = FromQColor(device->pixelColor(x + 2, y + 2));
            // On ColorDistance's scale of 0 to about 441, the background must be more than 80 away
            // from white and the icon on average less than 110 away from the background.
            white = ColorDistance(background, clWhite) > 80 &&
                    ImageAverageColorDistance(list, index, background) < 110;
        }
    }
    // Silhouettes are made for ToolbarKit lists; other lists draw their icon as it is, even with
    // forceWhite.
    if (white && list.kind() == TImageList::ToolbarKit && index < list.Count())
        painter.drawImage(QPoint(x, y), WhiteSilhouette(list.Image(index)));
    else
        list.Draw(painter, x, y, index);
}

int AddPictureToImageList(TImageList &list, const QImage &picture, bool reuseDuplicates, bool isPng)
{
    const QSize size(list.Width(), list.Height());
    QImage fitted;
    if (isPng) {
        fitted = picture.size() == size
                     ? picture
                     : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Pictures without alpha are stretched over magenta, which then becomes transparent.
        QImage backed(size, QImage::Format_ARGB32);
        backed.fill(QColor(255, 0, 255));
        // The temporary painter ends with this statement, so the image is free for the pixel
        // access that follows.
        QPainter(&backed).drawImage(QRect(QPoint(), size), picture);
        for (int y = 0; y < backed.height(); ++y)
            for (int x = 0; x < backed.width(); ++x)
                if ((backed.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                    backed.setPixel(x, y, 0);
        fitted = backed;
    }
    const int index = list.Add(fitted);
    if (index < 0 || !reuseDuplicates)
        return index;
    const QImage &added = list.Image(index);
    for (int i = 0; i < index; ++i)
        if (list.Image(i) == added) {
            // The reference to the added image must not be used after this, hence the immediate
            // return.
            list.Delete(index);
            // Starts at -2 so that -1 keeps its meaning of a refused picture; the caller gets i
            // back as -result - 2.
            return -(i + 2);
        }
    return index;
}

int LookupShortcut(int command, bool obeySwitch)
{
    if (obeySwitch && !Settings::ShortCuts.Enabled)
        return 0;
    bool ok = false;
    // A command without an entry yields an empty string, which fails to convert and so counts as
    // no shortcut.
    const int code = ShortCutList.value(command).toInt(&ok);
    return ok ? code : 0;
}

void StoreShortcut(int command, int code)
{
    // Written in decimal, as LookupShortcut reads it: Ctrl+C, 0x4043, is stored as "16451".
    ShortCutList[command] = QString::number(code & 0xFFFF);
}

void MoveToolbarItems(QToolBar *target, QToolBar *source)
{
    // A copy of the list, because the loop removes actions from source while walking it.
    const QList<QAction *> actions = source->actions();
    for (QAction *action : actions) {
        // A hosted control (combo box, edit) is a widget action: its widget follows the action.
        source->removeAction(action);
        // An action owned by the source toolbar would be destroyed along with it; actions owned
        // elsewhere keep their owner.
        if (action->parent() == source)
            action->setParent(target);
        target->addAction(action);
    }
}
