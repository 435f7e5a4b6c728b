/*
 * Supplies Portuguese texts for Qt's library strings from gettext catalogues.
 * ExLoadLibraryTranslations merges every matching resource into one TExPoCatalogue and installs a
 * TExLibraryTranslator over it. That translator looks entries up by context, disambiguation and
 * source text. ExInitLibraryTranslations sets the default locale first and reports a load failure
 * instead of throwing.
 */
#include "ExTranslation.h"

#include "ExApplication.h"
#include "ExException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

TExLibraryTranslator::TExLibraryTranslator(TExPoCatalogue catalogue, QObject *parent)
    : QTranslator(parent), m_catalogue(std::move(catalogue))
{
}

QString TExLibraryTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                        int n) const
{
    // Qt's catalogues name an entry's context "Context|disambiguation". As Qt's own
    // translator does, an entry without disambiguation serves any: Qt 6 added
    // disambiguations to texts that older catalogues translate without one.
    const QString source = QString::fromUtf8(sourceText);
    const QString base = QString::fromUtf8(context) + QLatin1Char('|');
    // With context "C" and disambiguation "d", "C|d" is tried first. A null text from it falls
    // back to "C|".
    if (disambiguation && *disambiguation) {
        const QString text =
            m_catalogue.Translate(TExPoCatalogue::ContextIdentifier(base + QString::fromUtf8(disambiguation), source), n);
        if (!text.isNull())
            return text;
    }
    return m_catalogue.Translate(TExPoCatalogue::ContextIdentifier(base, source), n);
}

TExLibraryTranslator *ExLoadLibraryTranslations(const QString &resourceDir)
{
    TExPoCatalogue catalogue;
    const QDir dir(resourceDir);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        // "ExTranslation_qtbase.po" matches on its part before the first "_". All matches merge
        // into one catalogue in name order.
        if (name.section(QLatin1Char('_'), 0, 0).compare(QLatin1String("ExTranslation"), Qt::CaseInsensitive) != 0)
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o catálogo de tradução \"%1\": %2")
                                .arg(name, file.errorString()));
        catalogue.Read(file.readAll(), name);
    }
    // The application is the parent, so the translator lives as long as the application does.
    auto *translator = new TExLibraryTranslator(std::move(catalogue), QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
    return translator;
}

void ExSetBrazilianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

bool ExInitLibraryTranslations()
{
    ExSetBrazilianLocale();
    try {
        ExLoadLibraryTranslations();
        return true;
    } catch (const std::exception &e) {
        ExShowApplicationException(e);
        return false;
    }
}
