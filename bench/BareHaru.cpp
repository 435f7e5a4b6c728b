/*
 * Writes PDF pages straight through libharu and builds their text items from a report. ItemsOf
 * turns each report text, placed by character column and row at some characters per inch, into a
 * baseline point, a Courier variant and a horizontal scaling. Write puts one page per item list,
 * changing font or scaling only when an item differs from the one before. PdfText reads a saved
 * file back through pdftotext.
 */
#include "BareHaru.h"

#include "ExReport.h"
#include "ExString.h"

#include <QSaveFile>
#include <QProcess>
#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace BareHaru {

const char *const Fonts[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};

void Write(const std::vector<std::vector<Item>> &pages, float width, float height, const QString &file)
{
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetCurrentEncoder(pdf, "UTF-8");
    HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "Relatório");
    HPDF_Font fonts[4];
    for (int i = 0; i < 4; ++i)
        fonts[i] = HPDF_GetFont(pdf, Fonts[i], "WinAnsiEncoding");
    for (const std::vector<Item> &items : pages) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, width);
        HPDF_Page_SetHeight(page, height);
        HPDF_Page_BeginText(page);
        // -1 matches no font index, so the first item always sets its font; 100 is the PDF default
        // scaling, so items at 100 set none.
        int font = -1;
        int scaling = 100;
        for (const Item &item : items) {
            if (item.Font != font) {
                HPDF_Page_SetFontAndSize(page, fonts[item.Font], item.Size);
                font = item.Font;
            }
            if (item.Scaling != scaling) {
                HPDF_Page_SetHorizontalScalling(page, HPDF_REAL(item.Scaling));
                scaling = item.Scaling;
            }
            // Converted to code page 1252 to match the WinAnsiEncoding the fonts were fetched
            // with.
            HPDF_Page_TextOut(page, item.X, item.Y, StrToCodePage(item.Text, CP_1252).constData());
        }
        HPDF_Page_EndText(page);
    }
    // Saved as the program saves a PDF file, so that a saved file outlives a power cut:
    // into memory, then a temporary file flushed to disk and renamed over the file.
    HPDF_SaveToStream(pdf);
    // A failed or empty read stops the loop short, and the check of done below then ends the
    // program with status 1 rather than saving a partial file.
    QByteArray bytes(qsizetype(HPDF_GetStreamSize(pdf)), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        HPDF_UINT32 read = HPDF_UINT32(bytes.size() - done);
        const HPDF_STATUS status = HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE *>(bytes.data() + done), &read);
        done += read;
        if (status != HPDF_OK || read == 0)
            break;
    }
    HPDF_Free(pdf);
    QSaveFile saved(file);
    if (done != bytes.size() || !saved.open(QIODevice::WriteOnly) || saved.write(bytes) != bytes.size() ||
        !saved.commit()) {
        std::fprintf(stderr, "the limit could not write %s\n", qPrintable(file));
        std::exit(1);
    }
}

std::vector<std::vector<Item>> ItemsOf(const TExReport &report)
{
    constexpr double kMargin = 14;  // 5 mm
    constexpr double kAscent = 629;  // of the Courier fonts, per 1000
    const double height = std::nearbyint(report.PageHeight() / 25.4 * 72);
    // A 297 mm page gives 841.9, rounded to 842 points; with 66 rows, (842 - 28) / 66 = 12.3,
    // capped at 12 points per row.
    const double rowHeight = std::min(12.0, (height - 2 * kMargin) / report.Rows());
    std::vector<std::vector<Item>> pages;
    for (int p = 0; p < report.Pages().Count(); ++p) {
        std::vector<Item> &items = pages.emplace_back();
        const TExReportItems &list = report.Pages().Items(p).Items();
        for (int i = 0; i < list.Count(); ++i) {
            const auto &text = static_cast<const TExReportItemText &>(list.Items(i));
            const int cpi = text.Font.Size;
            // Text is always 12-point Courier, 7.2 points per character, narrowed by scaling: at
            // 12 cpi, scaling round(83.3) = 83 gives 6 points per character.
            const double factor = 10.0 / cpi;
            const double length = double(StrLengthUTF8(text.Text));
            double column = text.X;
            // X marks the centre or, right-justified, the last character: 11 characters at 10 cpi
            // and X 40 start at column 35 centred, 30 right-justified.
            if (text.Alignment == taCenter)
                column = std::max(column - factor * std::trunc(length / 2), std::min(column, 0.0));
            else if (text.Alignment == taRightJustify)
                column = std::max(column - factor * (length - 1), std::min(column, 0.0));
            const int font = (text.Font.Style & fsBold ? 1 : 0) + (text.Font.Style & fsItalic ? 2 : 0);
            items.push_back({float(kMargin + std::trunc(column * 7.2)),
                             float(height - (kMargin + std::nearbyint(text.Y * rowHeight) + kAscent * 12 / 1000)),
                             font, 12, int(std::nearbyint(1000.0 / cpi)), text.Text});
        }
    }
    return pages;
}

QString PdfText(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace BareHaru
