#include "ExScannedInput.h"

#include "DbField.h"
#include "ExDialogs.h"
#include "ExGuard.h"
#include "ExTypeAhead.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// Lifts the line's length for a scan's characters, and puts it back once the line holds
// no more than it allows.
class TScanLength : public QObject
{
public:
    explicit TScanLength(QLineEdit *line) : QObject(line), m_line(line)
    {
        connect(line, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (m_limit > 0 && text.size() <= m_limit)
                m_line->setMaxLength(std::exchange(m_limit, 0));
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_line->isReadOnly() || m_line->hasSelectedText())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (m_limit == 0 && !key->text().isEmpty() && m_line->text().size() >= m_line->maxLength() &&
            ExTypeAhead::InScan(*key)) {
            m_limit = m_line->maxLength();
            m_line->setMaxLength(32767);
        }
        return false;
    }

private:
    QLineEdit *m_line;
    int m_limit = 0;  // the line's own length while a scan goes past it
};

bool IsDecimal(const TField *field)
{
    return field && (field->DataType() == TExFieldType::ftBCD || field->DataType() == TExFieldType::ftFloat);
}

} // namespace

void ExTakeScansWhole(QLineEdit *line)
{
    line->installEventFilter(new TScanLength(line));
}

bool ExRefuseScannedNumber(QLineEdit *line, const TField *field, const QKeyEvent &key)
{
    if (!line || !IsDecimal(field) || !ExTypeAhead::EndsScan(key))
        return false;
    const QString scanned = line->text();
    line->setText(field->Text());
    line->selectAll();
    const TExTypeAheadRefusal refusal;  // the scan's keys were refused: one beep
    ExGuard(line, [&] {
        RaiseErrorFmt(QStringLiteral("Foi lido o código %1 no campo '%2', onde se digita um número."), scanned,
                      field->DisplayLabel());
    });
    return true;
}
