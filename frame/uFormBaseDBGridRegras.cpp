/*
 * Computes list-window rules without a window: the outer size from the grid's needed width and the
 * work area, the starting search from a field list, and the settings keys built from window, grid
 * and property names.
 */
#include "uFormBaseDBGridRegras.h"

#include "ExFilterField.h"

#include <algorithm>

QSize TamanhoFormLista(int larguraNecessariaGrade, int larguraJanela, int larguraGrade, const QRect &areaTrabalho)
{
    // A zero-width work area would divide by zero below, so an empty size is returned.
    if (areaTrabalho.width() <= 0)
        return {};
    const int largura = std::min(larguraNecessariaGrade + larguraJanela - larguraGrade, areaTrabalho.width() * 9 / 10);
    // Example: the grid needs 800, the window is 1000 with a 900 grid, and the area is 1920x1080.
    // The width is min(900, 1728) = 900 and the height is 1080*900/1920 = 506. qint64 keeps the
    // product from overflowing int.
    return {largura, static_cast<int>(qint64{areaTrabalho.height()} * largura / areaTrabalho.width())};
}

TPesquisaPadrao PesquisaPadrao(const TExFilterFields &campos)
{
    if (campos.Count() == 0)
        return {};
    const TExFilterField *campo = nullptr;
    for (const char *nome : {"Nome", "Descricao", "Codigo"}) {
        campo = campos.FindField(QString::fromLatin1(nome));
        if (campo)
            break;
    }
    if (!campo)
        campo = campos.Items(0);
    const TExFieldType tipo = campo->DataType();
    const bool texto = tipo == TExFieldType::ftString || tipo == TExFieldType::ftMemo ||
                       tipo == TExFieldType::ftFixedChar;
    return {campo->FieldName(), texto ? fmMatchStart : fmMatchEqual};
}

QString ChaveOrdemDados(const QString &janela, const QString &grade)
{
    return janela + QLatin1Char('_') + grade + QStringLiteral("|OrdemDados");
}

QString ChaveFilterPanel(const QString &janela, const QString &propriedade)
{
    return janela + QStringLiteral(".FilterPanel.") + propriedade;
}
