// The customer window driven by keys and clicks, offscreen: a customer registered as
// a user types it, the page change that writes the page (and keeps it when the
// write is refused), the kind of person that shows its page and names its date, the
// internet grid's type list and letter case, and the commands of an internet row.
#include "DbField.h"
#include "ExDBComboBox.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "ExDBMemo.h"
#include "ExEdit.h"
#include "ExMetaDataSet.h"
#include "ExPageControl.h"
#include "GridColumnsInView.h"
#include "MessageBoxRecorder.h"
#include "ExCurl.h"
#include "ExInstalacao.h"
#include "ExShell.h"
#include "ExValidChars.h"
#include "PessoaFixture.h"
#include "PrepareRecorder.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "Typist.h"
#include "UpdateScript.h"
#include "UntilTheKeysAreTaken.h"
#include "WindowSystemKeys.h"
#include "uConfigLocal.h"
#include "uFormEnviarEmailDlg.h"
#include "uFormPessoaEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A click on the page's tab.
void ClicarPagina(TFormPessoaEdit &f, const char *pagina)
{
    QTabBar *abas = f.PageControl()->tabBar();
    const int indice = f.PageControl()->indexOf(f.Pagina(QString::fromLatin1(pagina)));
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(indice).center());
    QApplication::processEvents();
}

// The grid's current column, named as the window describes its field (a data set
// read from the database has its names in upper case).
QString Coluna(TExDBGrid *grade)
{
    const TField *campo = grade->SelectedField();
    auto *ds = campo ? qobject_cast<TExMetaDataSet *>(campo->DataSet()) : nullptr;
    const TExMetaField *meta = ds ? ds->Metadata().FindField(campo->FieldName()) : nullptr;
    return meta ? meta->FieldName() : QString();
}

QString Celula(TExDBGrid *grade, int linha, const char *campo)
{
    const int coluna = grade->Columns().IndexOf(QString::fromLatin1(campo));
    return grade->model()->data(grade->model()->index(linha, coluna)).toString();
}

template <typename T> T *Controle(TFormPessoaEdit &f, const char *nome)
{
    T *controle = f.findChild<T *>(QString::fromLatin1(nome));
    EXPECT_NE(controle, nullptr) << nome;
    return controle;
}

// While one lives, Acao runs once, as the first wait window closes.
class AoFecharAEspera : public QObject
{
public:
    explicit AoFecharAEspera(std::function<void()> acao) : m_acao(std::move(acao)) { qApp->installEventFilter(this); }
    ~AoFecharAEspera() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Hide && m_acao && objeto->isWidgetType()) {
            const auto *janela = static_cast<QWidget *>(objeto);
            if (janela->isWindow() && janela->windowTitle() == QStringLiteral("Aguarde..."))
                std::exchange(m_acao, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> m_acao;
};

// As the window manager of X11 does, the lookup's wait window has the focus while it
// shows: what is typed meanwhile is given to it. Read from any thread.
class FocoNaEspera : public QObject
{
public:
    FocoNaEspera() { qApp->installEventFilter(this); }
    ~FocoNaEspera() override { qApp->removeEventFilter(this); }
    QWindow *Janela() const { return m_janela; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if ((evento->type() == QEvent::Show || evento->type() == QEvent::Hide) && objeto->isWidgetType()) {
            auto *janela = static_cast<QWidget *>(objeto);
            if (janela->isWindow() && janela->windowTitle() == QStringLiteral("Aguarde..."))
                m_janela = evento->type() == QEvent::Show ? janela->windowHandle() : nullptr;
        }
        return false;
    }

private:
    std::atomic<QWindow *> m_janela = nullptr;
};

// The label of the control's caption.
QString Rotulo(TExDBEdit *edit)
{
    return edit->Label()->text();
}

} // namespace

class FormPessoaEdit : public PessoaTest
{
protected:
    static QWidget *Foco() { return QApplication::focusWidget(); }
    static void Tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(Foco(), static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
    }
    // Each character to whatever has the focus, as the keyboard sends it.
    static void Digitar(const QString &texto)
    {
        for (const QChar c : texto) {
            if (c.unicode() < 128)
                QTest::keyClick(Foco(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, Foco(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QApplication::processEvents();
    }

    // The window's four grids, each with its page and data set, in the order of the pages.
    struct TGrade
    {
        const char *Pagina;
        TExDBGrid *Grade;
        TExMetaDataSet *Dados;
    };
    static QList<TGrade> Grades(TFormPessoaEdit &f)
    {
        return {{"TabTelefone", f.grdPessoaTelefone(), f.dsPessoaTelefone()},
                {"TabInternet", f.grdPessoaInternet(), f.dsPessoaInternet()},
                {"TabPessoaContato", f.grdPessoaContato(), f.dsPessoaContato()},
                {"TabRef", f.grdPessoaRef(), f.dsPessoaRef()}};
    }

    // How the address's keys come as its postal code is looked up.
    enum TChegada {
        chDuranteAEspera,   // at a typist's pace, while the lookup waits for the service
        chNaEspera,         // the same, given to the wait window while it shows, as X11 gives them
        chNaFila,           // all of them waiting in the queue as the lookup starts
        chAoFecharAEspera,  // the address all at once as the lookup's wait window closes
    };
    void EnderecoDigitadoNaBusca(TChegada chegada);

    // While one lives, the postal codes are looked up automatically at Servico.
    class ServicoCEP
    {
    public:
        ServicoCEP(FormPessoaEdit &teste, TestHttpServer &servico) : m_arquivo(teste.m_dir.File(QStringLiteral("Config/Instalacao.ini")))
        {
            ExSetTrustedCAFile(TestHttpServer::CAFile());
            QFile instalacao(m_arquivo);
            EXPECT_TRUE(instalacao.open(QIODevice::WriteOnly));
            instalacao.write("[Instalacao]\nURLWebServiceCEP=" + servico.Url(QStringLiteral("/cep/")).toUtf8() + "\n");
            instalacao.close();
            RecarregarInstalacao();
            ConfigLocal()->SetAutoPesquisarCEP(true);
        }
        ~ServicoCEP()
        {
            QFile::remove(m_arquivo);
            RecarregarInstalacao();
            ExSetTrustedCAFile(QString());
        }

    private:
        QString m_arquivo;
    };

    // A row typed into the grid from its first cell: each text (empty: left alone) then
    // Tab, and Enter at the end, which posts the row and appends the next one.
    static void DigitarLinha(TExDBGrid *grade, const QStringList &celulas)
    {
        grade->setFocus();
        Tecla(Qt::Key_Return);
        for (int i = 0; i < celulas.size(); ++i) {
            if (!celulas[i].isEmpty())
                Digitar(celulas[i]);
            if (i + 1 < celulas.size())
                Tecla(Qt::Key_Tab);
        }
        Tecla(Qt::Key_Return);
    }
};

TEST_F(FormPessoaEdit, ACustomerIsRegisteredAsAUserTypesItWithAPhoneAndAnEmailAddress)
{
    qint64 id = 0;
    Incluir([&](TFormPessoaEdit &f) {
        EXPECT_EQ(f.width(), 770);
        EXPECT_EQ(f.height(), 426);
        EXPECT_EQ(f.PageControl()->currentWidget(), f.Pagina("tabEndereco")) << "the first page";
        ASSERT_EQ(Foco(), Controle<TExDBEdit>(f, "edtNome"));
        Digitar(QStringLiteral("maria souza"));
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtNome")->text(), "MARIA SOUZA");
        Tecla(Qt::Key_Tab);
        Digitar(QStringLiteral("Mari"));
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(Foco(), f.cbxTipoPessoa());
        Tecla(Qt::Key_Up);  // from Jurídica to Física
        EXPECT_EQ(f.cbxTipoPessoa()->currentText(), "FÍSICA");
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(Foco(), f.edtCPF_CNPJ()) << "the registration date is read-only, out of the Tab order";
        Digitar(QStringLiteral("529.982.247-25"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(f.edtCPF_CNPJ()->text(), "529.982.247-25");
        EXPECT_EQ(f.dsPrincipal()->FieldByName("CPF_CNPJ")->AsString(), "52998224725");

        ClicarPagina(f, "TabTelefone");
        ASSERT_EQ(f.PageControl()->currentWidget(), f.Pagina("TabTelefone"));
        id = f.dsPrincipal()->FieldByName("Id")->AsLargeInt();
        EXPECT_EQ(Scalar("SELECT Nome FROM Pessoa WHERE Id = ?", {id}).AsString(), "MARIA SOUZA")
            << "the page change wrote the person";
        TExDBGrid *telefones = f.grdPessoaTelefone();
        DigitarLinha(telefones, {QString(), QStringLiteral("4833334444"), QStringLiteral("loja")});
        EXPECT_EQ(f.dsPessoaTelefone()->State(), dsInsert) << "Enter posted the row and appended the next";
        EXPECT_EQ(Celula(telefones, 0, "Numero"), "(48) 3333-4444");
        EXPECT_EQ(Celula(telefones, 0, "Obs"), "LOJA");
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(f.dsPessoaTelefone()->RecordCount(), 1);

        ClicarPagina(f, "TabInternet");
        TExDBGrid *internet = f.grdPessoaInternet();
        DigitarLinha(internet, {QString(), QString(), QStringLiteral("Vendas@Loja.com.br"), QStringLiteral("nf")});
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(Celula(internet, 0, "Tipo"), "E-MAIL") << "told from the address";
        EXPECT_EQ(Celula(internet, 0, "Endereco"), "Vendas@Loja.com.br");
        EXPECT_EQ(Celula(internet, 0, "Obs"), "NF");
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    EXPECT_EQ(Scalar("SELECT Nome || '|' || NomeUsual || '|' || TipoPessoa || '|' || CPF_CNPJ || '|' || Telefone || "
                     "'|' || Email FROM Pessoa WHERE Id = ?",
                     {id})
                  .AsString(),
              "MARIA SOUZA|MARI|1|52998224725|(48) 3333-4444|Vendas@Loja.com.br");
    EXPECT_EQ(Linhas("PessoaTelefone", "Ordem, Numero, Obs", id), QStringList{"Ordem=1 Numero=(48) 3333-4444 Obs=LOJA"});
    EXPECT_EQ(Linhas("PessoaInternet", "Ordem, Tipo, Endereco, Obs", id),
              QStringList{"Ordem=1 Tipo=1 Endereco=Vendas@Loja.com.br Obs=NF"});
}

TEST_F(FormPessoaEdit, APageChangeWritesThePageAndARefusedWriteKeepsItWithWhatWasTyped)
{
    Incluir([&](TFormPessoaEdit &f) {
        Digitar(QStringLiteral("EMPRESA"));
        f.edtCPF_CNPJ()->setFocus();
        Digitar(QStringLiteral("529.982.247-25"));  // a CPF for a company
        ClicarPagina(f, "TabRef");
        ASSERT_FALSE(m_boxes.Requests().isEmpty());
        EXPECT_TRUE(m_boxes.Requests().last().Text.startsWith("CNPJ inválido: ")) << m_boxes.Requests().last().Text.toStdString();
        EXPECT_EQ(f.PageControl()->currentWidget(), f.Pagina("tabEndereco")) << "the page stays";
        EXPECT_EQ(f.dsPrincipal()->State(), dsInsert);
        EXPECT_EQ(f.edtCPF_CNPJ()->text(), "529.982.247-25");
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtNome")->text(), "EMPRESA");
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Nome = 'EMPRESA'").AsInteger(), 0);

        f.edtCPF_CNPJ()->setFocus();
        f.edtCPF_CNPJ()->selectAll();
        Digitar(QStringLiteral("11222333000181"));
        ClicarPagina(f, "TabRef");
        EXPECT_EQ(f.PageControl()->currentWidget(), f.Pagina("TabRef"));
        EXPECT_EQ(f.edtCPF_CNPJ()->text(), "11.222.333/0001-81");
        DigitarLinha(f.grdPessoaRef(), {QStringLiteral("joão"), QStringLiteral("4899990000")});
        Tecla(Qt::Key_Escape);
        // A refused row keeps its page too: a reference's name again.
        DigitarLinha(f.grdPessoaRef(), {QStringLiteral("JOÃO")});
        EXPECT_EQ(m_boxes.Requests().last().Text, "Duplicação de \"Nome\" em \"Referências\".");
        ClicarPagina(f, "TabAviso");
        EXPECT_EQ(f.PageControl()->currentWidget(), f.Pagina("TabRef"));
        EXPECT_EQ(f.dsPessoaRef()->State(), dsInsert);
        f.dsPessoaRef()->Cancel();
    });
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Nome = 'EMPRESA' AND CPF_CNPJ = '11222333000181'").AsInteger(), 1);
    EXPECT_EQ(Scalar("SELECT LIST(Nome || ' ' || Telefone) FROM PessoaRef").AsString(),
              QStringLiteral("JOÃO (48) 9999-0000"));
}

TEST_F(FormPessoaEdit, EveryGridPageShowsAllItsColumnsWithTheirTitles)
{
    Incluir([&](TFormPessoaEdit &f) {
        Digitar(QStringLiteral("EMPRESA"));
        f.edtCPF_CNPJ()->setFocus();
        Digitar(QStringLiteral("11222333000181"));
        const struct
        {
            const char *Pagina;
            TExDBGrid *Grade;
        } paginas[] = {{"TabTelefone", f.grdPessoaTelefone()},
                       {"TabInternet", f.grdPessoaInternet()},
                       {"TabPessoaContato", f.grdPessoaContato()},
                       {"TabRef", f.grdPessoaRef()}};
        for (const auto &p : paginas) {
            ClicarPagina(f, p.Pagina);
            ASSERT_EQ(f.PageControl()->currentWidget(), f.Pagina(QString::fromLatin1(p.Pagina)));
            EXPECT_EQ(ColumnsOutOfView(*p.Grade), QStringList()) << p.Pagina;
        }
        // The names and notes give way; a phone number still shows whole.
        TExDBGrid *referencias = f.grdPessoaRef();
        const int telefone = referencias->Columns().IndexOf(QStringLiteral("Telefone"));
        ASSERT_GE(telefone, 0);
        EXPECT_EQ(referencias->columnWidth(telefone), referencias->Columns()[telefone].DefaultWidth);
    });
}

TEST_F(FormPessoaEdit, TheKindOfPersonShowsThePhysicalPersonPageAndNamesTheDate)
{
    NovaPessoa(20, "CASA", 2, "11222333000181");
    Exec("UPDATE Pessoa SET TipoPessoa = 2 WHERE Id = 20");
    Alterar(20, [&](TFormPessoaEdit &f) {
        QTabBar *abas = f.PageControl()->tabBar();
        const int fisica = f.PageControl()->indexOf(f.Pagina("tabPessoaFisica"));
        EXPECT_EQ(f.cbxTipoPessoa()->currentText(), "JURÍDICA");
        EXPECT_FALSE(abas->isTabVisible(fisica));
        EXPECT_EQ(Rotulo(f.edtDataInicio()), "Data fundação");
        f.cbxTipoPessoa()->setFocus();
        Tecla(Qt::Key_Up);
        EXPECT_EQ(f.cbxTipoPessoa()->currentText(), "FÍSICA");
        EXPECT_TRUE(abas->isTabVisible(fisica));
        EXPECT_EQ(Rotulo(f.edtDataInicio()), "Data nascimento");
        EXPECT_EQ(f.dsPrincipal()->FieldByName("TipoPessoa")->AsInteger(), 1);
        Tecla(Qt::Key_Down);
        EXPECT_FALSE(abas->isTabVisible(fisica));
        EXPECT_EQ(Rotulo(f.edtDataInicio()), "Data fundação");
        f.dsPrincipal()->Cancel();
    });
}

TEST_F(FormPessoaEdit, ThePhysicalPersonPageWritesItsRowOnThePageChange)
{
    NovaPessoa(20, "PESSOA", 2, "52998224725");
    Alterar(20, [&](TFormPessoaEdit &f) {
        ClicarPagina(f, "tabPessoaFisica");
        ASSERT_EQ(f.PageControl()->currentWidget(), f.Pagina("tabPessoaFisica"));
        auto *sexo = Controle<TExDBComboBox>(f, "cbxPessoaFisica_Sexo");
        EXPECT_EQ(sexo->count(), 3);
        EXPECT_EQ(sexo->itemText(2), "FEMININO");
        sexo->setFocus();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Controle<TExDBEdit>(f, "edtPessoaFisica_Mae")->setFocus();
        Digitar(QStringLiteral("ana"));
        auto *profissao = Controle<TExDBComboEdit>(f, "edtPessoaFisica_Profissao_Codigo");
        profissao->Editor()->setFocus();
        Digitar(QStringLiteral("10"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtPessoaFisica_Profissao_Nome")->text(), "MEDICO");
        ClicarPagina(f, "tabCliente");
        EXPECT_EQ(f.dsPessoaFisica()->State(), dsBrowse);
    });
    EXPECT_EQ(Linhas("PessoaFisica", "Sexo, Mae, Profissao_Id", 20), QStringList{"Sexo=2 Mae=ANA Profissao_Id=1"});
}

TEST_F(FormPessoaEdit, TheInternetGridOffersTheTwoTypesAndUpperCasesAllButTheAddress)
{
    NovaPessoa(20, "NET", 2);
    Alterar(20, [&](TFormPessoaEdit &f) {
        ClicarPagina(f, "TabInternet");
        TExDBGrid *grade = f.grdPessoaInternet();
        grade->setFocus();
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(Coluna(grade), "Tipo");
        auto *tipo = qobject_cast<QComboBox *>(grade->Editor());
        ASSERT_NE(tipo, nullptr) << "the cell's editor is open while the row is edited, with its list";
        QStringList itens;
        for (int i = 0; i < tipo->count(); ++i)
            itens << tipo->itemText(i);
        EXPECT_EQ(itens, QStringList({"E-MAIL", "SITE"}));
        Digitar(QStringLiteral("si"));
        EXPECT_EQ(tipo->currentText(), "SITE") << "upper case, completed from the list";
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(Coluna(grade), "Endereco");
        Digitar(QStringLiteral("Www.Loja.com.br"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(grade->Editor())->text(), "Www.Loja.com.br");
        Tecla(Qt::Key_Tab);
        Digitar(QStringLiteral("matriz"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(grade->Editor())->text(), "MATRIZ");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Escape);
    });
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    EXPECT_EQ(Linhas("PessoaInternet", "Tipo, Endereco, Obs", 20), QStringList{"Tipo=2 Endereco=Www.Loja.com.br Obs=MATRIZ"});
}

TEST_F(FormPessoaEdit, AnInternetRowOpensItsSiteOrWritesAnEmailToItsAddress)
{
    NovaPessoa(20, "NET", 2);
    Internet(20, 1, 1, "ana@loja.com.br");
    Internet(20, 2, 2, "www.loja.com.br");
    Internet(20, 3, 2, "https://seguro.loja.com.br");
    Internet(20, 4, 2, "ftp://arquivos.loja.com.br");
    QStringList abertos;
    const auto shell = ExSetShellSeam([&](const TExShellRequest &r) {
        abertos << r.FileName;
        return QString();
    });
    TConfigLocal *config = ConfigLocal();
    config->SetSMTPServidor(QStringLiteral("localhost"));
    config->SetSMTPPorta(25);
    config->SetSMTPAutenticar(false);
    QStringList para;
    Dialogos = [&](QDialog &dialog) {
        if (auto *email = qobject_cast<TFormEnviarEmailDlg *>(&dialog))
            para << email->edtPara()->text();
        return int(mrCancel);
    };
    Alterar(20, [&](TFormPessoaEdit &f) {
        ClicarPagina(f, "TabInternet");
        TExMetaDataSet *i = f.dsPessoaInternet();
        QList<bool> site;
        for (i->First(); !i->Eof(); i->Next()) {
            site << f.mniAcessarSite()->isEnabled();
            f.popPessoaInternet()->popup(QPoint());  // as a right click shows it
            f.mniAcessarSite()->trigger();
            f.mniEnviarEmail()->trigger();
            f.popPessoaInternet()->close();
        }
        EXPECT_EQ(site, QList<bool>({false, true, true, true}));
    });
    ExSetShellSeam(shell);
    EXPECT_EQ(abertos, QStringList({"http://www.loja.com.br", "https://seguro.loja.com.br"}));
    EXPECT_EQ(m_boxes.Requests().last().Text, "Endereço de site inválido: ftp://arquivos.loja.com.br.");
    EXPECT_EQ(para, QStringList({"ana@loja.com.br", "www.loja.com.br", "https://seguro.loja.com.br",
                                 "ftp://arquivos.loja.com.br"}));
}

TEST_F(FormPessoaEdit, ATypedPostalCodeBringsItsAddressFromTheService)
{
    TestHttpServer servico(TestHttpServer::Tls, [](const TestHttpRequest &) {
        return TestHttpResponse::Ok("Logradouro=Rua das Gaivotas\r\nBairro=Kobrasol\r\nLocalidade=S\xc3\xa3o Jos\xc3\xa9"
                                    "\r\nUF=SC\r\n");
    });
    const ServicoCEP cep(*this, servico);
    NovaPessoa(20, "ENDERECO", 2, "52998224725");
    Alterar(20, [&](TFormPessoaEdit &f) {
        EXPECT_TRUE(f.edtCEP()->ButtonVisible()) << "in Brazil";
        f.edtCEP()->Editor()->setFocus();
        Digitar(QStringLiteral("88101000"));
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(f.edtCEP()->Text(), "88101-000");
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtLogradouro")->text(), "Rua das Gaivotas");
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtLocalidade_Nome")->text(), "SAO JOSE");
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtUF_Nome")->text(), "SANTA CATARINA");
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
    });
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    EXPECT_EQ(Scalar("SELECT CEP || '|' || Logradouro || '|' || Bairro || '|' || Localidade_Id FROM Pessoa WHERE Id = 20")
                  .AsString(),
              "88101-000|RUA DAS GAIVOTAS|KOBRASOL|1");
}

// A new customer's address typed from the postal code on, with the automatic lookup on;
// the service answers after 0.3 s, failing the first time and bringing an address the
// second. When it fails, its box waits for the person who reads it, and everything typed
// after the postal code (typed before the error was read) is dropped whole with one
// beep: no field holds a piece of what was typed, and the final Enter saves nothing.
// When it succeeds, what was typed meanwhile goes into its fields whole, over what the
// service brought, and the final Enter saves it. However the keys come: at a typist's
// pace while the lookup waits, all waiting in the queue as it starts (a busy machine),
// or coming as its wait window closes.
void FormPessoaEdit::EnderecoDigitadoNaBusca(TChegada chegada)
{
    std::atomic<bool> falha = true;
    TestHttpServer servico(TestHttpServer::Tls, [&falha](const TestHttpRequest &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (falha)
            return TestHttpResponse::Ok("MsgErro=CEP n\xc3\xa3o encontrado.\r\n");
        return TestHttpResponse::Ok("Logradouro=Rua das Gaivotas\r\nBairro=Kobrasol\r\nLocalidade=S\xc3\xa3o Jos\xc3\xa9"
                                    "\r\nUF=SC\r\n");
    });
    const ServicoCEP cep(*this, servico);
    const struct
    {
        const char *Caso;
        bool Falha;
        QStringList Caixas;
        int Bipes;
        const char *Nome, *Documento, *Campos, *Salvo;
    } casos[] = {
        {"the lookup fails", true, {"CEP não encontrado."}, 1, "cliente um", "11222333000181", "||",
         "88101-000||||"},
        {"the lookup succeeds", false, {}, 0, "cliente dois", "11444777000161", "RUA DAS FLORES|123|CENTRO",
         "88101-000|RUA DAS FLORES|123|CENTRO|1"},
    };
    const QString cepDigitado = QStringLiteral("88101000\t");
    const QString endereco = QStringLiteral("rua das flores\t123\t\tcentro\n");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        falha = c.Falha;
        // The customer this case saves.
        const qint64 ultimoId = Scalar("SELECT COALESCE(MAX(Id), 0) FROM Pessoa").AsLargeInt();
        Incluir([&](TFormPessoaEdit &f) {
            Digitar(QString::fromLatin1(c.Nome));
            f.edtCPF_CNPJ()->setFocus();
            Digitar(QString::fromLatin1(c.Documento));
            f.edtCEP()->Editor()->setFocus();
            const BeepCounter bipes;
            const FocoNaEspera espera;
            Typist datilografo([&] { return chegada == chNaEspera ? espera.Janela() : nullptr; });
            std::atomic<bool> digitado = false;
            MessageBoxRecorder caixas;
            caixas.LookUpWhen([&] { return digitado.load(); });
            caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
            switch (chegada) {
            case chDuranteAEspera:
            case chNaEspera:
            case chNaFila:
                datilografo.Start([&](Typist &t) {
                    t.Type(cepDigitado + endereco, Typist::ptTypist);
                    digitado = true;
                });
                // A machine too busy to take the keys as they come: they wait in the queue.
                if (chegada == chNaFila)
                    datilografo.Join();
                break;
            case chAoFecharAEspera: {
                const AoFecharAEspera fechando([&] {
                    TypeFromWindowSystem(nullptr, endereco);
                    digitado = true;
                });
                datilografo.Start([&](Typist &t) { t.Type(cepDigitado, Typist::ptTypist); });
                EXPECT_TRUE(QTest::qWaitFor([&] { return digitado.load(); }, 30000));
                break;
            }
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return digitado.load(); }, 30000));
            UntilTheKeysAreTaken([&] {
                return QStringList{QString::number(caixas.Requests().size()), QString::number(f.isVisible()),
                                   Controle<TExDBEdit>(f, "edtLogradouro")->text()};
            });
            QStringList mensagens;
            for (const auto &r : caixas.Requests())
                mensagens << r.Text;
            EXPECT_EQ(mensagens, c.Caixas);
            EXPECT_EQ(caixas.KeysTaken().size(), c.Caixas.size());
            if (!caixas.KeysTaken().isEmpty()) {
                EXPECT_EQ(caixas.KeysTaken().first(), QList<int>{Qt::Key_Return}) << "only the reader's key";
            }
            EXPECT_EQ(bipes.Beeps(), c.Bipes);
            if (f.isVisible()) {
                EXPECT_EQ(QStringList({Controle<TExDBEdit>(f, "edtLogradouro")->text(),
                                       Controle<TExDBEdit>(f, "edtNumImovel")->text(),
                                       Controle<TExDBEdit>(f, "edtBairro")->text()})
                              .join(QLatin1Char('|')),
                          QString::fromLatin1(c.Campos));
                QTest::mouseClick(f.btnOk(), Qt::LeftButton);
            }
        });
        EXPECT_EQ(Scalar("SELECT CEP || '|' || COALESCE(Logradouro, '') || '|' || COALESCE(NumImovel, '') || '|' || "
                         "COALESCE(Bairro, '') || '|' || COALESCE(CAST(Localidade_Id AS VARCHAR(10)), '') FROM Pessoa "
                         "WHERE Nome = ? AND Id > ?",
                         {QString::fromLatin1(c.Nome).toUpper(), ultimoId})
                      .AsString(),
                  QString::fromLatin1(c.Salvo));
        // Its documents are free again for the next call.
        Exec("DELETE FROM Pessoa WHERE Id > ?", {ultimoId});
    }
}

TEST_F(FormPessoaEdit, ThePostalCodeLookupWhileAddressIsTypedKeepsEachFieldWholeOrDropsAllWithABeep)
{
    for (const TChegada chegada : {chDuranteAEspera, chNaEspera}) {
        SCOPED_TRACE(chegada == chNaEspera ? "given to the wait window" : "given to the customer's window");
        EnderecoDigitadoNaBusca(chegada);
    }
}

// The moments a typist's keys meet on a loaded machine: waiting in the queue as the
// lookup starts, so that its wait window has not come yet when they are taken; coming as
// the wait window closes, before the customer's window has the focus back.
TEST_F(FormPessoaEdit, KeysThatMeetThePostalCodeLookupsStartOrEndGoWholeToTheirFieldsOrAreAllDropped)
{
    for (const TChegada chegada : {chNaFila, chAoFecharAEspera}) {
        SCOPED_TRACE(chegada == chNaFila ? "queued as the lookup starts" : "as the wait window closes");
        EnderecoDigitadoNaBusca(chegada);
    }
}

// The data sets' selects among the texts prepared (as their descriptions build them).
QStringList Selecoes(const QStringList &preparados)
{
    QStringList selecoes = preparados.filter(QRegularExpression(QStringLiteral("^SELECT\\r")));
    selecoes.sort();
    return selecoes;
}

// Opened again on the same connection, the customer's window prepares nothing the
// connection prepared for it before; a schema update lets all of that go.
TEST_F(FormPessoaEdit, ACustomerOpenedAgainPreparesNothingAgainUntilTheSchemaChanges)
{
    NovaPessoa(20, "CASA", 2, "11222333000181");
    Telefone(20, 1, "(48) 3333-4444");
    PrepareRecorder preparos(*db);
    // Opened, a phone typed into its grid and written, closed with OK.
    const auto abrir = [&](const QString &numero) {
        Alterar(20, [&](TFormPessoaEdit &f) {
            ClicarPagina(f, "TabTelefone");
            DigitarLinha(f.grdPessoaTelefone(), {QString(), numero});
            Tecla(Qt::Key_Escape);
            QTest::mouseClick(f.btnOk(), Qt::LeftButton);
        });
    };
    abrir(QStringLiteral("4833330001"));
    const QStringList primeira = preparos.Texts();
    EXPECT_EQ(Selecoes(primeira).size(), 7) << "the person and its six sub-records";
    EXPECT_EQ(primeira.filter(QStringLiteral("INSERT INTO PessoaTelefone")).size(), 1);

    preparos.Clear();
    abrir(QStringLiteral("4833330002"));
    EXPECT_EQ(preparos.Texts(), QStringList());

    ApplyUpdateScript(*db, QStringLiteral("ALTER TABLE PessoaTelefone ADD Ramal VARCHAR(10)^"));
    preparos.Clear();
    abrir(QStringLiteral("4833330003"));
    EXPECT_EQ(Selecoes(preparos.Texts()), Selecoes(primeira));
    EXPECT_EQ(preparos.Texts().filter(QStringLiteral("INSERT INTO PessoaTelefone")).size(), 1);

    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    EXPECT_EQ(Linhas("PessoaTelefone", "Ordem, Numero", 20),
              QStringList({"Ordem=1 Numero=(48) 3333-4444", "Ordem=2 Numero=(48) 3333-0001",
                           "Ordem=3 Numero=(48) 3333-0002", "Ordem=4 Numero=(48) 3333-0003"}));
}

// The window a list opens is kept for the next customer of the list, and shows that
// one as a new window would: the first page, the widths the columns are made with,
// the customer's own rows; it goes with the list.
TEST_F(FormPessoaEdit, AWindowOpenedAgainShowsTheNextCustomerAsANewWindowWould)
{
    NovaPessoa(20, "CASA", 2, "11222333000181");
    NovaPessoa(21, "LOJA", 2, "52998224725");
    Telefone(20, 1, "(48) 3333-4444");
    Telefone(21, 1, "(48) 2222-1111");
    Telefone(21, 2, "(48) 2222-3333");
    QPointer<TFormPessoaEdit> janela;
    int largura = 0;
    Alterar(20, [&](TFormPessoaEdit &f) {
        janela = &f;
        ClicarPagina(f, "TabTelefone");
        TExDBGrid *grade = f.grdPessoaTelefone();
        QHeaderView *titulos = grade->horizontalHeader();
        const int coluna = grade->Columns().IndexOf(QStringLiteral("Numero"));
        largura = grade->columnWidth(coluna);
        // The user drags the column's right edge 60 pixels to the right.
        const QPoint borda(titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) - 1,
                           titulos->height() / 2);
        QTest::mousePress(titulos->viewport(), Qt::LeftButton, {}, borda);
        QTest::mouseMove(titulos->viewport(), borda + QPoint(60, 0));
        QTest::mouseRelease(titulos->viewport(), Qt::LeftButton, {}, borda + QPoint(60, 0));
        ASSERT_EQ(grade->columnWidth(coluna), largura + 60);
        Controle<TExDBEdit>(f, "edtNome")->setFocus();
        Digitar(QStringLiteral(" DE PRAIA"));  // typed and dropped when the window closes
    });
    ASSERT_FALSE(janela.isNull()) << "kept for the next customer";
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(Scalar("SELECT Nome FROM Pessoa WHERE Id = 20").AsString(), "CASA");

    Alterar(21, [&](TFormPessoaEdit &f) {
        EXPECT_EQ(&f, janela.data());
        EXPECT_EQ(f.windowTitle(), "Cliente :: Alterar");
        EXPECT_EQ(f.PageControl()->currentWidget(), f.Pagina("tabEndereco"));
        EXPECT_EQ(Foco(), Controle<TExDBEdit>(f, "edtNome"));
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtNome")->text(), "LOJA");
        EXPECT_EQ(f.FormListaPessoa(), lista.get());
        ClicarPagina(f, "TabTelefone");
        TExDBGrid *grade = f.grdPessoaTelefone();
        EXPECT_EQ(grade->columnWidth(grade->Columns().IndexOf(QStringLiteral("Numero"))), largura);
        ASSERT_EQ(grade->model()->rowCount(), 2);
        EXPECT_EQ(Celula(grade, 0, "Numero"), "(48) 2222-1111");
        EXPECT_EQ(Celula(grade, 1, "Numero"), "(48) 2222-3333");
    });
    Incluir([&](TFormPessoaEdit &f) {
        EXPECT_EQ(&f, janela.data());
        EXPECT_EQ(f.windowTitle(), "Cliente :: Incluir");
        EXPECT_EQ(f.dsPrincipal()->State(), dsInsert);
        EXPECT_EQ(Controle<TExDBEdit>(f, "edtNome")->text(), "");
        EXPECT_EQ(f.grdPessoaTelefone()->model()->rowCount(), 0);
    });
    lista.reset();
    EXPECT_TRUE(janela.isNull()) << "gone with the list";
}

// Enter on the last cell of a row appends an empty one; Esc in the editor of one of
// its cells drops that row in each grid, so that saving asks for nothing typed.
TEST_F(FormPessoaEdit, EscDropsTheEmptyRowThatEnterAppendedInEveryGrid)
{
    NovaPessoa(20, "GRADES", 2);
    Alterar(20, [&](TFormPessoaEdit &f) {
        const struct
        {
            const char *Pagina;
            TExDBGrid *Grade;
            TExMetaDataSet *Dados;
            QStringList Linha;
        } casos[] = {
            {"TabTelefone", f.grdPessoaTelefone(), f.dsPessoaTelefone(), {QString(), "4833334444", "loja"}},
            {"TabInternet", f.grdPessoaInternet(), f.dsPessoaInternet(), {QString(), QString(), "a@b.com.br", "nf"}},
            {"TabPessoaContato", f.grdPessoaContato(), f.dsPessoaContato(), {QString(), "ZECA", "filho"}},
            {"TabRef", f.grdPessoaRef(), f.dsPessoaRef(), {"JOAO", "4899990000", "vizinho"}},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Pagina);
            ClicarPagina(f, c.Pagina);
            DigitarLinha(c.Grade, c.Linha);
            Tecla(Qt::Key_Escape);
            ASSERT_EQ(c.Dados->State(), dsBrowse);
            // Enter on the last cell of the saved row appends one; Tab opens the editor
            // of its next cell, where nothing is typed.
            TExDBGrid *g = c.Grade;
            const QModelIndex ultima = g->model()->index(0, g->model()->columnCount() - 1);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(ultima).center());
            Tecla(Qt::Key_Return);
            ASSERT_EQ(c.Dados->State(), dsInsert) << "Enter appended a row";
            Tecla(Qt::Key_Tab);
            ASSERT_NE(g->Editor(), nullptr);
            Tecla(Qt::Key_Escape);
            EXPECT_EQ(c.Dados->State(), dsBrowse) << "Esc dropped it";
            EXPECT_EQ(c.Dados->RecordCount(), 1);
            EXPECT_EQ(c.Grade->model()->rowCount(), 1);
            EXPECT_TRUE(f.isVisible());
            Tecla(Qt::Key_S, Qt::ControlModifier);
        }
        EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    });
    for (const char *tabela : {"PessoaTelefone", "PessoaInternet", "PessoaContato", "PessoaRef"})
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Pessoa_Id = 20").arg(QLatin1String(tabela)))
                      .AsInteger(),
                  1)
            << tabela;
}

// Enter on the last row appends one for the next phone, address, contact or
// reference; a user who leaves it untouched and turns the page, presses OK or
// closes the window is neither stopped by its blank required field nor asked to save
// it: the row is left out and the rows typed before it are kept.
TEST_F(FormPessoaEdit, AnUntouchedRowThatEnterAppendedIsLeftOutByThePageChangeOkAndFechar)
{
    NovaPessoa(20, "GRADES", 2);
    const struct
    {
        const char *Caso;
        std::function<void(TFormPessoaEdit &)> Sair;
        bool Fecha;
    } saidas[] = {
        {"Ctrl+Tab", [](TFormPessoaEdit &) { Tecla(Qt::Key_Tab, Qt::ControlModifier); }, false},
        {"a click on another page", [](TFormPessoaEdit &f) { ClicarPagina(f, "TabAviso"); }, false},
        {"OK", [](TFormPessoaEdit &f) { QTest::mouseClick(f.btnOk(), Qt::LeftButton); }, true},
        {"Fechar", [](TFormPessoaEdit &f) { QTest::mouseClick(f.btnFechar(), Qt::LeftButton); }, true},
    };
    int linhas = 0;
    for (const auto &s : saidas) {
        SCOPED_TRACE(s.Caso);
        ++linhas;
        // A row of each grid, new at each turn (the keys are unique per person).
        const QList<QStringList> digitadas{
            {QString(), QStringLiteral("48333344%1").arg(linhas, 2, 10, QLatin1Char('0'))},
            {QString(), QString(), QStringLiteral("v%1@loja.com.br").arg(linhas)},
            {QString(), QStringLiteral("ZECA %1").arg(linhas)},
            {QStringLiteral("JOAO %1").arg(linhas)},
        };
        for (int g = 0; g < digitadas.size(); ++g) {
            const qsizetype mensagens = m_boxes.Requests().size();
            Alterar(20, [&](TFormPessoaEdit &f) {
                const TGrade grade = Grades(f)[g];
                SCOPED_TRACE(grade.Pagina);
                ClicarPagina(f, grade.Pagina);
                DigitarLinha(grade.Grade, digitadas[g]);
                ASSERT_EQ(grade.Dados->State(), dsInsert) << "Enter posted the row and appended the next";
                ASSERT_FALSE(grade.Dados->Modified());
                s.Sair(f);
                EXPECT_EQ(m_boxes.Requests().size(), mensagens) << m_boxes.Requests().value(mensagens).Text.toStdString();
                EXPECT_EQ(f.isVisible(), !s.Fecha);
                if (!s.Fecha) {
                    EXPECT_NE(f.PageControl()->currentWidget(), f.Pagina(QString::fromLatin1(grade.Pagina)))
                        << "the page turned";
                    EXPECT_EQ(grade.Dados->State(), dsBrowse);
                    EXPECT_EQ(grade.Dados->RecordCount(), linhas);
                }
            });
        }
    }
    for (const char *tabela : {"PessoaTelefone", "PessoaInternet", "PessoaContato", "PessoaRef"})
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Pessoa_Id = 20").arg(QLatin1String(tabela)))
                      .AsInteger(),
                  linhas)
            << tabela;
}

// A character its field does not allow is refused as it is typed or pasted, in the
// window's edits and in the cells of its grids, so that what the window shows is
// what is stored: the number of the address takes digits only, a registration
// digits, ASCII letters and its punctuation, a Brazilian document digits and its
// punctuation, a phone digits, blanks, parentheses and hyphens.
TEST_F(FormPessoaEdit, ACharacterItsFieldDoesNotAllowIsRefusedAsItIsTypedOrPasted)
{
    NovaPessoa(20, "CARACTERES", 2, "52998224725");
    Exec("UPDATE Pessoa SET NumImovel = '12A' WHERE Id = 20");  // saved under older rules
    Alterar(20, [&](TFormPessoaEdit &f) {
        // A value that holds a character its field does not allow is edited anywhere.
        auto *imovel = Controle<TExDBEdit>(f, "edtNumImovel");
        imovel->setFocus();
        ASSERT_EQ(imovel->text(), "12A");
        imovel->setCursorPosition(2);
        Tecla(Qt::Key_Backspace);
        EXPECT_EQ(imovel->text(), "1A");
        const struct
        {
            const char *Controle;
            QString Digitado, Mostrado;
        } casos[] = {
            {"edtNumImovel", QStringLiteral("12A 3,"), QStringLiteral("123")},
            {"edtIE", QStringLiteral("12.ab-3/Ç_4"), QStringLiteral("12.AB-3/4")},
            {"edtCPF_CNPJ", QStringLiteral("529.982.247-25x"), QStringLiteral("529.982.247-25")},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Controle);
            auto *edit = Controle<TExDBEdit>(f, c.Controle);
            edit->setFocus();
            edit->selectAll();
            Digitar(c.Digitado);
            EXPECT_EQ(edit->text(), c.Mostrado);
        }
        // A paste keeps what the field allows of the text, where the caret is.
        auto *numero = Controle<TExDBEdit>(f, "edtNumImovel");
        numero->setFocus();
        numero->setCursorPosition(1);
        QApplication::clipboard()->setText(QStringLiteral("nº 45-B"));
        Tecla(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(numero->text(), "14523");
        EXPECT_EQ(numero->cursorPosition(), 3) << "after what was pasted";
        Tecla(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(numero->text(), "123") << "and a paste is undone as a whole";
        Tecla(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(numero->text(), "14523");
        // The edit's own menu pastes the same way.
        QApplication::clipboard()->setText(QStringLiteral("6 (fundos)"));
        numero->end(false);
        QContextMenuEvent menuEvento(QContextMenuEvent::Mouse, numero->rect().center(),
                                     numero->mapToGlobal(numero->rect().center()));
        QApplication::sendEvent(numero, &menuEvento);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction *colar = ExPasteAction(menu);
        ASSERT_NE(colar, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(colar).center());
        QApplication::processEvents();
        EXPECT_EQ(numero->text(), "145236");
        QApplication::setActiveWindow(&f);  // back from the menu, as the window system does

        ClicarPagina(f, "TabTelefone");
        TExDBGrid *telefones = f.grdPessoaTelefone();
        DigitarLinha(telefones, {QString(), QStringLiteral("(48) 3333-A4444x"), QStringLiteral("loja")});
        EXPECT_EQ(Celula(telefones, 0, "Numero"), "(48) 3333-4444");
        // A number pasted into its cell.
        QApplication::clipboard()->setText(QStringLiteral("fone: (48) 9999-0000."));
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(Coluna(telefones), "Numero");
        Tecla(Qt::Key_V, Qt::ControlModifier);
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(Celula(telefones, 1, "Numero"), "(48) 9999-0000");
        // The order of a phone is a number: its cell takes no letters.
        DigitarLinha(telefones, {QStringLiteral("7x"), QStringLiteral("(48) 2222-1111"), QString()});
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(Celula(telefones, 2, "Ordem"), "7");
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    EXPECT_EQ(Scalar("SELECT NumImovel || '|' || IE || '|' || CPF_CNPJ FROM Pessoa WHERE Id = 20").AsString(),
              "145236|12.AB-3/4|52998224725");
    EXPECT_EQ(Linhas("PessoaTelefone", "Numero", 20),
              QStringList({"Numero=(48) 3333-4444", "Numero=(48) 9999-0000", "Numero=(48) 2222-1111"}));
}

// Insert alone starts a new row in each grid, as Ctrl+Insert does: from the grid and
// from the cell of a row being typed (which is written first), also the keypad's.
TEST_F(FormPessoaEdit, InsertStartsANewRowInEveryGrid)
{
    NovaPessoa(20, "GRADES", 2);
    Alterar(20, [&](TFormPessoaEdit &f) {
        // Each grid's first cell, a row to type from it and a cell it fills.
        const struct
        {
            const char *Campo;
            QStringList Linha;
            const char *Chave;
        } linhas[] = {
            {"Ordem", {"1", "4833334444"}, "Numero"},
            {"Ordem", {"1", "", "a@b.com.br"}, "Endereco"},
            {"Ordem", {"1", "ZECA"}, "Nome"},
            {"Nome", {"ANA"}, "Nome"},
        };
        const QList<TGrade> grades = Grades(f);
        for (int g = 0; g < grades.size(); ++g) {
            const TGrade &c = grades[g];
            SCOPED_TRACE(c.Pagina);
            ClicarPagina(f, c.Pagina);
            c.Grade->setFocus();
            ASSERT_EQ(c.Dados->State(), dsBrowse);
            Tecla(Qt::Key_Insert);
            ASSERT_EQ(c.Dados->State(), dsInsert) << "Insert began a row";
            EXPECT_EQ(Coluna(c.Grade), linhas[g].Campo) << "on its first cell";
            for (int i = 0; i < linhas[g].Linha.size(); ++i) {
                if (i > 0)
                    Tecla(Qt::Key_Tab);
                Digitar(linhas[g].Linha[i]);
            }
            Tecla(Qt::Key_Insert, Qt::KeypadModifier);  // the numeric keypad's, with Num Lock off
            EXPECT_EQ(c.Dados->State(), dsInsert) << "a second row";
            EXPECT_EQ(c.Dados->RecordCount(), 1) << "the first one was written";
            EXPECT_FALSE(Celula(c.Grade, 0, linhas[g].Chave).isEmpty());
            Tecla(Qt::Key_Escape);
            EXPECT_EQ(c.Dados->State(), dsBrowse);
        }
        EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    });
    for (const char *tabela : {"PessoaTelefone", "PessoaInternet", "PessoaContato", "PessoaRef"})
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Pessoa_Id = 20").arg(QLatin1String(tabela)))
                      .AsInteger(),
                  1)
            << tabela;
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is: a header field, a
// combo box or a memo on a page; hidden pages are passed over and the ends wrap.
TEST_F(FormPessoaEdit, CtrlTabTurnsThePagesFromAnyFieldOfTheWindow)
{
    NovaPessoa(20, "EMPRESA", 2, "11222333000181");
    Exec("UPDATE Pessoa SET TipoPessoa = 2 WHERE Id = 20");  // no "Pessoa física" page
    Alterar(20, [&](TFormPessoaEdit &f) {
        const struct
        {
            const char *Foco;
            Qt::Key Tecla;
            Qt::KeyboardModifiers Mods;
            const char *Pagina;
        } casos[] = {
            {"edtNome", Qt::Key_Tab, Qt::ControlModifier, "tabCliente"},
            {"edtCPF_CNPJ", Qt::Key_Tab, Qt::ControlModifier, "TabTelefone"},
            {"edtCPF_CNPJ", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tabCliente"},
            {"cbxPessoaCliente_TipoImovel", Qt::Key_Tab, Qt::ControlModifier, "TabTelefone"},
            {"grdPessoaTelefone", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tabCliente"},
            {"edtNome", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "tabEndereco"},
            {"edtNome", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "TabObs"},
            {"mmoObs", Qt::Key_Tab, Qt::ControlModifier, "tabEndereco"},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.Foco) + " to " + c.Pagina);
            auto *alvo = Controle<QWidget>(f, c.Foco);
            ASSERT_TRUE(alvo->isVisible()) << "on the page shown";
            alvo->setFocus();
            Tecla(c.Tecla, c.Mods);
            EXPECT_EQ(f.PageControl()->currentWidget(), f.Pagina(QString::fromLatin1(c.Pagina)));
        }
        EXPECT_EQ(f.mmoObs()->toPlainText(), QString()) << "no tab typed";
        EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    });
}

// Tab leaves the warning and the notes as it leaves any field: no tab character
// reaches the customer's warning, which an order shows.
TEST_F(FormPessoaEdit, TabAndShiftTabMoveTheFocusOutOfTheMemos)
{
    NovaPessoa(20, "MEMOS", 2, "11222333000181");
    Exec("UPDATE Pessoa SET TipoPessoa = 2 WHERE Id = 20");
    Alterar(20, [&](TFormPessoaEdit &f) {
        const struct
        {
            const char *Pagina;
            TExDBMemo *Memo;
        } casos[] = {{"TabAviso", f.mmoAviso()}, {"TabObs", f.mmoObs()}};
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Pagina);
            ClicarPagina(f, c.Pagina);
            c.Memo->setFocus();
            Digitar(QStringLiteral("pagar antes"));
            Tecla(Qt::Key_Tab);
            EXPECT_NE(Foco(), c.Memo) << "Tab left the memo";
            EXPECT_EQ(c.Memo->toPlainText(), "pagar antes");
            Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(Foco(), c.Memo) << "Shift+Tab came back";
            Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_NE(Foco(), c.Memo) << "and leaves it backwards";
            EXPECT_EQ(c.Memo->toPlainText(), "pagar antes");
        }
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << m_boxes.Requests().value(0).Text.toStdString();
    EXPECT_EQ(Scalar("SELECT Aviso || '|' || Obs FROM Pessoa WHERE Id = 20").AsString(), "pagar antes|pagar antes");
}

// A customer that cannot be changed (imported, or already sent to the back office)
// refuses the first key typed into a field; the keys typed after it were typed before
// the refusal was read: they are dropped with one beep, not refused one box each.
TEST_F(FormPessoaEdit, KeysTypedIntoACustomerThatCannotBeChangedBringOneBox)
{
    NovaPessoa(30, "EXPORTADO", 2, "52998224725");
    Exportada(30);
    const struct
    {
        const char *Caso;
        qint64 Id;
        const char *Mensagem;
    } casos[] = {
        {"imported", 1, "Registro importado não pode ser alterado ou excluído."},
        {"exported", 30, "Registro exportado não pode ser alterado ou excluído."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const QString antes = Scalar("SELECT Nome FROM Pessoa WHERE Id = ?", {c.Id}).AsString();
        Alterar(c.Id, [&](TFormPessoaEdit &f) {
            auto *nome = Controle<TExDBEdit>(f, "edtNome");
            nome->setFocus();
            const BeepCounter bipes;
            MessageBoxRecorder caixas;
            caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
            // 17 keys, each to the window that has the focus as it is taken, as X11 hands them over.
            TypeFromWindowSystem(nullptr, QStringLiteral("NOVO NOME DO ZECA"));
            UntilTheKeysAreTaken([&] { return QStringList{QString::number(caixas.Requests().size()), nome->text()}; });
            QStringList mensagens;
            for (const auto &r : caixas.Requests())
                mensagens << r.Text;
            EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.Mensagem)});
            EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}});
            EXPECT_EQ(bipes.Beeps(), 1);
            EXPECT_EQ(nome->text(), antes) << "nothing typed went in";
            EXPECT_EQ(f.dsPrincipal()->State(), dsBrowse);
        });
        EXPECT_EQ(Scalar("SELECT Nome FROM Pessoa WHERE Id = ?", {c.Id}).AsString(), antes);
    }
}

// A number typed in a customer's money field is saved as typed or refused with a box,
// never made another: a dot that groups thousands keeps that meaning, one that cannot is
// the decimal point, and the keypad's decimal key types the decimal comma.
TEST_F(FormPessoaEdit, ANumberTypedInAMoneyFieldIsSavedAsTypedOrRefusedWithABox)
{
    NovaPessoa(20, "NUMEROS", 2, "52998224725");
    const char *const teclado = "1 (keypad) 5";
    const struct
    {
        const char *Controle, *Texto, *Gravado, *Caixa;
    } casos[] = {
        {"edtCliente_ValorRenda", "2.5", "2.5", nullptr},
        {"edtCliente_ValorRenda", "1,5", "1.5", nullptr},
        {"edtCliente_ValorRenda", "1.500", "1500", nullptr},
        {"edtCliente_ValorRenda", "1.500,25", "1500.25", nullptr},
        {"edtCliente_ValorRenda", "71.82", "71.82", nullptr},
        {"edtCliente_ValorRenda", teclado, "1.5", nullptr},
        {"edtCliente_ValorLimite", "1.25", "1.25", nullptr},
        {"edtCliente_ValorLimite", "1.2.5", nullptr, "'1.2.5' não é um valor válido."},
    };
    Alterar(20, [&](TFormPessoaEdit &f) {
        ClicarPagina(f, "tabCliente");
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.Controle) + " " + c.Texto);
            const qsizetype caixas = m_boxes.Requests().size();
            auto *edit = Controle<TExDBEdit>(f, c.Controle);
            edit->setFocus();
            edit->selectAll();
            if (c.Texto == teclado) {
                Digitar(QStringLiteral("1"));
                Tecla(Qt::Key_Period, Qt::KeypadModifier);
                Digitar(QStringLiteral("5"));
                EXPECT_EQ(edit->text(), "1,5") << "the keypad's key types the decimal comma";
            } else {
                Digitar(QString::fromUtf8(c.Texto));
                EXPECT_EQ(edit->text(), QString::fromUtf8(c.Texto)) << "every character typed goes in";
            }
            Tecla(Qt::Key_Tab);
            if (c.Caixa) {
                ASSERT_EQ(m_boxes.Requests().size(), caixas + 1);
                EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText(QString::fromUtf8(c.Caixa)));
                EXPECT_EQ(Foco(), edit) << "to be corrected";
                EXPECT_EQ(edit->text(), QString::fromUtf8(c.Texto));
                edit->selectAll();
                Digitar(QStringLiteral("0"));
                Tecla(Qt::Key_Tab);
            } else {
                EXPECT_EQ(m_boxes.Requests().size(), caixas) << m_boxes.Requests().last().Text.toStdString();
                ClicarPagina(f, "tabEndereco");  // writes the page
                const QString coluna = QString::fromLatin1(c.Controle).section(QLatin1Char('_'), 1);
                EXPECT_EQ(Scalar(QStringLiteral("SELECT %1 FROM PessoaCliente WHERE Pessoa_Id = 20").arg(coluna))
                              .AsString(),
                          QString::fromLatin1(c.Gravado));
                ClicarPagina(f, "tabCliente");
            }
        }
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
    });
    EXPECT_EQ(Scalar("SELECT ValorRenda || '|' || ValorLimite FROM PessoaCliente WHERE Pessoa_Id = 20").AsString(),
              "1.5000|0.0000");
}

// A phone its field refused is checked again at every Tab and at every save of its row:
// the row is never saved with it, and goes in once the number is corrected.
TEST_F(FormPessoaEdit, ARefusedPhoneIsRefusedAgainAtTheNextTabAndItsRowIsNeverSavedWithIt)
{
    NovaPessoa(20, "TELEFONE", 2, "52998224725");
    const QString invalido = MsgDlgText("Número de telefone inválido: 4567.");
    Alterar(20, [&](TFormPessoaEdit &f) {
        ClicarPagina(f, "TabTelefone");
        TExDBGrid *telefones = f.grdPessoaTelefone();
        telefones->setFocus();
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(Coluna(telefones), "Numero");
        Digitar(QStringLiteral("4567"));
        Tecla(Qt::Key_Tab);
        ASSERT_EQ(m_boxes.Requests().size(), 1);
        EXPECT_EQ(m_boxes.Requests().last().Text, invalido);
        auto *editor = qobject_cast<QLineEdit *>(Foco());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedText(), "4567");
        Tecla(Qt::Key_Tab);  // the same text once more
        ASSERT_EQ(m_boxes.Requests().size(), 2);
        EXPECT_EQ(m_boxes.Requests().last().Text, invalido);
        EXPECT_EQ(Coluna(telefones), "Numero");
        Tecla(Qt::Key_Escape);  // the editor goes; the row holds what was typed
        EXPECT_EQ(f.dsPessoaTelefone()->State(), dsInsert);
        Tecla(Qt::Key_Return);  // the row's save
        ASSERT_EQ(m_boxes.Requests().size(), 3);
        EXPECT_EQ(m_boxes.Requests().last().Text, invalido);
        EXPECT_EQ(f.dsPessoaTelefone()->State(), dsInsert);
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(m_boxes.Requests().size(), 4);
        EXPECT_EQ(m_boxes.Requests().last().Text, invalido);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PessoaTelefone WHERE Pessoa_Id = 20").AsInteger(), 0);

        telefones->setFocus();
        const QModelIndex numero = telefones->currentIndex();
        ASSERT_EQ(Coluna(telefones), "Numero");
        Tecla(Qt::Key_F2);
        editor = qobject_cast<QLineEdit *>(Foco());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        Digitar(QStringLiteral("4833334444"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(m_boxes.Requests().size(), 4);
        EXPECT_EQ(Celula(telefones, numero.row(), "Numero"), "(48) 3333-4444");
        Tecla(Qt::Key_Escape);
        QTest::mouseClick(f.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Linhas("PessoaTelefone", "Numero", 20), QStringList{"Numero=(48) 3333-4444"});
}

// A field without the focus shows the beginning of a long value, also after the caret
// went to its end.
TEST_F(FormPessoaEdit, AFieldWithoutTheFocusShowsTheBeginningOfALongValue)
{
    // As long as their columns take.
    NovaPessoa(20, QStringLiteral("MARIA DA CONCEIÇÃO ARAÚJO DE MAGALHÃES BRANDÃO GON"), 2, "52998224725");
    Exec("UPDATE Pessoa SET NomeUsual = 'CONCEIÇÃO ARAÚJO MAGALHÃES' WHERE Id = 20");
    Alterar(20, [&](TFormPessoaEdit &f) {
        auto *nome = Controle<TExDBEdit>(f, "edtNome");
        ASSERT_TRUE(nome->hasFocus());
        auto *usual = Controle<TExDBEdit>(f, "edtNomeUsual");
        ASSERT_LT(usual->width(), usual->fontMetrics().horizontalAdvance(usual->text())) << "longer than its field";
        EXPECT_EQ(usual->cursorPosition(), 0) << "the usual name shows its beginning";
        nome->end(false);
        Tecla(Qt::Key_Tab);
        ASSERT_FALSE(nome->hasFocus());
        EXPECT_EQ(nome->cursorPosition(), 0) << "the name shows its beginning once left";
    });
}
