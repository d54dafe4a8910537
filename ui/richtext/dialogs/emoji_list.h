#pragma once

// The editors' emoji set: 40 small pictures kept as PNG in the program's resources under
// ":/emoji", named NNNN_hhhhh.png (NNNN the display order, hhhhh the code point in lower-case
// hexadecimal). TEmojiDialog holds the decoded list; one program-wide instance is shared by every
// editor. A background thread decodes the pictures the first time a picker asks for them and hands
// them over on the user-interface thread; a damaged set leaves the dialog loading and the pickers
// empty, without a message.
//
// User-interface thread, except for the loader's own work.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QRect;
class QThread;

struct TEmoji
{
    QString Name;       // the file name less its extension, e.g. "0001_1f600"
    QByteArray PNGData; // the picture's file bytes, inserted into notes as they are
    QImage Picture;
};

class TEmojiDialog : public QObject
{
public:
    explicit TEmojiDialog(QObject *Parent = nullptr);
    ~TEmojiDialog() override;

    // The instance the editors share.
    static TEmojiDialog &Instance();

    // Starts the loader unless the set is loaded or a load is running (a failed load counts as
    // running for the rest of the process).
    void StartLoading();
    bool Loading() const { return FLoading; }
    bool Loaded() const { return FLoaded; }
    // Read these only once Loaded() holds.
    int Count() const { return int(FList.size()); }
    const TEmoji &Emoji(int Index) const { return FList.at(size_t(Index)); }
    // Called on the user-interface thread once the set is in.
    std::function<void(TEmojiDialog &Sender)> OnLoaded;

    // The folder the loader reads; tests point it elsewhere before loading.
    QString Folder = QStringLiteral(":/emoji");
    // The running loader (nullptr when none).
    QThread *Loader() const;

private:
    void loadDone(std::vector<TEmoji> List);

    std::vector<TEmoji> FList;
    bool FLoading = false;
    bool FLoaded = false;
    QPointer<QThread> FThread;
};

// The code point of an entry name: the text after the first "_" read as hexadecimal (an odd
// number of digits is read with a leading "0"). 0 when there is no such number.
uint EmojiCodePoint(const QString &Name);

// Draws Picture smoothly scaled into Target.
void DrawEmojiSmooth(QPainter &Painter, const QImage &Picture, const QRect &Target);
