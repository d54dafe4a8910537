// List rows with round contact pictures at two sizes: the cold pass makes every picture, the
// cached passes draw them from the cache. Prints both rates and the cached rate against a budget.
// Usage: qrvl_bench_avatars [rows] (default 1000).

#include "ui/main/contact_avatars.h"

#include "bench/common/bench_database.h"
#include "items/modules/contacts.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Measures how fast contact pictures are drawn with and without a filled cache. The contacts are
// stored with generated pictures, then looked up through the picture object that draws them. One
// cold pass must leave exactly two cache entries per contact, or the cached figures would mean
// nothing and the program stops. The budget only feeds the printed ratio, not the exit code.
constexpr double BudgetRowsPerSecond = 20000;

// Both hues repeat after 360 contacts, so contacts 0 and 360 get equal images; the cache check in
// main still expects separate entries for them.
QByteArray picture(int i)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    QPainter p(&image);
    p.setBrush(QColor::fromHsv((i * 91) % 360, 200, 120));
    p.drawEllipse(40, 20, 80, 80);
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Draws every row at both sizes; the seconds it took.
double drawRows(TContactPictures &pictures, const std::vector<TContact *> &contacts, QImage &canvas)
{
    QPainter p(&canvas);
    QElapsedTimer timer;
    timer.start();
    int y = 0;
    for (TContact *c : contacts) {
        pictures.DrawContactAva(p, QRect(4, y, 32, 32), c, false);
        pictures.DrawContactAva(p, QRect(40, y, 48, 48), c, false);
        // With a height of 1200, y runs from 0 to 1104 in steps of 48 and returns to 0 after 24
        // rows, so the larger picture always fits. The canvas must be higher than 48, or the
        // modulo would divide by zero.
        y = (y + 48) % (canvas.height() - 48);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Has to be set before the application object is made, since the platform is chosen there. A
    // value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    TBenchDatabase bench;
    TDB &db = bench.DB();
    {
        TContactList list(&db, false, false, false);
        for (int i = 0; i < rows; ++i) {
            TContact *c = list.AddNew();
            c->SetFullName(QStringLiteral("Contact %1").arg(i));
            c->SetFieldByID(ContactField::EMail, QStringLiteral("c%1@example.org").arg(i));
        }
        list.Store(false);
        for (int i = 0; i < rows; ++i) {
            list.Get(i)->SetPicture(picture(i));
            list.Get(i)->StorePicture(false);
        }
    }

    TContactPictures pictures(db);
    // The look-up loads the contacts on the pictures' own connection, as the lists do.
    std::vector<TContact *> contacts;
    for (int i = 0; i < rows; ++i)
        if (TContact *c = pictures.ContactsWithText(QStringLiteral("c%1@example.org").arg(i)))
            contacts.push_back(c);
    if (int(contacts.size()) != rows) {
        std::printf("avatars: %d of %d contacts found\n", int(contacts.size()), rows);
        return 1;
    }
    QImage canvas(120, 1200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);

    const double cold = drawRows(pictures, contacts, canvas);
    // One entry for each of the two sizes: 1000 rows give 2000.
    if (pictures.CacheCount() != 2 * rows) {
        std::printf("avatars: %d cache entries, %d expected\n", pictures.CacheCount(), 2 * rows);
        return 1;
    }
    // The fastest of five passes is the one least disturbed by other load.
    double best = 1e9;
    for (int run = 0; run < 5; ++run)
        best = std::min(best, drawRows(pictures, contacts, canvas));
    const double coldRate = rows / cold;
    const double cachedRate = rows / best;
    std::printf("cold: %d rows in %.1f ms, %.0f rows/s\n", rows, cold * 1000, coldRate);
    std::printf("cached: %d rows in %.2f ms (best of 5), %.0f rows/s\n", rows, best * 1000, cachedRate);
    std::printf("avatars: ours %.0f rows/s, budget %.0f rows/s, ratio %.2f\n", cachedRate,
                BudgetRowsPerSecond, cachedRate / BudgetRowsPerSecond);
    return 0;
}
