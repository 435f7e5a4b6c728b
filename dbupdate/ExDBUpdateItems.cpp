#include "ExDBUpdateItems.h"

#include "ExDBUpdateKey.h"
#include "ExDataPacketFile.h"
#include "ExException.h"

#include <QFile>
#include <algorithm>
#include <limits>

QString TExDBUpdateItems::ProblemMessage()
{
    return QStringLiteral("Arquivo de atualização com problema.");
}

void TExDBUpdateItems::LoadFromFile(const QString &fileName)
{
    m_items.clear();
    CancelRange();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(fileName, file.errorString()));
    TExDataPacket packet;
    if (!ReadDataPacket(file.readAll(), packet))
        throw Exception(ProblemMessage());

    const int version = packet.FieldIndex(QStringLiteral("Version"));
    const int description = packet.FieldIndex(QStringLiteral("Description"));
    const int script = packet.FieldIndex(QStringLiteral("Script"));
    const int updateKey = packet.FieldIndex(QStringLiteral("UpdateKey"));
    if (version < 0 || description < 0 || script < 0 || updateKey < 0)
        throw Exception(ProblemMessage());

    QList<Item> items;
    for (const auto &row : packet.Rows) {
        bool versionOk = false;
        const qint64 v = row[version].toLongLong(&versionOk);
        if (!versionOk || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw Exception(ProblemMessage());
        items.append({static_cast<int>(v), row[description].toString(), row[script].toString(),
                      static_cast<int>(row[updateKey].toLongLong())});
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.Version < b.Version; });
    const auto repeated = std::adjacent_find(items.cbegin(), items.cend(),
                                             [](const Item &a, const Item &b) { return a.Version == b.Version; });
    if (repeated != items.cend())
        throw Exception(ProblemMessage());
    m_items = std::move(items);
    First();
}

const TExDBUpdateItems::Item &TExDBUpdateItems::Current() const
{
    if (Eof())
        throw Exception(QStringLiteral("Nenhum item de atualização selecionado."));
    return m_items[m_current];
}

int TExDBUpdateItems::Version() const { return Current().Version; }
QString TExDBUpdateItems::Description() const { return Current().Description; }
QString TExDBUpdateItems::Script() const { return Current().Script; }
int TExDBUpdateItems::UpdateKey() const { return Current().UpdateKey; }

void TExDBUpdateItems::CheckUpdateKey(const QString &appKey) const
{
    const Item &item = Current();
    if (DBUpdateKey(item.Version, item.Description, item.Script, appKey) != item.UpdateKey)
        throw Exception(ProblemMessage());
}

bool TExDBUpdateItems::Visible(const Item &item) const
{
    return !m_ranged || (item.Version >= m_low && item.Version <= m_high);
}

void TExDBUpdateItems::First()
{
    m_current = 0;
    while (m_current < m_items.size() && !Visible(m_items[m_current]))
        ++m_current;
}

void TExDBUpdateItems::Last()
{
    m_current = m_items.size() - 1;
    while (m_current >= 0 && !Visible(m_items[m_current]))
        --m_current;
    if (m_current < 0)
        m_current = m_items.size();  // nothing visible: Eof
}

void TExDBUpdateItems::Next()
{
    if (Eof())
        return;
    do
        ++m_current;
    while (m_current < m_items.size() && !Visible(m_items[m_current]));
}

bool TExDBUpdateItems::Eof() const
{
    return m_current < 0 || m_current >= m_items.size() || !Visible(m_items[m_current]);
}

bool TExDBUpdateItems::IsEmpty() const
{
    return RecordCount() == 0;
}

int TExDBUpdateItems::RecordCount() const
{
    return static_cast<int>(std::count_if(m_items.cbegin(), m_items.cend(), [this](const Item &i) { return Visible(i); }));
}

void TExDBUpdateItems::SetVersionRange(qint64 low, qint64 high)
{
    m_ranged = true;
    m_low = low;
    m_high = high;
    First();
}

void TExDBUpdateItems::CancelRange()
{
    m_ranged = false;
    First();
}
