#include "ExValidChars.h"

#include "ExRegional.h"
#include "ExSeams.h"
#include "ExString.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QValidator>

bool ExCharsAllowed(const QString &text, const QString &validChars)
{
    return validChars.isEmpty() || ExAllowedChars(text, validChars) == text;
}

QString ExAllowedChars(const QString &text, const QString &validChars)
{
    return validChars.isEmpty() ? text : StrFilterUTF8(text, validChars, QString());
}

namespace {

// Characters of Text that are not allowed.
qsizetype NotAllowed(const QString &text, const QString &validChars)
{
    return validChars.isEmpty() ? 0 : text.size() - ExAllowedChars(text, validChars).size();
}

// Refuses a change that brings a character not allowed (a drop, an input method's
// text): the text the line already holds is never the question, so a value that holds
// such a character (older rules, an import) is edited like any other.
class TValidCharsValidator : public QValidator
{
public:
    TValidCharsValidator(QLineEdit *edit, std::function<QString()> validChars)
        : QValidator(edit), m_validChars(std::move(validChars)), m_before(edit->text())
    {
        // Told after each change has been validated: the text a change starts from.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }
    State validate(QString &input, int &) const override
    {
        const QString valid = m_validChars();
        return NotAllowed(input, valid) > NotAllowed(m_before, valid) ? Invalid : Acceptable;
    }

private:
    std::function<QString()> m_validChars;
    QString m_before;
};

// Typed keys and pastes of a line, before the line takes them.
class TValidCharsFilter : public QObject
{
public:
    TValidCharsFilter(QLineEdit *edit, std::function<QString()> validChars)
        : QObject(edit), m_edit(edit), m_validChars(std::move(validChars))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only keys and the menu are looked at: the line's other events (painting, its
        // hiding as its window goes) must not reach for the field behind it.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ContextMenu) || m_edit->isReadOnly())
            return false;
        const QString valid = m_validChars();
        if (event->type() == QEvent::ContextMenu) {
            if (valid.isEmpty())
                return false;
            ExPopupContextMenu(m_edit, static_cast<QContextMenuEvent *>(event)->globalPos(),
                               [this] { ExPasteAllowed(m_edit, m_validChars(), ecNormal); });
            return true;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        if (ExKeypadDecimalAsSeparator(m_edit, key, valid))
            return true;
        if (!valid.isEmpty() && key->matches(QKeySequence::Paste)) {
            ExPasteAllowed(m_edit, valid, ecNormal);
            return true;
        }
        if (ExRefuseTypedKey(key, valid, ecNormal))
            return true;
        ExBeepWhenFull(m_edit, key);
        return false;
    }

private:
    QLineEdit *m_edit;
    std::function<QString()> m_validChars;
};

} // namespace

QValidator *ExNewValidCharsValidator(QLineEdit *edit, std::function<QString()> validChars)
{
    return new TValidCharsValidator(edit, std::move(validChars));
}

bool ExKeypadDecimalAsSeparator(QObject *target, const QKeyEvent *key, const QString &validChars)
{
    const QChar separator = RegionalFormat().DecimalSeparator;
    const QString typed = key->text();
    if (key->type() != QEvent::KeyPress || !(key->modifiers() & Qt::KeypadModifier) || typed.size() != 1 ||
        typed.at(0) == separator || (typed.at(0) != u'.' && typed.at(0) != u',') || !validChars.contains(separator))
        return false;
    QKeyEvent decimal(QEvent::KeyPress, static_cast<Qt::Key>(separator.unicode()), key->modifiers(), QString(separator),
                      key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(target, &decimal);
    return true;
}

void ExBeepWhenFull(const QLineEdit *edit, const QKeyEvent *key)
{
    const QString typed = key->text();
    if (typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127 ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || edit->hasSelectedText())
        return;
    if (edit->text().size() >= edit->maxLength())
        ExBeep();
}

bool ExRefuseTypedKey(const QKeyEvent *key, const QString &validChars, TExCharCase charCase)
{
    const QString typed = key->text();
    if (validChars.isEmpty() || typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127 ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (ExCharsAllowed(ExApplyCharCase(charCase, typed), validChars))
        return false;
    ExBeep();
    return true;
}

void ExPasteAllowed(QLineEdit *edit, const QString &validChars, TExCharCase charCase)
{
    const QString text = ExApplyCharCase(charCase, QApplication::clipboard()->text());
    const QString allowed = ExAllowedChars(text, validChars);
    if (allowed != text)
        ExBeep();
    if (!allowed.isEmpty() || edit->hasSelectedText())
        edit->insert(allowed);
}

QAction *ExPasteAction(const QMenu *menu)
{
    // The line's menu names its items only by their texts, translated as Qt's own.
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *item : menu->actions())
        if (item->text().section(QLatin1Char('\t'), 0, 0) == paste)
            return item;
    return nullptr;
}

void ExPopupContextMenu(QLineEdit *edit, const QPoint &globalPos, const std::function<void()> &paste)
{
    QMenu *menu = edit->createStandardContextMenu();
    if (QAction *item = ExPasteAction(menu)) {
        QObject::disconnect(item, &QAction::triggered, edit, nullptr);
        QObject::connect(item, &QAction::triggered, edit, paste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ExKeepToValidChars(QLineEdit *edit, std::function<QString()> validChars)
{
    edit->setValidator(ExNewValidCharsValidator(edit, validChars));
    edit->installEventFilter(new TValidCharsFilter(edit, std::move(validChars)));
}
