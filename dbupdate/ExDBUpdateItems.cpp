/*
 * Loads a schema update file into a list of items sorted by version and gives a cursor over it
 * that a version range can narrow. LoadFromFile refuses files that others may write, parses them
 * with ReadDataPacket, checks the four fields and each version, sorts, and rejects repeated
 * versions. Because the list is sorted, a range keeps one contiguous run visible; First, Last and
 * Next skip the rest, and Current raises once the cursor is outside that run. SetVersionRange and
 * CancelRange both put the cursor back on the first visible item.
 */
#include "ExDBUpdateItems.h"

#include "ExDBUpdateKey.h"
#include "ExDataPacketFile.h"
#include "ExException.h"

#include <QFile>
#include <sys/stat.h>
#include <algorithm>
#include <limits>

QString TExDBUpdateItems::ProblemMessage()
{
    return QStringLiteral("Arquivo de atualização com problema.");
}

QString TExDBUpdateItems::UnsafeFileMessage(const QString &fileName)
{
    return QStringLiteral("O arquivo de atualização \"%1\" pode ser alterado por outros usuários e não será aplicado.")
        .arg(fileName);
}

namespace {

// The scripts run with the database owner's rights: a file that others may change
// could make them run anything. Checked on the open file, so a swap after the check
// does not count.
bool OthersMayWrite(const QFile &file)
{
    // A failing fstat counts as writable by others, so a file whose mode cannot be read is refused
    // too.
    struct stat st {};
    return ::fstat(file.handle(), &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

void TExDBUpdateItems::LoadFromFile(const QString &fileName)
{
    // Cleared before anything can fail, so a failed load leaves no items rather than those of an
    // earlier file.
    m_items.clear();
    CancelRange();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(fileName, file.errorString()));
    if (OthersMayWrite(file))
        throw Exception(UnsafeFileMessage(fileName));
    const auto problem = [&fileName](const QString &detail) {
        return Exception(QStringLiteral("%1\r\r%2\r\r%3").arg(ProblemMessage(), fileName, detail));
    };
    TExDataPacket packet;
    const QString error = ReadDataPacket(file.readAll(), packet);
    if (!error.isEmpty())
        throw problem(error);

    const int version = packet.FieldIndex(QStringLiteral("Version"));
    const int description = packet.FieldIndex(QStringLiteral("Description"));
    const int script = packet.FieldIndex(QStringLiteral("Script"));
    const int updateKey = packet.FieldIndex(QStringLiteral("UpdateKey"));
    // Fields are found case-insensitively; the first missing one, in this order, is the one named
    // in the error.
    for (const auto &[index, name] : {std::pair{version, "Version"}, std::pair{description, "Description"},
                                      std::pair{script, "Script"}, std::pair{updateKey, "UpdateKey"}})
        if (index < 0)
            throw problem(QStringLiteral("Falta o campo \"%1\".").arg(QLatin1String(name)));

    QList<Item> items;
    for (const auto &row : packet.Rows) {
        bool versionOk = false;
        // The version must parse and fit in a 32-bit int: "3000000000" or "abc" raises the
        // invalid-version problem instead of being cut down.
        const qint64 v = row[version].toLongLong(&versionOk);
        if (!versionOk || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            throw problem(QStringLiteral("Versão inválida: \"%1\".").arg(row[version].toString()));
        items.append({static_cast<int>(v), row[description].toString(), row[script].toString(),
                      static_cast<int>(row[updateKey].toLongLong())});
    }
    // Sorted first so that equal versions sit side by side, where adjacent_find reports the first
    // such pair.
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.Version < b.Version; });
    const auto repeated = std::adjacent_find(items.cbegin(), items.cend(),
                                             [](const Item &a, const Item &b) { return a.Version == b.Version; });
    if (repeated != items.cend())
        throw problem(QStringLiteral("A versão %1 aparece mais de uma vez.").arg(repeated->Version));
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
    // The key is recomputed from the row's version, description and script together with the
    // application key, so a change to any of them makes it differ from the stored one.
    if (DBUpdateKey(item.Version, item.Description, item.Script, appKey) != item.UpdateKey)
        throw Exception(ProblemMessage());
}

bool TExDBUpdateItems::Visible(const Item &item) const
{
    // Without a range every item is visible; with one, both ends are inclusive and compared in 64
    // bits.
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
    // On an empty list this starts at -1 and the loop does not run; whenever nothing is visible
    // the cursor goes to size(), which Eof reports.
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
    // Always moves at least one step, then skips invisible items, stopping on the next visible one
    // or at size().
    do
        ++m_current;
    while (m_current < m_items.size() && !Visible(m_items[m_current]));
}

bool TExDBUpdateItems::Eof() const
{
    // Also true when the item under the cursor lies outside a range set after the cursor was
    // placed.
    return m_current < 0 || m_current >= m_items.size() || !Visible(m_items[m_current]);
}

bool TExDBUpdateItems::IsEmpty() const
{
    return RecordCount() == 0;
}

int TExDBUpdateItems::RecordCount() const
{
    // Counted on each call by scanning all items, since the range may change between calls.
    return static_cast<int>(std::count_if(m_items.cbegin(), m_items.cend(), [this](const Item &i) { return Visible(i); }));
}

void TExDBUpdateItems::SetVersionRange(qint64 low, qint64 high)
{
    m_ranged = true;
    m_low = low;
    m_high = high;
    // Moves the cursor to the first item of the new range, or to Eof when the range holds none.
    First();
}

void TExDBUpdateItems::CancelRange()
{
    m_ranged = false;
    First();
}
