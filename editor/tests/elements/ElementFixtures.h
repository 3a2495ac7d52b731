#pragma once

#include "u_LDElement.h"
#include "u_XmlUtil.h"

#include <QFile>
#include <QString>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A kind made as the element library makes its prototypes: default
// construction, the symbol of a two-pin fixture, the name from its text.
template <class T> std::unique_ptr<T> MakeFromFixture()
{
    pugi::xml_document doc;
    const std::string path = KS_SOURCE_DIR "/editor/tests/elements/fixtures/twopin.xml";
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    auto element = TFlexControl::Make<T>();
    element->LoadSymbol(doc.document_element());
    element->SetName(element->Primitives().GetText());
    return element;
}

// The element written as a diagram's "element" child.
inline std::string SavedScheme(TLDElement& element)
{
    pugi::xml_document doc;
    element.SaveToScheme(doc.append_child("element"));
    return XmlToRawString(doc);
}

// A fresh kind read from an "element" child with the given options (and the
// pins of `ioXml`, none by default).
template <class T>
std::unique_ptr<T> LoadedWithOptions(const std::string& optionsXml, const std::string& ioXml = "")
{
    pugi::xml_document doc;
    const std::string xml = "<element id=\"3\" left=\"0\" top=\"0\" width=\"100\" height=\"100\">"
                            "<g><text x=\"1\" y=\"1\">Saved</text></g><io>" +
                            ioXml + "</io><options>" + optionsXml +
                            "</options><forth>%d DI?</forth></element>";
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    auto element = TFlexControl::Make<T>();
    element->LoadFromScheme(doc.document_element());
    return element;
}
