/*
 * Applies an edit's character case to text and to key events. ExCaseKeyEvent builds a copy only
 * when casing changes the key's text, so other keys reach the widget untouched.
 */
#include "ExCharCase.h"

#include "ExString.h"

QString ExApplyCharCase(TExCharCase charCase, const QString &text)
{
    return charCase == ecNormal ? text : StrChangeCase(text, charCase);
}

std::unique_ptr<QKeyEvent> ExCaseKeyEvent(TExCharCase charCase, const QKeyEvent &e)
{
    const QString text = ExApplyCharCase(charCase, e.text());
    if (text == e.text())
        return nullptr;
    return std::make_unique<QKeyEvent>(e.type(), e.key(), e.modifiers(), text, e.isAutoRepeat(), static_cast<quint16>(e.count()));
}
