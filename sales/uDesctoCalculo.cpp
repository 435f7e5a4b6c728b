/*
 * Computes the order discount dialog's numbers from the fields of TDesctoCalculo alone. These are
 * the rounded discount, the total after it, whether that total leaves 0..S, the checks of OK and
 * the percentage per item. The percentage arithmetic runs on the raw 10^-4 integers widened to
 * __int128 and rounded half-even, so no floating-point step decides a cent. ComDescto and
 * Percentual turn a failure into nothing or 0, while Validar raises.
 */
#include "uDesctoCalculo.h"

#include "ExDialogs.h"
#include "ExFormat.h"
#include "ExFormatFloat.h"
#include "uPedidoRegras.h"

namespace {

[[noreturn]] void ForaDoIntervalo(const QString &valor, const QString &rotulo, const QString &minimo,
                                  const QString &maximo)
{
    RaiseErrorFmt(QStringLiteral("%1 não é um valor válido para o campo '%2'. O intervalo permitido é de %3 até %4."),
                  valor, rotulo, minimo, maximo);
}

} // namespace

Currency TDesctoCalculo::DesctoArredondado() const
{
    // A percentage keeps PercDesctoDec decimals (2 by default); a money value always keeps cents.
    return Descto.Rounded(Tipo == tdPorcentagem ? PercDesctoDec : 2);
}

std::optional<Currency> TDesctoCalculo::ComDescto() const
{
    try {
        const Currency d = DesctoArredondado();
        // Worked: S 200.00 and P 10.00 give 2,000,000 x 900,000 = 1.8 x 10^12, divided half-even
        // by 10^8 to 18,000 cents, 180.00.
        if (Tipo == tdValor)
            return SemDescto - d;
        // S x (1 - P / 100) with S and P in 10^-4: S4 x (10^6 - P4) in 10^-10, to cents.
        return Dinheiro(DivideHalfEven(static_cast<__int128>(SemDescto.Raw()) * (1000000 - d.Raw()),
                                             100000000),
                        2);
    } catch (const std::exception &) {
        // Any exception in rounding or arithmetic yields an empty optional instead of raising.
        return std::nullopt;
    }
}

bool TDesctoCalculo::ForaDoTotal() const
{
    const std::optional<Currency> total = ComDescto();
    // An uncomputable total is never flagged; S 100.00 less a value of 120.00 gives -20.00,
    // flagged.
    return total && (*total < Currency() || *total > SemDescto);
}

void TDesctoCalculo::Validar() const
{
    const Currency d = DesctoArredondado();
    if (d < Currency())
        RaiseErrorFmt(QStringLiteral("Valor inválido no campo '%1'."), Rotulo);
    if (Tipo == tdPorcentagem) {
        if (d > PercDesctoMax)
            ForaDoIntervalo(FormatFloat(FormatoPercentual, d), Rotulo, FormatFloat(FormatoPercentual, Currency()),
                            FormatFloat(FormatoPercentual, PercDesctoMax));
        return;
    }
    // D > S x Max / 100, exactly: D4 x 10^6 > S4 x Max4.
    if (static_cast<__int128>(d.Raw()) * 1000000 > static_cast<__int128>(SemDescto.Raw()) * PercDesctoMax.Raw()) {
        // Long double serves only the message; the decision above stays exact.
        const long double maximo = SemDescto.ToLongDouble() * PercDesctoMax.ToLongDouble() / 100;
        ForaDoIntervalo(FormatDecimalText(d.ToLongDouble(), 0, true), Rotulo, FormatDecimalText(0, 0, true),
                        FormatDecimalText(maximo, 0, true));
    }
}

Currency TDesctoCalculo::Percentual() const
{
    try {
        const Currency d = DesctoArredondado();
        if (Tipo == tdPorcentagem)
            return d.Rounded(PercDesctoDec);
        // Avoids a division by zero.
        if (SemDescto == Currency())
            return Currency();
        // D / S x 100 in 10^-PercDesctoDec units.
        __int128 escala = 1;
        // Worked: D 15.00, S 200.00, 2 decimals: 150,000 x 100 x 100 / 2,000,000 = 750, i.e. 7.50.
        for (int i = 0; i < PercDesctoDec; ++i)
            escala *= 10;
        return Dinheiro(DivideHalfEven(static_cast<__int128>(d.Raw()) * 100 * escala, SemDescto.Raw()),
                        PercDesctoDec);
    } catch (const std::exception &) {
        return Currency();
    }
}
