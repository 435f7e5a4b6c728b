#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The program's own INI file: plain "key=value" lines under "[section]" headers,
// sections and keys matched without regard to case, lines kept in their order (so an
// unchanged line is written back byte for byte), values trimmed. The whole file is
// loaded at creation and every write replaces it at once, atomically. Decimal
// numbers always use "." whatever the regional settings say.
class TExIniFile
{
public:
    // A missing file reads as empty. With ownerOnly the file is kept readable by its
    // owner only (files that hold secrets).
    explicit TExIniFile(const QString &fileName, bool ownerOnly = false);

    const QString &FileName() const { return m_fileName; }
    bool TrimStrings() const { return m_trimStrings; }
    void SetTrimStrings(bool value) { m_trimStrings = value; }

    QString ReadString(const QString &section, const QString &name, const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &name, const QString &value);

    // Decimal text; anything else gives the default.
    int ReadInteger(const QString &section, const QString &name, int defaultValue) const;
    void WriteInteger(const QString &section, const QString &name, int value);
    // Stored "1" / "0"; yes only when the first character is "1"; empty gives the default.
    bool ReadBool(const QString &section, const QString &name, bool defaultValue) const;
    void WriteBool(const QString &section, const QString &name, bool value);
    // General float text with "." ("12.5", "1E20").
    double ReadFloat(const QString &section, const QString &name, double defaultValue) const;
    void WriteFloat(const QString &section, const QString &name, double value);
    // Day numbers (days since 30 December 1899, the time as the fraction) as floats.
    QDateTime ReadDateTime(const QString &section, const QString &name, const QDateTime &defaultValue) const;
    void WriteDateTime(const QString &section, const QString &name, const QDateTime &value);
    QDate ReadDate(const QString &section, const QString &name, const QDate &defaultValue) const;
    void WriteDate(const QString &section, const QString &name, const QDate &value);
    QTime ReadTime(const QString &section, const QString &name, const QTime &defaultValue) const;
    void WriteTime(const QString &section, const QString &name, const QTime &value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &name) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;  // the key names, in order
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &name);

private:
    struct TLine
    {
        QString Raw;  // the line as read or as last written, without its line break
        QString Key;  // empty for headers, comments and blank lines
        QString Value;
    };
    struct TSection
    {
        QString Name;
        QList<TLine> Lines;  // Lines[0] of a named section is its header
    };

    void Load();
    void Save() const;
    const TSection *FindSection(const QString &section) const;
    TSection *FindSection(const QString &section);
    const QString *FindValue(const QString &section, const QString &name) const;
    QString Trimmed(const QString &text) const;

    QString m_fileName;
    bool m_ownerOnly;
    bool m_trimStrings = true;
    QString m_lineBreak = QStringLiteral("\n");
    QList<TSection> m_sections;  // the first holds the lines before any header
};
