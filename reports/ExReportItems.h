#pragma once

#include "DbTypes.h"
#include "ExGraphUtil.h"
#include "ExPainterTypes.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TExPainter;

// One positioned item of a report page, in the report's unit of measure (for
// character reports X is the 0-based column and Y the 0-based row). Alignment
// says which character X holds: the first (left), the last (right) or the middle.
class TExReportItem
{
public:
    TExReportItem() = default;
    virtual ~TExReportItem() = default;
    TExReportItem(const TExReportItem &) = delete;
    TExReportItem &operator=(const TExReportItem &) = delete;

    int X = 0;
    int Y = 0;
    TAlignment Alignment = taLeftJustify;

    virtual void Paint(TExPainter &painter);
};

// The font of a text item. For character output Size carries the pitch in
// characters per inch (5, 10, 12, 17 or 20) and Style bold, italic and underline.
struct TExReportFont
{
    QString Name = QStringLiteral("Arial");
    int Size = 12;
    TFontStyles Style = 0;
    TColor Color = 0;  // black
    quint8 CharSet = 1;
};

class TExReportItemText : public TExReportItem
{
public:
    QString Text;
    TExReportFont Font;
    // 0 the device's character-cell font (Font.Size is a pitch), 1 the named font
    // at its point size.
    quint8 FontKind = 0;
    // Rotated by 90 degrees on the devices that can.
    bool Vertical = false;

    // Hands the item's font and placement to the painter and writes the text.
    void Paint(TExPainter &painter) override;
};

// The items of one page, painted in list order.
class TExReportItems
{
public:
    int Count() const { return int(m_items.size()); }
    TExReportItem &Items(int index) const { return *m_items.at(std::size_t(index)); }
    // Appends a new item of the class and returns it.
    template <typename T = TExReportItemText> T &Add()
    {
        m_items.push_back(std::make_unique<T>());
        return static_cast<T &>(*m_items.back());
    }
    void Paint(TExPainter &painter) const;

private:
    std::vector<std::unique_ptr<TExReportItem>> m_items;
};

class TExReportPage
{
public:
    TExReportItems &Items() { return m_items; }
    const TExReportItems &Items() const { return m_items; }
    void Paint(TExPainter &painter) const { m_items.Paint(painter); }

private:
    TExReportItems m_items;
};

// The pages of a report; indexes are 0-based.
class TExReportPages
{
public:
    int Count() const { return int(m_pages.size()); }
    TExReportPage &Items(int index) const { return *m_pages.at(std::size_t(index)); }
    // Appends a new empty page and returns it.
    TExReportPage &Add();

    void PaintAll(TExPainter &painter) const;
    // Paints the pages at Indexes in list order with NewPage between them (none
    // before the first). An empty list raises.
    void PaintList(TExPainter &painter, const QList<int> &indexes) const;

private:
    std::vector<std::unique_ptr<TExReportPage>> m_pages;
};
