#pragma once

#include "ExString.h"
#include "ExXMLNode.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <memory>

// A small tree of named nodes with text values, read from and written to XML. Files
// from outside are parsed: a document with a DTD is refused, so no entity of its
// own is ever expanded or fetched.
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

    // Replaces Root with the tree of the document; a malformed document raises
    // Exception, and Root is then an empty node.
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
