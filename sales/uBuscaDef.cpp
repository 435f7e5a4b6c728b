/*
 * Builds record search definitions and opens them. TBuscaDef collects columns through AddField and
 * finds them again with FieldByName. AbrirBusca passes a definition to the opener set with
 * SetAbrirBusca, or to a default when none is set. The default copies the definition into a
 * TExFindDlg, runs it, and writes the chosen row's values back into the definition's columns by
 * position.
 */
#include "uBuscaDef.h"

#include "ExDBGrid.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExFilterPanel.h"
#include "ExFindDlg.h"
#include "ExString.h"
#include "ExSysUtil.h"
#include "uDM.h"

namespace {

// The program's record search window on the data module's database; the last
// search of each table is kept in "Config/Zelpar.find".
bool AbrirBuscaPadrao(TBuscaDef &def)
{
    TExFindDlg dlg;
    dlg.SetDatabase(DM->Database());
    dlg.SetIniFile(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.find")));
    dlg.SetTitle(def.Titulo);
    dlg.SetTableName(def.Query.TableName);
    dlg.SetJoins(def.Query.Joins);
    dlg.SetConstFilter(def.Query.ConstFilter);
    dlg.SetSubOrder(def.Query.SubOrder);
    dlg.SetRows(def.Query.Rows);
    dlg.SetRequired(def.Query.Required);
    dlg.SetDefField(def.DefField);
    dlg.SetDefMatch(def.DefMatch);
    dlg.SetDefValue(def.DefValue);
    dlg.SetWidth(def.Width);
    dlg.SetHeight(def.Height);
    dlg.SetAutoWidth(def.AjustarLargura);
    dlg.Grid()->SetKeepWidthFields(def.LarguraMantida);
    // Columns are added in the definition's order, which lets the loop after Execute match them by
    // index.
    for (int i = 0; i < def.Campos.Count(); ++i) {
        const TExFindField *campo = def.Campos.Items(i);
        TExFindField *field = dlg.Fields().Add();
        field->Assign(*campo);
        field->SetAlignment(campo->Alignment());
        field->SetDisplayFormat(campo->DisplayFormat());
        field->SetDisplayWidth(campo->DisplayWidth());
        field->OnGetText = campo->OnGetText;
    }
    if (!dlg.Execute())
        return false;
    for (int i = 0; i < def.Campos.Count(); ++i)
        def.Campos.Items(i)->SetValue(dlg.Fields().Items(i)->Value());
    return true;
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
    // A width of 0 becomes the length of the name: "Id" gives 2.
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
    // An unknown name raises, naming it in upper case.
    RaiseErrorFmt(QStringLiteral("Campo não encontrado: %1"), StrUpper(fieldName));
}

QString TBuscaDef::SelectSemFiltro() const
{
    return BuildFindSelect(Campos, Query);
}

bool AbrirBusca(TBuscaDef &def)
{
    // An empty opener falls back to the search window.
    return Abridor() ? Abridor()(def) : AbrirBuscaPadrao(def);
}

TAbrirBuscaFunc SetAbrirBusca(TAbrirBuscaFunc func)
{
    // Returns the previous opener so it can be put back; passing an empty one restores the search
    // window.
    return std::exchange(Abridor(), std::move(func));
}
