/*
 * The cloud settings dialog, built on a plain QDialog with no layout. Posicionar places every
 * control by hand at construction and on each resize. Every close passes through done, which runs
 * FormCloseQuery: with OK, it checks the company token and stores it in ConfigGlobal, and a thrown
 * error is shown while the window stays open. The device token shown is derived by
 * PublicDeviceToken from the stored one, and can be copied to the clipboard.
 */
#include "uFormConfigNuvemDlg.h"

#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExGuard.h"
#include "ExSeams.h"
#include "ExWebServiceZelpar.h"
#include "uConfigGlobal.h"
#include "uConfigNuvem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

namespace {

constexpr int kMargem = 15;
constexpr int kEspacoBotao = 6;
// Height kept at the bottom for the OK and Cancel row; the dialog opens 200 pixels plus this.
constexpr int kRodape = 55;

} // namespace

TFormConfigNuvemDlg::TFormConfigNuvemDlg(QWidget *parent)
    : QDialog(parent), m_edtTokenEmpresa(new TExEdit(this)), m_edtTokenDispositivo(new TExEdit(this)),
      m_btnCopiar(new QPushButton(QStringLiteral("Copiar"), this)), m_btnOk(new QPushButton(QStringLiteral("OK"), this)),
      m_btnCancel(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("FormConfigNuvemDlg"));
    setWindowTitle(QStringLiteral("Configurações Nuvem"));
    m_edtTokenEmpresa->setObjectName(QStringLiteral("edtTokenEmpresa"));
    m_edtTokenEmpresa->SetLabelCaption(QStringLiteral("Token da empresa"));
    m_edtTokenEmpresa->SetRequired(true);
    m_edtTokenDispositivo->setObjectName(QStringLiteral("edtTokenDispositivo"));
    m_edtTokenDispositivo->SetLabelCaption(QStringLiteral("Token do dispositivo"));
    m_edtTokenDispositivo->setReadOnly(true);
    m_edtTokenDispositivo->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    m_btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    connect(m_btnCopiar, &QPushButton::clicked, this, [this] { btnCopiarClick(); });
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    resize(400, 200 + kRodape);

    TConfigGlobal &config = ConfigGlobal();
    m_edtTokenEmpresa->setText(config.TokenEmpresa());
    // A token already stored cannot be edited; only an empty one can be typed.
    m_edtTokenEmpresa->setReadOnly(!m_edtTokenEmpresa->text().isEmpty());  // a stored token stays
    m_edtTokenDispositivo->setText(TExWebServiceZelpar::PublicDeviceToken(config.TokenDispositivo()));
    Posicionar();
}

bool TFormConfigNuvemDlg::Execute()
{
    TFormConfigNuvemDlg form;
    return ExExecModal(form) == mrOk;
}

void TFormConfigNuvemDlg::done(int result)
{
    try {
        // Rejected (Esc or the title-bar close) becomes mrCancel, so FormCloseQuery returns
        // without checking.
        FormCloseQuery(result == QDialog::Rejected ? int(mrCancel) : result);
    } catch (std::exception &e) {
        ExHandleException(this, e);
        return;
    }
    // Reached only when FormCloseQuery did not throw, so a refused token never closes the window.
    QDialog::done(result);
}

void TFormConfigNuvemDlg::FormCloseQuery(int result)
{
    if (result != mrOk)
        return;
    const QString token = m_edtTokenEmpresa->text();
    // The error raised here is caught by done, which shows it and keeps the window open; the token
    // is stored only when it passes.
    if (!TokenEmpresaValido(token))
        RaiseControlErrorFmt(m_edtTokenEmpresa, QStringLiteral("Valor inválido no campo '%1'."),
                             m_edtTokenEmpresa->LabelCaption());
    ConfigGlobal().SetTokenEmpresa(token);
}

void TFormConfigNuvemDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Posicionar();
}

// The company token keeps its width; the device token stretches up to the button,
// which stays at the right edge.
void TFormConfigNuvemDlg::Posicionar()
{
    const int altura = m_edtTokenEmpresa->sizeHint().height();
    // The label sits above the edit, so the first row starts below the caption's height plus 10.
    const int topo = m_edtTokenEmpresa->Label()->sizeHint().height() + 10;
    m_edtTokenEmpresa->setGeometry(kMargem, topo, 370, altura);
    const int botao = m_btnCopiar->sizeHint().width();
    const int direita = width() - kMargem;
    // The second row starts one more topo below the first edit: label 16 gives topo 26, and with
    // altura 24 linha2 is 76.
    const int linha2 = topo + altura + topo;
    m_btnCopiar->setGeometry(direita - botao, linha2, botao, altura);
    // Fills the space left of the button: a width of 400 gives direita 385, and with a button of
    // 80 the edit is 385 - 80 - 6 - 15 = 284 wide.
    m_edtTokenDispositivo->setGeometry(kMargem, linha2, direita - botao - kEspacoBotao - kMargem, altura);
    // Centres the buttons in the bottom strip: with height 255 and altura 24, fim is 255 - 27 - 12
    // = 216.
    const int fim = height() - kRodape / 2 - altura / 2;
    // Both buttons take the wider size hint; Cancel touches the right margin, and OK sits one
    // width plus 6 pixels to its left.
    const int largura = qMax(m_btnOk->sizeHint().width(), m_btnCancel->sizeHint().width());
    m_btnCancel->setGeometry(direita - largura, fim, largura, altura);
    m_btnOk->setGeometry(direita - 2 * largura - kEspacoBotao, fim, largura, altura);
}

void TFormConfigNuvemDlg::btnCopiarClick()
{
    QGuiApplication::clipboard()->setText(m_edtTokenDispositivo->text());
}
