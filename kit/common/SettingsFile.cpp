/*
 * Reads JSON settings and turns mistakes in them into messages that name the file, the line and
 * the key. ReadSettingsDocument parses the text and, when that fails, runs FindJsonFault over it
 * again to locate the fault. A SettingsObject then hands out typed values by key, throwing a
 * SettingsError with the full key path when one has the wrong type or range. SettingsDocument
 * searches the kept text for such a path to recover its line.
 */
#include "kit/common/SettingsFile.h"

#include "kit/common/Namespaces.h"

#include "engine/io/TextFile.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cctype>

namespace kit::services {
namespace {

size_t SkipBlanks(std::string_view text, size_t at) {
    // The cast matters: isspace is undefined for negative char values, which bytes beyond ASCII
    // can be.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// Where `"key"` followed by a colon appears at or after `from`, or npos. Good enough for a
// well-formed settings file, whose keys appear in the order the parser walks them.
size_t FindKey(std::string_view text, std::string_view key, size_t from) {
    // Dumping the key as JSON adds the quotes and any escapes, so it is compared in the form a
    // file normally spells it.
    const std::string quoted = nlohmann::json(std::string(key)).dump();
    for (size_t at = text.find(quoted, from); at != std::string_view::npos;
         at = text.find(quoted, at + 1)) {
        // The colon tells a key from a text value that reads the same: in {"a": "b", "b": 1} the
        // first "b" is followed by a comma and passed over.
        const size_t after = SkipBlanks(text, at + quoted.size());
        if (after < text.size() && text[after] == ':')
            return at;
    }
    return std::string_view::npos;
}

// Walks a JSON text to its first fault, keeping the keys that lead to it.
class FaultFinder : public nlohmann::json_sax<nlohmann::json> {
  public:
    JsonFault fault;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        // Counted in the enclosing array before the new frame covers it.
        Value();
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& key) override {
        frames_.back().key = key;
        return true;
    }
    bool end_object() override { return Pop(); }
    bool start_array(std::size_t) override {
        Value();
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override { return Pop(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::json::exception& e) override {
        // The parser's position counts characters read, so the last one read sits one before it.
        fault.offset = position > 0 ? position - 1 : 0;
        fault.message = e.what();
        nlohmann::json::json_pointer pointer;
        for (const Frame& f : frames_) {
            if (!fault.keys.empty())
                fault.keys += '.';
            // An object or array is counted as soon as it opens, hence the minus one. For the
            // fault at x in {"ads": [{}, {"id": x}]} the frames give ads, 2 - 1 = 1 and id, so
            // keys becomes "ads.1.id" and pointer "/ads/1/id".
            const std::string part =
                f.array ? std::to_string(f.index > 0 ? f.index - 1 : 0) : f.key;
            fault.keys += part;
            pointer /= part;
        }
        fault.pointer = pointer.to_string();
        // False ends the parse, so the first fault is the one kept.
        return false;
    }

  private:
    struct Frame {
        bool array;
        size_t index;  // values seen so far in an array
        std::string key;
    };
    // Object members are not counted, as their frame is named by its latest key.
    bool Value() {
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().index;
        return true;
    }
    bool Pop() {
        if (!frames_.empty())
            frames_.pop_back();
        return true;
    }
    std::vector<Frame> frames_;
};

}  // namespace

JsonFault FindJsonFault(const std::string& text) {
    FaultFinder finder;
    nlohmann::json::sax_parse(text, &finder);
    return finder.fault;
}

int LineOfOffset(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

int SettingsDocument::LineOf(const std::vector<std::string>& keys) const {
    size_t at = 0;
    for (const std::string& key : keys) {
        // Each search starts where the parent key was found, so for ads then seed, a seed standing
        // before ads is not taken. A key that is not found gives 0, which Where takes as no line
        // to name.
        at = FindKey(text, key, at);
        if (at == std::string_view::npos)
            return 0;
    }
    return keys.empty() ? 0 : LineOfOffset(text, at);
}

std::string SettingsDocument::Where(const std::vector<std::string>& keys,
                                    std::string_view message) const {
    const int line = LineOf(keys);
    if (line == 0)
        return fmt::format("{}: {}", path.string(), message);
    return fmt::format("{}, line {}: {}", path.string(), line, message);
}

std::optional<SettingsDocument> ReadSettingsDocument(const std::filesystem::path& path,
                                                     std::string_view what) {
    engine::TextFileResult file = engine::ReadTextFile(path, kMaxSettingsBytes);
    if (!file.text) {
        log::Error("The {} file {} could not be read: {}", what, path.string(), file.error);
        return std::nullopt;
    }
    // The text is kept beside the parsed value because LineOf searches it later.
    SettingsDocument doc{path, std::move(*file.text), {}};
    try {
        doc.value = nlohmann::json::parse(doc.text);
    } catch (const nlohmann::json::exception&) {
        // Parse errors and numbers out of range alike: a second pass finds where and under
        // which key, so the message can name both.
        const JsonFault fault = FindJsonFault(doc.text);
        log::Error("The {} file {} is malformed at line {}{}: {}", what, path.string(),
                   LineOfOffset(doc.text, fault.offset),
                   fault.keys.empty() ? "" : fmt::format(" (at \"{}\")", fault.keys),
                   fault.message);
        return std::nullopt;
    }
    return doc;
}

SettingsObject::SettingsObject(const nlohmann::json& value, std::vector<std::string> keys)
    : value_(value), keys_(std::move(keys)) {
    // An empty key path means the root of the file. Object relies on this check for nested values
    // too.
    if (!value_.is_object())
        throw SettingsError(keys_, keys_.empty() ? "the settings must be a JSON object"
                                                 : "\"" + keys_.back() + "\" must be an object");
}

std::vector<std::string> SettingsObject::KeysTo(std::string_view key) const {
    std::vector<std::string> keys = keys_;
    keys.emplace_back(key);
    return keys;
}

const nlohmann::json* SettingsObject::Find(std::string_view key) const {
    // A key present with a JSON null is still found, so the typed getters report a wrong type
    // instead of treating it as absent.
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
}

std::optional<double> SettingsObject::Number(std::string_view key, double min, double max) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw SettingsError(KeysTo(key), fmt::format("\"{}\" must be a number", key));
    const double number = v->get<double>();
    // Both bounds are allowed values, and a number outside them is an error instead of being
    // clamped.
    if (number < min || number > max)
        throw SettingsError(KeysTo(key),
                            fmt::format("\"{}\" must be between {} and {}", key, min, max));
    return number;
}

std::optional<bool> SettingsObject::Bool(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw SettingsError(KeysTo(key), fmt::format("\"{}\" must be true or false", key));
    return v->get<bool>();
}

std::optional<std::string> SettingsObject::String(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw SettingsError(KeysTo(key), fmt::format("\"{}\" must be a text", key));
    return v->get<std::string>();
}

std::optional<SettingsObject> SettingsObject::Object(std::string_view key) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        return std::nullopt;
    return SettingsObject(*v, KeysTo(key));
}

std::vector<SettingsError> SettingsObject::Unknown(
    std::initializer_list<std::string_view> known) const {
    std::vector<SettingsError> unknown;
    // Returned, not thrown, so the caller can report them and carry on with the known settings.
    for (auto it = value_.begin(); it != value_.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            unknown.emplace_back(KeysTo(it.key()),
                                 fmt::format("unknown setting \"{}\" is ignored", it.key()));
    return unknown;
}

}  // namespace kit::services
