#pragma once

#include "u_IOInterface.h"

#include <QString>

#include <map>
#include <memory>

// One named text option of an element, stored as one child of its "options"
// element: the tag is the lower-cased name, the text the value.
class TLDProperty : public TIOWithLog
{
  public:
    TLDProperty() = default;
    TLDProperty(QString name, QString value) : name(std::move(name)), value(std::move(value)) {}
    TLDProperty(const TLDProperty&) = default;

    // Name from the tag, lower-cased; value from the text, trimmed. A null
    // element changes nothing.
    void LoadSymbol(pugi::xml_node element) override;
    // Appends a child named by the lower-cased name to the parent, with the
    // value as text. A name that is not a valid XML name is logged and
    // skipped.
    void SaveSymbol(pugi::xml_node parent) override;

    QString name = QStringLiteral("0");
    QString value = QStringLiteral("0");
};

// The options of an element, ordered by name (byte-wise, ascending), at most
// one per name; owns them.
class TLDProperties : public TIOWithLog
{
  public:
    using Map = std::map<QString, std::unique_ptr<TLDProperty>>;

    TLDProperties() = default;
    TLDProperties(const TLDProperties&) = delete;
    TLDProperties& operator=(const TLDProperties&) = delete;

    // Stores the option under its name, deleting an earlier one of that name.
    // None does nothing.
    void Add(std::unique_ptr<TLDProperty> option);
    // Convenience: Add of a new option.
    void Add(const QString& name, const QString& value);
    // The value held under exactly that name; "" when there is none.
    QString GetValue(const QString& name) const;
    // Whether an option is held under exactly that name.
    bool Has(const QString& name) const { return map_.count(name) != 0; }
    // Deletes the option held under exactly that name, if any.
    void Remove(const QString& name) { map_.erase(name); }
    void Clear() { map_.clear(); }
    // Adds a copy of every option of the other list.
    void CopyFrom(const TLDProperties& other);

    int Count() const { return int(map_.size()); }
    Map::const_iterator begin() const { return map_.begin(); }
    Map::const_iterator end() const { return map_.end(); }

    // Reads the element children of "options" (null: the list stays empty);
    // comments and text inside it are ignored. A later child replaces an
    // earlier one of the same lower-cased name.
    void LoadSymbol(pugi::xml_node options) override;
    // Writes one child per option, in name order.
    void SaveSymbol(pugi::xml_node options) override;

  private:
    Map map_;
};
