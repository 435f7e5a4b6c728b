#include "ExFileDialog.h"
#include "ExTranslation.h"
#include "LocaleScope.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

// Under the C locale, with the catalogue the program loads: Qt's widgets speak
// Portuguese and show dates the Brazilian way.

namespace {

// Installed before the program's catalogue, so Qt asks it only for the texts that
// the catalogue lacks.
class MissingTexts : public QTranslator
{
public:
    MissingTexts() { QCoreApplication::installTranslator(this); }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int) const override
    {
        const QMutexLocker lock(&m_mutex);
        m_missing << QStringLiteral("%1 | %2 | %3").arg(QString::fromUtf8(context), QString::fromUtf8(sourceText),
                                                       QString::fromUtf8(disambiguation));
        return QString();
    }
    bool isEmpty() const override { return false; }

    QStringList Missing() const
    {
        const QMutexLocker lock(&m_mutex);
        return QStringList(m_missing.begin(), m_missing.end());
    }
    // Forgets what was asked before the catalogue was in place.
    void Clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_missing.clear();
    }

private:
    // The file list reads types on a thread of its own.
    mutable QMutex m_mutex;
    mutable QSet<QString> m_missing;
};

// The start-up's locale and catalogue under the C locale, all undone at the end.
class BrazilianUnderC : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExSetBrazilianLocale();
        m_translator.reset(ExLoadLibraryTranslations());
        m_missing.Clear();
    }

    LocaleScope m_locale{"C"};
    MissingTexts m_missing;
    std::unique_ptr<TExLibraryTranslator> m_translator;
};

// The texts of the menu that Show opens, read while it is open.
QStringList MenuTexts(const std::function<void()> &show)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    show();
    return texts;
}

QStringList Headers(const QAbstractItemModel &model)
{
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    return headers;
}

} // namespace

TEST_F(BrazilianUnderC, TheFileDialogSpeaksPortugueseWithBrazilianSizesAndDates)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Pedidos")));
    QFile file(dir.filePath(QStringLiteral("QIVLUME1.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
    file.close();
    // Neither a file nor a folder, as a name is for a moment when another program
    // removes it while the list is read: Qt names its type all the same.
    const QString pipe = dir.filePath(QStringLiteral("QIVLUME2.dat"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(pipe)), "Desconhecido");

    TExFileDialog dialog;
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Arquivos do Qiv Lume (QIVLUME*.dat)")});
    dialog.setDirectory(dir.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    const QAbstractItemModel &model = *view->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(view->rootIndex()) == 2; }, 20000));
    const auto cell = [&](int row, int column) {
        return model.index(row, column, view->rootIndex()).data().toString();
    };
    const int pasta = cell(0, 0) == "Pedidos" ? 0 : 1, arquivo = 1 - pasta;

    EXPECT_EQ(Headers(model), QStringList({"Nome", "Tamanho", "Tipo", "Data de modificação"}));
    EXPECT_EQ(cell(pasta, 2), "Pasta");
    EXPECT_EQ(cell(arquivo, 0), "QIVLUME1.dat");
    EXPECT_EQ(cell(arquivo, 1), "1,50 KiB");
    EXPECT_EQ(cell(arquivo, 3), "05/03/2024 09:07");
    EXPECT_GE(view->header()->sectionSize(3), view->fontMetrics().horizontalAdvance(cell(arquivo, 3)) + 8)
        << "the date shows whole";
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), "Procurar em:");
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text(), "Arquivos do tipo:");
    const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "&Abrir");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    view->setCurrentIndex(model.index(arquivo, 0, view->rootIndex()));
    EXPECT_TRUE(MenuTexts([&] { emit view->customContextMenuRequested(QPoint(5, 5)); })
                    .contains("Mostrar arquivos &ocultos"));

    // The folder mode and the computer's root, with its drive.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(QStringLiteral("/"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(view->rootIndex()) > 0; }, 20000));
    for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
        cell(row, 2);
    const auto *lookIn = dialog.findChild<QComboBox *>(QStringLiteral("lookInCombo"));
    for (int i = 0; i < lookIn->count(); ++i)
        lookIn->model()->index(i, 0).data();
    dialog.hide();

    EXPECT_EQ(m_missing.Missing(), QStringList());
}

TEST_F(BrazilianUnderC, EditsSpeakPortugueseAndDatesAreBrazilian)
{
    QLineEdit edit(QStringLiteral("texto"));
    edit.selectAll();
    const std::unique_ptr<QMenu> editMenu(edit.createStandardContextMenu());
    QPlainTextEdit memo(QStringLiteral("texto"));
    memo.selectAll();
    const std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
    for (const QMenu *menu : {editMenu.get(), memoMenu.get()}) {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        EXPECT_TRUE(texts.contains("Selecionar tudo")) << texts.join(", ").toStdString();
        EXPECT_TRUE(texts.contains("&Copiar")) << texts.join(", ").toStdString();
    }
    QDateEdit date(QDate(2024, 3, 5));
    EXPECT_EQ(date.text(), "05/03/2024");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1.234,50");
    EXPECT_EQ(m_missing.Missing(), QStringList());
}
