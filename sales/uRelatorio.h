#pragma once

#include <QString>

class TExReportPart;

// The printed order: a character-grid report with the company's letterhead, the
// customer block, one line per item, the totals, the signature line and the
// company's footer text, printed or previewed through the print dialog. From the
// preview the order goes by e-mail as a PDF.
class TRelatorio
{
public:
    // Prints order Id: the print dialog, then the preview or the printer. An unknown
    // order ("Pedido não encontrado: %d") or one without items ("Pedido sem
    // produto.") is refused before anything prints.
    void ImprimirPedido(qint64 id);
    // The print-out of order Id in Part, ready to run; refuses as ImprimirPedido.
    void MontarPedido(qint64 id, TExReportPart &part);

    // The preview's e-mail button: the pages shown are written as a PDF named after
    // the title into the program's private temporary folder (readable by this user
    // only), the send-mail window opens addressed to the customer with the title as
    // subject and the PDF attached, and the PDF is removed when the window closes.
    void EnviarPorEmail(TExReportPart &part);

    // The e-mail address of the customer of the order printed last.
    QString Email() const { return m_email; }

private:
    QString m_email;
};

// The one print-out object of the program.
TRelatorio &Relatorio();

// The e-mailed PDF's name for a title: the title with each character that a file
// name may not hold as a blank (never two in a row), trimmed; the milliseconds since
// the computer started when nothing valid is left; then the extension ".pdf".
QString NomeArquivoPDF(const QString &titulo);
