#pragma once

#include "ExString.h"
#include "ExXMLNode.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The deepest nesting of elements a document may have (the exchange file needs about
// five levels): a deeper one is refused as malformed.
inline constexpr int kXMLMaxDepth = 64;
// The longest run of bytes without a "<" (a text, a comment, a tag) a document may have.
inline constexpr qint64 kXMLMaxText = qint64(8) << 20;

// A small tree of named nodes with text values, read from and written to XML. Files
// from outside are parsed: a document with a DTD is refused, so no entity of its
// own is ever expanded or fetched; one deeper than kXMLMaxDepth, or with a text longer
// than kXMLMaxText, is refused.
class TExXMLDoc
{
public:
    TExXMLDoc();
    ~TExXMLDoc();
    TExXMLDoc(const TExXMLDoc &) = delete;
    TExXMLDoc &operator=(const TExXMLDoc &) = delete;

    TExXMLNode &Root() { return *m_root; }
    const TExXMLNode &Root() const { return *m_root; }
    // Replaces Root with a new empty node of that name.
    TExXMLNode &NewRoot(const QString &name);

    // While empty, texts are read as they are; otherwise every text and attribute
    // value read keeps only these characters.
    TExCharSet AllowedChars;
    // The memory in bytes that the tree loaded may take, about; a larger document is
    // refused as it is read. 0: no limit.
    qint64 MaxTreeBytes = 0;
    // Called before each piece of the document is read: a long load on the GUI thread
    // lets its windows repaint there.
    std::function<void()> OnRead;

    // Replaces Root with the tree of the document; a malformed or too deep document
    // raises Exception ("Erro na leitura do XML (linha l, coluna c):..."), and Root is
    // then an empty node.
    void LoadFromStream(QIODevice &stream);
    void LoadFromBytes(const QByteArray &bytes);
    // The document in UTF-8, opened by the XML declaration; nodes that count as
    // empty are left out.
    void SaveToStream(QIODevice &stream) const;
    QString ToString() const;

private:
    std::unique_ptr<TExXMLNode> m_root;
};

// The integer of a variant: a text through the text-to-integer conversion, any other
// through the variant's conversion; NULL and any failure give Default.
int VariantToIntegerDef(const QVariant &value, int defaultValue);
