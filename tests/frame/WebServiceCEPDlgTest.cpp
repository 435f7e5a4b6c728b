/*
 * Drives the postal-code lookup dialog offscreen against a local TLS test server whose handler
 * gives the same address for every request. SetUp trusts the server's CA, writes an installation
 * file whose service URL points at that server, and reloads the installation settings. It then
 * shows the dialog with focus in the code field. TearDown drops the CA and reloads again.
 * MessageBoxRecorder captures message boxes so that none of them blocks the test.
 */
#include "ErrorOf.h"
#include "ExCurl.h"
#include "ExEdit.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "ExWebServiceCEPDlg.h"
#include "MessageBoxRecorder.h"
#include "TestHttpServer.h"
#include "TestProgramDir.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The address dialog offscreen, its service at a local https server.
class WebServiceCEPDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        QFile file(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file must be written before RecarregarInstalacao, so that the reload reads this URL.
        file.write("[Instalacao]\nURLWebServiceCEP=" + m_server.Url(QStringLiteral("/webservice/cep/")).toUtf8() + "\n");
        file.close();
        RecarregarInstalacao();
        m_dlg.show();
        QApplication::setActiveWindow(&m_dlg);
        m_dlg.edtCEP()->setFocus();
    }
    void TearDown() override
    {
        ExSetTrustedCAFile(QString());
        RecarregarInstalacao();
    }

    TestProgramDir m_dir;
    // The answer is key=value lines separated by CRLF. The MsgInfo value is shown to the user in a
    // message box.
    TestHttpServer m_server{TestHttpServer::Tls, [](const TestHttpRequest &) {
                                return TestHttpResponse::Ok("Logradouro=Paulista\r\nBairro=Bela Vista\r\n"
                                                            "Localidade=Sao Paulo\r\nUF=SP\r\nMsgInfo=Confira\r\n");
                            }};
    MessageBoxRecorder m_boxes;
    TExWebServiceCEPDlg m_dlg;
};

TEST_F(WebServiceCEPDlgTest, ALetterIsRefusedAndTheCodeReadsAsItsDigits)
{
    // The letter is dropped as it is typed, while dots and dashes stay in the text. CEP() returns
    // only the digits, and SetCEP formats eight digits as 5-3.
    QTest::keyClicks(m_dlg.edtCEP(), QStringLiteral("01a310.1-00"));
    EXPECT_EQ(m_dlg.edtCEP()->text(), QStringLiteral("01310.1-00"));
    EXPECT_EQ(m_dlg.CEP(), QStringLiteral("01310100"));
    m_dlg.SetCEP(QStringLiteral("01310100"));
    EXPECT_EQ(m_dlg.edtCEP()->text(), QStringLiteral("01310-100"));
}

TEST_F(WebServiceCEPDlgTest, TheButtonsFollowTheCodeAndTheResult)
{
    EXPECT_FALSE(m_dlg.btnPesquisar()->isEnabled());
    EXPECT_FALSE(m_dlg.btnOk()->isEnabled());
    QTest::keyClicks(m_dlg.edtCEP(), QStringLiteral("01310100"));
    EXPECT_TRUE(m_dlg.btnPesquisar()->isEnabled());
    EXPECT_TRUE(m_dlg.btnPesquisar()->isDefault());
    EXPECT_FALSE(m_dlg.btnOk()->isEnabled());

    // The search reformats the code and upper-cases the street name, which arrived as Paulista,
    // before enabling OK. The request carries the bare digits followed by an MD5 parameter.
    m_dlg.btnPesquisar()->click();
    EXPECT_EQ(m_dlg.edtCEP()->text(), QStringLiteral("01310-100"));
    EXPECT_EQ(m_dlg.Logradouro(), QStringLiteral("PAULISTA"));
    EXPECT_EQ(m_dlg.UF(), QStringLiteral("SP"));
    EXPECT_TRUE(m_dlg.btnOk()->isEnabled());
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("Confira"));
    ASSERT_FALSE(m_server.Requests().isEmpty());
    EXPECT_TRUE(m_server.Requests().last().Target.contains("CEP=01310100&MD5="));

    // Any change clears the result.
    m_dlg.edtCEP()->setFocus();
    // A single backspace counts as a change, so it clears the address and disables OK.
    QTest::keyClick(m_dlg.edtCEP(), Qt::Key_Backspace);
    EXPECT_TRUE(m_dlg.Logradouro().isEmpty());
    EXPECT_FALSE(m_dlg.btnOk()->isEnabled());
}

TEST_F(WebServiceCEPDlgTest, SearchingABlankCodeSaysTheFieldIsRequired)
{
    // A blank code is treated as empty: the field is refused before any request reaches the
    // server.
    m_dlg.edtCEP()->setText(QStringLiteral(" "));
    EXPECT_EQ(ErrorOf([&] { m_dlg.Pesquisar(); }), QStringLiteral("O campo 'CEP' não pode ficar em branco."));
    EXPECT_TRUE(m_server.Requests().isEmpty());
}
