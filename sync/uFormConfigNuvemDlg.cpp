/*
 * Lets the user enter the company token of the cloud file-exchange service, and see and copy this
 * computer's public device token. The constructor builds the fields and button, fills them from
 * the current settings and lays them out; Posicionar runs again on each resize. On OK,
 * FormCloseQuery checks the token and stores it. When the store is refused, it shows the token
 * already stored and keeps the window open.
 */
#include "uFormConfigNuvemDlg.h"

#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExWebServiceZelpar.h"
#include "uConfigGlobal.h"
#include "uConfigNuvem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

namespace {

constexpr int kMargem = 15;
constexpr int kEspacoBotao = 6;

// Shown when GravarTokenEmpresa refuses the typed token.
const QString kTextoTokenDeOutroComputador =
    QStringLiteral("O token da empresa foi gravado em outro computador enquanto esta janela estava aberta e foi "
                   "mantido.");

} // namespace

TFormConfigNuvemDlg::TFormConfigNuvemDlg(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_edtTokenEmpresa(new TExEdit(Cliente())),
      m_edtTokenDispositivo(new TExEdit(Cliente())), m_btnCopiar(new QPushButton(QStringLiteral("Copiar"), Cliente()))
{
    setObjectName(QStringLiteral("FormConfigNuvemDlg"));
    setWindowTitle(QStringLiteral("Configurações Nuvem"));
    m_edtTokenEmpresa->setObjectName(QStringLiteral("edtTokenEmpresa"));
    m_edtTokenEmpresa->SetLabelPos(poTopLeft);
    m_edtTokenEmpresa->SetLabelCaption(QStringLiteral("Token da empresa"));
    m_edtTokenEmpresa->SetRequired(true);
    m_edtTokenDispositivo->setObjectName(QStringLiteral("edtTokenDispositivo"));
    m_edtTokenDispositivo->SetLabelPos(poTopLeft);
    m_edtTokenDispositivo->SetLabelCaption(QStringLiteral("Token do dispositivo"));
    m_edtTokenDispositivo->setReadOnly(true);
    m_edtTokenDispositivo->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    m_btnCopiar->setObjectName(QStringLiteral("btnCopiar"));
    connect(m_btnCopiar, &QPushButton::clicked, this, [this] { btnCopiarClick(); });
    Cliente()->setMinimumSize(400, 200);
    resize(400, 200 + 55);
    FormCreate();

    // Another computer may have stored the token since this one read the settings.
    TConfigGlobal &config = ConfigGlobalAtual();
    m_edtTokenEmpresa->setText(config.TokenEmpresa());
    // With no token stored yet, the field stays editable so the first one can be typed.
    m_edtTokenEmpresa->setReadOnly(!m_edtTokenEmpresa->text().isEmpty());  // a stored token stays
    // The field shows the public form PublicDeviceToken derives from the stored device token, not
    // the stored value itself.
    m_edtTokenDispositivo->setText(TExWebServiceZelpar::PublicDeviceToken(config.TokenDispositivo()));
    Posicionar();
}

bool TFormConfigNuvemDlg::Execute()
{
    TFormConfigNuvemDlg form;
    return form.ExecutarModal() == mrOk;
}

void TFormConfigNuvemDlg::FormCloseQuery()
{
    TFormBaseOkCancelDlg::FormCloseQuery();
    // Only an OK close is checked and stored; any other close leaves the settings as they are.
    if (ResultadoFechamento() != mrOk)
        return;
    const QString token = m_edtTokenEmpresa->text();
    if (!TokenEmpresaValido(token))
        RaiseControlErrorFmt(m_edtTokenEmpresa, QStringLiteral("Valor inválido no campo '%1'."),
                             m_edtTokenEmpresa->LabelCaption());
    // A token another computer stored while the window was open stays: the field
    // shows it, read-only, and the window stays open to be closed with it.
    TConfigGlobal &config = ConfigGlobal();
    if (!config.GravarTokenEmpresa(token)) {
        m_edtTokenEmpresa->setText(config.TokenEmpresa());
        m_edtTokenEmpresa->setReadOnly(true);
        RaiseControlError(m_edtTokenEmpresa, kTextoTokenDeOutroComputador);
    }
}

void TFormConfigNuvemDlg::resizeEvent(QResizeEvent *event)
{
    TFormBaseOkCancelDlg::resizeEvent(event);
    Posicionar();
}

// The company token keeps its width; the device token stretches up to the button,
// which stays at the right edge.
void TFormConfigNuvemDlg::Posicionar()
{
    const int altura = m_edtTokenEmpresa->sizeHint().height();
    // The first row leaves room for its caption plus 10 px above the field.
    const int topo = m_edtTokenEmpresa->Label()->sizeHint().height() + 10;
    m_edtTokenEmpresa->setGeometry(kMargem, topo, 370, altura);
    const int botao = m_btnCopiar->sizeHint().width();
    const int direita = width() - kMargem;
    // The second field sits one field height and one more caption band below the first: a caption
    // of 16 and a field of 24 give topo 26 and linha2 76.
    const int linha2 = topo + altura + topo;
    m_btnCopiar->setGeometry(direita - botao, linha2, botao, altura);
    // With width 400 and a 75 px button, direita is 385, the button starts at 310 and the device
    // field spans 15 to 304, leaving the 6 px gap.
    m_edtTokenDispositivo->setGeometry(kMargem, linha2, direita - botao - kEspacoBotao - kMargem, altura);
}

void TFormConfigNuvemDlg::btnCopiarClick()
{
    QGuiApplication::clipboard()->setText(m_edtTokenDispositivo->text());
}
