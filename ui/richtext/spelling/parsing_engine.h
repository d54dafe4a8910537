#pragma once

// Cuts a text source into words for the spelling checks. The engine walks the source one character
// at a time through a parser, which later also selects, replaces or skips the word it returned.
// QtCore only.

#include <QRect>
#include <QString>

#include <array>

// The text-source interface every parser offers. Positions are a column and a line; what a column
// counts (0- or 1-based, characters of a line or of the whole text) is the parser's own.
class TControlParser
{
public:
    virtual ~TControlParser() = default;
    // 0 where there is no character.
    virtual QChar GetChar() = 0;
    // False when the step leaves the text or the range end.
    virtual bool MoveNext() = 0;
    virtual bool MovePrevious() = 0;
    // Kind 0 sets the position, kind 1 the end of the range to check; other kinds do nothing.
    virtual void SetPosition(int AColumn, int ALine, int AKind) = 0;
    virtual void GetPosition(int &AColumn, int &ALine) = 0;
    virtual void SelectWord(int ALength) = 0;
    virtual void ReplaceWord(const QString &AText) = 0;
    virtual void SkipWord() = 0;
    virtual void CenterSelection() = 0;
    virtual void GetCursorPosition(int &AColumn, int &ALine) = 0;
    virtual void GetSelectionPosition(int &AColumn1, int &ALine1, int &AColumn2, int &ALine2) = 0;
    virtual QRect GetControlScreenRect() = 0;
    virtual QRect GetSelectionScreenRect() = 0;
};

class TParsingEngine
{
public:
    virtual ~TParsingEngine() = default;
    virtual void Initialize(TControlParser *AParser, int AMode) = 0;
    virtual void FindWordStart(TControlParser *AParser, int AColumn, int ALine) = 0;
    virtual QString NextWord(TControlParser *AParser) = 0;
};

class TMainParsingEngine : public TParsingEngine
{
public:
    TMainParsingEngine();

    // Mode 0: the selection; 1: from the selection on; 2: everything.
    void Initialize(TControlParser *AParser, int AMode) override;
    void FindWordStart(TControlParser *AParser, int AColumn, int ALine) override;
    // The next word, or an empty text when none is left.
    QString NextWord(TControlParser *AParser) override;

    // Rebuilds the character table; call it after changing WordChars or ExcludedChars.
    void SetWordChars(const QString &AWordChars);
    bool IsWordChar(QChar c) const;
    bool CanStartWord(QChar c) const;
    bool CanContinueWord(QChar c) const;
    bool CanEndWord(QChar c) const;

    QString WordChars;
    QString ExcludedChars;
    QString NoStartChars;
    QString NoEndChars;
    QString NoInnerChars;
    QString LastWord;
    bool DotsInWords = true;

    static QString DefaultWordChars();

private:
    void BuildCharTable();

    std::array<bool, 256> m_table{};
    QString m_wideWordChars;
};

// Walks a string held by the caller, who sees every replacement. Columns are 1-based, the line is 0.
class TStringParser : public TControlParser
{
public:
    // The string must outlive the parser.
    void Initialize(QString &AText);

    QChar GetChar() override;
    bool MoveNext() override;
    bool MovePrevious() override;
    void SetPosition(int AColumn, int ALine, int AKind) override;
    void GetPosition(int &AColumn, int &ALine) override;
    void SelectWord(int ALength) override;
    void ReplaceWord(const QString &AText) override;
    void SkipWord() override;
    void CenterSelection() override {}
    void GetCursorPosition(int &AColumn, int &ALine) override;
    void GetSelectionPosition(int &AColumn1, int &ALine1, int &AColumn2, int &ALine2) override;
    QRect GetControlScreenRect() override;
    QRect GetSelectionScreenRect() override;

private:
    QString *m_text = nullptr;
    bool m_hasEnd = false;
    int m_end = 0;
    int m_pos = 1;
    int m_selLength = 0;
};
