/*
 * Tests the region-dependent checks for tax documents, postal codes and phones, and the rounding
 * and limits of item values, on a database fixture. Text routines run through ConferirTextos: each
 * call gets the typed text and either yields the normalised text or raises a message. Field
 * routines run against CampoTeste, an in-memory ICampoValidacao that counts focus requests and
 * records whether validation was suspended. The region is set through ConfigGlobal, but a later
 * value written to the database by GravarConfiguracao takes over, in either direction.
 */
#include "ConfigOutroComputador.h"
#include "DataModuleFixture.h"
#include "ExDialogs.h"
#include "uCampoValidacao.h"
#include "uConfigGlobal.h"
#include "uValidacao.h"

#include <optional>

namespace {

using TValidar = void (*)(const QString &, QString &);

// Expected: the normalised text, or the message when Erro is set.
struct CasoTexto
{
    // Rotina names the routine in the failure trace only; Validar is the routine actually called.
    const char *Rotina;
    TValidar Validar;
    QString Texto;
    QString Esperado;
    bool Erro = false;
};

// For each case the routine's output must match Esperado, or, when Erro is set, the raised message
// must match it.
void ConferirTextos(const std::vector<CasoTexto> &casos)
{
    for (const CasoTexto &c : casos) {
        SCOPED_TRACE(std::string(c.Rotina) + " \"" + c.Texto.toStdString() + "\"");
        // Preset to a marker so that a routine that succeeds without writing its output fails the
        // comparison.
        QString resultado = QStringLiteral("antes");
        const QString erro = ErrorOf([&] { c.Validar(c.Texto, resultado); });
        if (c.Erro) {
            EXPECT_EQ(erro, c.Esperado);
        } else {
            EXPECT_EQ(erro, QString());
            EXPECT_EQ(resultado, c.Esperado);
        }
    }
}

// A field held in memory that counts the focus requests.
class CampoTeste : public ICampoValidacao
{
public:
    // One constructor serves text fields and the other currency fields. IsNull is true only while
    // neither holds a value.
    explicit CampoTeste(std::optional<QString> texto) : m_texto(std::move(texto)) {}
    explicit CampoTeste(std::optional<Currency> valor) : m_valor(valor) {}

    bool IsNull() const override { return !m_texto && !m_valor; }
    QString AsString() const override { return m_texto.value_or(QString()); }
    void SetAsString(const QString &valor) override { m_texto = valor; }
    Currency AsCurrency() const override { return m_valor.value_or(Currency()); }
    void SetAsCurrency(Currency valor) override { m_valor = valor; }
    void Clear() override { m_texto.reset(); m_valor.reset(); }
    QString DisplayLabel() const override { return QStringLiteral("Quantidade"); }
    // Counts every request before it can raise. FocoFalha stands for a control that cannot take
    // focus.
    void FocusControl() override
    {
        ++Focos;
        if (FocoFalha)
            RaiseError(QStringLiteral("controle invisível"));
    }
    void SetValidationSuspended(bool suspended) override { Suspenso = suspended; }

    std::optional<QString> m_texto;
    std::optional<Currency> m_valor;
    int Focos = 0;
    bool FocoFalha = false;
    bool Suspenso = false;
};

// The test inputs are fixed decimal literals that parse, so the optional is dereferenced directly.
Currency Valor(const char *texto)
{
    return *Currency::TryParse(QString::fromLatin1(texto));
}

} // namespace

class ValidacaoTest : public DataModuleTest
{
protected:
    void Regiao(int regiao) { ConfigGlobal().SetRegiao(regiao); }
};

TEST_F(ValidacaoTest, BrazilianDocumentsPostalCodesAndPhones)
{
    // In region 1, CPF and CNPJ check digits are verified and the output is the bare digits. A CPF
    // of eleven equal digits is refused, and the message always shows the formatted form, even for
    // bare input. A CEP is trimmed and written as five digits, a dash and three digits. Ten phone
    // digits are formatted as (area) 4-4, and a + prefix is refused.
    Regiao(1);
    ConferirTextos({
        {"CPF", ValidarCPF, "529.982.247-25", "52998224725"},
        {"CPF", ValidarCPF, "52998224725", "52998224725"},
        {"CPF", ValidarCPF, "111.111.111-11", "CPF inválido: 111.111.111-11", true},
        {"CPF", ValidarCPF, "11111111111", "CPF inválido: 111.111.111-11", true},
        {"CPF", ValidarCPF, "529.982.247-24", "CPF inválido: 529.982.247-24", true},
        {"CNPJ", ValidarCNPJ, "11.222.333/0001-81", "11222333000181"},
        {"CNPJ", ValidarCNPJ, "11222333000181", "11222333000181"},
        {"CNPJ", ValidarCNPJ, "11.222.333/0001-80", "CNPJ inválido: 11.222.333/0001-80", true},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "529.982.247-25", "52998224725"},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "11.222.333/0001-81", "11222333000181"},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "1234", "CPF/CNPJ inválido: 1234", true},
        {"CEP", ValidarCEP, "01310-100", "01310-100"},
        {"CEP", ValidarCEP, "01310100", "01310-100"},
        {"CEP", ValidarCEP, " 01310-100", "01310-100"},  // a blank from a paste
        {"CEP", ValidarCEP, "", ""},
        {"CEP", ValidarCEP, "0131010", "CEP inválido: 0131010", true},
        {"CEP", ValidarCEP, "0131A-100", "CEP inválido: 0131A-100", true},
        {"Telefone", ValidarTelefone, "(11) 3333-4444", "(11) 3333-4444"},
        {"Telefone", ValidarTelefone, "1133334444", "(11) 3333-4444"},
        {"Telefone", ValidarTelefone, "  ", ""},
        {"Telefone", ValidarTelefone, "3333-444", "Número de telefone inválido: 3333-444", true},
        {"Telefone", ValidarTelefone, "+55 11 3333-4444", "Número de telefone inválido: +55 11 3333-4444", true},
    });
}

TEST_F(ValidacaoTest, OtherRegionsTestOnlyTheDocumentPattern)
{
    // In other regions, a document is only matched against a pattern: it is trimmed and
    // upper-cased, a doubled hyphen is refused, and the message says NIF. Phones are neither
    // formatted nor given an area code, so nine digits pass and seven are refused.
    Regiao(2);
    ConferirTextos({
        {"CPF", ValidarCPF, "PT-123/45", "PT-123/45"},
        {"CPF", ValidarCPF, " pt-123/45 ", "PT-123/45"},
        {"CPF", ValidarCPF, "PT--123", "NIF inválido: PT--123", true},
        {"CNPJ", ValidarCNPJ, "PT--123", "NIF inválido: PT--123", true},
        {"CNPJ", ValidarCNPJ, "123.456", "123.456"},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "PT--123", "NIF inválido: PT--123", true},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "529.982.247-25", "529.982.247-25"},  // no digit check
        {"CEP", ValidarCEP, " 1000-001 ", "1000-001"},
        {"CEP", ValidarCEP, "", ""},
        {"CEP", ValidarCEP, "1000--001", "CEP inválido: 1000--001", true},
        {"Telefone", ValidarTelefone, "213334444", "213334444"},  // not formatted
        {"Telefone", ValidarTelefone, "2133344", "Número de telefone inválido: 2133344", true},
    });
}

// Another computer imports another region after this one read its settings: the next
// check goes by the region the database holds now, either way.
TEST_F(ValidacaoTest, ARegionAnotherComputerImportedDecidesTheNextCheckHere)
{
    Regiao(1);
    // Region 1 was set in memory, but the database now holds 2, so the checks that follow must use
    // region 2's rules.
    GravarConfiguracao(*db, QStringLiteral("Regiao"), QStringLiteral("2"));
    ConferirTextos({
        {"CPF", ValidarCPF, "PT-123/45", "PT-123/45"},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "PT--123", "NIF inválido: PT--123", true},
        {"CEP", ValidarCEP, " 1000-001 ", "1000-001"},
        {"Telefone", ValidarTelefone, "213334444", "213334444"},
    });
    // Switching the database back to 1 brings back the digit checks and the phone format.
    GravarConfiguracao(*db, QStringLiteral("Regiao"), QStringLiteral("1"));
    ConferirTextos({
        {"CPF", ValidarCPF, "529.982.247-24", "CPF inválido: 529.982.247-24", true},
        {"CPF_CNPJ", ValidarCPF_CNPJ, "1234", "CPF/CNPJ inválido: 1234", true},
        {"Telefone", ValidarTelefone, "1133334444", "(11) 3333-4444"},
    });
}

TEST_F(ValidacaoTest, DocumentFieldsGetTheBareDigitsOrFocusTheirControlAndRaise)
{
    Regiao(1);
    // A valid document is stored back as bare digits, and the control is never focused.
    CampoTeste valido(std::optional<QString>(QStringLiteral("529.982.247-25")));
    ValidarCampoCPF(valido);
    EXPECT_EQ(valido.AsString(), "52998224725");
    EXPECT_EQ(valido.Focos, 0);

    // A null field raises nothing and stays null.
    CampoTeste nulo(std::optional<QString>{});
    ValidarCampoCNPJ(nulo);
    EXPECT_TRUE(nulo.IsNull());

    CampoTeste invalido(std::optional<QString>(QStringLiteral("11.222.333/0001-80")));
    invalido.FocoFalha = true;  // a focus error must not hide the validation error
    EXPECT_EQ(ErrorOf([&] { ValidarCampoCNPJ(invalido); }), "CNPJ inválido: 11.222.333/0001-80");
    // The control is asked for focus exactly once, and Suspenso must end false even though
    // FocusControl raised.
    EXPECT_EQ(invalido.Focos, 1);
    EXPECT_FALSE(invalido.Suspenso);
    EXPECT_EQ(invalido.AsString(), "11.222.333/0001-80");  // the typed text stays
}

TEST_F(ValidacaoTest, ItemValuesAreRoundedHalfToEvenThenCheckedAtTheirLimits)
{
    Regiao(1);
    // Prices and discounts keep two decimals, and the discount may be at most 10.
    ConfigGlobal().SetPrecoVendaDec(2);
    ConfigGlobal().SetPercDesctoDec(2);
    ConfigGlobal().SetPercDesctoMax(Currency::FromInt(10));

    using TValidarCampo = void (*)(ICampoValidacao &);
    struct Caso
    {
        const char *Rotina;
        TValidarCampo Validar;
        const char *Valor;       // nullptr: NULL
        const char *Arredondado; // nullptr: refused as out of range
    };
    // Rounding is half to even at the field's decimals. For Qtd with three decimals, 0.0015 and
    // 0.0025 both land on 0.002, because 2 is even. 0.0005 lands on 0.000 and is refused, because
    // a quantity must be above zero. 999999999.9995 rounds past the top value. For the discount,
    // 10.004 rounds to 10 and passes, 10.01 is above the maximum, and a negative value is refused.
    const Caso casos[] = {
        {"Qtd", ValidarQtd, "0.0004", nullptr},
        {"Qtd", ValidarQtd, "0.0005", nullptr},   // tie to the even 0.000
        {"Qtd", ValidarQtd, "0.0015", "0.002"},   // tie to the even 0.002
        {"Qtd", ValidarQtd, "0.0025", "0.002"},
        {"Qtd", ValidarQtd, "0.001", "0.001"},
        {"Qtd", ValidarQtd, "999999999.999", "999999999.999"},
        {"Qtd", ValidarQtd, "999999999.9995", nullptr},
        {"PrecoVenda", ValidarPrecoVenda, "0", nullptr},
        {"PrecoVenda", ValidarPrecoVenda, "0.005", nullptr},
        {"PrecoVenda", ValidarPrecoVenda, "0.015", "0.02"},
        {"PrecoVenda", ValidarPrecoVenda, "0.01", "0.01"},
        {"PercDescto", ValidarPercDescto, "0", "0"},
        {"PercDescto", ValidarPercDescto, "10", "10"},
        {"PercDescto", ValidarPercDescto, "10.004", "10"},
        {"PercDescto", ValidarPercDescto, "10.01", nullptr},
        {"PercDescto", ValidarPercDescto, "-0.01", nullptr},
        {"TotalVenda", ValidarTotalVenda, "999999999.99", "999999999.99"},
        {"TotalVenda", ValidarTotalVenda, "999999999.995", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.Rotina) + " " + c.Valor);
        // A fresh field for each case, so Focos counts only this case's focus request.
        CampoTeste campo(std::optional<Currency>(Valor(c.Valor)));
        const QString erro = ErrorOf([&] { c.Validar(campo); });
        if (c.Arredondado) {
            EXPECT_EQ(erro, QString());
            EXPECT_EQ(campo.AsCurrency(), Valor(c.Arredondado));
        } else {
            // The message names the field by DisplayLabel, and every refusal focuses the control
            // once.
            EXPECT_EQ(erro, "Valor inválido no campo 'Quantidade'.");
            EXPECT_EQ(campo.Focos, 1);
        }
    }

    CampoTeste nulo(std::optional<Currency>{});
    // A null quantity is refused as blank, with its own message, and the control is still focused.
    EXPECT_EQ(ErrorOf([&] { ValidarQtd(nulo); }), "O campo 'Quantidade' não pode ficar em branco.");
    EXPECT_EQ(nulo.Focos, 1);

    // With four price decimals, 0.0001 no longer rounds to zero, so the smallest valid price
    // follows the decimal setting.
    ConfigGlobal().SetPrecoVendaDec(4);
    CampoTeste precoMinimo(std::optional<Currency>(Valor("0.0001")));
    EXPECT_EQ(ErrorOf([&] { ValidarPrecoVenda(precoMinimo); }), QString());
}
