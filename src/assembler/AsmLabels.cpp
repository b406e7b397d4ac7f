#include "assembler/AsmLabels.h"

#include "assembler/AsmUtils.h"

namespace trillix {

LabelTable::AddResult LabelTable::Add(std::string_view name, std::int32_t value) {
  const std::string key(Trim(name));
  if (key.empty()) return AddResult::Empty;
  if (!index_.emplace(key, value).second) return AddResult::Duplicate;
  entries_.emplace_back(key, value);
  return AddResult::Ok;
}

std::optional<std::int32_t> LabelTable::Find(std::string_view name) const {
  const auto it = index_.find(name);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

void LabelTable::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace trillix
