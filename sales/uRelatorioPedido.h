#pragma once

#include "ExCurrency.h"

#include <QDateTime>
#include <QString>

class TExQuery;
class TExQueryField;
class TExReportPageBand;
class TExReportDetailBand;
class TExReportBand;

// The bands of the printed order on a grid of 80 columns: the letterhead, the page
// footer, the customer block, the item captions, one line per item and the totals
// with the signature line and the company's footer text.

// A line of 80 "-" at 10 characters per inch.
void AddDashes(TExReportBand &band);
// The company's name, address, city and contacts, the title and the date and time
// of the print (Now).
void AddLetterhead(TExReportPageBand &band, const QString &title, const QDateTime &now);
// "Gerado pelo <program>" and the maker's home page.
void AddPageFooter(TExReportPageBand &band);
// The customer, the salesperson, the notes and the issue date of the order query's row.
void AddCustomerBlock(TExReportPageBand &band, TExQuery &order);
void AddItemCaptions(TExReportPageBand &band);
// The columns of the open items query, found once for all its rows.
class TItemColumns
{
public:
    explicit TItemColumns(TExQuery &items);
    // The line of the current row.
    QString Line() const;
    // The current row's quantity times its price, to the cent, as the order's item
    // total takes it before the discount.
    Currency Gross() const;

private:
    TExQueryField &m_code, &m_description, &m_unit, &m_quantity, &m_price, &m_discount, &m_total;
};
// The totals of the order (Gross: the sum of the items' Gross), the signature
// line and the company's footer text, each "|" of it starting a row.
void AddTotals(TExReportDetailBand &band, TExQuery &order, Currency gross);

// The city, "/" the state and, when it is not the company's country, "/" the country;
// empty parts left out; at most 50 characters.
QString CityText(const QString &city, const QString &state, const QString &country, const QString &ownCountry);
