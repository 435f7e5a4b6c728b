/*
 * Builds the export dialog in code and places every control at pixel positions derived from font
 * metrics and group margins. Build creates the widgets and wires their signals so that each change
 * to the ticks, the separator choice or the header box reruns UpdateControls. UpdateControls feeds
 * the current state to DataSetExportState and enables the separator box, the display names box and
 * OK from its answer. Arrange must follow Build because it reads the size hints and positions of
 * the widgets Build created. OK runs the caller's OnOk under ExGuard and accepts only when that
 * call returned.
 */
#include "ExDataSetExportForm.h"

#include "ExDataSetExportRules.h"
#include "ExFieldCheckList.h"
#include "ExFormLayout.h"
#include "ExGuard.h"
#include "ExVCLUtil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int kFieldsClientWidth = 225;
constexpr int kFieldsClientHeight = 250;
// Minimum width of the separator and options groups; Arrange widens it when a check box caption
// needs more.
constexpr int kSideGroupWidth = 205;
constexpr int kButtonWidth = 100;

// A radio button as wide as its caption and 30 pixels more.
void PlaceRadio(QRadioButton *radio, int x, int y)
{
    // The extra 30 pixels leave room for the round indicator beside the caption: a caption 60
    // pixels wide gives a 90-pixel button.
    radio->setGeometry(x, y, radio->fontMetrics().horizontalAdvance(radio->text()) + 30,
                       radio->sizeHint().height());
}

} // namespace

TExDataSetExportForm::TExDataSetExportForm(QWidget *parent) : QDialog(parent)
{
    // Build comes first because Arrange measures the widgets it creates.
    Build();
    Arrange();
}

void TExDataSetExportForm::Build()
{
    setWindowTitle(QStringLiteral("Exportar dados"));

    m_gbFields = new QGroupBox(QStringLiteral(" Campos "), this);
    m_fieldsClient = NewGroupClient(m_gbFields);
    m_lstFields = new QListWidget(m_fieldsClient);
    m_btnAll = new QPushButton(QStringLiteral("Todos"), m_fieldsClient);
    m_btnNone = new QPushButton(QStringLiteral("Nenhum"), m_fieldsClient);

    m_gbSeparator = new QGroupBox(QStringLiteral(" Separador de colunas "), this);
    m_separatorClient = NewGroupClient(m_gbSeparator);
    m_rbTab = new QRadioButton(QStringLiteral("Tabulação"), m_separatorClient);
    m_rbOther = new QRadioButton(QStringLiteral("Outro"), m_separatorClient);
    m_edtSeparator = new QLineEdit(QStringLiteral(";"), m_separatorClient);
    // Tab is the default, so the separator text box starts disabled once UpdateControls runs.
    m_rbTab->setChecked(true);

    m_gbOptions = new QGroupBox(QStringLiteral(" Opções "), this);
    m_optionsClient = NewGroupClient(m_gbOptions);
    m_chkHeader = new QCheckBox(QStringLiteral("Incluir cabeçalho das colunas"), m_optionsClient);
    m_chkDisplayNames = new QCheckBox(QStringLiteral("Usar nomes amigáveis"), m_optionsClient);
    m_chkDisplayTexts = new QCheckBox(QStringLiteral("Usar dados formatados"), m_optionsClient);
    // All three start ticked, matching the defaults of TExDataSetExportOptions.
    for (QCheckBox *check : {m_chkHeader, m_chkDisplayNames, m_chkDisplayTexts})
        check->setChecked(true);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);

    const auto update = [this] { UpdateControls(); };
    // Only ticks made by the user reach this, because FillCheckList and CheckAllItems block
    // itemChanged; CheckAll therefore calls UpdateControls itself.
    connect(m_lstFields, &QListWidget::itemChanged, this, update);
    // Both radios are connected, so one switch fires twice; the second call only repeats the same
    // update.
    connect(m_rbTab, &QRadioButton::toggled, this, update);
    connect(m_rbOther, &QRadioButton::toggled, this, update);
    connect(m_chkHeader, &QCheckBox::toggled, this, update);
    connect(m_btnAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(m_btnNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TExDataSetExportForm::Arrange()
{
    // The fields, with their two buttons at the foot of the group.
    m_gbFields->move(15, 15);
    SetGroupClientSize(m_gbFields, m_fieldsClient, kFieldsClientWidth, kFieldsClientHeight);
    const int buttonHeight = m_btnAll->sizeHint().height();
    // With a 24-pixel button height the buttons sit at y 216 of the 250-pixel client, and the list
    // below runs from y 20 to 206, ending 10 pixels above them.
    m_btnAll->setGeometry(10, kFieldsClientHeight - 10 - buttonHeight, kButtonWidth, buttonHeight);
    m_btnNone->setGeometry(RightOf(m_btnAll) + 5, m_btnAll->y(), kButtonWidth, buttonHeight);
    m_lstFields->setGeometry(10, 20, kFieldsClientWidth - 20, m_btnAll->y() - 10 - 20);

    // The separator, to the right.
    m_gbSeparator->move(RightOf(m_gbFields) + 10, m_gbFields->y());
    PlaceRadio(m_rbTab, 10, 20);
    PlaceRadio(m_rbOther, 10, BottomOf(m_rbTab) + 10);
    // x follows the end of the Outro caption; y starts at 0 only to be replaced by CentreOn.
    m_edtSeparator->setGeometry(RightOf(m_rbOther) + 10, 0, 50, m_edtSeparator->sizeHint().height());
    CentreOn(m_edtSeparator, m_rbOther);
    // Width 0 for now, because the real width is known only after measuring the options below; the
    // height ends 10 pixels under the text box.
    SetGroupClientSize(m_gbSeparator, m_separatorClient, 0, BottomOf(m_edtSeparator) + 10);
    // 205 pixels, wider where the font makes an option's caption longer.
    int sideWidth = kSideGroupWidth;
    {
        // The options group's margins are used here, so the separator group gets the same width as
        // the options group.
        const QMargins m = m_gbOptions->contentsMargins();
        for (QCheckBox *check : {m_chkHeader, m_chkDisplayNames, m_chkDisplayTexts})
            sideWidth = std::max(sideWidth, check->sizeHint().width() + 20 + m.left() + m.right());
    }
    SetGroupWidth(m_gbSeparator, m_separatorClient, sideWidth);

    // The options, below it down to the foot of the fields.
    const int optionsTop = BottomOf(m_gbSeparator) + 10;
    // The height stretches the options group down to the bottom of the fields group, so both
    // columns end on one edge.
    m_gbOptions->setGeometry(m_gbSeparator->x(), optionsTop, sideWidth, BottomOf(m_gbFields) - optionsTop);
    {
        const QMargins m = m_gbOptions->contentsMargins();
        m_optionsClient->setGeometry(m.left(), m.top(), m_gbOptions->width() - m.left() - m.right(),
                                     m_gbOptions->height() - m.top() - m.bottom());
    }
    int y = 20;
    for (QCheckBox *check : {m_chkHeader, m_chkDisplayNames, m_chkDisplayTexts}) {
        check->setGeometry(10, y, m_optionsClient->width() - 20, check->sizeHint().height());
        y = BottomOf(check) + 10;
    }

    // OK and Cancel under the options.
    m_btnOk->setGeometry(RightOf(m_gbOptions) - 205, BottomOf(m_gbOptions) + 10, kButtonWidth, buttonHeight);
    m_btnCancel->setGeometry(RightOf(m_btnOk) + 5, m_btnOk->y(), kButtonWidth, buttonHeight);
    // A 15-pixel margin right and below; the size is fixed because the pixel layout does not adapt
    // to resizing.
    setFixedSize(RightOf(m_btnCancel) + 15, BottomOf(m_btnCancel) + 15);
    CenterForm(this);
}

void TExDataSetExportForm::SetFields(const QStringList &labels)
{
    FillCheckList(m_lstFields, labels);
}

void TExDataSetExportForm::UpdateControls()
{
    TExDataSetExportInput input;
    input.OtherSeparator = m_rbOther->isChecked();
    input.HeaderTicked = m_chkHeader->isChecked();
    // OK is enabled only while at least one field is ticked.
    input.AnyFieldTicked = AnyItemChecked(m_lstFields);
    const TExDataSetExportState state = DataSetExportState(input);
    m_edtSeparator->setEnabled(state.SeparatorEnabled);
    m_chkDisplayNames->setEnabled(state.DisplayNamesEnabled);
    m_btnOk->setEnabled(state.OkEnabled);
}

void TExDataSetExportForm::CheckAll(bool checked)
{
    // itemChanged is blocked while ticking, so the enabled state is refreshed here.
    CheckAllItems(m_lstFields, checked);
    UpdateControls();
}

void TExDataSetExportForm::OkClick()
{
    bool written = false;
    // written becomes true only when OnOk returns; if it raises, the assignment is skipped and
    // accept is never reached.
    ExGuard(this, [&] {
        if (OnOk)
            OnOk();
        written = true;
    });
    if (written)
        accept();
}
