/*
 * Holds the pages of one raw print job and the settings the composer reads: copies, default font,
 * page length, line limit, continuous-form feed and title. Pages are owned through unique_ptr, so
 * a reference returned by Page or AddPage stays valid when more pages are appended, until
 * ClearPages.
 */
#pragma once

#include "DotPrintCommands.h"
#include "DotPrintPage.h"

#include <QString>
#include <memory>
#include <vector>

// The pages of a raw print job and what the composer needs to print them.
class TDocument
{
public:
    TPrinterCommands &Commands() { return m_commands; }
    const TPrinterCommands &Commands() const { return m_commands; }
    int Copies() const { return m_copies; }
    void SetCopies(int value) { m_copies = value; }
    // Index of the page that Write fills; -1 without pages.
    int CurrentPage() const { return m_currentPage; }
    TMatrixFonts FastFont() const { return m_fastFont; }
    void SetFastFont(TMatrixFonts value) { m_fastFont = value; }
    quint8 LinesPerPage() const { return m_linesPerPage; }
    void SetLinesPerPage(quint8 value) { m_linesPerPage = value; }
    quint8 PageContinuousJump() const { return m_pageContinuousJump; }
    void SetPageContinuousJump(quint8 value) { m_pageContinuousJump = value; }
    quint8 PageLength() const { return m_pageLength; }
    void SetPageLength(quint8 value) { m_pageLength = value; }
    TPageSize PageSize() const { return m_pageSize; }
    void SetPageSize(TPageSize value) { m_pageSize = value; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }
    bool Transliterate() const { return m_transliterate; }
    void SetTransliterate(bool value) { m_transliterate = value; }

    int PageCount() const { return int(m_pages.size()); }
    // Index is 0-based.
    TPage &Page(int index) { return *m_pages[std::size_t(index)]; }
    const TPage &Page(int index) const { return *m_pages[std::size_t(index)]; }
    // Appends a page and makes it the current one.
    TPage &AddPage();
    void ClearPages();

private:
    TPrinterCommands m_commands;
    // The number of times TFastMode::PrintDocument repeats the whole job; 0 prints nothing.
    int m_copies = 1;
    int m_currentPage = -1;
    TMatrixFonts m_fastFont = DefaultMatrixFont;
    // TFastMode refuses a page whose last row is at or beyond this value. With 0, every page is
    // refused, since LastRow 0 >= 0.
    quint8 m_linesPerPage = 0;
    // The number of blank lines fed after a page on continuous paper with no page length, in place
    // of a form feed.
    quint8 m_pageContinuousJump = 5;
    // Sent as the single byte after PageLengthPrefix. With 0 on continuous paper, the blank-line
    // feed ends each page.
    quint8 m_pageLength = 0;
    TPageSize m_pageSize = pzLetter;
    QString m_title;
    // When false, the composer encodes texts in 1252 instead of the configured code page.
    bool m_transliterate = true;
    std::vector<std::unique_ptr<TPage>> m_pages;
};
