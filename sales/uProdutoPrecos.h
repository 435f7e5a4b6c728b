#pragma once

#include <QString>
#include <memory>

class TExDataSet;

// The prices of one product in every current price table, in the tables' code order:
// the table's name, the discount or surcharge its coefficient means (the product's own
// coefficient in the table when it has a current one, else the table's), the table
// price, and the price under a promotion valid today (empty without one).
extern const QString kSQLOutrosPrecos;

// A data set of the data module opened on those prices, its columns captioned.
std::unique_ptr<TExDataSet> AbrirOutrosPrecos(qint64 produtoId);
