#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

// Keys to whatever has the focus, as the keyboard sends them, and what they set off.
inline void Escrever(const QString &texto)
{
    for (const QChar c : texto)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QApplication::processEvents();
}

inline void Pressionar(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    QApplication::processEvents();
}

// From where the focus is to Destino, Tab by Tab; false when it is not reached.
inline bool TabularAte(const QWidget *destino)
{
    for (int i = 0; i < 10 && QApplication::focusWidget() != destino; ++i)
        Pressionar(Qt::Key_Tab);
    return QApplication::focusWidget() == destino;
}

// A new order begun as a user begins one: the customer's code (100), Tab to the
// items, Enter in their empty grid; false when the grid is not reached.
inline bool ComecarItens(const QWidget *itens)
{
    Escrever(QStringLiteral("100"));
    if (!TabularAte(itens))
        return false;
    Pressionar(Qt::Key_Return);
    return true;
}
