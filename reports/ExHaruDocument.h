#pragma once

#include <QByteArray>
#include <QString>
#include <hpdf.h>
#include <map>
#include <string>

// One PDF document held in memory by libharu until it is saved: pages, the
// base-14 fonts in WinAnsi encoding, and the error state. libharu reports its
// errors through a C callback, where no exception may pass; they are kept and
// raised by Check() on the C++ side.
class TExHaruDocument
{
public:
    // Raises when libharu cannot even start a document.
    TExHaruDocument();
    ~TExHaruDocument();
    TExHaruDocument(const TExHaruDocument &) = delete;
    TExHaruDocument &operator=(const TExHaruDocument &) = delete;

    HPDF_Doc Handle() const { return m_doc; }

    // Raises "Falha ao gerar o documento PDF" with libharu's codes when one of its
    // calls failed since the last check.
    void Check();
    // Forgets an error that the caller expects (a text cut at its rectangle).
    void ClearError(HPDF_STATUS errorNo);

    // The title of the document's information.
    void SetTitle(const QString &title);
    // A new page of Width x Height points (3 to 14,400), the current one from now on.
    HPDF_Page AddPage(int width, int height);
    // A base-14 font ("Courier-Bold", "Helvetica"...) in WinAnsi encoding; each
    // name is looked up once.
    HPDF_Font Font(const char *name);

    // The whole file.
    QByteArray Save();

private:
    static void OnError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void *userData) noexcept;

    HPDF_Doc m_doc = nullptr;
    HPDF_STATUS m_errorNo = HPDF_OK;
    HPDF_STATUS m_detailNo = HPDF_OK;
    std::map<std::string, HPDF_Font, std::less<>> m_fonts;
};
