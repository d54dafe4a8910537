/*
 * Turns two line-based outline formats into lists of nodes, walking one array of lines with an
 * index passed by reference. LoadFile empties its list, reads the lines and calls a reader at each
 * start marker; the reader moves the index over what it used, so the caller carries on from there.
 * The readers compare the index with the line count before each access, so a file that breaks off
 * gives a partly filled node, not an error.
 */
#include "exchange/importexport/notes_html/note_files.h"

#include "exchange/importexport/notes_html/note_import.h"

#include <stdexcept>

namespace {

QStringList readOutline(const QString &FileName)
{
    bool ok = false;
    QStringList lines = ReadTextFileLines(FileName, "Windows-1252", &ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Cannot open the file %1").arg(FileName).toStdString());
    for (QString &line : lines)
        if (line.size() > MaxOutlineLineLength)
            line.truncate(MaxOutlineLineLength);
    return lines;
}

bool startsNote(const QString &Line)
{
    return Line == u"%+" || Line == u"%";
}

} // namespace

qint32 OutlineLevel(const QString &Text)
{
    bool ok = false;
    const qint64 value = Text.toLongLong(&ok);
    // The 64-bit parse lets a large number reach the cap: "5000" gives 1000, while "-3", "abc" and
    // a number beyond 64 bits give 0.
    if (!ok || value < 0)
        return 0;
    return qint32(qMin<qint64>(value, MaxOutlineLevel));
}

void ReadTreePadNode(TTPNode &Node, const QStringList &Lines, int &Index)
{
    static const QString endLine = QStringLiteral("<end node> 5P9i0s8y19Z");
    ++Index;
    if (Index < Lines.size())
        Node.Title = Lines.at(Index);
    ++Index;
    if (Index < Lines.size())
        Node.Level = OutlineLevel(Lines.at(Index));
    ++Index;
    while (Index < Lines.size() && Lines.at(Index) != endLine) {
        Node.Text += Lines.at(Index) + QStringLiteral("\r\n");
        ++Index;
    }
}

void TTPNodeList::LoadFile(const QString &FileName)
{
    clear();
    const QStringList lines = readOutline(FileName);
    // The reader leaves i on the end line, and the loop's increment then steps over it.
    for (int i = 0; i < lines.size() && size() < MaxOutlineNodes; ++i)
        if (lines.at(i) == u"<node>") {
            TTPNode node;
            ReadTreePadNode(node, lines, i);
            append(node);
        }
}

void ReadKeyNoteNode(TKNNode &Node, const QStringList &Lines, int &Index)
{
    while (Index < Lines.size() && Lines.at(Index) != u"%:") {
        const QString &line = Lines.at(Index);
        if (line.startsWith(u"LV="))
            Node.Level = OutlineLevel(line.mid(3, 9));
        else if (line.startsWith(u"ND="))
            Node.Name = line.mid(3, 255);
        ++Index;
    }
    // Steps over the "%:" line, which would otherwise stop the text loop at once, since that ends
    // at a line starting with "%".
    if (Index < Lines.size())
        ++Index;
    while (Index < Lines.size() && !Lines.at(Index).startsWith(u'%')) {
        Node.Text += Lines.at(Index) + QStringLiteral("\r\n");
        ++Index;
    }
}

void TKNNote::ReadNote(const QStringList &Lines, int &Index)
{
    bool afterNode = false;
    while (Index < Lines.size()) {
        const QString &line = Lines.at(Index);
        if (startsNote(line))
            return;
        if (line == u"%-") {
            ++Index;
            // The index is already past the marker, so the loop still advances; the surplus node's
            // lines are then skipped singly, because afterNode is true by now.
            if (size() >= MaxOutlineNodes)
                continue;
            TKNNode node;
            ReadKeyNoteNode(node, Lines, Index);
            append(node);
            afterNode = true;
            continue;
        }
        if (line == u"%:" && !afterNode) {
            ++Index;
            while (Index < Lines.size() && !Lines.at(Index).startsWith(u'%')) {
                Text += Lines.at(Index) + QStringLiteral("\r\n");
                ++Index;
            }
            return;
        }
        if (!afterNode && line.startsWith(u"NN="))
            Name = line.mid(3, 255);
        ++Index;
    }
}

void TKNNoteList::LoadFile(const QString &FileName)
{
    clear();
    const QStringList lines = readOutline(FileName);
    int i = 0;
    while (i < lines.size() && size() < MaxOutlineNodes) {
        if (!startsNote(lines.at(i))) {
            ++i;
            continue;
        }
        ++i;
        TKNNote note;
        note.ReadNote(lines, i);
        append(note);
    }
}
