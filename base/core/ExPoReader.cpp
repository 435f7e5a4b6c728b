/*
 * Reads gettext PO catalogues into a map from an identifier to the translated strings of each
 * entry. Read decodes strict UTF-8 and strips a byte-order mark and carriage returns. PoParser
 * then walks the lines, building one PoEntry until a blank line, a following comment, or a new
 * msgctxt or msgid ends it and passes it to Finish. Finish keeps only complete, non-fuzzy,
 * translated entries, and Translate picks the singular or plural form.
 */
#include "ExPoReader.h"

#include "ExException.h"

#include <QStringDecoder>

namespace {

// One entry as read so far.
struct PoEntry
{
    QString Reference;
    bool Fuzzy = false;
    bool HasContext = false;
    bool HasId = false;
    QString Context;
    QString Id;
    QStringList Strs;
    // Null until a keyword line has been read; a quoted line seen while it is null is an error.
    QString *Target = nullptr;  // the string that continuation lines extend
};

class PoParser
{
public:
    PoParser(const QString &source, QHash<QString, QStringList> &out) : m_source(source), m_out(out) {}

    void Parse(const QString &text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        // m_line is 1-based and kept in a member so that Fail can name the line. The Finish after
        // the loop closes an entry that has no blank line after it.
        for (m_line = 1; m_line <= lines.size(); ++m_line)
            ParseLine(lines[m_line - 1].trimmed());
        Finish();
    }

private:
    [[noreturn]] void Fail(const QString &what) const
    {
        throw Exception(QStringLiteral("Catálogo de tradução danificado \"%1\", linha %2: %3.")
                            .arg(m_source).arg(m_line).arg(what));
    }

    void ParseLine(const QString &line)
    {
        if (line.isEmpty()) {
            Finish();
        } else if (line.startsWith(QLatin1Char('#'))) {
            ParseComment(line);
        } else if (line.startsWith(QLatin1Char('"'))) {
            if (!m_entry.Target)
                Fail(QStringLiteral("texto sem palavra-chave"));
            *m_entry.Target += Unquote(line);
        } else {
            ParseKeyword(line);
        }
    }

    void ParseComment(const QString &line)
    {
        if (line.startsWith(QLatin1String("#~")))
            return;  // obsolete entry
        // A comment after msgstr belongs to the next entry, so entries need not be separated by
        // blank lines.
        if (!m_entry.Strs.isEmpty())
            Finish();  // a comment opens the next entry
        // Only the first path of the first reference line counts: "#: form.cpp:10 main.cpp:3"
        // gives "form.cpp:10".
        if (line.startsWith(QLatin1String("#:")) && m_entry.Reference.isEmpty())
            m_entry.Reference = line.mid(2).trimmed().section(QLatin1Char(' '), 0, 0);
        else if (line.startsWith(QLatin1String("#,")) && line.contains(QLatin1String("fuzzy")))
            m_entry.Fuzzy = true;
    }

    void ParseKeyword(const QString &line)
    {
        const qsizetype quote = line.indexOf(QLatin1Char('"'));
        if (quote < 0)
            Fail(QStringLiteral("linha sem texto entre aspas"));
        const QString keyword = line.left(quote).trimmed();
        const QString value = Unquote(line.mid(quote));
        if (keyword == QLatin1String("msgctxt") || keyword == QLatin1String("msgid")) {
            if (!m_entry.Strs.isEmpty())
                Finish();
            if (keyword == QLatin1String("msgctxt")) {
                // msgctxt may come only once, and only before msgid.
                if (m_entry.HasContext || m_entry.HasId)
                    Fail(QStringLiteral("msgctxt fora de lugar"));
                m_entry.HasContext = true;
                m_entry.Context = value;
                m_entry.Target = &m_entry.Context;
            } else {
                if (m_entry.HasId)
                    Fail(QStringLiteral("msgid repetido"));
                m_entry.HasId = true;
                m_entry.Id = value;
                m_entry.Target = &m_entry.Id;
            }
        } else if (keyword == QLatin1String("msgid_plural")) {
            if (!m_entry.HasId || !m_entry.Strs.isEmpty())
                Fail(QStringLiteral("msgid_plural fora de lugar"));
            // The plural source text is collected so that its continuation lines have a target,
            // but only msgstr texts are stored.
            m_plural = value;
            m_entry.Target = &m_plural;
        } else if (keyword == QLatin1String("msgstr") || keyword.startsWith(QLatin1String("msgstr["))) {
            if (!m_entry.HasId)
                Fail(QStringLiteral("msgstr sem msgid"));
            m_entry.Strs.append(value);
            // Strs keeps the msgstr forms in the order they were read; the index inside msgstr[n]
            // is not checked.
            m_entry.Target = &m_entry.Strs.last();
        } else {
            Fail(QStringLiteral("palavra-chave desconhecida \"%1\"").arg(keyword));
        }
    }

    QString Unquote(const QString &quoted) const
    {
        // The text must open and close with a quote. Inside it, a bare quote or an unknown escape
        // fails, and a backslash just before the closing quote is rejected.
        if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
            Fail(QStringLiteral("texto entre aspas não terminado"));
        QString out;
        for (qsizetype i = 1; i < quoted.size() - 1; ++i) {
            const QChar c = quoted.at(i);
            if (c == QLatin1Char('"'))
                Fail(QStringLiteral("aspas no meio do texto"));
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (++i >= quoted.size() - 1)
                Fail(QStringLiteral("barra invertida no fim do texto"));
            switch (quoted.at(i).unicode()) {
            case 'n': out.append(QLatin1Char('\n')); break;
            case 't': out.append(QLatin1Char('\t')); break;
            case 'r': out.append(QLatin1Char('\r')); break;
            case 'a': out.append(QLatin1Char('\a')); break;
            case 'b': out.append(QLatin1Char('\b')); break;
            case 'f': out.append(QLatin1Char('\f')); break;
            case 'v': out.append(QLatin1Char('\v')); break;
            case '"': out.append(QLatin1Char('"')); break;
            case '\\': out.append(QLatin1Char('\\')); break;
            default: Fail(QStringLiteral("sequência de escape desconhecida \"\\%1\"").arg(quoted.at(i)));
            }
        }
        return out;
    }

    // Keeps the entry read so far and starts the next one.
    void Finish()
    {
        // Reset before any check, so that each early return, and the insert, leave a fresh entry
        // for the lines that follow.
        PoEntry entry = std::move(m_entry);
        m_entry = PoEntry();
        m_plural.clear();
        if (!entry.HasId && !entry.HasContext)
            return;  // only comments
        if (entry.Strs.isEmpty())
            Fail(QStringLiteral("msgid sem msgstr"));
        // A source reference wins. Without one, the context and msgid form the key, and an entry
        // with neither is dropped.
        QString identifier = entry.Reference;
        if (identifier.isEmpty() && entry.HasContext)
            identifier = TExPoCatalogue::ContextIdentifier(entry.Context, entry.Id);
        const bool translated = std::any_of(entry.Strs.cbegin(), entry.Strs.cend(),
                                            [](const QString &s) { return !s.isEmpty(); });
        // The header (its msgid is empty), fuzzy entries and entries whose every msgstr is empty
        // are also skipped, so Translate finds nothing for them.
        if (identifier.isEmpty() || entry.Id.isEmpty() || entry.Fuzzy || !translated)
            return;
        // A later entry with the same identifier replaces an earlier one.
        m_out.insert(identifier, entry.Strs);
    }

    QString m_source;
    QHash<QString, QStringList> &m_out;
    qsizetype m_line = 0;
    PoEntry m_entry;
    QString m_plural;
};

} // namespace

void TExPoCatalogue::Read(const QByteArray &data, const QString &source)
{
    // Stateless decoding, checked with hasError, makes any invalid UTF-8 fail the whole catalogue
    // instead of becoming replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        throw Exception(QStringLiteral("Catálogo de tradução danificado \"%1\": o texto não é UTF-8.").arg(source));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QLatin1Char('\r'));
    QHash<QString, QStringList> read;
    PoParser(source, read).Parse(text);
    // Merged only after a successful parse, so a damaged catalogue leaves the earlier entries
    // untouched. Identifiers read again replace their strings.
    m_entries.insert(read);
}

QString TExPoCatalogue::Translate(const QString &identifier, int n) const
{
    const auto it = m_entries.constFind(identifier);
    if (it == m_entries.constEnd())
        return QString();
    // Portuguese has two forms: one for 0 and 1, the other above.
    const qsizetype form = (n > 1 && it->size() > 1) ? 1 : 0;
    // With two forms, n = 2 takes the second and n = 0 or 1 the first; an entry with a single
    // msgstr always uses that one.
    const QString &text = it->at(form);
    return text.isEmpty() ? QString() : text;
}

// Joins the context and the text with U+0004, the separator that gettext places between msgctxt
// and msgid.
QString TExPoCatalogue::ContextIdentifier(const QString &context, const QString &text)
{
    return context + QChar(0x04) + text;
}
