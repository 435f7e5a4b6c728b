/*
 * Exercises the global settings store that ConfigGlobal() loads from the database's Config table,
 * where each row carries a value and a signature in its MD5 column that HashValor must reproduce.
 * Every test runs on the fixture's database, and Reload drops the loaded store so a later check
 * sees only what reached the table. The tests cover defaults on an empty table, signed writes read
 * back under two locales, rows carrying the installation's marker that are accepted and signed
 * anew, and rows refused when value and signature disagree. They also cover the hashed password,
 * the version write guarded by the expected value, and writes through a second connection that
 * plays another computer.
 */
#include "ConfigOutroComputador.h"
#include "DataModuleFixture.h"
#include "ExCrypt.h"
#include "ExDatabaseError.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "ExPasswordHash.h"
#include "ExTransGuard.h"
#include "LocaleScope.h"
#include "uConfigGlobal.h"
#include "uDM.h"

#include <QRegularExpression>
#include <functional>

namespace {

// Gives the message that loading the store throws, or an empty string when it loads, so a refused
// load can be checked more than once.
QString LoadError()
{
    return ErrorOf([] { ConfigGlobal(); });
}

} // namespace

class ConfigGlobalTest : public DataModuleTest
{
protected:
    // Releasing first makes ConfigGlobal() read the table again instead of handing back the store
    // already loaded.
    void Reload()
    {
        LiberarConfigGlobal();
        ConfigGlobal();
    }
    // Stored and Hash read a row's raw columns without going through the store: Valor as written,
    // and the MD5 column that must equal HashValor of it.
    QString Stored(const QString &name) { return Scalar("select Valor from Config where Nome = ?", {name}).AsString(); }
    QString Hash(const QString &name) { return Scalar("select MD5 from Config where Nome = ?", {name}).AsString(); }
    // Shared by the empty-table test and the unparsable-values test: region 1, no salesperson, two
    // sale-price decimals, a discount ceiling of 100 and no customer registration.
    static void ExpectNumbersAndFlagsAtTheirDefaults(const TConfigGlobal &c)
    {
    EXPECT_EQ(c.Regiao(), 1);
    EXPECT_EQ(c.Vendedor_Id(), 0);
    EXPECT_EQ(c.PrecoVendaDec(), 2);
    EXPECT_EQ(c.PercDesctoMax(), Currency::FromInt(100));
    EXPECT_FALSE(c.ClienteCadastrar());
    }
};

TEST_F(ConfigGlobalTest, EmptyTableGivesTheDefaultsAndCreatesASignedDeviceToken)
{
    TConfigGlobal &c = ConfigGlobal();
    ExpectNumbersAndFlagsAtTheirDefaults(c);
    EXPECT_EQ(c.RegNome(), "");
    // With no Senha row, the installation's default password is the one that matches.
    EXPECT_TRUE(c.SenhaConfere(Instalacao().SenhaPadrao()));
    EXPECT_FALSE(c.SenhaConfere("outra"));

    // Thirty-two lowercase hex digits; on failure the message prints the token.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(c.TokenDispositivo()).hasMatch()) << c.TokenDispositivo().toStdString();
    // The row keeps the token enciphered as hex, and its signature covers that enciphered text
    // rather than the token itself.
    EXPECT_EQ(DecipherFromHex(Stored("TokenDispositivo")), c.TokenDispositivo());
    EXPECT_EQ(Hash("TokenDispositivo"), TConfigGlobal::HashValor(Stored("TokenDispositivo")));
    EXPECT_EQ(Scalar("select count(*) from Config").AsInteger(), 1);  // nothing else written

    // A reload must read the stored token back rather than make a new one.
    const QString token = c.TokenDispositivo();
    Reload();
    EXPECT_EQ(ConfigGlobal().TokenDispositivo(), token);
}

TEST_F(ConfigGlobalTest, WritesAreSignedAndSurviveAReload)
{
    TConfigGlobal &c = ConfigGlobal();
    c.SetReg("RegNome", "EMPRESA LTDA");
    c.SetRegiao(2);
    // FromRaw(125000) is 12.5, as the stored text checked next shows, so the raw value carries
    // four decimal places.
    c.SetPercDesctoMax(Currency::FromRaw(125000));
    c.SetPedidoAlterarData(true);
    c.SetTokenEmpresa("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Stored("PercDesctoMax"), "12.5");
    // A true flag is stored as -1.
    EXPECT_EQ(Stored("PedidoAlterarData"), "-1");
    EXPECT_EQ(Hash("RegNome"), TConfigGlobal::HashValor("EMPRESA LTDA"));

    // Reading back under both the C locale and a Brazilian one, whose decimal separator is a
    // comma, shows that the stored "12.5" is parsed the same way whatever the locale.
    for (const char *locale : {"C", "pt_BR.UTF-8"}) {
        LocaleScope scope(locale);
        Reload();
        TConfigGlobal &r = ConfigGlobal();
        EXPECT_EQ(r.RegNome(), "EMPRESA LTDA");
        EXPECT_EQ(r.Regiao(), 2);
        EXPECT_EQ(r.PercDesctoMax(), Currency::FromRaw(125000)) << locale;
        EXPECT_TRUE(r.PedidoAlterarData());
        EXPECT_EQ(r.TokenEmpresa(), "0123456789abcdef0123456789abcdef");
    }
}

// A setting written with no unit of work under way is stored when its write returns:
// another computer sees it at once and can change it, and the program's close undoes
// none of it. So are the device token the first load makes and a row it signs anew.
TEST_F(ConfigGlobalTest, AWriteOutsideAUnitOfWorkIsStoredWhenItReturns)
{
    // The MD5 column holds the installation's marker instead of a signature; the load accepts such
    // a row and signs it.
    Exec("insert into Config (Nome, Valor, MD5) values ('RegBairro', 'CENTRO', ?)", {Instalacao().MarcadorHash()});
    TConfigGlobal &c = ConfigGlobal();
    c.SetReg("RegNome", "EMPRESA LTDA");
    c.SetPedidoRodape("OBRIGADO PELA PREFERÊNCIA");
    // No transaction is open, so nothing holds these writes back from the table.
    ASSERT_EQ(db->TransCount(), 0);
    const QString token = c.TokenDispositivo();
    ASSERT_FALSE(token.isEmpty());

    // A second connection to the same database file; each row it reads must carry a signature that
    // matches its value.
    auto outro = NewTestConnection(DatabasePath());
    const auto doOutro = [&](const QString &nome) {
        auto linha = Exec(*outro, "select Valor, MD5 from Config where Nome = ?", {nome});
        EXPECT_FALSE(linha->Eof()) << "another computer does not see " << nome.toStdString();
        if (linha->Eof())
            return QString();
        EXPECT_EQ(linha->Field(1).AsString(), TConfigGlobal::HashValor(linha->Field(0).AsString())) << nome.toStdString();
        return linha->Field(0).AsString();
    };
    EXPECT_EQ(DecipherFromHex(doOutro("TokenDispositivo")), token);
    EXPECT_EQ(doOutro("RegBairro"), "CENTRO");  // signed anew as it was read
    EXPECT_EQ(doOutro("RegNome"), "EMPRESA LTDA");
    EXPECT_EQ(doOutro("PedidoRodape"), "OBRIGADO PELA PREFERÊNCIA");
    // Nothing holds the rows against another computer's write.
    EXPECT_EQ(ErrorOf([&] { GravarConfiguracao(*outro, "RegBairro", "CENTRO NOVO"); }), "");

    // The program closes and starts again.
    LiberarConfigGlobal();
    // Deleting the data module and connecting again drops this connection, so only what was
    // committed can be read after it.
    delete DM;
    Connect();
    TConfigGlobal &r = ConfigGlobal();
    EXPECT_EQ(r.TokenDispositivo(), token);
    // The other computer's value is read back because it was the last one written.
    EXPECT_EQ(r.RegBairro(), "CENTRO NOVO");
    EXPECT_EQ(r.RegNome(), "EMPRESA LTDA");
    EXPECT_EQ(r.PedidoRodape(), "OBRIGADO PELA PREFERÊNCIA");
}

TEST_F(ConfigGlobalTest, PasswordIsKeptOnlyAsASaltedHash)
{
    // The stored text is a PBKDF2-SHA256 string, neither the password nor its enciphered hex.
    ConfigGlobal().SetSenha("Nova-Senha");
    const QString stored = Stored("Senha");
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("Nova-Senha"));
    EXPECT_NE(DecipherFromHex(stored), "Nova-Senha");

    Reload();
    EXPECT_TRUE(ConfigGlobal().SenhaConfere("Nova-Senha"));
    EXPECT_FALSE(ConfigGlobal().SenhaConfere(Instalacao().SenhaPadrao()));
    // Once a password is set, an empty one matches nothing.
    EXPECT_FALSE(ConfigGlobal().SenhaConfere(""));

    ConfigGlobal().SetSenha("Nova-Senha");
    EXPECT_NE(Stored("Senha"), stored);  // a new salt each time
}

TEST_F(ConfigGlobalTest, RowEditedOutsideTheProgramIsRefusedOnEveryUse)
{
    ConfigGlobal().SetSenha("segredo");
    LiberarConfigGlobal();
    // Valor changes while MD5 still signs the hash SetSenha wrote, so the row no longer matches
    // its signature.
    Exec("update Config set Valor = 'pbkdf2-sha256$1$00$00' where Nome = 'Senha'");

    // The message names the refused setting.
    EXPECT_EQ(LoadError(), "Configuração inválida: Senha");
    EXPECT_EQ(LoadError(), "Configuração inválida: Senha");  // no half-loaded store left behind
}

TEST_F(ConfigGlobalTest, MarkedRowIsAcceptedAndSignedAnew)
{
    Exec("insert into Config (Nome, Valor, MD5) values ('RegNome', 'IMPORTADA', ?)", {Instalacao().MarcadorHash()});
    EXPECT_EQ(ConfigGlobal().RegNome(), "IMPORTADA");
    // The marker is replaced by a real signature on the first load, so the reload reads it as an
    // ordinary signed row.
    EXPECT_EQ(Hash("RegNome"), TConfigGlobal::HashValor("IMPORTADA"));
    Reload();
    EXPECT_EQ(ConfigGlobal().RegNome(), "IMPORTADA");
}

TEST_F(ConfigGlobalTest, ValueThatIsNotOfItsSettingsKindReadsAsTheDefault)
{
    // Each row carries the marker, so the load accepts it, yet no value parses as its setting's
    // kind: words for numbers and a flag, an empty number, a comma decimal.
    const struct
    {
        const char *Nome;
        const char *Valor;
    } rows[] = {{"Regiao", "Brasil"}, {"Vendedor_Id", ""}, {"PrecoVendaDec", "2,5"},
                {"PercDesctoMax", "cem"}, {"ClienteCadastrar", "talvez"}, {"VersaoBancoDados", "oito"}};
    for (const auto &row : rows)
        Exec("insert into Config (Nome, Valor, MD5) values (?, ?, ?)", {row.Nome, row.Valor, Instalacao().MarcadorHash()});

    TConfigGlobal &c = ConfigGlobal();
    ExpectNumbersAndFlagsAtTheirDefaults(c);
    EXPECT_EQ(c.VersaoBancoDados(), 0);
    EXPECT_EQ(Stored("Regiao"), "Brasil");  // read, never rewritten
}

TEST_F(ConfigGlobalTest, VersionIsWrittenOnlyOverTheExpectedOne)
{
    TConfigGlobal &c = ConfigGlobal();
    EXPECT_EQ(c.VersaoBancoDados(), 0);
    // The first argument is the version the caller expects to find; 0 matches the missing row,
    // which is then inserted.
    c.SetVersaoBancoDados(0, 4);  // no row: inserted
    EXPECT_EQ(c.VersaoBancoDados(), 4);
    c.SetVersaoBancoDados(4, 5);
    EXPECT_EQ(c.VersaoBancoDados(), 5);
    EXPECT_EQ(Hash("VersaoBancoDados"), TConfigGlobal::HashValor("5"));

    // Expecting 3 while the row holds 5 is refused with the integrity message, and the held value
    // stays 5.
    const QString refused = ErrorOf([&] { c.SetVersaoBancoDados(3, 6); });
    EXPECT_TRUE(refused.startsWith("Ocorreu um erro de integridade na atualização.")) << refused.toStdString();
    EXPECT_EQ(c.VersaoBancoDados(), 5);

    {  // inside an update's transaction the refusal rolls the update back
        // The guard opens a transaction and a sequence is created inside it; the generator count
        // after the block shows whether the refused write undid the whole transaction.
        TExTransGuard update(*DM->Database());
        Exec("create sequence SQ_Teste_Versao");
        // 4 is not the held 5, so the write throws inside the transaction.
        EXPECT_THROW(c.SetVersaoBancoDados(4, 6), Exception);
    }
    // Sequences are listed in rdb$generators under upper-case names; a count of 0 means the create
    // was undone.
    EXPECT_EQ(Scalar("select count(*) from rdb$generators where rdb$generator_name = 'SQ_TESTE_VERSAO'").AsInteger(), 0);
}

TEST_F(ConfigGlobalTest, DocumentNamesAndDisplayFormatsFollowTheSettings)
{
    TConfigGlobal &c = ConfigGlobal();
    // The document name follows the number's shape: a CPF-shaped number, a CNPJ-shaped one, and
    // both names when the number is empty.
    EXPECT_EQ(c.NomeDocto("123.456.789-09"), "CPF");
    EXPECT_EQ(c.NomeDocto("12.345.678/0001-95"), "CNPJ");
    EXPECT_EQ(c.NomeDocto(""), "CPF/CNPJ");
    c.SetPrecoVendaDec(0);
    c.SetPrecoCustoDec(3);
    // The decimals setting is the count of zeros after the point; 0 leaves no point at all.
    EXPECT_EQ(c.FormatoPrecoVenda(), "#,##0");
    EXPECT_EQ(c.FormatoPrecoCusto(), "#,##0.000");
    EXPECT_EQ(c.FormatoPercentual(), "#,##0.00%");
    c.SetRegiao(2);
    // Region 2 names the same CPF-shaped number NIF.
    EXPECT_EQ(c.NomeDocto("123.456.789-09"), "NIF");
}

TEST_F(ConfigGlobalTest, SalespersonIsReadFromPeople)
{
    // A person with Id 7 for the salesperson setting to point at.
    Exec("insert into Pessoa (Id, Nome, Importado, UUID) values (7, 'VENDEDOR', 1, 'ABC')");
    ConfigGlobal().SetVendedor_Id(7);
    EXPECT_EQ(ConfigGlobal().VendedorNome(), "VENDEDOR");
    EXPECT_EQ(ConfigGlobal().VendedorUUID(), "ABC");
    // After a reload the name is read again from the person row.
    Reload();
    EXPECT_EQ(ConfigGlobal().VendedorNome(), "VENDEDOR");
}

// Another computer changes a setting after this one read it: writing the value this
// one read is a write all the same, never skipped as "unchanged".
TEST_F(ConfigGlobalTest, AWriteIsNeverSkippedOverAValueAnotherComputerChangedSinceItWasRead)
{
    Exec("insert into Pessoa (Id, Nome, Importado, UUID) values (7, 'VENDEDOR', 1, 'ABC')");
    TConfigGlobal &c = ConfigGlobal();
    const struct
    {
        const char *Nome, *DoOutro;
        // Gravar writes the value the store already holds; Gravado is what the row must end with.
        std::function<void()> Gravar;
        QString Gravado;
    } casos[] = {
        {"PrecoVendaDec", "4", [&] { c.SetPrecoVendaDec(2); }, "2"},
        {"PedidoAltPrecoMenor", "-1", [&] { c.SetPedidoAltPrecoMenor(false); }, "0"},
        {"PercDesctoMax", "5", [&] { c.SetPercDesctoMax(Currency::FromInt(100)); }, "100"},
        {"RegNome", "OUTRA LTDA", [&] { c.SetReg("RegNome", ""); }, ""},
        {"TokenEmpresa", "0123456789abcdef0123456789abcdef", [&] { c.SetTokenEmpresa(""); }, ""},
        {"Vendedor_Id", "7", [&] { c.SetVendedor_Id(0); }, "0"},
    };
    // For each setting the row is first changed directly, outside the store, and then the store
    // writes the value it read on load; the row must end with that value and its signature.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        GravarConfiguracao(*db, caso.Nome, caso.DoOutro);
        caso.Gravar();
        EXPECT_EQ(Stored(caso.Nome), caso.Gravado);
        EXPECT_EQ(Hash(caso.Nome), TConfigGlobal::HashValor(caso.Gravado));
    }
    // The salesperson's name follows the one written, as read from people.
    GravarConfiguracao(*db, "Vendedor_Id", "0");
    Reload();
    EXPECT_EQ(ConfigGlobal().VendedorNome(), "");
    // The row says 7 while the store read 0: writing 0 must still reach the row.
    GravarConfiguracao(*db, "Vendedor_Id", "7");
    ConfigGlobal().SetVendedor_Id(0);
    EXPECT_EQ(Stored("Vendedor_Id"), "0");
    GravarConfiguracao(*db, "Vendedor_Id", "0");
    // And the reverse, after which the name comes from person 7.
    ConfigGlobal().SetVendedor_Id(7);
    EXPECT_EQ(Stored("Vendedor_Id"), "7");
    EXPECT_EQ(ConfigGlobal().VendedorNome(), "VENDEDOR");
}

// The password is checked against the row as it is now, and replaced only while the
// row still holds the one checked.
TEST_F(ConfigGlobalTest, PasswordChecksAndChangesGoByTheRowAsItIsNow)
{
    TConfigGlobal &c = ConfigGlobal();
    ASSERT_TRUE(c.SenhaConfere(Instalacao().SenhaPadrao()));
    // HashPassword builds the row value the other computer would write.
    GravarConfiguracao(*db, "Senha", HashPassword("DoOutro"));
    // The check reads the row as it is now, not the value loaded earlier.
    EXPECT_FALSE(c.SenhaConfere(Instalacao().SenhaPadrao()));
    EXPECT_TRUE(c.SenhaConfere("DoOutro"));

    // Changed again by the other computer between the check and the write: refused.
    const QString terceira = HashPassword("Terceira");
    GravarConfiguracao(*db, "Senha", terceira);
    // The row no longer holds the hash of the old password given, so TrocarSenha returns false and
    // leaves the row as it was.
    EXPECT_FALSE(c.TrocarSenha("DoOutro", "Minha"));
    EXPECT_EQ(Stored("Senha"), terceira);

    ASSERT_TRUE(c.SenhaConfere("Terceira"));
    EXPECT_TRUE(c.TrocarSenha("Terceira", "Minha"));
    Reload();
    EXPECT_TRUE(ConfigGlobal().SenhaConfere("Minha"));
}

// A load that a row refuses is tried again on the next use, never taken as done.
TEST_F(ConfigGlobalTest, ASettingsReloadThatARowRefusesIsTriedAgainOnEveryUse)
{
    ConfigGlobal().SetPrecoVendaDec(3);
    // Valor changes without a new signature, so the row fails its check.
    Exec("update Config set Valor = '4' where Nome = 'PrecoVendaDec'");  // no hash
    // The store was already loaded by the write above, yet ConfigGlobalAtual reads the table again
    // and fails on both calls.
    for (int vez = 1; vez <= 2; ++vez)
        EXPECT_EQ(ErrorOf([] { ConfigGlobalAtual(); }), QStringLiteral("Configuração inválida: PrecoVendaDec")) << vez;
}
