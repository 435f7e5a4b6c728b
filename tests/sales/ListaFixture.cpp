/*
 * Helpers for the list-window tests: they show a list window and make it the active one, read a
 * grid's column texts and visible captions, send keys and header clicks as a user would, type a
 * search into the filter panel and read the last recorded message. TearDown frees every TFormBase
 * top-level window before the base fixture tears down, so a window a test leaves open does not
 * outlive it.
 */
#include "ListaFixture.h"

#include "ExDBGrid.h"
#include "ExDataSetModel.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "uFormBaseDBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTest>

void ListaTest::TearDown()
{
    // A window frees its menus, which are top-level widgets too.
    QList<QPointer<QWidget>> janelas;
    // The windows are collected first and deleted after. QPointer turns null when deleting one
    // window has already freed another, and deleting a null pointer does nothing, so the second
    // loop never touches a freed widget.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TFormBase *>(w))
            janelas << w;
    for (const QPointer<QWidget> &janela : janelas)
        delete janela.data();
    VendasTest::TearDown();
}

void ListaTest::Mostrar(TFormBaseDBGrid *form)
{
    form->show();
    QApplication::setActiveWindow(form);
}

QStringList TextosDaColuna(TExDBGrid *grade, const QString &campo)
{
    const int coluna = grade->Columns().IndexOf(campo);
    QStringList textos;
    // A field the grid has no column for gives an empty list rather than reading column -1.
    if (coluna < 0)
        return textos;
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha)
        textos << grade->model()->index(linha, coluna).data().toString();
    return textos;
}

QStringList ListaTest::Titulos(TExDBGrid *grade)
{
    QStringList titulos;
    for (int i = 0; i < grade->Columns().Count(); ++i)
        if (grade->Columns()[i].Visible)
            titulos << grade->Columns()[i].Title;
    return titulos;
}

void ListaTest::Teclar(QWidget *alvo, int tecla, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(alvo, static_cast<Qt::Key>(tecla), mods);
}

void ListaTest::ClicarTitulo(TExDBGrid *grade, const QString &campo)
{
    QHeaderView *titulos = grade->horizontalHeader();
    const int coluna = grade->Columns().IndexOf(campo);
    // The click lands 5 pixels inside the left edge of the column's header section, at half the
    // header's height.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                      QPoint(titulos->sectionViewportPosition(coluna) + 5, titulos->height() / 2));
}

void ListaTest::Pesquisar(TFormBaseDBGrid *form, const QString &texto)
{
    TExFilterComboBox *valor = form->FilterPanel()->TextBox();
    valor->setFocus();
    // The box is cleared first, so the typed text replaces any earlier search instead of adding to
    // it.
    valor->setEditText(QString());
    QTest::keyClicks(valor, texto);
    QTest::keyClick(valor, Qt::Key_Return);
}

QString ListaTest::UltimaMensagem() const
{
    // The text of the most recent request m_boxes recorded.
    return m_boxes.Requests().isEmpty() ? QString() : m_boxes.Requests().last().Text;
}
