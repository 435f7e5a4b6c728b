#pragma once

#include "ExPoReader.h"

#include <QTranslator>

// The libraries' own English texts (Qt's buttons, dialogs and errors) shown in
// Portuguese, from gettext catalogues embedded as resources named
// "ExTranslation_<LIBRARY>". Installed once, before any window exists.

// Qt's texts looked up by identifier (context, disambiguation and source text).
class TExLibraryTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit TExLibraryTranslator(TExPoCatalogue catalogue, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return m_catalogue.Count() == 0; }

    const TExPoCatalogue &Catalogue() const { return m_catalogue; }

private:
    TExPoCatalogue m_catalogue;
};

// Reads every resource in ResourceDir whose name before the first "_" is
// "ExTranslation" (any case), in name order, and installs their translator in
// the application, which owns it. A damaged catalogue raises Exception.
TExLibraryTranslator *ExLoadLibraryTranslations(const QString &resourceDir = QStringLiteral(":/translations"));

// Makes Brazilian Portuguese Qt's default locale, whatever the process locale is:
// the dates, numbers and texts of Qt's widgets follow it.
void ExSetBrazilianLocale();

// The start-up's call: sets the Brazilian locale and loads the program's catalogues;
// a damaged one is shown and stops the start-up (false).
[[nodiscard]] bool ExInitLibraryTranslations();
