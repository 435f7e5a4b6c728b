/*
 * Implements a typed line edit: keys are filtered by the data type before QLineEdit sees them,
 * leaving the control validates and then calls OnExit, and while unfocused it paints DisplayText
 * instead of the raw text. The m_validated flag ties these together. Every textChanged and
 * SetDataType clears it, and DoValidate sets it once the text has been trimmed, normalised and
 * passed OnValidate. Repeated focus-outs therefore skip that work until the text changes. The As*
 * getters parse the text and return an empty or zero value when it is empty.
 */
#include "ExCustomEdit.h"

#include "ExClock.h"
#include "ExDateText.h"
#include "ExDialogs.h"
#include "ExFocusError.h"
#include "ExGuard.h"
#include "ExRegional.h"
#include "ExSeams.h"
#include "ExValidChars.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Characters below 32 and DEL come with editing keys such as Backspace, so they are let past the
// data-type filter.
bool IsControlChar(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127;
}

} // namespace

TExCustomEdit::TExCustomEdit(QWidget *parent) : QLineEdit(parent), TExColored(this, QColor())
{
    // Any change of text, by the user or by setText, means the normal form has to be computed
    // again.
    connect(this, &QLineEdit::textChanged, this, [this] { m_validated = false; });
    UpdateColor();
}

void TExCustomEdit::SetAlignment(TAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    update();
}

void TExCustomEdit::SetCharCase(TExCharCase value)
{
    m_charCase = value;
    // Applies the new case to text already present; ecNormal leaves the current text as it is.
    if (value != ecNormal)
        setText(ExApplyCharCase(value, text()));
}

void TExCustomEdit::SetDataType(TExDataType value)
{
    if (value == m_dataType)
        return;
    m_dataType = value;
    m_validated = false;
    // Alignment follows the type and overrides an earlier SetAlignment; a SetAlignment made after
    // this keeps its own value.
    m_alignment = ExDataTypeAlignment(value);
    update();
}

void TExCustomEdit::SetDisplayFormat(const QString &value)
{
    if (value == m_displayFormat)
        return;
    m_displayFormat = value;
    update();
}

Currency TExCustomEdit::AsCurrency() const
{
    return IsNull() ? Currency() : ExStrToCurr(text());
}

void TExCustomEdit::SetAsCurrency(Currency value)
{
    setText(ExCurrToStr(value));
}

QDate TExCustomEdit::AsDate() const
{
    return IsNull() ? QDate() : StrToDateEntry(text());
}

void TExCustomEdit::SetAsDate(const QDate &value)
{
    setText(value.isValid() ? ExDateToStr(value) : QString());
}

QDateTime TExCustomEdit::AsDateTime() const
{
    return IsNull() ? QDateTime() : StrToDateTimeEntry(text());
}

double TExCustomEdit::AsFloat() const
{
    return IsNull() ? 0 : ExStrToFloat(text());
}

int TExCustomEdit::AsInteger() const
{
    return IsNull() ? 0 : ExStrToInt(text());
}

void TExCustomEdit::SetAsInteger(int value)
{
    setText(QString::number(value));
}

QTime TExCustomEdit::AsTime() const
{
    return IsNull() ? QTime() : StrToTimeEntry(text());
}

int TExCustomEdit::AsTimeZone() const
{
    return TimeZoneToMinutes(text());
}

QString TExCustomEdit::DisplayText() const
{
    return ExDisplayText(m_dataType, m_displayFormat, text());
}

void TExCustomEdit::Validate()
{
    DoValidate(true, true);
}

void TExCustomEdit::DoValidate(bool checkRequired, bool focusNow)
{
    try {
        if (!m_validated) {
            // Trimming first keeps surrounding spaces out of ExNormalForm; empty text skips the
            // normal form altogether.
            if (m_trimText)
                setText(text().trimmed());
            if (!text().isEmpty())
                setText(ExNormalForm(m_dataType, text()));
            if (OnValidate)
                OnValidate(this);
            // OnValidate may have changed the text, so it is trimmed again.
            if (m_trimText)
                setText(text().trimmed());
            // Set last because each setText above fired textChanged and cleared the flag.
            m_validated = true;
        }
        // Runs on every call, validated or not; focus-out passes false, so an empty required field
        // can still be left and is caught only by Validate.
        if (checkRequired && m_required && text().isEmpty()) {
            const QString caption = GetFieldCaption();
            if (caption.isEmpty())
                RaiseError(QStringLiteral("Este campo não pode ficar em branco."));
            RaiseError(QStringLiteral("O campo '%1' não pode ficar em branco.").arg(caption));
        }
    } catch (...) {
        // On any failure the text is selected and, when the control can take the focus, focused so
        // the user can correct it; the exception then propagates unchanged.
        selectAll();
        if (focusNow && isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus)
            setFocus(Qt::OtherFocusReason);
        throw;
    }
}

void TExCustomEdit::keyPressEvent(QKeyEvent *e)
{
    const QString typed = e->text();
    // Space in a type for which ExDataTypeSpaceText gives a value (dates and times) fills the
    // current moment; otherwise the space goes through the normal filter.
    if (typed == QStringLiteral(" ")) {
        if (const std::optional<QString> now = ExDataTypeSpaceText(m_dataType, ExNow())) {
            setText(*now);
            setModified(true);
            end(false);
            e->accept();
            return;
        }
    }
    const bool decimals = m_dataType == dtCurrency || m_dataType == dtFloat;
    // For currency and float, the keypad decimal key is handled by ExKeypadDecimalAsSeparator with
    // the regional separator.
    if (!isReadOnly() && decimals && ExKeypadDecimalAsSeparator(this, e, QString(RegionalFormat().DecimalSeparator))) {
        e->accept();
        return;
    }
    // One refused character beeps and drops the whole event, even when the event carries several
    // characters.
    for (const QChar c : typed) {
        if (!IsControlChar(c) && !ExDataTypeAcceptsChar(m_dataType, c)) {
            ExBeep();
            e->accept();
            return;
        }
    }
    ExHandleKeyInCase(m_charCase, e, [this](QKeyEvent *key) { QLineEdit::keyPressEvent(key); });
}

void TExCustomEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Focus moves that ExFocusOutValidates rejects only repaint, so the display text shows.
    if (!ExFocusOutValidates(e->reason())) {
        update();
        return;
    }
    try {
        // Neither the required check nor a refocus happens here; the error is reported after the
        // focus change, and OnExit is skipped.
        DoValidate(false, false);
    } catch (...) {
        ExReportAfterFocusChange(this, std::current_exception());
        return;
    }
    if (OnExit)
        ExGuard(this, [this] { OnExit(this); });
    update();
}

void TExCustomEdit::paintEvent(QPaintEvent *e)
{
    // With the focus, the raw editable text is shown as QLineEdit draws it.
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &painter, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    r.adjust(2, 0, -2, 0);  // QLineEdit's own horizontal margin, so the text does not jump
    QString shown = DisplayText();
    // Password modes mask the display text with the style's password character, one per character.
    if (echoMode() == QLineEdit::NoEcho)
        shown.clear();
    else if (echoMode() != QLineEdit::Normal)
        shown = QString(shown.size(), QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, this)));
    Qt::Alignment align = Qt::AlignVCenter;
    align |= m_alignment == taRightJustify ? Qt::AlignRight : m_alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setClipRect(r);
    painter.drawText(r, static_cast<int>(align), shown);
}
