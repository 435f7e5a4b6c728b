/*
 * Adds and clears the pages of TDocument, making the newest page current and resetting the current
 * index to -1 on clear.
 */
#include "DotPrintDocument.h"

TPage &TDocument::AddPage()
{
    m_pages.push_back(std::make_unique<TPage>());
    m_currentPage = int(m_pages.size()) - 1;
    return *m_pages.back();
}

void TDocument::ClearPages()
{
    m_pages.clear();
    m_currentPage = -1;
}
