#pragma once

#include <QList>
#include <QString>

// The numbered items of a schema update file, ordered by version, with a current
// row and a version range that limits what First, Last and Next see.
class TExDBUpdateItems
{
public:
    // Replaces the items with the live rows of the file, in the binary or the XML
    // format. A file that users other than its owner may write raises
    // UnsafeFileMessage; one that cannot be read, lacks one of the four fields or
    // repeats a version raises "Arquivo de atualização com problema." followed by the
    // file name and what is wrong.
    void LoadFromFile(const QString &fileName);

    // Current row (valid while not Eof).
    int Version() const;
    QString Description() const;
    QString Script() const;
    int UpdateKey() const;
    // Raises "Arquivo de atualização com problema." when the stored key is not the
    // one computed from the row and appKey.
    void CheckUpdateKey(const QString &appKey) const;

    void First();
    void Last();
    void Next();
    bool Eof() const;
    bool IsEmpty() const;
    int RecordCount() const;

    // Only versions from low to high stay visible (64-bit so that the range after
    // the largest version cannot overflow).
    void SetVersionRange(qint64 low, qint64 high);
    void CancelRange();

    static QString ProblemMessage();
    static QString UnsafeFileMessage(const QString &fileName);

private:
    struct Item
    {
        int Version = 0;
        QString Description;
        QString Script;
        int UpdateKey = 0;
    };
    const Item &Current() const;
    bool Visible(const Item &item) const;

    QList<Item> m_items;  // ordered by Version, unique
    qsizetype m_current = 0;
    bool m_ranged = false;
    qint64 m_low = 0;
    qint64 m_high = 0;
};
