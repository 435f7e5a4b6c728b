/*
 * Owns one libharu document handle and turns libharu's error reports into raised errors. libharu
 * calls OnError with this object as user data; OnError only records the first code. Each wrapper
 * calls Check right after its libharu call, which raises with that code or with the document's own
 * error state and resets both, so the next check starts clean. Fonts are cached by name so that
 * each one is looked up from libharu only once.
 */
#include "ExHaruDocument.h"

#include "ExDialogs.h"

TExHaruDocument::TExHaruDocument()
{
    // this is passed as user data so that the static callback can reach the members.
    m_doc = HPDF_New(&TExHaruDocument::OnError, this);
    if (!m_doc)
        RaiseError(QStringLiteral("Memória insuficiente para gerar o documento PDF."));
    HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
    // Texts of the document's information in UTF-16; page texts name their own
    // encoding (WinAnsi) with their fonts.
    HPDF_UseUTFEncodings(m_doc);
    HPDF_SetCurrentEncoder(m_doc, "UTF-8");
    Check();
}

TExHaruDocument::~TExHaruDocument()
{
    HPDF_Free(m_doc);
}

void TExHaruDocument::OnError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void *userData) noexcept
{
    auto *self = static_cast<TExHaruDocument *>(userData);
    // Only the first error since the last reset is kept; later reports leave it untouched.
    if (self->m_errorNo == HPDF_OK) {
        self->m_errorNo = errorNo;
        self->m_detailNo = detailNo;
    }
}

void TExHaruDocument::Check()
{
    if (m_errorNo == HPDF_OK && HPDF_GetError(m_doc) == HPDF_OK)
        return;
    // The callback's code comes first; otherwise the document's own state is used, and the detail
    // stays whatever was recorded.
    const HPDF_STATUS errorNo = m_errorNo != HPDF_OK ? m_errorNo : HPDF_GetError(m_doc);
    const HPDF_STATUS detailNo = m_detailNo;
    // Reset before raising, so a caught error does not surface again at the next Check.
    m_errorNo = HPDF_OK;
    m_detailNo = HPDF_OK;
    HPDF_ResetError(m_doc);
    // The error number is shown in uppercase hex: 4133 prints as 0x1025.
    RaiseErrorFmt(QStringLiteral("Falha ao gerar o documento PDF (erro 0x%1, detalhe %2)."),
                  QString::number(errorNo, 16).toUpper(), QString::number(detailNo));
}

void TExHaruDocument::ClearError(HPDF_STATUS errorNo)
{
    // Resets only when the recorded error or the document's error is the expected code; any other
    // error is left for Check.
    if (m_errorNo != errorNo && HPDF_GetError(m_doc) != errorNo)
        return;
    m_errorNo = HPDF_OK;
    m_detailNo = HPDF_OK;
    HPDF_ResetError(m_doc);
}

void TExHaruDocument::SetTitle(const QString &title)
{
    QByteArray text = title.toUtf8();
    // Embedded NULs become spaces because the title is passed as a NUL-terminated C string.
    text.replace('\0', ' ');
    HPDF_SetInfoAttr(m_doc, HPDF_INFO_TITLE, text.constData());
    Check();
}

HPDF_Page TExHaruDocument::AddPage(int width, int height)
{
    HPDF_Page page = HPDF_AddPage(m_doc);
    // Checked before the page is sized, so a failed page is never used.
    Check();
    HPDF_Page_SetWidth(page, HPDF_REAL(width));
    HPDF_Page_SetHeight(page, HPDF_REAL(height));
    Check();
    return page;
}

HPDF_Font TExHaruDocument::Font(const char *name)
{
    const auto found = m_fonts.find(name);
    if (found != m_fonts.end())
        return found->second;
    HPDF_Font font = HPDF_GetFont(m_doc, name, "WinAnsiEncoding");
    Check();
    m_fonts.emplace(name, font);
    return font;
}

QByteArray TExHaruDocument::Save()
{
    HPDF_SaveToStream(m_doc);
    Check();
    const HPDF_UINT32 size = HPDF_GetStreamSize(m_doc);
    QByteArray bytes;
    // Sized from the stream length, then filled in chunks until every byte is read.
    bytes.resize(qsizetype(size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        HPDF_UINT32 read = HPDF_UINT32(bytes.size() - done);
        const HPDF_STATUS status = HPDF_ReadFromStream(m_doc, reinterpret_cast<HPDF_BYTE *>(bytes.data() + done), &read);
        done += read;
        if (status != HPDF_OK && status != HPDF_STREAM_EOF)
            Check();
        // Stops at the end of the stream or on a read of nothing, so a stalled stream cannot loop
        // forever.
        if (status != HPDF_OK || read == 0)
            break;
    }
    // Fewer bytes than the announced size count as failure.
    if (done != bytes.size())
        RaiseError(QStringLiteral("Falha ao gerar o documento PDF: o conteúdo ficou incompleto."));
    return bytes;
}
