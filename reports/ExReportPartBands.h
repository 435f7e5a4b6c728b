#pragma once

#include "DbTypes.h"
#include "ExPainterTypes.h"

#include <QString>
#include <memory>
#include <vector>

class TExReportPart;

// Pitch codes of a band item: 0 = 5, 1 = 10, 2 = 12, 3 = 17, 4 = 20 characters per inch.
enum : quint8 { rpCPI05 = 0, rpCPI10 = 1, rpCPI12 = 2, rpCPI17 = 3, rpCPI20 = 4 };

// Characters per inch of a pitch code; any other code is 10.
int PitchCPI(quint8 pitch);

struct TExReportPartFont
{
    quint8 Pitch = rpCPI10;
    TFontStyles Style = 0;  // bold, italic, underline
};

// A text at a 1-based row and column of its band.
struct TExReportPartItem
{
    int Row = 0;
    int Col = 0;
    QString Text;
    TExReportPartFont Font;
    TAlignment Alignment = taLeftJustify;
};

class TExReportPartItems
{
public:
    int Count() const { return int(m_items.size()); }
    const TExReportPartItem &Items(int index) const { return m_items.at(std::size_t(index)); }
    TExReportPartItem &Items(int index) { return m_items.at(std::size_t(index)); }
    TExReportPartItem &Add();
    // The largest row of the items; 0 when there are none.
    int MaxRow() const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TExReportPartItem> m_items;
};

// Rows of text items that the report part places together on a page.
class TExReportBand
{
public:
    explicit TExReportBand(TExReportPart *reportPart) : m_reportPart(reportPart) {}
    virtual ~TExReportBand() = default;
    TExReportBand(const TExReportBand &) = delete;
    TExReportBand &operator=(const TExReportBand &) = delete;

    TExReportPart *ReportPart() const { return m_reportPart; }
    TExReportPartItems &Items() { return m_items; }
    const TExReportPartItems &Items() const { return m_items; }
    // The rows the band takes: its lowest item's row.
    int Height() const { return m_items.MaxRow(); }

    // Adds Text at Row and Col: row 0 or less is the row below the band's content,
    // column 0 or less column 1. Each further line of the text goes on the row below
    // the band's content at that moment, in the same column and font. An empty text
    // still takes its row, in the default font.
    void AddText(int row, int col, const QString &text, quint8 pitch = rpCPI10, TFontStyles style = 0,
                 TAlignment alignment = taLeftJustify);
    // A new line at column 1 below the band's content.
    void AddLine(const QString &text, quint8 pitch = rpCPI10, TFontStyles style = 0,
                 TAlignment alignment = taLeftJustify)
    {
        AddText(0, 0, text, pitch, style, alignment);
    }

private:
    void AddItem(int row, int col, const QString &text, TExReportPartFont font, TAlignment alignment);

    TExReportPart *m_reportPart;
    TExReportPartItems m_items;
};

// Header or footer of a page.
class TExReportPageBand : public TExReportBand
{
public:
    using TExReportBand::TExReportBand;
    bool PrintOnFirstPage = true;
    bool PrintOnOtherPages = true;
    bool PrintsOn(int pageNumber) const { return pageNumber == 1 ? PrintOnFirstPage : PrintOnOtherPages; }
};

enum : quint8 { pbNone = 0, pbBefore = 1, pbAfter = 2 };

class TExReportDetailBand : public TExReportBand
{
public:
    using TExReportBand::TExReportBand;
    // pbNone, pbBefore (a new page before the band) or pbAfter (a new page after it).
    quint8 PageBreak = pbNone;
};

// The bands of one kind of a report part, in order.
template <typename T> class TExReportBandList
{
public:
    explicit TExReportBandList(TExReportPart *reportPart) : m_reportPart(reportPart) {}

    TExReportPart *ReportPart() const { return m_reportPart; }
    int Count() const { return int(m_bands.size()); }
    T &Items(int index) const { return *m_bands.at(std::size_t(index)); }
    // A new band of the list's kind, appended.
    T &Add()
    {
        m_bands.push_back(std::make_unique<T>(m_reportPart));
        return *m_bands.back();
    }
    void Clear() { m_bands.clear(); }

private:
    TExReportPart *m_reportPart;
    std::vector<std::unique_ptr<T>> m_bands;
};

using TExReportPageBands = TExReportBandList<TExReportPageBand>;
using TExReportDetailBands = TExReportBandList<TExReportDetailBand>;
