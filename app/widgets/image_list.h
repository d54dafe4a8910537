#pragma once

// A list of same-sized icons owned by a form and found by its object name, as forms keep their
// icon sets: size variants are named base + "150"/"200", dark variants "Dark" + base, and names
// holding "100IL" are never rescaled. Images are 32-bit with alpha.

#include <QImage>
#include <QObject>

#include <vector>

class QPainter;

class TImageList : public QObject
{
    Q_OBJECT
public:
    // Toolbar lists keep 32-bit images with alpha; standard lists are masked (magenta transparent).
    enum Kind { ToolbarKit, Standard };

    TImageList(int width, int height, QObject *owner = nullptr, Kind kind = ToolbarKit);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Kind kind() const { return m_kind; }
    int Count() const { return static_cast<int>(m_images.size()); }
    // 1 marks a list drawn at 200 % (its base resolution is 192 pixels per inch).
    int Tag = 0;

    const QImage &Image(int index) const { return m_images.at(index); }
    // Adds an image of the list's size (converted to 32-bit); returns its index, or -1 when the
    // size does not fit.
    int Add(const QImage &image);
    void Delete(int index);
    void Clear() { m_images.clear(); }
    // Takes the other list's images and size.
    void Assign(const TImageList &other);
    void Draw(QPainter &painter, int x, int y, int index) const;

private:
    int m_width;
    int m_height;
    Kind m_kind;
    std::vector<QImage> m_images;
};

// Picks size variants and rescales the owner's image lists for the given pixels per inch. Qt
// already scales the whole window for the screen, so the program calls this with the logical
// resolution, where it leaves every list alone; the arithmetic stays for lists drawn at 200 %.
void ScaleImageListsToDPI(QObject *owner, int pixelsPerInch);
void ResizeImageList(TImageList &list, int width, int height);
// Exchanges every "Dark…" list with its base list; a second call swaps back.
void SwapInDarkImageLists(QObject *owner);
