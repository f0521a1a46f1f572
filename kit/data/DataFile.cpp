/*
 * Turns the text of a JSON data file into checked, typed values and reports faults as a DataError
 * with the file, the place and what was expected there. Read loads the text and hands it to Parse,
 * root wraps the top object in a DataNode, and Object and Objects step down to child nodes. Nodes
 * share ownership of the parsed tree and the path, so they may outlive their document. The getters
 * look keys up through Find, which records them in known_; OnlyKnownKeys compares the object with
 * that record, so it belongs after the last getter.
 */
#include "kit/data/DataFile.h"

#include "engine/io/TextFile.h"
#include "kit/common/SettingsFile.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>

namespace kit::data {
namespace {

// Whole values below 1e15 print without a fraction or an exponent, so a limit of 100000.0 reads
// "100000" in a message, while 0.5 stays "0.5".
std::string Plain(double value) {
    return value == std::floor(value) && std::abs(value) < 1e15 ? fmt::format("{:.0f}", value)
                                                                : fmt::format("{}", value);
}

std::string Range(double min, double max) {
    return fmt::format("from {} to {}", Plain(min), Plain(max));
}

// What was found, short: the kind and, for a plain value, the value itself.
std::string Found(const nlohmann::json* value) {
    // A null pointer stands for an absent key; a JSON null that is present gets its own wording
    // below.
    if (!value)
        return "nothing (the field is missing)";
    switch (value->type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return fmt::format("an array of {}", value->size());
        case nlohmann::json::value_t::null:
            return "null";
        default:
            break;
    }
    std::string text = value->dump();
    // Keeps the message short: 37 bytes plus three dots make 40. A text of 60 plain letters dumps
    // to 62 bytes with its quotes and is cut.
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

// Line and column (1-based) of a byte offset.
std::pair<int, int> LineAndColumn(const std::string& text, size_t offset) {
    // A fault at or past the end of the text is placed just after its last byte.
    offset = std::min(offset, text.size());
    const int line = services::LineOfOffset(text, offset);
    // The search starts one byte before the offset, so a fault on a line break counts as part of
    // the line it ends. In "{\n x" the x has offset 3 and the break offset 1, which gives column
    // 2. Offset 0 has nothing before it and is column 1.
    const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const size_t column =
        lineStart == std::string::npos || offset == 0 ? offset + 1 : offset - lineStart;
    return {line, static_cast<int>(column)};
}

// The parser's own words without its code and its own count of lines.
std::string ParserWords(std::string words) {
    if (words.starts_with("[json.exception.")) {
        const size_t code = words.find("] ");
        if (code != std::string::npos)
            words.erase(0, code + 2);
    }
    if (words.starts_with("parse error")) {
        const size_t at = words.find(": ");
        if (at != std::string::npos)
            words.erase(0, at + 2);
    }
    return words;
}

}  // namespace

// The base class is initialised before the members, so the message is formatted while the
// parameters still hold their values; only then are they moved. An empty pointer shows as "/" in
// what() but stays empty in pointer().
DataError::DataError(std::filesystem::path file, std::string pointer, std::string problem)
    : std::runtime_error(
          fmt::format("{}: {}: {}", file.string(), pointer.empty() ? "/" : pointer, problem)),
      file_(std::move(file)),
      pointer_(std::move(pointer)),
      problem_(std::move(problem)) {}

DataDocument DataDocument::Read(const std::filesystem::path& path) {
    engine::TextFileResult file = engine::ReadTextFile(path, kMaxDataFileBytes);
    if (!file.text)
        throw DataError(path, "", "cannot be read: " + file.error);
    return Parse(path, *file.text);
}

// The path is stored before parsing starts, since the parameter is moved from and the catch block
// needs the name. Catching the library's base exception covers numbers out of range as well as bad
// syntax.
DataDocument DataDocument::Parse(std::filesystem::path path, const std::string& text) {
    DataDocument doc;
    doc.path_ = std::make_shared<const std::filesystem::path>(std::move(path));
    try {
        doc.value_ = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception&) {
        // A second pass finds where and under which field, so the message names both.
        const services::JsonFault fault = services::FindJsonFault(text);
        const auto [line, column] = LineAndColumn(text, fault.offset);
        throw DataError(*doc.path_, fault.pointer,
                        fmt::format("expected valid JSON, broken at line {}, column {} ({})", line,
                                    column, ParserWords(fault.message)));
    }
    return doc;
}

// Refusing any other top value here lets the node's getters look up keys without checking the kind
// again; Object and Objects do the same for child nodes.
DataNode DataDocument::root() const {
    if (!value_->is_object())
        throw DataError(*path_, "", "expected an object, found " + Found(value_.get()));
    return DataNode(path_, value_, value_.get(), nlohmann::json::json_pointer());
}

// The raw value pointer must point into the document, whose shared ownership keeps it valid for
// the life of the node.
DataNode::DataNode(std::shared_ptr<const std::filesystem::path> file,
                   std::shared_ptr<const nlohmann::json> document, const nlohmann::json* value,
                   nlohmann::json::json_pointer pointer)
    : file_(std::move(file)),
      document_(std::move(document)),
      value_(value),
      pointer_(std::move(pointer)) {}

// Marks a key as known only if it is present, and only once. An absent key needs no mark, because
// OnlyKnownKeys walks just the keys the object has. The list is mutable so that const getters can
// fill it.
const nlohmann::json* DataNode::Find(std::string_view key) const {
    auto it = value_->find(key);
    if (it == value_->end())
        return nullptr;
    if (std::find(known_.begin(), known_.end(), key) == known_.end())
        known_.emplace_back(key);
    return &*it;
}

// Does not mark the key: one that is tested here but never fetched is still refused by
// OnlyKnownKeys.
bool DataNode::Has(std::string_view key) const {
    return value_->contains(key);
}

// Appends the key to this node's own pointer, so "mass" in the node at /tank is reported as
// /tank/mass.
void DataNode::Fail(std::string_view key, const std::string& problem) const {
    throw DataError(*file_, (pointer_ / std::string(key)).to_string(), problem);
}

void DataNode::Expected(std::string_view key, std::string_view expected,
                        const nlohmann::json* found) const {
    Fail(key, fmt::format("expected {}, found {}", expected, Found(found)));
}

// Expected does not return, so the pointer is not null at the end. The reference points into the
// shared document.
const nlohmann::json& DataNode::Required(std::string_view key, std::string_view expected) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        Expected(key, expected, nullptr);
    return *v;
}

// The child starts with an empty known list of its own. OnlyKnownKeys on the parent does not look
// inside it, so the child needs its own call.
DataNode DataNode::Object(std::string_view key) const {
    const nlohmann::json& v = Required(key, "an object");
    if (!v.is_object())
        Expected(key, "an object", &v);
    return DataNode(file_, document_, &v, pointer_ / std::string(key));
}

// Only an absent key gives nothing; a present value of another kind, null included, still throws
// in Object.
std::optional<DataNode> DataNode::OptionalObject(std::string_view key) const {
    if (!Has(key))
        return std::nullopt;
    return Object(key);
}

// With minItems at 0 an empty array passes, but the key itself must be there. A wrong item is
// reported by its index, so the second entry of "wheels" is /wheels/1.
std::vector<DataNode> DataNode::Objects(std::string_view key, size_t minItems) const {
    const std::string expected = fmt::format("an array of at least {} objects", minItems);
    const nlohmann::json& v = Required(key, expected);
    if (!v.is_array() || v.size() < minItems)
        Expected(key, expected, &v);
    std::vector<DataNode> items;
    const nlohmann::json::json_pointer here = pointer_ / std::string(key);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_object())
            throw DataError(*file_, (here / i).to_string(),
                            "expected an object, found " + Found(&v[i]));
        items.emplace_back(file_, document_, &v[i], here / i);
    }
    return items;
}

// Takes a value that has already been looked up, so required and optional fields share one check.
// The range is tested on the double, before rounding to float, and the negated form would refuse
// NaN too.
float DataNode::Number(std::string_view key, const nlohmann::json& value, double min,
                       double max) const {
    const std::string expected = "a number " + Range(min, max);
    if (!value.is_number())
        Expected(key, expected, &value);
    const double number = value.get<double>();
    if (!(number >= min && number <= max))
        Expected(key, expected, &value);
    return static_cast<float>(number);
}

float DataNode::Float(std::string_view key, double min, double max) const {
    return Number(key, Required(key, "a number " + Range(min, max)), min, max);
}

// A null in the file counts as present, so it fails as a wrong kind instead of reading as absent.
std::optional<float> DataNode::OptionalFloat(std::string_view key, double min, double max) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        return std::nullopt;
    return Number(key, *v, min, max);
}

// The kind is decided by how the number is written: 5 passes, 5.0 is refused.
int DataNode::Int(std::string_view key, int min, int max) const {
    const std::string expected = "a whole number " + Range(min, max);
    const nlohmann::json& v = Required(key, expected);
    if (!v.is_number_integer())
        Expected(key, expected, &v);
    // Compared at 64 bits before narrowing, so 3000000000 is refused and not squeezed into an int.
    const int64_t number = v.get<int64_t>();
    if (number < min || number > max)
        Expected(key, expected, &v);
    return static_cast<int>(number);
}

bool DataNode::Bool(std::string_view key) const {
    const nlohmann::json& v = Required(key, "true or false");
    if (!v.is_boolean())
        Expected(key, "true or false", &v);
    return v.get<bool>();
}

std::string DataNode::String(std::string_view key) const {
    const nlohmann::json& v = Required(key, "a text");
    // The kind is tested first because get_ref throws the library's own exception on a value that
    // is not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        Expected(key, "a text", &v);
    return v.get<std::string>();
}

// The match is exact, case included, and the result follows the order of the list, so reordering
// the choices changes what callers get.
size_t DataNode::Choice(std::string_view key,
                        std::initializer_list<std::string_view> choices) const {
    std::string expected = "one of";
    for (std::string_view choice : choices)
        expected += fmt::format(" \"{}\"", choice);
    const nlohmann::json& v = Required(key, expected);
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices.begin()[i] == text)
                return i;
    }
    // Reached for a value that is no string as well as for an unlisted one; it throws, so no
    // return is needed after it.
    Expected(key, expected, &v);
}

std::vector<size_t> DataNode::Choices(std::string_view key,
                                      std::initializer_list<std::string_view> choices,
                                      size_t minCount) const {
    std::string each = "one of";
    for (std::string_view choice : choices)
        each += fmt::format(" \"{}\"", choice);
    const std::string expected = fmt::format("an array of at least {} texts", minCount);
    const nlohmann::json& v = Required(key, expected);
    if (!v.is_array() || v.size() < minCount)
        Expected(key, expected, &v);
    const nlohmann::json::json_pointer here = pointer_ / std::string(key);
    std::vector<size_t> picked;
    for (size_t i = 0; i < v.size(); ++i) {
        // The list's size is no valid index, so it marks "no match" for items that are not strings
        // or not listed. Repeated items are kept: the same text twice gives its index twice.
        size_t found = choices.size();
        if (v[i].is_string())
            for (size_t c = 0; c < choices.size(); ++c)
                if (choices.begin()[c] == v[i].get_ref<const std::string&>())
                    found = c;
        if (found == choices.size())
            throw DataError(*file_, (here / i).to_string(),
                            "expected " + each + ", found " + Found(&v[i]));
        picked.push_back(found);
    }
    return picked;
}

std::vector<float> DataNode::Numbers(std::string_view key, const nlohmann::json& value,
                                     size_t minCount, size_t maxCount, double min,
                                     double max) const {
    // Equal limits read as one count, "3", others as a span, "2 to 4".
    const std::string count = minCount == maxCount ? std::to_string(minCount)
                                                   : fmt::format("{} to {}", minCount, maxCount);
    const std::string expected = fmt::format("an array of {} numbers {}", count, Range(min, max));
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount)
        Expected(key, expected, &value);
    std::vector<float> numbers;
    numbers.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& item = value[i];
        // The 0.0 only spares get() from throwing on an item that is no number; the next test
        // refuses that item, so the placeholder never reaches the result.
        const double number = item.is_number() ? item.get<double>() : 0.0;
        if (!item.is_number() || !(number >= min && number <= max))
            throw DataError(
                *file_, (pointer_ / std::string(key) / i).to_string(),
                fmt::format("expected a number {}, found {}", Range(min, max), Found(&item)));
        numbers.push_back(static_cast<float>(number));
    }
    return numbers;
}

std::vector<float> DataNode::Floats(std::string_view key, size_t minCount, size_t maxCount,
                                    double min, double max) const {
    return Numbers(key, Required(key, "an array of numbers"), minCount, maxCount, min, max);
}

std::optional<std::vector<float>> DataNode::OptionalFloats(std::string_view key, size_t minCount,
                                                           size_t maxCount, double min,
                                                           double max) const {
    const nlohmann::json* v = Find(key);
    if (!v)
        return std::nullopt;
    return Numbers(key, *v, minCount, maxCount, min, max);
}

// Equal limits force exactly two items, which makes the fixed indexes below valid; Vec3 and Color
// rely on the same rule.
engine::Vec2 DataNode::Vec2(std::string_view key, double min, double max) const {
    const std::vector<float> v = Floats(key, 2, 2, min, max);
    return engine::Vec2(v[0], v[1]);
}

engine::Vec3 DataNode::Vec3(std::string_view key, double min, double max) const {
    const std::vector<float> v = Floats(key, 3, 3, min, max);
    return engine::Vec3(v[0], v[1], v[2]);
}

std::optional<engine::Vec3> DataNode::OptionalVec3(std::string_view key, double min,
                                                   double max) const {
    // Has leaves the key unmarked; the Vec3 call marks it on its way through Find.
    if (!Has(key))
        return std::nullopt;
    return Vec3(key, min, max);
}

engine::Color DataNode::Color(std::string_view key) const {
    const std::vector<float> v = Floats(key, 4, 4, 0.0, 1.0);
    return engine::Color(v[0], v[1], v[2], v[3]);
}

// Throws at the first key that no getter found through this node. If only "mass" was read and the
// file also has "mas", the fault is at that extra key.
void DataNode::OnlyKnownKeys() const {
    for (auto it = value_->begin(); it != value_->end(); ++it)
        if (std::find(known_.begin(), known_.end(), it.key()) == known_.end())
            Fail(it.key(), "expected no such field (a misspelt name?)");
}

}  // namespace kit::data
