#include "uFormBase.h"

#include "DbDataSet.h"
#include "DbDisableControlsGuard.h"
#include "DbField.h"
#include "ExControlEventsGuard.h"
#include "ExDialogs.h"
#include "ExMetaDataSet.h"
#include "ExDataSet.h"
#include "ExDataSetModel.h"
#include "ExDataSetUtil.h"
#include "ExDatabaseLaz.h"
#include "ExGuard.h"
#include "uDM.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const char *const kKindProperty = "exBitBtnKind";

// Gives the focus back to the window that was active when its window showed, once
// that one closes: the system would pick any other window of the program.
class TVoltaAoAbridor : public QObject
{
public:
    explicit TVoltaAoAbridor(QWidget *janela) : QObject(janela) { janela->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent() || event->spontaneous())
            return false;
        if (event->type() == QEvent::Show) {
            if (QWidget *ativa = QApplication::activeWindow(); ativa != watched)
                m_abridor = ativa;
        } else if (event->type() == QEvent::Hide && m_abridor && m_abridor->isVisible()) {
            // Not past a modal window that still stands between the two.
            const QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == m_abridor)
                m_abridor->activateWindow();
        }
        return false;
    }

private:
    QPointer<QWidget> m_abridor;
};

// Cancels every data set of the window, each on its own: nothing of a refused
// cancel is written, and the others still go.
void CancelarEdicoes(QWidget *form)
{
    for (TDataSet *dataSet : form->findChildren<TDataSet *>()) {
        try {
            CancelDataSet(dataSet);
        } catch (const std::exception &) {
        }
    }
}

} // namespace

void EncerrarJanelaSemPerguntar(QWidget *form)
{
    auto *janela = qobject_cast<TFormBase *>(form);
    if (!janela) {
        CancelarEdicoes(form);
        return;
    }
    try {
        janela->EncerrarSemPerguntar();
    } catch (const std::exception &) {
        // The program ends all the same; what failed was not written.
    }
}

void SetBitBtnKind(QPushButton *button, TBitBtnKind kind)
{
    button->setProperty(kKindProperty, int(kind));
}

TBitBtnKind BitBtnKind(const QPushButton *button)
{
    return TBitBtnKind(button->property(kKindProperty).toInt());
}

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("FormBase"));
    new TVoltaAoAbridor(this);
}

void TFormBase::FormCreate()
{
    if (!DM)
        return;
    for (auto *dataSet : findChildren<TExCustomDataSet *>())
        if (!dataSet->Database())
            dataSet->SetDatabase(DM->Database());
}

TFormBase::~TFormBase() = default;

void TFormBase::EncerrarSemPerguntar()
{
    CancelarEdicoes(this);
}

void TFormBase::Centralizar()
{
    CenterForm(this);
}

void TFormBase::GravarDados()
{
    PostAllDataSets(this);
}

void TFormBase::ConfirmarGravacao()
{
    ConfirmSaveAllDataSets(this);
}

void TFormBase::PrepararDados()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    ConfigurarDados();
}

void TFormBase::FiltrarOrdenar(TExMetaDataSet *dataSet, const QString &condicao, bool silencioso,
                               const QString &ordem)
{
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        QApplication::processEvents();  // the hourglass shows before the select runs
        TExControlEventsGuard quiet(*dataSet);
        dataSet->Close();
        dataSet->Metadata().SetFilter(condicao);
        if (!ordem.isEmpty())
            dataSet->Metadata().SetOrder(ordem);
        dataSet->Open();
        quiet.Enable();
    }
    if (!silencioso && dataSet->IsEmpty())
        ShowInfo(QStringLiteral("Nenhum registro encontrado."));
}

void TFormBase::Filtrar(TExMetaDataSet *dataSet, const QString &condicao)
{
    FiltrarOrdenar(dataSet, condicao, false, QString());
}

void TFormBase::FiltrarSilencioso(TExMetaDataSet *dataSet, const QString &condicao, bool silencioso)
{
    FiltrarOrdenar(dataSet, condicao, silencioso, QString());
}

void TFormBase::Ordenar(TExMetaDataSet *dataSet, const QString &ordem)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    dataSet->Close();
    dataSet->Metadata().SetOrder(ordem);
    dataSet->Open();
}

void TFormBase::OrdenarPorCampo(TDataSet *dataSet, const QString &campo)
{
    if (!dataSet || !dataSet->Active())
        return;
    PostDataSet(dataSet);
    TDisableControlsGuard quiet(*dataSet);
    const TField *field = dataSet->FindField(campo);
    dataSet->SetIndexFieldNames(field && field->Visible() ? campo : QString());
    dataSet->First();
    quiet.Enable();
}

int TFormBase::ExecutarModal()
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    m_modal = true;
    const auto fim = qScopeGuard([this] { m_modal = false; });
    return ExExecModal(*this);
}

void TFormBase::FormCloseQuery()
{
    ConfirmarGravacao();
}

void TFormBase::FormShow()
{
    AtualizarControles();
}

void TFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ExGuard(this, [this] { FormShow(); });
}

bool TFormBase::PodeFechar(int result)
{
    m_resultadoFechamento = result;
    try {
        FormCloseQuery();
        return true;
    } catch (std::exception &e) {
        ExHandleException(this, e);  // the silent abort shows nothing
        return false;
    }
}

void TFormBase::done(int result)
{
    if (!PodeFechar(result == QDialog::Rejected ? int(mrCancel) : result))
        return;
    const bool modal = m_modal || testAttribute(Qt::WA_ShowModal);
    QDialog::done(result);
    if (!modal)
        deleteLater();  // a non-modal window frees itself when it closes
}

bool TFormBase::EscDoControle(QWidget *control) const
{
    for (QWidget *w = control; w && w != this; w = w->parentWidget()) {
        const auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view)
            continue;
        const auto *model = qobject_cast<TExDataSetModel *>(view->model());
        const TDataSet *dataSet = model ? model->DataSet() : nullptr;
        return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
    }
    return false;
}

bool TFormBase::TratarEsc()
{
    if (EscDoControle(focusWidget()))
        return false;
    for (QPushButton *button : findChildren<QPushButton *>()) {
        const TBitBtnKind kind = BitBtnKind(button);
        if ((kind == bkCancel || kind == bkClose) && button->isVisibleTo(this)) {
            button->click();
            return true;
        }
    }
    return true;  // a window without such a button ignores Esc
}

void TFormBase::keyPressEvent(QKeyEvent *event)
{
    // The focused control had Esc first (a data-aware control undoes its change, a
    // grid its edit); only an Esc that no control used comes up to the window.
    if (event->key() == Qt::Key_Escape) {
        TratarEsc();
        return;
    }
    QDialog::keyPressEvent(event);
}
