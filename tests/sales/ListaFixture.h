#pragma once

#include "VendasFixture.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QWidget;
class TExDBGrid;
class TFormBaseDBGrid;

// The texts of a grid's column, row by row, as the grid shows them.
QStringList TextosDaColuna(TExDBGrid *grade, const QString &campo);

// A list window shown offscreen and active (its shortcuts work) on the seeded sales
// database; every list window still open is freed at the end.
class ListaTest : public VendasTest
{
protected:
    void TearDown() override;

    // Shows the window and makes it the active one.
    void Mostrar(TFormBaseDBGrid *form);
    static QStringList Coluna(TExDBGrid *grade, const QString &campo) { return TextosDaColuna(grade, campo); }
    // The captions of the grid's columns.
    static QStringList Titulos(TExDBGrid *grade);
    static void Teclar(QWidget *alvo, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Clicks the title of the grid's column.
    static void ClicarTitulo(TExDBGrid *grade, const QString &campo);
    // Types the text into the search panel's value box and presses Enter.
    static void Pesquisar(TFormBaseDBGrid *form, const QString &texto);
    // The last message shown; empty without one.
    QString UltimaMensagem() const;
};
