#pragma once

#include <QString>

class TExDatabaseLaz;

// A company's exchange file as the back office writes it, for the import benchmarks:
// products with two price coefficients and a promotion each, people with a physical
// person, two phones, an e-mail address and an address, the country, states and
// places they need, the price tables and the manufacturers.
namespace IntercambioGerado {

constexpr int kUFs = 27;
constexpr int kLocalidades = 500;
constexpr int kTabelasPreco = 3;
constexpr int kFabricantes = 50;

void Gerar(const QString &fileName, int quantosProdutos, int quantasPessoas);

// A few counts and sums of what an import of such a file wrote, which two imports of
// the same file share.
QString Resumo(TExDatabaseLaz &db);

} // namespace IntercambioGerado
