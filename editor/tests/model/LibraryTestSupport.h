#pragma once

#include "ElementKinds.h"
#include "u_LDLibrary.h"
#include "u_XmlUtil.h"

#include <QStringList>

#include <memory>
#include <string>

// The kind base each of the seventeen class names stands on.
inline int KindOfClass(const QString& className)
{
    static const QStringList inputs{"TLDAnalogContact", "TLDMakeContact", "TLDBreakContact",
                                    "TLDTimeComparator", "TLDConstant"};
    static const QStringList outputs{"TLDRelayCoil", "TLDCellSMS", "TLDCellVoice", "TLDDisplay"};
    if (inputs.contains(className))
        return TLDElement::KindInput;
    if (outputs.contains(className))
        return TLDElement::KindOutput;
    return TLDElement::KindFunctional;
}

inline std::unique_ptr<TLDElement> MakeStubKind(const QString& className)
{
    switch (KindOfClass(className)) {
    case TLDElement::KindInput:
        return TFlexControl::Make<TestInput>(className);
    case TLDElement::KindOutput:
        return TFlexControl::Make<TestOutput>(className);
    default:
        return TFlexControl::Make<TestFunctional>(className);
    }
}

// Registers stub kinds in the element factory for the given class names
// (all seventeen by default) and removes them again at the end of the scope.
class StubKinds
{
  public:
    explicit StubKinds(QStringList names = LDElementClassNames()) : names_(std::move(names))
    {
        for (const QString& name : names_)
            RegisterElementKind(name, [name] { return MakeStubKind(name); });
    }
    ~StubKinds()
    {
        for (const QString& name : names_)
            UnregisterElementKind(name);
    }
    StubKinds(const StubKinds&) = delete;
    StubKinds& operator=(const StubKinds&) = delete;

  private:
    QStringList names_;
};

// An element of a stub kind that has read the symbol text.
template <class Kind = TestInput>
std::unique_ptr<Kind> ElementFromSymbol(const std::string& xml, const QString& className = "TestElement")
{
    pugi::xml_document document;
    LoadXml(document, QByteArray::fromStdString(xml));
    auto element = TFlexControl::Make<Kind>(className);
    element->LoadSymbol(document.document_element());
    return element;
}

// The symbol as the element base writes it, without the root's attributes:
// each child element printed in order. A shipped symbol file in canonical
// form gives the same text as the element that read it.
inline std::string SymbolBody(pugi::xml_node root)
{
    std::string text;
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element)
            text += XmlToString(child);
    return text;
}

inline std::string SavedSymbolBody(TLDElement& element)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("symbol");
    element.SaveSymbol(root);
    return SymbolBody(root);
}
