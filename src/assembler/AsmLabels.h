#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trillix {

// Labels of one assembly run: names compared exactly (case-sensitive), kept in order of
// definition, found through a hash index.
class LabelTable {
 public:
  enum class AddResult { Ok, Empty, Duplicate };

  // Trims the name; an empty name or one already present is refused.
  AddResult Add(std::string_view name, std::int32_t value);
  std::optional<std::int32_t> Find(std::string_view name) const;
  void Clear();

  // (name, value) in order of definition.
  const std::vector<std::pair<std::string, std::int32_t>>& Entries() const { return entries_; }
  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, std::int32_t>> entries_;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::int32_t, Hash, std::equal_to<>> index_;
};

}  // namespace trillix
