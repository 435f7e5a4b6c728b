// Prints orders of 125, 500 and 2,000 items (unless --items says otherwise) to PDF
// through the order print-out (the order and item queries, the bands, the report's
// pages, the print dialog made and confirmed as the user confirms it, the PDF device
// and the file) and compares, in the same run, with the limit: a bare loop that reads
// the same order with the same two statements, prepared once for the run, and writes
// the same text items at the same points in the same fonts with libharu (as
// bench_report_pdf has it); both files are read back with pdftotext and must hold the
// same text. Then the preview: the time from opening it on the order's report to its
// first page shown, against painting that page alone on an image through the
// preview's canvas device. The growth k of each over the items, and the target
// lines: the print-out within 1.5 times its limit and the preview within 1.5 times
// the page alone at each size, k at most 1.1.
//
//   bench_order_pdf [--items 125,500,2000] [--runs 7]
//   bench_order_pdf --sample <file.pdf>   (a two-page order, to look at)

#include "BareHaru.h"
#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExPainterCanvas.h"
#include "ExPrintDialogForm.h"
#include "ExReport.h"
#include "ExReportPart.h"
#include "ExReportPreview.h"
#include "ExReportPreviewForm.h"
#include "ExReportPreviewRules.h"
#include "ExSeams.h"
#include "ExValueBlock.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uRelatorio.h"
#include "uRelatorioSQL.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

using BenchTable::Execute;
using BenchTable::Median;
using BenchTable::Ms;

constexpr double kLimiteRazao = 1.5;  // of the print-out and of the preview against their limits
constexpr double kLimiteK = 1.1;       // of their times over the items

// The company, a customer with a phone and an e-mail address, and the products.
void Semear(TExDatabaseLaz &db, int produtos)
{
    TConfigGlobal &config = ConfigGlobal();
    const QList<QPair<QString, QString>> registro{
        {"RegNomeUsual", "ZELPAR PAPELARIA E INFORMÁTICA"}, {"RegLogradouro", "RUA DAS ACÁCIAS"},
        {"RegNumImovel", "100"},           {"RegBairro", "CENTRO"}, {"RegLocalidade", "SÃO JOSÉ"},
        {"RegUF", "SC"},                   {"RegPais", "BRASIL"},   {"RegTelefone", "(48) 3000-1000"},
        {"RegEmail", "vendas@zelpar.com.br"}};
    for (const auto &[chave, valor] : registro)
        config.SetReg(chave, valor);
    config.SetPedidoRodape(QStringLiteral("Obrigado pela preferência!|Volte sempre"));
    db.BeginTrans();
    Execute(db, QStringLiteral("INSERT INTO Pais VALUES (1, 'pa1', '1', 'BRASIL', 1)"));
    Execute(db, QStringLiteral("INSERT INTO UF VALUES (1, 'uf1', '42', 'SANTA CATARINA', 'SC', 1, 1)"));
    Execute(db, QStringLiteral("INSERT INTO Localidade VALUES (1, 'lo1', 4216, 'SÃO JOSÉ', 1, 1)"));
    Execute(db, QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, CPF_CNPJ, Cliente, "
                                "Logradouro, NumImovel, Bairro, CEP, Localidade_Id, Importado) VALUES (1, 1, 'pe1', "
                                "'JOÃO DA SILVA COMÉRCIO DE PEÇAS', 'PEÇAS DO JOÃO', '12.345.678/0001-95', 1, "
                                "'AVENIDA BRASIL', '1234', 'CAMPINAS', '88101-000', 1, 2)"));
    Execute(db, QStringLiteral("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) "
                               "VALUES (1, 1, '(48) 99999-0000')"));
    Execute(db, QStringLiteral("INSERT INTO PessoaInternet (Pessoa_Id, Ordem, Tipo, Endereco) "
                                "VALUES (1, 1, 1, 'joao@pecas.com.br')"));
    for (int p = 1; p <= produtos; ++p)
        Execute(db, QStringLiteral("INSERT INTO Produto (Id, UUID, Codigo, Descricao, Unidade, PrecoVenda, Importado) "
                                    "VALUES (?, ?, ?, ?, 'UN', 10.5, 1)"),
                 {p, QStringLiteral("pr%1").arg(p), QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')),
                  QStringLiteral("PRODUTO DE PAPELARIA Nº %1 - AÇÃO").arg(p)});
    db.CommitTrans();
}

// Order Id of Items items, each of another product.
void Pedido(TExDatabaseLaz &db, int id, int items)
{
    db.BeginTrans();
    Execute(db, QStringLiteral("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado, Obs) "
                                "VALUES (?, ?, CURRENT_DATE, 1, 2, 'ENTREGA NA SEXTA')"),
             {id, QStringLiteral("ped%1").arg(id)});
    for (int i = 1; i <= items; ++i)
        Execute(db, QStringLiteral("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
                                    "VALUES (?, ?, ?, 10.5, 5)"),
                 {id, i, i % 7 + 1});
    db.CommitTrans();
}

// The print-out's road: queries, bands, pages, print dialog (made and confirmed), PDF
// device, file. Reading the order into the bands takes Reading of it.
void Imprimir(int id, const QString &file, double *reading = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    TExReportPart part;
    Relatorio().MontarPedido(id, part);
    if (reading)
        *reading = Ms(timer.nsecsElapsed());
    part.SaveToPDF(file);
}

// The limit: the order read with the print-out's statements, prepared once, every
// column of every row, and its pages' text items written with libharu.
class Limite
{
public:
    explicit Limite(TExDatabaseLaz &db)
        : m_pedido(db.CreateStatement(RelatorioSQL::Pedido)), m_itens(db.CreateStatement(RelatorioSQL::Itens))
    {
    }

    void Imprimir(int id, const std::vector<std::vector<BareHaru::Item>> &pages, float width, float height,
                  const QString &file)
    {
        for (TExIBStatement *s : {m_pedido.get(), m_itens.get()}) {
            s->SetParamByName(QStringLiteral("Pedido_Id"), id);
            s->Open();
            m_valores.clear();
            for (; !s->Eof(); s->Next())
                for (int i = 0; i < s->FieldCount(); ++i)
                    m_valores.push_back(s->Field(i));
            s->Close();
        }
        BareHaru::Write(pages, width, height, file);
    }

private:
    std::unique_ptr<TExIBStatement> m_pedido, m_itens;
    std::vector<TExValue> m_valores;
};

// The order's pages, as the preview gets them.
void Paginas(int id, TExReport &report)
{
    TExReportPart part;
    Relatorio().MontarPedido(id, part);
    part.Prepare(report);
    part.BuildPages(report);
}

// The first page painted alone on an image of the screen's resolution, as the
// preview paints it at 100 %; the image goes to Page.
double PintarSozinha(TExReport &report, QImage *pagina = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    const QPoint ppi = PreviewScreenPPI();
    QImage page(PreviewPageSize(report.PageWidth(), report.PageHeight(), ppi.x(), ppi.y()), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(ppi.x() / 0.0254));
    page.setDotsPerMeterY(qRound(ppi.y() / 0.0254));
    {
        QPainter canvas(&page);
        TExPainterCanvas painter(&canvas);
        report.PaintPages(painter, {0});
    }
    const double ms = Ms(timer.nsecsElapsed());
    if (pagina)
        *pagina = std::move(page);
    return ms;
}

// Counts the times a widget is painted.
class Pinturas : public QObject
{
public:
    int Vezes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Vezes;
        return false;
    }
};

// The page the preview holds, cut out of its picture (the border around it), at 100 %.
QImage PaginaDaPrevia(const TExReport &report, const QImage &picture, QSize size)
{
    const QPoint ppi = PreviewScreenPPI();
    const double zoom = PreviewZoomFactor(pvZoomDefault);
    const int left = PreviewBorderPixels(report.RawMargins().Left, PreviewDPI(ppi.x(), zoom));
    const int top = PreviewBorderPixels(report.RawMargins().Top, PreviewDPI(ppi.y(), zoom));
    return picture.copy(QRect(QPoint(left, top), size));
}

// From opening the preview to its first page on the screen. Drawn: the window's page
// was painted on the screen by then, and holds the page painted alone.
double Previa(TExReport &report, const QImage &sozinha, bool &drawn)
{
    QElapsedTimer timer;
    double shown = 0;
    drawn = false;
    const TExModalFunc anterior = ExSetModalSeam([&](QDialog &dialog) {
        auto *form = qobject_cast<TExReportPreviewForm *>(&dialog);
        Pinturas pinturas;
        if (form)
            form->imgPage()->installEventFilter(&pinturas);
        dialog.show();
        QApplication::processEvents();
        shown = Ms(timer.nsecsElapsed());
        if (form) {
            form->imgPage()->removeEventFilter(&pinturas);
            drawn = pinturas.Vezes > 0 &&
                    PaginaDaPrevia(report, form->imgPage()->Image(), sozinha.size()) == sozinha;
        }
        return int(QDialog::Rejected);
    });
    timer.start();
    TExReportPreview::Run(report);
    ExSetModalSeam(anterior);
    return shown;
}

} // namespace

int main(int argc, char *argv[])
{
    ExKeepFreedHeap();  // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(7);
    options.AddSizes("items", "Items of each order.", "125,500,2000");
    options.AddValue("sample", "Writes a two-page order to <file.pdf> to look at, and nothing else.", "file.pdf");
    options.Process(app);
    const std::vector<qint64> sizes = options.IsSet("sample") ? std::vector<qint64>{} : options.Sizes("items");
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrYes; });
    // The print dialog as the program shows it before a print-out or an e-mail: its
    // form made as showing it makes it, and OK pressed.
    ExSetModalSeam([](QDialog &dialog) {
        auto *form = qobject_cast<TExPrintDialogForm *>(&dialog);
        if (!form)
            return int(QDialog::Accepted);
        form->btnOk()->click();
        return form->result();
    });
    // The letterhead's date and time stay the same between the runs compared.
    ExSetClockSeam([] { return QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)); });

    TestProgramDir dir;
    CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
    DM = new TDM(nullptr);
    TExDatabaseLaz &db = *DM->Database();
    // 2,000 products, or one for each item of the largest order: each item is of
    // another product.
    const qint64 largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    Semear(db, static_cast<int>(std::max<qint64>(2000, largest)));

    bool met = true;
    if (options.IsSet("sample")) {
        Pedido(db, 1, 60);
        Imprimir(1, options.Value("sample"));
    } else {
        const int runs = options.Runs();
        Limite limite(db);
        BenchTable::Growth growth;
        std::vector<double> work, printOuts, printRatios, previews, previewRatioMedians;
        std::printf("%6s %6s %6s %9s %9s %7s %10s %9s %11s %7s\n", "items", "pages", "texts", "limit ms", "order ms",
                    "ratio", "reading ms", "page ms", "preview ms", "ratio");
        std::set<int> pedidos;
        std::set<int> previewsNotDrawn;  // sizes whose preview did not show the page
        for (const qint64 size : sizes) {
            // The order's number is its items: a size given twice prints the same order.
            const int items = static_cast<int>(size);
            if (pedidos.insert(items).second)
                Pedido(db, items, items);
            TExReport report;
            Paginas(items, report);
            const std::vector<std::vector<BareHaru::Item>> bare = BareHaru::ItemsOf(report);
            const QString orderFile = dir.File(QStringLiteral("pedido.pdf"));
            const QString bareFile = dir.File(QStringLiteral("limite.pdf"));
            const float width = float(std::nearbyint(report.PageWidth() / 25.4 * 72));
            const float height = float(std::nearbyint(report.PageHeight() / 25.4 * 72));
            Imprimir(items, orderFile);
            limite.Imprimir(items, bare, width, height, bareFile);
            if (BareHaru::PdfText(orderFile) != BareHaru::PdfText(bareFile)) {
                std::fprintf(stderr, "the order and the limit wrote different texts at %d items\n", items);
                return 1;
            }
            std::vector<double> limit, order, ratios, reading, alone, preview, previewRatios;
            for (int run = 0; run < runs; ++run) {
                QElapsedTimer timer;
                timer.start();
                limite.Imprimir(items, bare, width, height, bareFile);
                limit.push_back(Ms(timer.nsecsElapsed()));
                timer.restart();
                double read = 0;
                Imprimir(items, orderFile, &read);
                order.push_back(Ms(timer.nsecsElapsed()));
                reading.push_back(read);
                ratios.push_back(order.back() / limit.back());
                QImage pagina;
                alone.push_back(PintarSozinha(report, &pagina));
                bool desenhada = false;
                preview.push_back(Previa(report, pagina, desenhada));
                previewRatios.push_back(preview.back() / alone.back());
                if (!desenhada)
                    previewsNotDrawn.insert(items);
            }
            std::size_t texts = 0;
            for (const auto &page : bare)
                texts += page.size();
            std::printf("%6d %6d %6zu %9.1f %9.1f %7.2f %10.1f %9.1f %11.1f %7.2f\n", items, report.Pages().Count(),
                        texts, Median(limit), Median(order), Median(ratios), Median(reading), Median(alone),
                        Median(preview), Median(previewRatios));
            std::fflush(stdout);
            growth.Add(items, {{"limit", Median(limit)},
                               {"print-out", Median(order)},
                               {"reading the order", Median(reading)},
                               {"first page alone", Median(alone)},
                               {"preview's first page", Median(preview)}});
            work.push_back(items);
            printOuts.push_back(Median(order));
            printRatios.push_back(Median(ratios));
            previews.push_back(Median(preview));
            previewRatioMedians.push_back(Median(previewRatios));
        }
        growth.Print("Over the items (medians)");
        BenchTable::Targets targets;
        for (const int items : previewsNotDrawn)
            targets.ResultDiffers(QStringLiteral("the preview did not show the first page at %1 items").arg(items));
        for (size_t i = 0; i < work.size(); ++i)
            targets.Add(QStringLiteral("print-out against its limit at %1 items").arg(work[i]), printRatios[i],
                        kLimiteRazao);
        for (size_t i = 0; i < work.size(); ++i)
            targets.Add(QStringLiteral("preview's first page against the page alone at %1 items").arg(work[i]),
                        previewRatioMedians[i], kLimiteRazao);
        targets.Add(QStringLiteral("k of the print-out over the items"), BenchTable::TargetGrowth(work, printOuts),
                    kLimiteK);
        targets.Add(QStringLiteral("k of the preview's first page over the items"),
                    BenchTable::TargetGrowth(work, previews), kLimiteK);
        met = targets.Print();
    }
    LiberarConfigLocal();
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
    return met ? 0 : 1;
}
