#pragma once

// Deterministic damage to the files the editor reads, for the readers'
// robustness tests: every sample is made from a fixed seed, so a failure
// names a sample that the next run makes again. Set KS_DAMAGE_TRACE in the
// environment to print each sample's description before it is read (the
// last line names the sample when a reader crashes).

#include <QByteArray>

#include <pugixml.hpp>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace damage {

// splitmix64: the same sequence on every platform and library.
class Rng
{
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0..n-1; 0 for n <= 0.
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint64_t(n)); }

  private:
    std::uint64_t state_;
};

struct Sample
{
    std::string what;
    QByteArray bytes;
};

inline void Trace(const Sample& sample)
{
    if (std::getenv("KS_DAMAGE_TRACE"))
        std::fprintf(stderr, "damage: %s\n", sample.what.c_str());
}

// Ends the process with a message when the scope it guards runs longer than
// the limit, so a reader that never returns fails the test instead of
// stalling the run.
class Watchdog
{
  public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : what_(std::move(what)), thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "damage: no answer within the limit: %s\n", what_.c_str());
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Values that break naive number and text handling.
inline const std::vector<std::string>& HostileValues()
{
    static const std::vector<std::string> values{"",
                                                 " ",
                                                 "-1",
                                                 "0",
                                                 "-0",
                                                 "2147483647",
                                                 "-2147483648",
                                                 "2147483648",
                                                 "4294967296",
                                                 "99999999999999999999999",
                                                 "-99999999999999999999999",
                                                 "1e309",
                                                 "nan",
                                                 "inf",
                                                 "0x7f",
                                                 "1.5",
                                                 "1,5",
                                                 " 12 ",
                                                 "+3",
                                                 "\xff\xfe\x80",
                                                 "%s%s%s%n",
                                                 "\t",
                                                 "abc"};
    return values;
}

// Truncations at `cuts` points spread over the whole file (the empty file
// first), then `flips` samples that each change one to four bytes at seeded
// places to seeded values, including bytes that are not UTF-8.
inline std::vector<Sample> ByteDamage(const QByteArray& original, std::uint64_t seed, int cuts, int flips)
{
    std::vector<Sample> samples;
    const qsizetype size = original.size();
    for (int i = 0; i < cuts && size > 0; ++i) {
        const qsizetype at = size * i / cuts;
        samples.push_back({"truncated at " + std::to_string(at), original.left(at)});
    }
    Rng rng(seed);
    static const char special[] = {'\0', '\xff', '\x80', '\xc3', '<', '>', '"', '&', '\n', '9', '-'};
    for (int i = 0; i < flips && size > 0; ++i) {
        QByteArray bytes = original;
        std::ostringstream what;
        what << "bytes changed:";
        const int changes = 1 + rng.Below(4);
        for (int c = 0; c < changes; ++c) {
            const int at = rng.Below(int(size));
            const char value = rng.Below(2) ? special[rng.Below(int(sizeof special))] : char(rng.Next());
            bytes[at] = value;
            what << ' ' << at << '=' << int(static_cast<unsigned char>(value));
        }
        samples.push_back({what.str(), bytes});
    }
    return samples;
}

namespace detail {

inline void CollectElements(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) {
            out.push_back(child);
            CollectElements(child, out);
        }
}

inline std::string Path(pugi::xml_node node)
{
    std::string path;
    for (; node && node.type() == pugi::node_element; node = node.parent()) {
        int index = 0;
        for (pugi::xml_node s = node.previous_sibling(node.name()); s; s = s.previous_sibling(node.name()))
            ++index;
        path = "/" + std::string(node.name()) + "[" + std::to_string(index) + "]" + path;
    }
    return path;
}

inline QByteArray Bytes(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

} // namespace detail

// `count` samples of the XML file, each with one change to its tree at a
// seeded place: an attribute removed, doubled or given a hostile value; an
// element removed, doubled, emptied, given a hostile text, renamed in upper
// case, or wrapped in 64 levels of nesting. The original must be well-formed.
inline std::vector<Sample> XmlDamage(const QByteArray& original, std::uint64_t seed, int count)
{
    std::vector<Sample> samples;
    Rng rng(seed);
    const auto& values = HostileValues();
    for (int i = 0; i < count; ++i) {
        pugi::xml_document document;
        if (!document.load_buffer(original.constData(), size_t(original.size())))
            return samples;
        std::vector<pugi::xml_node> elements;
        detail::CollectElements(document, elements);
        if (elements.empty())
            return samples;
        pugi::xml_node node = elements[size_t(rng.Below(int(elements.size())))];
        std::vector<pugi::xml_attribute> attributes;
        for (pugi::xml_attribute a : node.attributes())
            attributes.push_back(a);
        const std::string& value = values[size_t(rng.Below(int(values.size())))];
        std::string what = detail::Path(node);
        const int kind = i % 9;
        if (kind <= 2 && !attributes.empty()) {
            pugi::xml_attribute attribute = attributes[size_t(rng.Below(int(attributes.size())))];
            what += std::string("@") + attribute.name();
            if (kind == 0) {
                what += " removed";
                node.remove_attribute(attribute);
            } else if (kind == 1) {
                what += " doubled";
                node.append_attribute(attribute.name()).set_value(attribute.value());
            } else {
                what += " = '" + value + "'";
                attribute.set_value(value.c_str());
            }
        } else if (kind <= 2 || kind == 3) {
            what += " text = '" + value + "'";
            node.text().set(value.c_str());
        } else if (kind == 4) {
            what += " removed";
            node.parent().remove_child(node);
        } else if (kind == 5) {
            what += " doubled";
            node.parent().insert_copy_after(node, node);
        } else if (kind == 6) {
            what += " emptied";
            while (node.first_child())
                node.remove_child(node.first_child());
            while (node.first_attribute())
                node.remove_attribute(node.first_attribute());
        } else if (kind == 7) {
            std::string upper = node.name();
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            what += " renamed " + upper;
            node.set_name(upper.c_str());
        } else {
            what += " nested 64 deep";
            pugi::xml_node parent = node.parent();
            pugi::xml_node wrapper = parent.insert_child_before(node.name(), node);
            pugi::xml_node inner = wrapper;
            for (int level = 1; level < 64; ++level)
                inner = inner.append_child(node.name());
            inner.append_move(node);
        }
        samples.push_back({what, detail::Bytes(document)});
    }
    return samples;
}

// An element `depth` levels deep inside the text of the element that the
// marker names: the file's bytes with "<d>" x depth + "</d>" x depth put
// just after the first occurrence of marker. Readers that walk a tree by
// recursion overflow their stack on it.
inline QByteArray DeeplyNested(const QByteArray& original, const QByteArray& marker, int depth)
{
    const qsizetype at = original.indexOf(marker);
    if (at < 0)
        return original;
    QByteArray open;
    QByteArray close;
    open.reserve(3 * depth);
    close.reserve(4 * depth);
    for (int i = 0; i < depth; ++i) {
        open += "<d>";
        close += "</d>";
    }
    QByteArray bytes = original;
    bytes.insert(at + marker.size(), open + close);
    return bytes;
}

} // namespace damage
