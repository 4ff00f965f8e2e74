// The JSON profile reader: nlohmann's SAX interface lets each value keep its place in the file, so
// that every problem is reported where it stands.
#include <algorithm>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "profile_quoting.h"
#include "profile_readers.h"

namespace dimora::profile {
namespace {

using Json = nlohmann::ordered_json;
using cli::GetKind;
using cli::Setting;

// ---- JSON with places ----

// Walks the text for nlohmann's iterator input and leaves behind how far it has read, so that
// each SAX event knows where its token ends.
class PlaceIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  PlaceIterator(const char* at, const char** read_to) : at_(at), read_to_(read_to) {}
  reference operator*() const { return *at_; }
  PlaceIterator& operator++() {
    ++at_;
    *read_to_ = at_;
    return *this;
  }
  PlaceIterator operator++(int) {
    PlaceIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const PlaceIterator& other) const { return at_ == other.at_; }
  bool operator!=(const PlaceIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** read_to_;
};

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

enum class Token : uint8_t { String, Number, Word, Open };

// The SAX handler: builds the document and notes where every value starts (by its JSON pointer).
// It also refuses what nlohmann would accept silently: a key twice in one object, deep nesting.
class Builder {
 public:
  Builder(std::string_view text, const char* const* read_to) : text_(text), read_to_(read_to) {}

  bool null() { return Add(Json(nullptr), Token::Word); }
  bool boolean(bool value) { return Add(Json(value), Token::Word); }
  bool number_integer(Json::number_integer_t value) { return Add(Json(value), Token::Number); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(Json(value), Token::Number); }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return Add(Json(value), Token::Number);
  }
  bool string(Json::string_t& value) { return Add(Json(std::move(value)), Token::String); }
  bool binary(Json::binary_t&) { return Stop(Here(Token::Word), "binary data in a profile"); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& name) {
    Frame& top = stack_.back();
    const size_t at = Here(Token::String);
    if (!top.keys.insert(name).second) {
      return Stop(at, "each key once per object; " + Shown(name) + " is there twice");
    }
    top.key = std::move(name);
    places_[top.path + "/" + Escape(top.key) + "#key"] = at;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // nlohmann counts the offending character as read.
    const size_t at = std::min(position > 0 ? position - 1 : 0, text_.size());
    std::string what = e.what();
    const size_t column = what.find("column ");
    const size_t colon = column == std::string::npos ? column : what.find(": ", column);
    if (colon != std::string::npos) what = what.substr(colon + 2);
    return Stop(at, "valid JSON (" + what + ")");
  }

  Json& root() { return root_; }
  const std::optional<Problem>& problem() const { return problem_; }
  // Where the value at the pointer starts, or where its key stands; the text's start if unknown.
  size_t Place(const std::string& pointer) const {
    auto it = places_.find(pointer);
    return it == places_.end() ? 0 : it->second;
  }

  static std::string Escape(std::string_view key) {
    std::string out;
    for (char c : key) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
    return out;
  }

 private:
  struct Frame {
    Json* container;
    std::string path;
    std::string key;
    std::set<std::string> keys;
  };

  // Start of the token that ends at the read position (one character of look-ahead after a
  // number).
  size_t Here(Token token) const {
    size_t end = static_cast<size_t>(*read_to_ - text_.data());
    if (token == Token::Open) return end > 0 ? end - 1 : 0;
    if (token == Token::Number) {
      if (end > 0 && !IsNumberChar(text_[end - 1])) --end;
      while (end > 0 && IsNumberChar(text_[end - 1])) --end;
      return end;
    }
    if (token == Token::Word) {
      while (end > 0 && text_[end - 1] >= 'a' && text_[end - 1] <= 'z') --end;
      return end;
    }
    // A string: back from its closing quote to the first quote without an escaping backslash.
    for (size_t i = end >= 2 ? end - 2 : 0; i > 0; --i) {
      if (text_[i] != '"') continue;
      size_t backslashes = 0;
      while (backslashes < i && text_[i - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 == 0) return i;
    }
    return 0;
  }

  bool Stop(size_t at, std::string expected) {
    if (!problem_) problem_ = Problem{LocationOf(text_, at), "expected " + std::move(expected)};
    return false;
  }

  // Puts a value into the container on top and returns it with its pointer.
  std::pair<Json*, std::string> Insert(Json value, size_t at) {
    if (stack_.empty()) {
      root_ = std::move(value);
      places_[""] = at;
      return {&root_, ""};
    }
    Frame& top = stack_.back();
    std::string path;
    Json* slot;
    if (top.container->is_array()) {
      path = top.path + "/" + std::to_string(top.container->size());
      top.container->push_back(std::move(value));
      slot = &top.container->back();
    } else {
      path = top.path + "/" + Escape(top.key);
      slot = &((*top.container)[top.key] = std::move(value));
    }
    places_[path] = at;
    return {slot, path};
  }

  bool Add(Json value, Token token) {
    const size_t at = Here(token);
    if (places_.size() >= kMaxValues) return TooMany(at);
    Insert(std::move(value), at);
    return true;
  }

  bool TooMany(size_t at) {
    return Stop(at, "at most " + std::to_string(kMaxValues) + " values in a profile");
  }

  bool Open(Json empty) {
    const size_t at = Here(Token::Open);
    if (stack_.size() >= kMaxDepth) {
      return Stop(at, "at most " + std::to_string(kMaxDepth) + " levels of nesting");
    }
    if (places_.size() >= kMaxValues) return TooMany(at);
    // Only the top frame's container grows, so the pointers of the frames below stay valid.
    auto [slot, path] = Insert(std::move(empty), at);
    stack_.push_back(Frame{slot, std::move(path), {}, {}});
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* const* read_to_;
  Json root_;
  std::vector<Frame> stack_;
  std::map<std::string, size_t> places_;
  std::optional<Problem> problem_;
};

// ---- checking the document ----

class Checker {
 public:
  Checker(std::string_view text, const Builder& places) : text_(text), places_(places) {}

  void Report(const std::string& pointer, std::string message) {
    if (problems_.size() < kMaxProblems) {
      problems_.push_back(
          Problem{LocationOf(text_, places_.Place(pointer)), "expected " + std::move(message)});
    } else {
      ++dropped_;
    }
  }

  // Problems in the order of the file.
  std::vector<Problem> Take() {
    std::stable_sort(problems_.begin(), problems_.end(), [](const Problem& a, const Problem& b) {
      return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    if (dropped_ > 0) {
      problems_.push_back(
          Problem{{}, std::to_string(dropped_) + " more problems not shown; expected none"});
    }
    return std::move(problems_);
  }

  // The string at key, or nullopt after reporting it (missing keys are reported at the object).
  std::optional<std::string> String(const Json& object, const std::string& path, const char* key,
                                    bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
      if (required) Report(path, std::string("a key \"") + key + "\" in this object");
      return std::nullopt;
    }
    if (!it->is_string()) {
      Report(path + "/" + key, std::string("a string for \"") + key + "\", got " + TypeOf(*it));
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  std::optional<uint32_t> Unsigned(const Json& object, const std::string& path, const char* key,
                                   bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
      if (required) Report(path, std::string("a key \"") + key + "\" in this object");
      return std::nullopt;
    }
    if (!it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX) {
      Report(path + "/" + key, std::string("an integer 0 to 4294967295 for \"") + key + "\", got " +
                                   TypeOf(*it) + " " + Shown(it->dump()));
      return std::nullopt;
    }
    return static_cast<uint32_t>(it->get<uint64_t>());
  }

  // Keys not in the list are reported: a misspelt key would otherwise be ignored silently.
  void OnlyKeys(const Json& object, const std::string& path,
                std::initializer_list<std::string_view> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
      std::string list;
      for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      Report(path + "/" + Builder::Escape(it.key()) + "#key",
             "one of the keys " + list + "; got " + Shown(it.key()));
    }
  }

  Location At(const std::string& pointer) const {
    return LocationOf(text_, places_.Place(pointer));
  }

  static std::string TypeOf(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return "a negative number";
    if (value.is_number_float()) return "a number with a fraction or exponent";
    if (value.is_number_unsigned()) return "a number past 4294967295";
    return std::string(value.type_name());
  }

 private:
  std::string_view text_;
  const Builder& places_;
  std::vector<Problem> problems_;
  size_t dropped_ = 0;
};

void CheckSettings(const Json& list, Checker& check, Profile& profile) {
  std::map<const Setting*, Location> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& item = list[i];
    const std::string path = "/settings/" + std::to_string(i);
    if (!item.is_object()) {
      check.Report(path, "a setting object {\"name\", \"code\", \"value\", \"max\"}, got " +
                             std::string(item.type_name()));
      continue;
    }
    check.OnlyKeys(item, path, {"name", "code", "value", "max"});
    const std::optional<std::string> name = check.String(item, path, "name", true);
    const std::optional<std::string> code = check.String(item, path, "code", true);
    const std::optional<uint32_t> value = check.Unsigned(item, path, "value", true);
    const std::optional<uint32_t> maximum = check.Unsigned(item, path, "max", false);
    if (!name) continue;
    const Setting* s = cli::FindSetting(*name);
    if (s == nullptr) {
      check.Report(path + "/name",
                   "a setting name of 'dimora help get'; got unknown " + Shown(*name));
      continue;
    }
    if (!cli::Restorable(*s)) {
      check.Report(path + "/name",
                   "a setting a profile can restore; " + Quote(s->name) +
                       (s->get == GetKind::None ? " is an action or set-only" : " is read only") +
                       " and never part of a profile");
      continue;
    }
    if (code && *code != s->code) {
      check.Report(path + "/code", "code \"" + std::string(s->code) + "\" for " + Quote(s->name) +
                                       ", got " + Shown(*code));
    }
    if (auto [it, fresh] = seen.emplace(s, check.At(path)); !fresh) {
      check.Report(path + "/name", "each setting once; " + Quote(s->name) +
                                       " is already set at line " +
                                       std::to_string(it->second.line));
      continue;
    }
    if (value) profile.settings.push_back(Entry{s, *value, maximum, check.At(path + "/value")});
  }
}

}  // namespace

Parsed ParseJson(std::string_view text) {
  Parsed result;
  const char* read_to = text.data();
  Builder builder(text, &read_to);
  const bool ok = Json::sax_parse(PlaceIterator(text.data(), &read_to),
                                  PlaceIterator(text.data() + text.size(), &read_to), &builder);
  if (!ok || builder.problem()) {
    result.problems.push_back(builder.problem().value_or(Problem{{1, 1}, "expected valid JSON"}));
    return result;
  }
  const Json& root = builder.root();
  Checker check(text, builder);
  if (!root.is_object()) {
    check.Report("", "a JSON object with \"format\": \"dimora-profile\", got " +
                         std::string(root.type_name()));
    result.problems = check.Take();
    return result;
  }
  Profile profile;
  profile.source = Source::Json;
  check.OnlyKeys(root, "", {"format", "version", "saved", "display", "monitor", "settings"});
  if (auto format = check.String(root, "", "format", true); format && *format != kFormatName) {
    check.Report("/format",
                 "\"format\": \"" + std::string(kFormatName) + "\", got " + Shown(*format));
  }
  if (auto it = root.find("version"); it == root.end()) {
    check.Report("", "a key \"version\" in this object");
  } else if (!it->is_number_unsigned() || it->get<uint64_t>() != kFormatVersion) {
    check.Report("/version", "format version " + std::to_string(kFormatVersion) +
                                 " (the version this dimora reads), got " + Shown(it->dump()));
  }
  profile.saved = check.String(root, "", "saved", false).value_or("");
  profile.display = check.String(root, "", "display", false).value_or("");
  if (auto it = root.find("monitor"); it != root.end()) {
    if (!it->is_object()) {
      check.Report("/monitor", "an object {\"description\", \"serial\"} for \"monitor\", got " +
                                   std::string(it->type_name()));
    } else {
      check.OnlyKeys(*it, "/monitor", {"description", "serial"});
      profile.has_monitor = true;
      profile.description = check.String(*it, "/monitor", "description", true).value_or("");
      if (auto serial = it->find("serial"); serial == it->end()) {
        check.Report("/monitor", "a key \"serial\" in this object (null when unknown)");
      } else if (!serial->is_null()) {
        profile.serial = check.String(*it, "/monitor", "serial", true);
      }
    }
  }
  if (auto it = root.find("settings"); it == root.end()) {
    check.Report("", "a key \"settings\" in this object");
  } else if (!it->is_array()) {
    check.Report("/settings", "an array for \"settings\", got " + std::string(it->type_name()));
  } else {
    CheckSettings(*it, check, profile);
  }
  result.problems = check.Take();
  if (result.problems.empty()) result.profile = std::move(profile);
  return result;
}

}  // namespace dimora::profile
