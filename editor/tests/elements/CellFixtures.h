#pragma once

#include "ElementFixtures.h"

#include "device_conf.h"
#include "u_Log.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// A kind made as the element library makes its prototype from the shipped
// symbol file (LDLib/<file>): default construction, the symbol, the name
// from its text.
template <class T> std::unique_ptr<T> MakeFromSymbol(const char* file)
{
    pugi::xml_document doc;
    const std::string path = std::string(KS_SOURCE_DIR "/editor/LDLib/") + file;
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    auto element = TFlexControl::Make<T>();
    element->LoadSymbol(doc.document_element());
    element->SetName(element->Primitives().GetText());
    return element;
}

// A device node with the given features, kept alive by its document.
class FeatureDevice
{
  public:
    explicit FeatureDevice(std::initializer_list<const char*> features)
    {
        pugi::xml_node device = doc_.append_child("devices").append_child("device");
        device.append_attribute("id") = 1;
        pugi::xml_node list = device.append_child("features");
        for (const char* feature : features)
            list.append_child("feature").append_attribute("name") = feature;
        device_ = IDevice(device);
    }
    const IDevice& Device() const { return device_; }

  private:
    pugi::xml_document doc_;
    IDevice device_;
};

class CollectingLog : public TLog
{
  public:
    std::vector<std::string> texts;
    void Write(const std::string& text) override { texts.push_back(text); }
};

// The element saved as a diagram's "element" child and read back, as a
// diagram file would, into a fresh element of the same kind.
template <class T> std::unique_ptr<T> SavedAndLoaded(T& element, std::string* xml = nullptr)
{
    const std::string saved = SavedScheme(element);
    if (xml)
        *xml = saved;
    pugi::xml_document doc;
    LoadXml(doc, QByteArray::fromStdString(saved));
    auto loaded = TFlexControl::Make<T>();
    loaded->LoadFromScheme(doc.document_element());
    return loaded;
}
