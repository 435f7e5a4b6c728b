#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// A reader of gettext .po catalogues (UTF-8). Entries are kept by identifier only:
// the first "#:" reference of an entry, else its context and text joined as
// gettext joins them (msgctxt, "\x04", msgid). An entry without either, the
// header, fuzzy entries and untranslated ones are left out, so the same English
// text can carry a different translation under each identifier.
class TExPoCatalogue
{
public:
    // Reads one catalogue into this one (later entries replace earlier ones with
    // the same identifier). A damaged catalogue raises Exception naming Source
    // and the line.
    void Read(const QByteArray &data, const QString &source);

    // The translation of Identifier (plural form for N when the entry has them);
    // a null string when there is none.
    QString Translate(const QString &identifier, int n = -1) const;
    qsizetype Count() const { return m_entries.size(); }

    // The identifier of an entry with a context and no reference.
    static QString ContextIdentifier(const QString &context, const QString &text);

private:
    QHash<QString, QStringList> m_entries;  // identifier -> msgstr forms
};
