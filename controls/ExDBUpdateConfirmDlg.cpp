/*
 * Builds the schema-update confirmation window with hand-computed geometry. The warning icon sits
 * at top left, with the bold red warning and the explanation stacked to its right. Yes and No sit
 * under them, aligned to the labels' right edge. The window is then fixed to that content plus
 * margins and centred. ExInstallDBUpdateConfirmDlg registers a factory that creates this dialog
 * with a given caption.
 */
#include "ExDBUpdateConfirmDlg.h"

#include "ExDBUpdate.h"

#include "ExDialogTypes.h"
#include "ExDialogs.h"
#include "ExVCLUtil.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kMargin = 15;
constexpr int kLabelWidth = 380;
constexpr int kButtonWidth = 100;

// A word-wrapped label as wide as the layout and as high as its text, measured
// in the label's own font.
QLabel *WrappedLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(MsgDlgText(text));
    // Font and text are set first, so heightForWidth measures the final text at the fixed
    // 380-pixel width.
    label->setGeometry(left, top, kLabelWidth, label->heightForWidth(kLabelWidth));
    return label;
}

} // namespace

TExDBUpdateConfirmDlg::TExDBUpdateConfirmDlg(const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("imgAviso"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    m_icon->setGeometry(kMargin, kMargin, iconSize, iconSize);

    // QRect::right() is inclusive, so +1 gives the first pixel past the icon. With a 32-pixel
    // icon, right is 15+32-1=46 and left is 47+15=62.
    const int left = m_icon->geometry().right() + 1 + kMargin;
    QFont bold = font();
    bold.setBold(true);
    m_warning = WrappedLabel(this, QStringLiteral("lblAtencao"),
                             QStringLiteral("Atualize este sistema em todos os computadores da rede antes de "
                                            "confirmar a atualização do banco de dados."),
                             bold, left, kMargin);
    QPalette red = m_warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_warning->setPalette(red);

    // The gap between the two labels is one line of the bold warning font.
    const int gap = QFontMetrics(m_warning->font()).height();
    m_message = WrappedLabel(
        this, QStringLiteral("lblMensagem"),
        QStringLiteral("O banco de dados precisa ser atualizado. Durante a atualização, mantenha fechados todos os "
                       "programas que usam este banco de dados.\r\rRecomendamos fazer cópia de segurança (backup) "
                       "antes de confirmar a atualização do banco de dados.\r\rEsta operação poderá ser demorada e "
                       "não pode ser interrompida ou desfeita.\r\rDeseja atualizar o banco de dados agora?"),
        font(), left, m_warning->geometry().bottom() + 1 + gap);

    const int buttonsTop = m_message->geometry().bottom() + 1 + kMargin;
    // Both labels share the same left and width, so this is their common exclusive right edge:
    // 62+380=442 in the example.
    const int labelsRight = qMax(m_warning->geometry().right(), m_message->geometry().right()) + 1;
    m_yes = new QPushButton(QStringLiteral("&Sim"), this);
    m_yes->setObjectName(QStringLiteral("btnSim"));
    // Two 100-pixel buttons plus a 5-pixel gap make 205, so No ends exactly at labelsRight. Yes
    // spans 237..336, and No spans 342..441.
    m_yes->setGeometry(labelsRight - 205, buttonsTop, kButtonWidth, m_yes->sizeHint().height());
    m_no = new QPushButton(QStringLiteral("&Não"), this);
    m_no->setObjectName(QStringLiteral("btnNao"));
    // No takes Yes's height so the two buttons match.
    m_no->setGeometry(m_yes->geometry().right() + 1 + 5, buttonsTop, kButtonWidth, m_yes->height());
    connect(m_yes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(mrNo); });
    // No is both the default and focused, so Enter right after opening answers No.
    m_no->setDefault(true);
    m_no->setFocus();

    // The window width is No's exclusive right edge plus the margin: 442+15=457.
    setFixedSize(m_no->geometry().right() + 1 + kMargin, m_no->geometry().bottom() + 1 + kMargin);
    CenterForm(this);
}

void ExInstallDBUpdateConfirmDlg()
{
    // The factory returns a dialog with no parent, owned by the unique_ptr it returns.
    ExSetDBUpdateConfirmFactory([](const QString &caption) { return std::make_unique<TExDBUpdateConfirmDlg>(caption); });
}
