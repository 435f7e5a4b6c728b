/*
 * Builds the postal-code lookup dialog in code, with fixed pixel geometry. Pesquisar formats the
 * typed CEP, runs m_webService and copies its answers, upper-cased, into the read-only result
 * edits. AtualizarControles then enables the buttons and picks the default one. Any change to the
 * CEP text clears the results, so OK is enabled only for results of the CEP now shown. The event
 * filter swallows printable keys in the CEP edit other than digits, '-' and '.'.
 */
#include "ExWebServiceCEPDlg.h"

#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExFormat.h"
#include "ExGuard.h"
#include "ExSeams.h"
#include "ExString.h"
#include "ExVCLUtil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>

namespace {

constexpr int kLargura = 350;
constexpr int kMargem = 15;
constexpr int kLarguraBotao = 100;
constexpr int kLarguraUF = 50;

// Only these characters may be typed into the CEP edit; keys with no printable text are let
// through by the event filter.
bool TeclaAceita(QChar c)
{
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

} // namespace

TExWebServiceCEPDlg::TExWebServiceCEPDlg(QWidget *parent) : TFormBase(parent)
{
    setWindowTitle(QStringLiteral("Buscar endereço"));
    setObjectName(QStringLiteral("ExWebServiceCEPDlg"));
    // With a 350-pixel dialog and 15-pixel margins, the full-width fields are 320 pixels wide.
    const int larguraCampo = kLargura - 2 * kMargem;

    m_edtCEP = NovoEdit(QStringLiteral("CEP"), kMargem, kMargem, kLarguraBotao, false);
    m_edtCEP->installEventFilter(this);
    m_btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    m_btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // Pesquisar is right-aligned at x = 350 - 15 - 100 = 235, on the same row as the 100-pixel CEP
    // edit at x = 15.
    m_btnPesquisar->setGeometry(kLargura - kMargem - kLarguraBotao, m_edtCEP->y(), kLarguraBotao,
                                m_btnPesquisar->sizeHint().height());
    // QRect::bottom() is the last pixel row, so adding 1 gives the next free row, and 10 more
    // leaves a gap.
    int top = std::max(m_edtCEP->geometry().bottom(), m_btnPesquisar->geometry().bottom()) + 1 + 10;
    m_edtLogradouro = NovoEdit(QStringLiteral("Logradouro"), kMargem, top, larguraCampo, true);
    top = m_edtLogradouro->geometry().bottom() + 1 + 10;
    m_edtBairro = NovoEdit(QStringLiteral("Bairro"), kMargem, top, larguraCampo, true);
    top = m_edtBairro->geometry().bottom() + 1 + 10;
    // Localidade is 320 - 50 - 10 = 260 wide. UF starts at 15 + 260 + 10 = 285 and ends at 335,
    // which is the right margin.
    const int larguraLocalidade = larguraCampo - kLarguraUF - 10;
    m_edtLocalidade = NovoEdit(QStringLiteral("Localidade"), kMargem, top, larguraLocalidade, true);
    m_edtUF = NovoEdit(QStringLiteral("UF"), kMargem + larguraLocalidade + 10, top, kLarguraUF, true);

    m_btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetBitBtnKind(m_btnCancel, bkCancel);
    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    SetBitBtnKind(m_btnOk, bkOK);
    const int botoesTop = m_edtUF->geometry().bottom() + 1 + 20;
    const int alturaBotao = m_btnOk->sizeHint().height();
    m_btnCancel->setGeometry(kLargura - kMargem - kLarguraBotao, botoesTop, kLarguraBotao, alturaBotao);
    // Cancel sits at x = 235, and OK sits 10 pixels to its left, at x = 125.
    m_btnOk->setGeometry(m_btnCancel->x() - 10 - kLarguraBotao, botoesTop, kLarguraBotao, alturaBotao);
    // The height ends one margin below the buttons, and the fixed size stops resizing.
    setFixedSize(kLargura, botoesTop + alturaBotao + kMargem);
    setSizeGripEnabled(false);
    // Tab order follows creation: CEP, Pesquisar, results, OK, Cancel.
    setTabOrder(m_btnOk, m_btnCancel);

    connect(m_btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(m_btnPesquisar, &QPushButton::clicked, this, [this] { ExGuard(this, [this] { Pesquisar(); }); });
    // Editing the CEP empties the results, so OK stays disabled until a new search fills them.
    connect(m_edtCEP, &QLineEdit::textChanged, this, [this] {
        LimparResultado();
        AtualizarControles();
    });
    // Leaving the CEP edit reformats what was typed.
    m_edtCEP->OnExit = [this](QObject *) { m_edtCEP->setText(FormatCEP(m_edtCEP->text().trimmed())); };
    FormCreate();
    AtualizarControles();
}

TExEdit *TExWebServiceCEPDlg::NovoEdit(const QString &caption, int x, int top, int width, bool readOnly)
{
    auto *edit = new TExEdit(this);
    edit->SetCharCase(ecUpperCase);
    edit->SetLabelPos(poTopLeft);
    edit->SetLabelSpace(2);
    edit->SetLabelCaption(caption);
    edit->setReadOnly(readOnly);
    // The given top is where the label starts; the edit sits below the label's height plus the
    // 2-pixel label space.
    edit->setGeometry(x, top + edit->Label()->sizeHint().height() + 2, width, edit->sizeHint().height());
    return edit;
}

bool TExWebServiceCEPDlg::Execute()
{
    return ExecutarModal() == mrOk;
}

QString TExWebServiceCEPDlg::CEP() const
{
    // Only digits are returned; for example, "01310-100" gives "01310100".
    return StrOnlyDigits(m_edtCEP->text());
}

void TExWebServiceCEPDlg::SetCEP(const QString &value)
{
    m_edtCEP->setText(FormatCEP(value));
}

QString TExWebServiceCEPDlg::Logradouro() const
{
    return m_edtLogradouro->text().trimmed();
}

QString TExWebServiceCEPDlg::Bairro() const
{
    return m_edtBairro->text().trimmed();
}

QString TExWebServiceCEPDlg::Localidade() const
{
    return m_edtLocalidade->text().trimmed();
}

QString TExWebServiceCEPDlg::UF() const
{
    return m_edtUF->text().trimmed();
}

void TExWebServiceCEPDlg::LimparResultado()
{
    for (TExEdit *edit : {m_edtLogradouro, m_edtBairro, m_edtLocalidade, m_edtUF})
        edit->clear();
}

void TExWebServiceCEPDlg::Pesquisar()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every exit, including a thrown error.
    const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // If reformatting changes the text, textChanged fires and clears the old results before the
    // new ones are written.
    m_edtCEP->setText(FormatCEP(m_edtCEP->text().trimmed()));
    // After formatting, a blank CEP puts focus on the edit and raises the blank-field error.
    if (m_edtCEP->text().trimmed().isEmpty()) {
        m_edtCEP->setFocus();
        RaiseErrorFmt(QStringLiteral("O campo '%1' não pode ficar em branco."), QStringLiteral("CEP"));
    }
    m_webService.SetCEP(CEP());
    m_webService.Execute();
    // The street type and street name are joined with a space, with empty parts skipped.
    m_edtLogradouro->setText(StrUpper(StrJoinNonEmpty({m_webService.TipoLogradouro(), m_webService.Logradouro()},
                                                      QStringLiteral(" "))));
    m_edtBairro->setText(StrUpper(m_webService.Bairro()));
    m_edtLocalidade->setText(StrUpper(m_webService.Localidade()));
    m_edtUF->setText(StrUpper(m_webService.UF()));
    if (!m_webService.MsgInfo().isEmpty())
        ShowInfo(m_webService.MsgInfo());
    AtualizarControles();
    // Focus moves to OK only when the search filled at least one result.
    if (m_btnOk->isEnabled())
        m_btnOk->setFocus();
}

void TExWebServiceCEPDlg::AtualizarControles()
{
    const bool pesquisar = !m_edtCEP->text().trimmed().isEmpty();
    m_btnPesquisar->setEnabled(pesquisar);
    // Pesquisar is the default button only while the CEP edit has focus and is not blank.
    // Otherwise OK becomes the default once any result is filled.
    m_btnPesquisar->setDefault(pesquisar && m_edtCEP->hasFocus());
    bool resultado = false;
    for (const TExEdit *edit : {m_edtLogradouro, m_edtBairro, m_edtLocalidade, m_edtUF})
        resultado = resultado || !edit->text().isEmpty();
    m_btnOk->setEnabled(resultado);
    m_btnOk->setDefault(resultado && !m_btnPesquisar->isDefault());
}

void TExWebServiceCEPDlg::FormShow()
{
    TFormBase::FormShow();
    Centralizar();
}

bool TExWebServiceCEPDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edtCEP) {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            // Empty or non-printable key text, such as Backspace or arrows, passes through
            // untouched.
            if (!typed.isEmpty() && typed.at(0).isPrint() && !TeclaAceita(typed.at(0))) {
                ExBeep();
                // Returning true swallows the rejected key.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Gaining focus re-runs AtualizarControles, so Pesquisar can become the default
            // button.
            AtualizarControles();
        }
    }
    return TFormBase::eventFilter(watched, event);
}
