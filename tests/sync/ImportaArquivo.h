#pragma once

#include "ExClock.h"
#include "ExIntercambio.h"
#include "ExXMLDoc.h"

#include <QBuffer>
#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <utility>

// An exchange file as the back office writes it: a document under "Arquivo" with its
// generator and moment, saved into the password archive by the exchange writer.
class ImportaArquivo
{
public:
    using Valores = std::initializer_list<std::pair<const char *, QString>>;

    explicit ImportaArquivo(const QDateTime &momento = ExNow(), const QString &geradorId = QStringLiteral("QIVLUME"),
                            const QString &versao = QStringLiteral("4.2.0.0"))
    {
        TExXMLNode &raiz = m_doc.NewRoot(QStringLiteral("Arquivo"));
        raiz.AddNode(QStringLiteral("Data"), IntercambioData(momento.date()));
        raiz.AddNode(QStringLiteral("Hora"), IntercambioHora(momento.time()));
        TExXMLNode *gerador = raiz.AddNode(QStringLiteral("Gerador"));
        gerador->AddNode(QStringLiteral("Id"), geradorId);
        gerador->AddNode(QStringLiteral("Versao"), versao);
    }

    TExXMLNode &Raiz() { return m_doc.Root(); }

    // The element Name under Parent (the root when none), made on first use.
    TExXMLNode &Elemento(const QString &name, TExXMLNode *parent = nullptr)
    {
        TExXMLNode &pai = parent ? *parent : Raiz();
        if (TExXMLNode *found = pai.Nodes().Find(name, true))
            return *found;
        return *pai.AddNode(name);
    }
    // Sets the children of an element.
    static TExXMLNode &Com(TExXMLNode &node, Valores valores)
    {
        for (const auto &[name, value] : valores)
            node.AddNode(QString::fromLatin1(name), value);
        return node;
    }
    // A new row in Container (under Parent, else the root).
    TExXMLNode &Linha(const QString &container, Valores valores, TExXMLNode *parent = nullptr)
    {
        return Com(*Elemento(container, parent).AddNode(QStringLiteral("Linha")), valores);
    }

    QString Gravar(const QString &fileName) const
    {
        GravarArquivoIntercambio(m_doc, fileName);
        return fileName;
    }
    // The document itself, as the archive holds it.
    QByteArray Xml() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        m_doc.SaveToStream(buffer);
        return buffer.data();
    }

private:
    TExXMLDoc m_doc;
};
