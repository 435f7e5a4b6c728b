#include "uRelatorioPedido.h"

#include "ExApplication.h"
#include "ExFormat.h"
#include "ExFormatDateTime.h"
#include "ExInstalacao.h"
#include "ExQuery.h"
#include "ExReportPartBands.h"
#include "ExString.h"
#include "uConfigGlobal.h"
#include "uPedidoRegras.h"

namespace {

constexpr int kCentre = 40;
constexpr int kLastColumn = 80;
constexpr int kRightColumn = 56;  // of the customer block
constexpr int kCityLength = 50;

// A value on one row of the grid: a line break inside it is a blank.
QString Text(TExQuery &query, const QString &field)
{
    return StrSingleLine(query.FieldByName(field).AsString());
}

// The values that are not empty, each on one row, joined by Separator: an empty part
// leaves out its joiner with it.
QString Joined(const QStringList &values, const QString &separator)
{
    QStringList lines;
    for (const QString &value : values)
        lines << StrSingleLine(value);
    return StrJoinNonEmpty(lines, separator);
}

// "Label: value", or nothing for an empty value.
QString Labelled(const QString &label, const QString &value)
{
    return value.isEmpty() ? QString() : label + QStringLiteral(": ") + value;
}

// Amounts right-aligned in 14; one that does not fit shows question marks rather
// than losing its first digits.
QString Amount(Currency value)
{
    return FormatDecimalText(value, 14, true);
}

// A quantity as the order holds it, right-aligned in Width: no decimals when it is
// whole, up to three otherwise; one wider than its column shows Width question marks
// rather than losing digits.
QString Quantity(Currency value, quint8 width)
{
    return FormatNumberText(QStringLiteral("#,##0.###"), value, width, true);
}

// Appends Text cut or padded with blanks to Width characters, as StrPadRight gives
// it, without making the padded text apart: an order prints a line an item.
void AppendPadded(QString &line, const QString &text, qsizetype width)
{
    line += StrLeftUTF8(text, width);
    const qsizetype blanks = width - StrLengthUTF8(text);
    if (blanks > 0)
        line.resize(line.size() + blanks, QLatin1Char(' '));
}

void AddCentred(TExReportBand &band, const QString &text, quint8 pitch, TFontStyles style)
{
    band.AddText(0, kCentre, text, pitch, style, taCenter);
}

} // namespace

void AddDashes(TExReportBand &band)
{
    band.AddLine(QString(kLastColumn, QLatin1Char('-')), rpCPI10);
}

void AddLetterhead(TExReportPageBand &band, const QString &title, const QDateTime &now)
{
    const TConfigGlobal &config = ConfigGlobal();
    const QString dash = QStringLiteral(" - ");
    AddCentred(band, StrSingleLine(config.RegNomeUsual()), rpCPI05, fsBold);
    AddCentred(band, Joined({config.RegLogradouro(), config.RegNumImovel(), config.RegBairro()}, QStringLiteral(", ")),
               rpCPI10, fsBold);
    AddCentred(band, Joined({config.RegLocalidade(), config.RegUF(), config.RegPais()}, dash), rpCPI10, fsBold);
    AddCentred(band,
               StrJoinNonEmpty({Labelled(QStringLiteral("Telefone"), StrSingleLine(config.RegTelefone())),
                                Labelled(QStringLiteral("E-mail"), StrSingleLine(config.RegEmail()))},
                               dash),
               rpCPI10, fsBold);
    band.AddLine(QString());
    AddCentred(band, title.toUpper(), rpCPI05, fsBold);
    AddDashes(band);
    // On the title's row: the last but one.
    const int row = band.Height() - 1;
    band.AddText(row, 1, FormatDateTime(QStringLiteral("ddddd"), now), rpCPI12);
    band.AddText(row, kLastColumn, FormatDateTime(QStringLiteral("hh:nn:ss"), now), rpCPI12, 0, taRightJustify);
}

void AddPageFooter(TExReportPageBand &band)
{
    AddDashes(band);
    band.AddText(0, 1, FormatUTF8(QStringLiteral("Gerado pelo %1"), ExApplicationTitle()), rpCPI17, fsItalic);
    band.AddText(band.Height(), kLastColumn, Instalacao().ContatoHomePageURL(), rpCPI17, fsItalic, taRightJustify);
}

QString CityText(const QString &city, const QString &state, const QString &country, const QString &ownCountry)
{
    QString text = StrConcatSep(city, QStringLiteral("/"), state);
    if (country.compare(ownCountry, Qt::CaseInsensitive) != 0)
        text = StrConcatSep(text, QStringLiteral("/"), country);
    return StrLeftUTF8(text, kCityLength);
}

void AddCustomerBlock(TExReportPageBand &band, TExQuery &order)
{
    band.PrintOnOtherPages = false;
    const TConfigGlobal &config = ConfigGlobal();
    const QString city =
        CityText(Text(order, QStringLiteral("Cliente_Localidade")), Text(order, QStringLiteral("Cliente_UF")),
                 Text(order, QStringLiteral("Cliente_Pais")), config.RegPais());
    const QString issued = FormatDateText(order.FieldByName(QStringLiteral("DataEmissao")).AsDate(), 0, true);
    const struct
    {
        QString Label, Value, RightLabel, RightValue;
    } rows[] = {
        {QStringLiteral("Cliente"), Text(order, QStringLiteral("Cliente_Nome")), QStringLiteral("Telefone"),
         Text(order, QStringLiteral("Cliente_Telefone"))},
        {QStringLiteral("Nome usual"), Text(order, QStringLiteral("Cliente_NomeUsual")), QStringLiteral("Número"),
         Text(order, QStringLiteral("Cliente_NumImovel"))},
        {QStringLiteral("Logradouro"), Text(order, QStringLiteral("Cliente_Logradouro")), QStringLiteral("CEP"),
         Text(order, QStringLiteral("Clinte_CEP"))},
        {QStringLiteral("Complemento"), Text(order, QStringLiteral("Cliente_CompEndereco")),
         config.NomeDocto(QString()), Text(order, QStringLiteral("Cliente_CPF_CNPJ"))},
        {QStringLiteral("Bairro"), Text(order, QStringLiteral("Cliente_Bairro")), QStringLiteral("IE"),
         Text(order, QStringLiteral("Cliente_IE"))},
        {QStringLiteral("Localidade"), city, QStringLiteral("IM"), Text(order, QStringLiteral("Cliente_IM"))},
        {QStringLiteral("Vendedor"), Text(order, QStringLiteral("Vendedor_Nome")), QStringLiteral("Emissão"), issued},
        {QStringLiteral("Observações"), Text(order, QStringLiteral("Obs")), QString(), QString()},
    };
    for (const auto &row : rows) {
        band.AddText(0, 1, LabelValueText(row.Label, row.Value, 11), rpCPI12);
        if (!row.RightLabel.isEmpty())
            band.AddText(band.Height(), kRightColumn, LabelValueText(row.RightLabel, row.RightValue, 8), rpCPI12);
    }
    AddDashes(band);
}

void AddItemCaptions(TExReportPageBand &band)
{
    const QStringList captions{
        StrPadRight(QStringLiteral("Código"), 10),     StrPadRight(QStringLiteral("Descrição"), 50),
        StrPadRight(QStringLiteral("Unidade"), 8),     StrPadLeft(QStringLiteral("Quantidade"), 11),
        StrPadLeft(QStringLiteral("Preço"), 14),       StrPadLeft(QStringLiteral("Desconto"), 14),
        StrPadLeft(QStringLiteral("Total"), 14),
    };
    band.AddText(0, 1, captions.join(QLatin1Char(' ')), rpCPI17);
    AddDashes(band);
}

TItemColumns::TItemColumns(TExQuery &items)
    : m_code(items.FieldByName(QStringLiteral("Produto_Codigo"))),
      m_description(items.FieldByName(QStringLiteral("Produto_Descricao"))),
      m_unit(items.FieldByName(QStringLiteral("Produto_Unidade"))),
      m_quantity(items.FieldByName(QStringLiteral("Qtd"))),
      m_price(items.FieldByName(QStringLiteral("PrecoVenda"))),
      m_discount(items.FieldByName(QStringLiteral("PercDescto"))),
      m_total(items.FieldByName(QStringLiteral("TotalVenda")))
{
}

QString TItemColumns::Line() const
{
    // Each column goes straight into the line: no joined copy of the line so far.
    QString line;
    line.reserve(160);
    AppendPadded(line, StrSingleLine(m_code.AsString()), 10);
    line += QLatin1Char(' ');
    AppendPadded(line, StrSingleLine(m_description.AsString()), 50);
    line += QLatin1Char(' ');
    AppendPadded(line, StrSingleLine(m_unit.AsString()), 8);
    for (const QString &amount : {Quantity(m_quantity.AsCurrency(), 11), Amount(m_price.AsCurrency()),
                                  FormatPercentText(m_discount.AsCurrency(), 14, true), Amount(m_total.AsCurrency())}) {
        line += QLatin1Char(' ');
        line += amount;
    }
    return line;
}

Currency TItemColumns::Gross() const
{
    // As the order reckons its items, so that the gross less the order's discount is
    // its total to the cent.
    return CalcularTotalItem(m_quantity.AsCurrency(), m_price.AsCurrency(), m_discount.AsCurrency()).Bruto;
}

void AddTotals(TExReportDetailBand &band, TExQuery &order, Currency gross)
{
    AddDashes(band);
    const QStringList totals{
        StrPadRight(QString::number(order.FieldByName(QStringLiteral("QtdItem")).AsLargeInt()) +
                        QStringLiteral(" Item(ns)"),
                    68),
        Quantity(order.FieldByName(QStringLiteral("TotalQtd")).AsCurrency(), 13),
        Amount(gross),
        Amount(order.FieldByName(QStringLiteral("TotalDescto")).AsCurrency()),
        Amount(order.FieldByName(QStringLiteral("TotalVenda")).AsCurrency()),
    };
    band.AddText(0, 1, totals.join(QLatin1Char(' ')), rpCPI17);
    AddDashes(band);
    band.AddLine(QString());
    band.AddLine(QString());
    AddCentred(band, QString(30, QLatin1Char('-')), rpCPI10, 0);
    AddCentred(band, QStringLiteral("Assinatura do cliente"), rpCPI10, 0);
    band.AddLine(QString());
    const QString footer = ConfigGlobal().PedidoRodape();
    if (!footer.isEmpty()) {
        for (const QString &piece : footer.split(QLatin1Char('|')))
            AddCentred(band, StrSingleLine(piece), rpCPI10, fsBold);
    }
}
