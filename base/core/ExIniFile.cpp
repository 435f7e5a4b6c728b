/*
 * Holds an INI file as its lines, so settings can be read and changed while comments, blank lines,
 * order and the spelling of keys stay as they were. The constructor loads the file into sections.
 * Section 0 has no name and holds the lines before the first header, so the searches by name start
 * at index 1. Each line keeps its raw text, and a key line also keeps its key and value; Save
 * writes the raw lines back with the line break the file used. A write, erase or delete that
 * changes something saves the whole file at once, and reads only search the loaded lines.
 */
#include "ExIniFile.h"

#include "ExException.h"
#include "ExFormatDateTime.h"
#include "ExFormatFloat.h"
#include "ExString.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace {

// Blanks and control characters at both ends go.
QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code point up to the space counts as blank, tabs and other control characters
    // included.
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

bool SameText(const QString &a, const QString &b)
{
    // Section and key names match without case, so "Geral" finds "[GERAL]".
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TExIniFile::TExIniFile(const QString &fileName, bool ownerOnly) : m_fileName(fileName), m_ownerOnly(ownerOnly)
{
    // Section 0 must exist before Load appends lines to the last section.
    m_sections.append(TSection());
    Load();
}

void TExIniFile::Load()
{
    QFile file(m_fileName);
    // A missing file is an empty configuration, and the first write creates it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(m_fileName));
    // A file saved by another editor may be in code page 1252.
    const QString text = EnsureUTF8(file.readAll());
    // The first line's ending sets the break for the whole file on Save; without a CR before it,
    // m_lineBreak keeps its initial value.
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    if (firstBreak > 0 && text[firstBreak - 1] == QLatin1Char('\r'))
        m_lineBreak = QStringLiteral("\r\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the break after the last line
    for (QString raw : lines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = TrimControls(raw);
        TLine line;
        line.Raw = raw;
        // A header starts a new section and is stored as its Lines[0], so each named section
        // begins with its header line. The name is what lies between '[' and the first ']'.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            TSection section;
            section.Name = TrimControls(trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1));
            section.Lines.append(line);
            m_sections.append(section);
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        // Lines starting with ';' or '#' and lines starting with '=' get no key, so they are kept
        // only as raw text.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            line.Key = TrimControls(trimmed.left(eq));
            // The value is everything after the first '=', so "a=b=c" holds "b=c". Blanks right
            // after the '=' stay, and ReadString drops them only when m_trimStrings is set.
            line.Value = trimmed.mid(eq + 1);
        }
        m_sections.last().Lines.append(line);
    }
}

void TExIniFile::Save() const
{
    // The whole file is rebuilt from the raw lines in UTF-8, whatever encoding it was read in.
    QByteArray bytes;
    for (const TSection &section : m_sections) {
        for (const TLine &line : section.Lines)
            bytes += (line.Raw + m_lineBreak).toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && m_ownerOnly)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(m_fileName));
}

const TExIniFile::TSection *TExIniFile::FindSection(const QString &section) const
{
    // The first match wins, so a repeated section later in the file is never found.
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (SameText(m_sections[i].Name, section))
            return &m_sections[i];
    }
    return nullptr;
}

TExIniFile::TSection *TExIniFile::FindSection(const QString &section)
{
    // The non-const overload reuses the const search and hands back a writable pointer.
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

const QString *TExIniFile::FindValue(const QString &section, const QString &name) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return nullptr;
    // The header line has an empty Key, so it never matches; the first matching key wins.
    for (const TLine &line : s->Lines) {
        if (!line.Key.isEmpty() && SameText(line.Key, name))
            return &line.Value;
    }
    return nullptr;
}

QString TExIniFile::Trimmed(const QString &text) const
{
    // m_trimStrings governs both the value read, default included, and the value written.
    return m_trimStrings ? TrimControls(text) : text;
}

QString TExIniFile::ReadString(const QString &section, const QString &name, const QString &defaultValue) const
{
    const QString *value = FindValue(section, name);
    return Trimmed(value ? *value : defaultValue);
}

void TExIniFile::WriteString(const QString &section, const QString &name, const QString &value)
{
    // A line break would start a line, or a section, of its own.
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]"));
    if (name.contains(lineBreak) || value.contains(lineBreak) || section.contains(lineBreak))
        throw Exception(QStringLiteral("A configuração \"%1\" não pode conter quebras de linha.").arg(TrimControls(name)));
    TLine line;
    line.Key = TrimControls(name);
    line.Value = Trimmed(value);
    // A new or changed line is written as "key=value", with no blanks around the '='.
    line.Raw = line.Key + QLatin1Char('=') + line.Value;
    TSection *s = FindSection(section);
    if (!s) {
        const TSection &last = m_sections.last();
        // A blank line goes before the new section unless the file is empty or already ends with a
        // blank line.
        if (!last.Lines.isEmpty() && !TrimControls(last.Lines.last().Raw).isEmpty())
            m_sections.last().Lines.append(TLine());  // a blank line between sections
        TSection added;
        added.Name = TrimControls(section);
        added.Lines.append(TLine{QLatin1Char('[') + added.Name + QLatin1Char(']'), QString(), QString()});
        added.Lines.append(line);
        m_sections.append(added);
    } else {
        // insertAt starts after the header. A new key goes after the last non-blank line, so the
        // blank lines before the next section stay in place.
        qsizetype insertAt = 1;
        bool replaced = false;
        for (qsizetype i = 1; i < s->Lines.size(); ++i) {
            TLine &existing = s->Lines[i];
            if (!existing.Key.isEmpty() && SameText(existing.Key, name)) {
                line.Key = existing.Key;  // keep the spelling already in the file
                line.Raw = line.Key + QLatin1Char('=') + line.Value;
                if (existing.Raw == line.Raw)
                    return;  // the file would be written again as it is
                existing = line;
                replaced = true;
                break;
            }
            if (!TrimControls(existing.Raw).isEmpty())
                insertAt = i + 1;  // after the last non-blank line of the section
        }
        if (!replaced)
            s->Lines.insert(insertAt, line);
    }
    // Save throws on failure after the lines in memory have already changed.
    Save();
}

int TExIniFile::ReadInteger(const QString &section, const QString &name, int defaultValue) const
{
    bool ok = false;
    // Empty or non-numeric text gives the default.
    const int value = ReadString(section, name, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TExIniFile::WriteInteger(const QString &section, const QString &name, int value)
{
    WriteString(section, name, QString::number(value));
}

bool TExIniFile::ReadBool(const QString &section, const QString &name, bool defaultValue) const
{
    const QString value = ReadString(section, name, QString());
    // Only a leading '1' means true, so "1" and "10" are true while "0" and "true" are false; an
    // empty or missing value gives the default.
    return value.isEmpty() ? defaultValue : value.startsWith(QLatin1Char('1'));
}

void TExIniFile::WriteBool(const QString &section, const QString &name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TExIniFile::ReadFloat(const QString &section, const QString &name, double defaultValue) const
{
    double value = defaultValue;
    // The stored text must use '.' as its decimal separator, as WriteFloat writes it.
    return TryStrToFloatDot(ReadString(section, name, QString()), value) ? value : defaultValue;
}

void TExIniFile::WriteFloat(const QString &section, const QString &name, double value)
{
    // Written with up to 15 significant digits and '.', the form that ReadFloat accepts.
    WriteString(section, name, FloatToStrGeneral(value));
}

QDateTime TExIniFile::ReadDateTime(const QString &section, const QString &name, const QDateTime &defaultValue) const
{
    // Stored as a day number, and the default passes through the same conversion, so a missing key
    // returns the default at millisecond precision.
    const double day = ReadFloat(section, name, static_cast<double>(DateTimeToDayNumber(defaultValue)));
    return DayNumberToDateTime(day);
}

void TExIniFile::WriteDateTime(const QString &section, const QString &name, const QDateTime &value)
{
    WriteFloat(section, name, static_cast<double>(DateTimeToDayNumber(value)));
}

QDate TExIniFile::ReadDate(const QString &section, const QString &name, const QDate &defaultValue) const
{
    const double day = ReadFloat(section, name, static_cast<double>(DateTimeToDayNumber(QDateTime(defaultValue, QTime(0, 0)))));
    // trunc keeps only the whole days, so 2.75 reads as 1 January 1900.
    return DayNumberToDateTime(std::trunc(day)).date();
}

void TExIniFile::WriteDate(const QString &section, const QString &name, const QDate &value)
{
    WriteFloat(section, name, static_cast<double>(DateTimeToDayNumber(QDateTime(value, QTime(0, 0)))));
}

QTime TExIniFile::ReadTime(const QString &section, const QString &name, const QTime &defaultValue) const
{
    const long double defaultDay = static_cast<long double>(defaultValue.msecsSinceStartOfDay()) / 86400000.0L;
    const double day = ReadFloat(section, name, static_cast<double>(defaultDay));
    // Only the fraction counts, so 45000.5 reads as 12:00. fabs makes a negative day's fraction
    // positive, so -0.25 reads as 06:00.
    return DayNumberToDateTime(std::fabs(day - std::trunc(day))).time();
}

void TExIniFile::WriteTime(const QString &section, const QString &name, const QTime &value)
{
    // A time is stored as a fraction of a day, so 12:00 is 0.5.
    WriteFloat(section, name, static_cast<double>(value.msecsSinceStartOfDay()) / 86400000.0);
}

bool TExIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TExIniFile::ValueExists(const QString &section, const QString &name) const
{
    return FindValue(section, name) != nullptr;
}

QStringList TExIniFile::ReadSections() const
{
    QStringList names;
    // Names as loaded or added, without the unnamed section 0; a repeated name is listed each time
    // it appears.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        names.append(m_sections[i].Name);
    return names;
}

QStringList TExIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const TSection *s = FindSection(section)) {
        for (const TLine &line : s->Lines) {
            // Comment, blank and header lines have no key and are skipped.
            if (!line.Key.isEmpty())
                keys.append(line.Key);
        }
    }
    return keys;
}

void TExIniFile::EraseSection(const QString &section)
{
    // Removes the first section of that name, header and all its lines; a missing section changes
    // nothing and saves nothing.
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (SameText(m_sections[i].Name, section)) {
            m_sections.removeAt(i);
            Save();
            return;
        }
    }
}

void TExIniFile::DeleteKey(const QString &section, const QString &name)
{
    TSection *s = FindSection(section);
    if (!s)
        return;
    // Starting at 1 skips the header; only the first matching key is removed, and the file is
    // saved only then.
    for (qsizetype i = 1; i < s->Lines.size(); ++i) {
        if (!s->Lines[i].Key.isEmpty() && SameText(s->Lines[i].Key, name)) {
            s->Lines.removeAt(i);
            Save();
            return;
        }
    }
}
