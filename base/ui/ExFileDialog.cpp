/*
 * Puts Qt's own file dialog in place of the desktop's and sets a proxy model over its file list.
 * The proxy rewrites only the display text of the size and date columns, using QLocale's default.
 * The constructor also widens the detail view's date column to fit a formatted date and time.
 */
#include "ExFileDialog.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

// The file list with its size and date columns formatted by Qt's default locale.
class TExFileListModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column numbers of QFileSystemModel: 1 is size, 3 is last modified.
        enum { ColSize = 1, ColDate = 3 };
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Other roles, other columns, or a source that is not a QFileSystemModel pass through
        // unchanged.
        if (role != Qt::DisplayRole || !files || (index.column() != ColSize && index.column() != ColDate))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == ColDate)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        // Directories show an empty size.
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    }
};

} // namespace

TExFileDialog::TExFileDialog(QWidget *parent) : QFileDialog(parent)
{
    // The proxy model only takes effect on the non-native dialog, so this option must be set
    // before setProxyModel.
    setOption(QFileDialog::DontUseNativeDialog);
    setProxyModel(new TExFileListModel(this));
    // The detail view's date column as wide as a date and time.
    if (auto *lista = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QFontMetrics metricas(lista->font());
        // A sample moment with two-digit day, month and hour gives the widest short form.
        const QString exemplo = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
        lista->header()->resizeSection(3, metricas.horizontalAdvance(exemplo) + 4 * metricas.averageCharWidth());
    }
}
