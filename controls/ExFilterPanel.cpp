/*
 * Runs the one-line search: a field box, a kind box, a value box and a button laid out in one row.
 * Choosing a field refills the kinds, and choosing a kind refills the value box and enables the
 * button, in that order through FieldChanged and MatchChanged. Enter in any box or a click on the
 * button calls OnApply, after which the owner reads SQL and OrderBy from the current choices.
 * UpdateControls refills the boxes from Fields; it runs on construction, on the first show and
 * when ForceIndex changes.
 */
#include "ExFilterPanel.h"

#include "ExFilterBoxes.h"
#include "ExFilterComboBox.h"
#include "ExGuard.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

QIcon ExFilterIcon()
{
    // Drawn at run time on a transparent 16 by 16 pixmap: a filled funnel outline with a narrow
    // stem.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(1.5, 2.5);
    funnel.lineTo(14.5, 2.5);
    funnel.lineTo(9.5, 8.5);
    funnel.lineTo(9.5, 14);
    funnel.lineTo(6.5, 12.5);
    funnel.lineTo(6.5, 8.5);
    funnel.closeSubpath();
    p.setPen(QPen(QColor(40, 70, 120), 1));
    p.setBrush(QColor(90, 140, 210));
    p.drawPath(funnel);
    return QIcon(pixmap);
}

TExFilterPanel::TExFilterPanel(QWidget *parent)
    : QFrame(parent), m_fields(this), m_fieldBox(new TExFilterComboBox(this)), m_matchBox(new TExFilterComboBox(this)),
      m_textBox(new TExFilterComboBox(this)), m_button(new QToolButton(this))
{
    // The default size of a one-row panel; Arrange places the children whenever the size changes.
    resize(400, 41);
    setFrameShape(QFrame::NoFrame);
    m_fieldBox->setToolTip(QStringLiteral("Selecione um campo para pesquisar"));
    m_matchBox->setToolTip(QStringLiteral("Selecione o tipo da pesquisa"));
    m_textBox->setToolTip(QStringLiteral("Informe o conteúdo e tecle ENTER para pesquisar"));
    m_textBox->SetFreeText(true);
    m_button->setText(QStringLiteral("Pesquisar"));
    m_button->setIcon(ExFilterIcon());
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setAutoRaise(true);

    // Enter calls Apply directly, while the button goes through ExGuard like the box signals.
    for (TExFilterComboBox *box : {m_fieldBox, m_matchBox, m_textBox})
        box->OnEnter = [this] { Apply(); };
    connect(m_fieldBox, &QComboBox::currentIndexChanged, this, [this] { ExGuard(this, [this] { FieldChanged(); }); });
    connect(m_matchBox, &QComboBox::currentIndexChanged, this, [this] { ExGuard(this, [this] { MatchChanged(); }); });
    connect(m_button, &QToolButton::clicked, this, [this] { ExGuard(this, [this] { Apply(); }); });
    m_textBox->OnFocusIn = [this] {
        const TExFilterField *f = SelectedField();
        m_textBox->SetCharCase(f ? f->CharCase() : ecNormal);
    };
    // Fields may still be empty here; the first show refills the boxes.
    UpdateControls();
}

TExFilterPanel::~TExFilterPanel() = default;

void TExFilterPanel::SetForceIndex(bool v)
{
    m_forceIndex = v;
    UpdateControls();
}

void TExFilterPanel::SetCenter(bool v)
{
    m_center = v;
    Arrange();
}

void TExFilterPanel::SetMargin(int v)
{
    m_margin = v;
    Arrange();
}

void TExFilterPanel::SetHorzSpace(int v)
{
    m_horzSpace = v;
    Arrange();
}

TExFilterField *TExFilterPanel::SelectedField() const
{
    return ChosenField(m_fieldBox, m_fields);
}

QString TExFilterPanel::FieldName() const
{
    const TExFilterField *f = SelectedField();
    return f ? f->FieldName() : QString();
}

void TExFilterPanel::SetFieldName(const QString &v)
{
    // With no fields offered there is nothing to select, and the name is ignored.
    if (m_fieldBox->count() == 0)
        return;
    const TExFilterField *wanted = m_fields.FindField(v);
    int index = 0;
    // Item data holds the field's position in Fields, so the item whose data equals
    // IndexOf(wanted) is chosen. An unknown name leaves index 0, the first field.
    for (int i = 0; i < m_fieldBox->count(); ++i)
        if (wanted && m_fieldBox->itemData(i).toInt() == m_fields.IndexOf(wanted))
            index = i;
    // Signals are blocked and FieldChanged is called directly, so the boxes after it refresh
    // exactly once, even when the index does not change.
    const QSignalBlocker blocker(m_fieldBox);
    m_fieldBox->setCurrentIndex(index);
    FieldChanged();
}

TExFilterMatch TExFilterPanel::Match() const
{
    return MatchKind(m_matchBox->currentText());
}

void TExFilterPanel::SetMatch(TExFilterMatch v)
{
    if (m_matchBox->count() == 0)
        return;
    const int i = m_matchBox->findText(MatchCaption(v));
    // A kind not in the box selects the first item, for example "Contém" while ForceIndex limits
    // the kinds to equal and start.
    m_matchBox->setCurrentIndex(i >= 0 ? i : 0);
}

QString TExFilterPanel::Text() const
{
    return m_textBox->currentText();
}

void TExFilterPanel::SetText(const QString &v)
{
    // Free text takes any value and selects it, so typing replaces it. A fixed list picks the
    // matching item, else the first, and an empty list is left as it is.
    if (m_textBox->FreeText()) {
        m_textBox->setEditText(v);
        m_textBox->lineEdit()->selectAll();
    } else if (m_textBox->count() > 0) {
        const int i = m_textBox->findText(v);
        m_textBox->setCurrentIndex(i >= 0 ? i : 0);
    }
}

QString TExFilterPanel::SQL() const
{
    const TExFilterField *f = SelectedField();
    // Conversion errors from BuildFilterCondition are not caught here and reach the caller.
    return f ? BuildFilterCondition(m_driver, *f, m_matchBox->currentText(), Text()) : QString();
}

QString TExFilterPanel::OrderBy() const
{
    const TExFilterField *f = SelectedField();
    return f ? f->Order() : QString();
}

void TExFilterPanel::UpdateControls()
{
    FillFieldBox(m_fieldBox, m_fields, ffFind);
    m_fieldBox->setEnabled(m_fieldBox->count() > 0);
    // An empty box gets index -1, so SelectedField returns nullptr and the boxes after it are
    // cleared and disabled.
    if (m_fieldBox->count() == 0)
        m_fieldBox->setCurrentIndex(-1);
    FieldChanged();
}

// The kind box, the value box and the button follow the chosen field.
void TExFilterPanel::FieldChanged()
{
    const TExFilterField *f = SelectedField();
    m_matchBox->setEnabled(f != nullptr);
    if (f) {
        // ForceIndex restricts the kinds to those an index can serve; otherwise the text kinds are
        // offered.
        FillMatchBox(m_matchBox, f, m_forceIndex ? kMatchesIndexed : kMatchesText);
    } else {
        // Blocked so that clearing does not run MatchChanged through the signal; it is called
        // right after.
        const QSignalBlocker blocker(m_matchBox);
        m_matchBox->clear();
    }
    MatchChanged();
}

void TExFilterPanel::MatchChanged()
{
    const TExFilterField *f = SelectedField();
    // The value box and the button both need a field and a kind, so the button never applies a
    // half-made choice.
    const bool ready = f && m_matchBox->currentIndex() >= 0;
    m_textBox->setEnabled(ready);
    if (ready) {
        FillTextBox(m_textBox, f);
        m_textBox->SetCharCase(f->CharCase());
    } else {
        ClearBox(m_textBox);
    }
    m_button->setEnabled(ready);
}

void TExFilterPanel::Apply()
{
    if (OnApply)
        OnApply(this);
}

void TExFilterPanel::FocusText()
{
    if (m_textBox->isEnabled() && m_textBox->isVisible())
        m_textBox->setFocus();
}

void TExFilterPanel::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    Arrange();
}

void TExFilterPanel::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    // Only the first show lays out the row and refills it, since sizes and fields may have changed
    // after construction.
    if (!m_shown) {
        m_shown = true;
        Arrange();
        UpdateControls();
    }
}

void TExFilterPanel::Arrange()
{
    // Set while the children are placed, so a nested call returns at once.
    if (m_arranging)
        return;
    m_arranging = true;
    const QFontMetrics fm(font());
    const int glyph = m_button->iconSize().width();
    // The button is as wide as its caption plus its icon plus 20 pixels of padding.
    const int buttonWidth = fm.horizontalAdvance(m_button->text()) + glyph + 20;
    const int height = m_textBox->sizeHint().height();
    // Three spaces separate four widgets. With contents 400 wide, a button 100 wide, and margin
    // and space both 10, w is 400-100-20-30 = 250, giving field 75, kind 75 and value 100.
    const int w = contentsRect().width() - buttonWidth - 2 * m_margin - 3 * m_horzSpace;
    const int fieldWidth = w * 30 / 100, matchWidth = w * 30 / 100;
    // Centering puts the row at the vertical middle: a height of 41 with boxes 25 tall gives a top
    // of 8.
    const int top = m_center ? (contentsRect().height() - height) / 2 : m_margin;
    int left = m_margin;
    for (auto [widget, width] : {std::pair<QWidget *, int>{m_fieldBox, fieldWidth}, {m_matchBox, matchWidth},
                                 {m_textBox, w - fieldWidth - matchWidth}, {m_button, buttonWidth}}) {
        // Negative widths from a panel that is too narrow are clamped to 0.
        widget->setGeometry(left, top, qMax(0, width), height);
        left += width + m_horzSpace;
    }
    m_arranging = false;
}
