#pragma once

#include <QString>

#include <vector>

class TExReport;

// The limit of the PDF benchmarks: texts written straight through libharu, each at
// its point in its base-14 font and horizontal scaling, with nothing in between.
namespace BareHaru {

struct Item
{
    float X, Y;  // PDF points, baseline
    int Font;    // index in Fonts
    float Size;
    int Scaling;
    QString Text;
};

// Courier, Courier-Bold, Courier-Oblique and Courier-BoldOblique.
extern const char *const Fonts[4];

// One page of the given size in points per list of items, saved to File as the
// program saves its PDF files (a temporary file flushed to disk, then renamed).
void Write(const std::vector<std::vector<Item>> &pages, float width, float height, const QString &file);

// The character texts of a report's pages at the points where the PDF device puts
// them: a page of the report's size with margins of 5 mm, cells of 7.2 points at 10
// characters per inch and rows of the page's work area divided by its rows.
std::vector<std::vector<Item>> ItemsOf(const TExReport &report);

// What pdftotext reads from the file, laid out.
QString PdfText(const QString &file);

} // namespace BareHaru
