/*
 * Collects a discount for a whole order in a dialog. The discount is a percentage or a money
 * value, and the dialog shows the order total before and after it. The caller puts the total
 * without the discount into its edit. Each change to that edit or to the discount rebuilds a
 * TDesctoCalculo through Calculo(), and that object does the arithmetic. While the user types,
 * errors thrown by the calculation are caught and left out of the display; on OK, ValidarDescto
 * lets them leave FormCloseQuery.
 */
#include "uFormDesctoDlg.h"

#include "ExEdit.h"
#include "ExExtCtrls.h"
#include "ExFormat.h"
#include "uConfigGlobal.h"

#include <QRadioButton>
#include <memory>

namespace {

// Every value edit sits on the same row at y 100 and is 106 wide; the x values 10, 122 and 234
// leave a gap of 6 between each box.
TExEdit *NovoValor(QWidget *parent, const char *nome, const QString &rotulo, int x)
{
    auto *edit = new TExEdit(parent);
    edit->setObjectName(QString::fromLatin1(nome));
    edit->SetDataType(dtCurrency);  // also right-aligned
    edit->SetLabelPos(poTopLeft);
    edit->SetLabelCaption(rotulo);
    edit->setGeometry(x, 100, 106, edit->sizeHint().height());
    return edit;
}

void SomenteLeitura(TExEdit *edit)
{
    edit->setReadOnly(true);
    // ClickFocus keeps the box out of the Tab chain while still letting a click select its text.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->SetDisplayFormat(FmtDecimal2);
}

} // namespace

TFormDesctoDlg::TFormDesctoDlg(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_radTipoDescto(new TExRadioGroup(Cliente())),
      m_edtTotalSemDescto(NovoValor(Cliente(), "edtTotalSemDescto", QStringLiteral("Sem desconto"), 10)),
      m_edtDescto(NovoValor(Cliente(), "edtDescto", QStringLiteral("Desconto"), 122)),
      m_edtTotalComDescto(NovoValor(Cliente(), "edtTotalComDescto", QStringLiteral("Com desconto"), 234))
{
    setObjectName(QStringLiteral("FormDesctoDlg"));
    setWindowTitle(QStringLiteral("Desconto"));
    m_radTipoDescto->setObjectName(QStringLiteral("radTipoDescto"));
    m_radTipoDescto->setTitle(QStringLiteral(" Tipo desconto "));
    m_radTipoDescto->SetItems({QStringLiteral("&Porcentagem"), QStringLiteral("&Valor")});
    m_radTipoDescto->SetColumns(2);
    m_radTipoDescto->SetItemIndex(tdPorcentagem);
    m_radTipoDescto->setGeometry(10, 10, 330, 56);
    m_radTipoDescto->OnClick = [this](QObject *) { radTipoDesctoClick(); };
    SomenteLeitura(m_edtTotalSemDescto);
    SomenteLeitura(m_edtTotalComDescto);
    m_edtDescto->OnValidate = [this](QObject *) { edtDesctoValidate(); };
    // The total with the discount follows both numbers: the total without it is set
    // after the dialog is made, when the discount already holds 0.
    for (TExEdit *edit : {m_edtDescto, m_edtTotalSemDescto})
        connect(edit, &QLineEdit::textChanged, this, [this] { CalcularTotal(); });
    FixarTamanhoCliente(350, 200);
    FormCreate();
    m_edtDescto->SetAsCurrency(Currency());
    // Tab goes as the dialog is laid out: the kind, the discount, then the buttons.
    const QList<QWidget *> ordem{m_radTipoDescto->findChildren<QRadioButton *>().constLast(), m_edtDescto, btnOk(),
                                 btnCancel()};
    // Links each pair in turn, so Tab goes from the last radio button to the discount, then OK,
    // then Cancel; constLast needs SetItems to have made the buttons already.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    m_edtDescto->setFocus();  // it opens on the number the user came to type
}

TDesctoCalculo TFormDesctoDlg::Calculo() const
{
    const TConfigGlobal &config = ConfigGlobal();
    TDesctoCalculo c;
    c.SemDescto = m_edtTotalSemDescto->AsCurrency();
    // Any index other than tdValor, including none checked, counts as a percentage.
    c.Tipo = m_radTipoDescto->ItemIndex() == tdValor ? tdValor : tdPorcentagem;
    c.Descto = m_edtDescto->AsCurrency();
    // The settings are read again on each call, so every calculation uses the current
    // configuration.
    c.PercDesctoDec = config.PercDesctoDec();
    c.PercDesctoMax = config.PercDesctoMax();
    c.FormatoPercentual = config.FormatoPercentual();
    c.Rotulo = m_edtDescto->LabelCaption();
    return c;
}

void TFormDesctoDlg::edtDesctoValidate()
{
    // Writes the stored value back as Calculo gives it; a throw from Calculo reaches the caller
    // unchanged.
    m_edtDescto->SetAsCurrency(Calculo().DesctoArredondado());
}

void TFormDesctoDlg::CalcularTotal()
{
    std::optional<Currency> total;
    try {
        // When Calculo throws, total stays empty and the old total is cleared instead of left on
        // screen.
        total = Calculo().ComDescto();
    } catch (const std::exception &) {
        // A text that is no number yet: no total.
    }
    if (total)
        m_edtTotalComDescto->SetAsCurrency(*total);
    else
        m_edtTotalComDescto->clear();
    AtualizarControles();
}

void TFormDesctoDlg::radTipoDesctoClick()
{
    try {
        // The same number means something else under the other kind, so it is checked again before
        // totals are recomputed.
        edtDesctoValidate();
    } catch (const std::exception &) {
        // The typed text stays; OK will refuse it.
    }
    CalcularTotal();
    AtualizarControles();
}

void TFormDesctoDlg::AtualizarControles()
{
    TFormBaseOkCancelDlg::AtualizarControles();
    const bool valor = m_radTipoDescto->ItemIndex() == tdValor;
    // Money shows two decimals; a percentage uses the configured percent format.
    m_edtDescto->SetDisplayFormat(valor ? FmtDecimal2 : ConfigGlobal().FormatoPercentual());
    bool fora = false;
    try {
        // Text that cannot be calculated leaves fora false, so it is shown in the normal colour.
        fora = Calculo().ForaDoTotal();
    } catch (const std::exception &) {
    }
    QPalette palette = m_edtDescto->palette();
    // The colour of the client area stands for the normal text colour, which restores it once the
    // value is back within the total.
    palette.setColor(QPalette::Text, fora ? QColor(Qt::red) : Cliente()->palette().color(QPalette::Text));
    m_edtDescto->setPalette(palette);
}

void TFormDesctoDlg::ValidarDescto()
{
    edtDesctoValidate();
    // Storing the adjusted value first means the value checked is the value kept.
    Calculo().Validar();
}

void TFormDesctoDlg::FormCloseQuery()
{
    TFormBaseOkCancelDlg::FormCloseQuery();
    // Only OK checks the discount; Cancel closes on any text.
    if (ResultadoFechamento() == mrOk)
        ValidarDescto();
}

Currency TFormDesctoDlg::PercentualDescto() const
{
    try {
        return Calculo().Percentual();
    } catch (const std::exception &) {
        // A discount that cannot be calculated gives a zero percentage.
        return Currency();
    }
}

bool ObterDesconto(Currency &percentual, Currency totalSemDescto)
{
    // The unique_ptr frees the dialog on both returns, after PercentualDescto has been read.
    auto dlg = std::make_unique<TFormDesctoDlg>();
    dlg->edtTotalSemDescto()->SetAsCurrency(totalSemDescto);
    if (dlg->ExecutarModal() != mrOk)
        return false;
    percentual = dlg->PercentualDescto();
    return true;
}
