#pragma once

// The two outline file formats notes can be imported from: tree files (".hjt", one list of
// nodes with levels) and tabbed outline files (".knt", notes that hold node lists). Both are read
// whole as lines (UTF-8 or UTF-16 by BOM, else Windows-1252). They are outside input: lines, node
// counts and levels are bounded, a negative level counts as 0, and a file that cannot be read
// raises with its name.

#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int MaxOutlineNodes = 100000;
inline constexpr int MaxOutlineLevel = 1000;
inline constexpr int MaxOutlineLineLength = 1 << 20;

struct TTPNode
{
    qint32 Level = 0;
    QString Title;
    QString Text; // each line followed by CR LF
};

class TTPNodeList : public QList<TTPNode>
{
public:
    const TTPNode &Get(int Index) const { return at(Index); }
    void LoadFile(const QString &FileName);
};

// Reads the node that starts after the "<node>" line at Index; leaves Index on its end line.
void ReadTreePadNode(TTPNode &Node, const QStringList &Lines, int &Index);

struct TKNNode
{
    qint32 Level = 0;
    QString Name;
    QString Text;
};

class TKNNote : public QList<TKNNode>
{
public:
    const TKNNode &Get(int Index) const { return at(Index); }
    // Reads the note from the line after its "%+" or "%" line; leaves Index on the line that
    // ended it (the next note's start, or past the end).
    void ReadNote(const QStringList &Lines, int &Index);

    QString Name;
    QString Text;
};

class TKNNoteList : public QList<TKNNote>
{
public:
    const TKNNote &Get(int Index) const { return at(Index); }
    void LoadFile(const QString &FileName);
};

// Reads the node from the line after its "%-" line; leaves Index on the line that ended it.
void ReadKeyNoteNode(TKNNode &Node, const QStringList &Lines, int &Index);

// A level line's value: a decimal integer, else 0; bounded to 0..MaxOutlineLevel.
qint32 OutlineLevel(const QString &Text);
