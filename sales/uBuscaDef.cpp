#include "uBuscaDef.h"

#include "ExDialogs.h"
#include "ExString.h"

namespace {

// The record search window (TExFindDlg) is not part of this program yet: until it is
// plugged in, a search that needs a person says so.
bool AbrirBuscaPadrao(TBuscaDef &)
{
    RaiseError(QStringLiteral("A janela de pesquisa não está disponível."));
}

TAbrirBuscaFunc &Abridor()
{
    static TAbrirBuscaFunc func;
    return func;
}

} // namespace

TExFindField *TBuscaDef::AddField(const QString &fieldName, TExFieldType dataType, const QString &origin,
                                  int displayWidth, const QString &displayFormat, const QString &displayLabel)
{
    TExFindField *field = Campos.Add();
    field->SetFieldName(fieldName);
    field->SetDataType(dataType);
    field->SetOrigin(origin);
    field->SetDisplayWidth(displayWidth == 0 ? static_cast<int>(StrLengthUTF8(fieldName)) : displayWidth);
    field->SetDisplayFormat(displayFormat);
    field->SetDisplayLabel(displayLabel);
    return field;
}

TExFindField *TBuscaDef::FieldByName(const QString &fieldName) const
{
    for (int i = 0; i < Campos.Count(); ++i) {
        if (TextEquals(Campos.Items(i)->FieldName(), fieldName))
            return Campos.Items(i);
    }
    RaiseErrorFmt(QStringLiteral("Campo não encontrado: %1"), StrUpper(fieldName));
}

QString TBuscaDef::SelectSemFiltro() const
{
    return BuildFindSelect(Campos, Query);
}

bool AbrirBusca(TBuscaDef &def)
{
    return Abridor() ? Abridor()(def) : AbrirBuscaPadrao(def);
}

TAbrirBuscaFunc SetAbrirBusca(TAbrirBuscaFunc func)
{
    return std::exchange(Abridor(), std::move(func));
}
