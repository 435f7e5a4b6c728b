#pragma once

#include "ExFilterSQL.h"

#include <QRect>
#include <QSize>
#include <QString>

class TExFilterFields;

// The rules of the list windows that need no window.

// A list window's outer size: as wide as its grid needs (plus what the window holds
// beside the grid), at most nine tenths of the work area, and as tall as the work
// area's proportions make that width.
QSize TamanhoFormLista(int larguraNecessariaGrade, int larguraJanela, int larguraGrade, const QRect &areaTrabalho);

// The search a list starts with: the first of "Nome", "Descricao" and "Codigo" among
// the fields, else the first field; "Começa com" on a text, else "Igual a". No field
// without fields.
struct TPesquisaPadrao
{
    QString Campo;
    TExFilterMatch Tipo = fmMatchNone;
};
TPesquisaPadrao PesquisaPadrao(const TExFilterFields &campos);

// The per-computer keys of a list window: its remembered sort column, and what its
// search panel is opened with.
QString ChaveOrdemDados(const QString &janela, const QString &grade);
QString ChaveFilterPanel(const QString &janela, const QString &propriedade);
