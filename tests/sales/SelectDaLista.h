#pragma once

#include "ExFilterPanel.h"
#include "ExMetaDataSet.h"

#include <QString>

// The statement a list window runs for a search given to its panel. The window is
// shown first: its panel takes its fields when it shows.
template <typename Form> QString SelectDaLista(const QString &campo, TExFilterMatch tipo, const QString &texto)
{
    Form form;
    form.show();
    TExFilterPanel *painel = form.FilterPanel();
    painel->SetFieldName(campo);
    painel->SetMatch(tipo);
    painel->SetText(texto);
    form.FilterPanelApply();
    return form.dsPrincipal()->Metadata().BuildSelect();
}
