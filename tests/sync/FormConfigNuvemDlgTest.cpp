/*
 * Drives the cloud settings window through its static Execute, with ModalAnswer handing the opened
 * dialog to each test's action, and checks what OK and Cancel leave both in the Config table and
 * in ConfigGlobal. Confirmar presses OK and, when the window refuses to close, sets m_recusado and
 * presses Cancel so the modal call still ends; tests read m_recusado after Abrir returns. The last
 * test checks that the device field shows a token derived from the private one, the same on every
 * opening, and that the copy button puts exactly that text on the clipboard.
 */
#include "DataModuleFixture.h"
#include "ExEdit.h"
#include "ExWebServiceZelpar.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uConfigNuvem.h"
#include "uFormConfigNuvemDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

namespace {

const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

} // namespace

class FormConfigNuvemDlgTest : public DataModuleTest
{
protected:
    // Opens the window as the program does; Act works on it and gives its result.
    bool Abrir(const std::function<int(TFormConfigNuvemDlg &)> &act)
    {
        // The answer is set up before Execute so it is in place when the window opens modally;
        // being local, it is dropped when Abrir returns, so each call covers one opening.
        ModalAnswer answer([&](QDialog &dialog) { return act(static_cast<TFormConfigNuvemDlg &>(dialog)); });
        return TFormConfigNuvemDlg::Execute();
    }
    // Presses OK; when the window refuses to close, records it and presses Cancel.
    int Confirmar(TFormConfigNuvemDlg &form)
    {
        // Clearing the result first means the value read after the click reflects this press
        // alone; a refused OK leaves it at 0 instead of mrOk.
        form.setResult(0);
        form.btnOk()->click();
        m_recusado = form.result() != mrOk;
        if (m_recusado)
            form.btnCancel()->click();
        return form.result();
    }
    QString Armazenado()
    {
        // Reads the row straight from the database, so the test proves the token was written and
        // not only cached; tests expect an empty string when nothing was stored.
        return Scalar("select Valor from Config where Nome = 'TokenEmpresa'").AsString();
    }

    bool m_recusado = false;
};

TEST_F(FormConfigNuvemDlgTest, OkStoresAValidCompanyToken)
{
    EXPECT_TRUE(Abrir([&](TFormConfigNuvemDlg &form) {
        EXPECT_FALSE(form.edtTokenEmpresa()->isReadOnly());
        form.edtTokenEmpresa()->setText(kToken);
        return Confirmar(form);
    }));
    EXPECT_FALSE(m_recusado);
    EXPECT_EQ(Armazenado(), kToken);
    EXPECT_EQ(ConfigGlobal().TokenEmpresa(), kToken);
    // A valid token is stored without any message box.
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

TEST_F(FormConfigNuvemDlgTest, OkRefusesAnythingButThirtyTwoLowerCaseHexDigits)
{
    // Each case breaks one rule: upper case letters, 31 or 33 characters, empty, the non-hex 'g',
    // a trailing newline, and a leading space that pushes the length to 32 with a non-hex
    // character.
    const QString refused[] = {kToken.toUpper(), kToken.left(31), kToken + QLatin1Char('0'), QString(),
                               kToken.left(31) + QLatin1Char('g'), kToken + QLatin1Char('\n'),
                               QLatin1Char(' ') + kToken.left(31)};
    for (const QString &token : refused) {
        EXPECT_FALSE(TokenEmpresaValido(token)) << token.toStdString();
        // Counting boxes before each opening lets the test demand exactly one new message per
        // refused token.
        const qsizetype boxes = m_boxes.Requests().size();
        EXPECT_FALSE(Abrir([&](TFormConfigNuvemDlg &form) {
            form.edtTokenEmpresa()->setText(token);
            return Confirmar(form);
        }));
        EXPECT_TRUE(m_recusado) << token.toStdString();
        ASSERT_EQ(m_boxes.Requests().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Requests().last().Text, QStringLiteral("Valor inválido no campo 'Token da empresa'."));
        EXPECT_EQ(Armazenado(), QString());
    }
}

TEST_F(FormConfigNuvemDlgTest, CancelStoresNothingEvenAfterAValidToken)
{
    EXPECT_FALSE(Abrir([&](TFormConfigNuvemDlg &form) {
        form.edtTokenEmpresa()->setText(kToken);
        form.btnCancel()->click();
        return form.result();
    }));
    EXPECT_EQ(Armazenado(), QString());
    EXPECT_EQ(ConfigGlobal().TokenEmpresa(), QString());
}

TEST_F(FormConfigNuvemDlgTest, StoredTokenIsShownReadOnlyAndOkKeepsIt)
{
    // With a token already stored the field opens read-only, and OK must keep the stored value.
    ConfigGlobal().SetTokenEmpresa(kToken);
    EXPECT_TRUE(Abrir([&](TFormConfigNuvemDlg &form) {
        EXPECT_EQ(form.edtTokenEmpresa()->text(), kToken);
        EXPECT_TRUE(form.edtTokenEmpresa()->isReadOnly());
        return Confirmar(form);
    }));
    EXPECT_FALSE(m_recusado);
    EXPECT_EQ(Armazenado(), kToken);
}

TEST_F(FormConfigNuvemDlgTest, DeviceTokenIsThePublicOneOnEveryOpeningAndCopies)
{
    const QString privado = ConfigGlobal().TokenDispositivo();
    QStringList shown;
    for (int i = 0; i < 2; ++i) {
        Abrir([&](TFormConfigNuvemDlg &form) {
            EXPECT_TRUE(form.edtTokenDispositivo()->isReadOnly());
            // The field is kept out of the Tab order as well as being read-only.
            EXPECT_FALSE(form.edtTokenDispositivo()->focusPolicy() & Qt::TabFocus);
            shown.append(form.edtTokenDispositivo()->text());
            // Clearing first proves that the copy button itself wrote the clipboard.
            QGuiApplication::clipboard()->clear();
            form.btnCopiar()->click();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), shown.last());
            form.btnCancel()->click();
            return form.result();
        });
        // Releasing the settings makes the second opening derive the shown token afresh, so equal
        // values prove the derivation is stable.
        LiberarConfigGlobal();  // the next opening reads the settings again
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], TExWebServiceZelpar::PublicDeviceToken(privado));
    EXPECT_NE(shown[0], privado);
    EXPECT_EQ(shown[0].size(), 32);
}
