#pragma once

#include "DotPrintTypes.h"

#include <QString>
#include <vector>

// One text of a raw page: its 0-based row, its 0-based column in 10-cpi cells,
// its font byte and the text without leading and trailing blanks and control
// characters.
class TWrittenText
{
public:
    quint8 Col() const { return m_col; }
    void SetCol(quint8 value) { m_col = value; }
    quint8 Row() const { return m_row; }
    void SetRow(quint8 value) { m_row = value; }
    TMatrixFonts Font() const { return m_font; }
    void SetFont(TMatrixFonts value) { m_font = value; }
    const QString &Text() const { return m_text; }
    // Stores the text without the characters below 33 at either end.
    void SetText(const QString &value);

private:
    quint8 m_col = 0;
    quint8 m_row = 0;
    TMatrixFonts m_font = DefaultMatrixFont;
    QString m_text;
};

// The texts of a page, kept ordered by row, then column; texts on the same cell
// stay in the order they were added.
class TWrittenTextList
{
public:
    qsizetype Count() const { return qsizetype(m_items.size()); }
    // Raises "Item não encontrado!" for an index outside the list.
    const TWrittenText &Items(qsizetype index) const;
    void Add(TWrittenText text);

private:
    std::vector<TWrittenText> m_items;
};

class TPage
{
public:
    quint8 LastRow() const { return m_lastRow; }
    void SetLastRow(quint8 value) { m_lastRow = value; }
    TWrittenTextList &Texts() { return m_texts; }
    const TWrittenTextList &Texts() const { return m_texts; }

private:
    quint8 m_lastRow = 0;
    TWrittenTextList m_texts;
};

// Text without its leading and trailing characters below 33.
QString TrimBelow33(const QString &text);
// How many characters below 33 Text starts with.
qsizetype LeadingBelow33(const QString &text);
