/*
 * Paints report pages through a painter. A page paints its items in list order. Each text item
 * sets every font and placement property on the painter before writing, so its output does not
 * depend on the item painted before it. The page collection paints all its pages or a chosen list
 * of them, calling NewPage between consecutive pages.
 */
#include "ExReportItems.h"

#include "ExDialogs.h"
#include "ExPainter.h"

// A plain item has nothing to draw; only derived items such as text produce output.
void TExReportItem::Paint(TExPainter &) {}

void TExReportItemText::Paint(TExPainter &painter)
{
    painter.SetFontKind(FontKind);
    painter.SetFontCharSet(Font.CharSet);
    painter.SetFontColor(Font.Color);
    painter.SetFontSize(Font.Size);
    painter.SetFontStyle(Font.Style);
    painter.SetFontName(Font.Name);
    painter.SetAlignment(Alignment);
    painter.SetVertical(Vertical);
    painter.TextOut(X, Y, Text);
}

void TExReportItems::Paint(TExPainter &painter) const
{
    for (const auto &item : m_items)
        item->Paint(painter);
}

TExReportPage &TExReportPages::Add()
{
    m_pages.push_back(std::make_unique<TExReportPage>());
    return *m_pages.back();
}

void TExReportPages::PaintAll(TExPainter &painter) const
{
    QList<int> indexes;
    // PaintAll is PaintList over every index in order, so a report with no pages raises the same
    // error.
    indexes.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        indexes << i;
    PaintList(painter, indexes);
}

void TExReportPages::PaintList(TExPainter &painter, const QList<int> &indexes) const
{
    if (indexes.isEmpty())
        RaiseError(QStringLiteral("É necessário no mínimo uma pagina para iniciar o relatório"));
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        // NewPage is called only between pages, so the painter's first page is the one already
        // open.
        if (i > 0)
            painter.NewPage();
        Items(indexes[i]).Paint(painter);
    }
}
