/*
 * Maps names to integer ids and back through one process-wide table guarded by a mutex. An id is
 * the position of its name in the deque, so ids start at 0 and have no gaps.
 */
#include "engine/skeleton/Names.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine::skel {
namespace {

struct Hash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Table {
  std::mutex mutex;
  std::deque<std::string> names;  // a deque keeps references stable as it grows
  std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
};

Table& Get() {
  static Table t;
  return t;
}

}  // namespace

int InternName(std::string_view name) {
  Table& t = Get();
  std::lock_guard lock(t.mutex);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // Taken before the append, so it is the position the new name will get.
  const int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(t.names.back(), id);
  return id;
}

int FindName(std::string_view name) {
  Table& t = Get();
  std::lock_guard lock(t.mutex);
  auto it = t.ids.find(name);
  return it == t.ids.end() ? kNoName : it->second;
}

// The reference may be used after the lock is released, because stored names are not changed or
// removed.
const std::string& NameOf(int id) {
  static const std::string empty;
  Table& t = Get();
  std::lock_guard lock(t.mutex);
  if (id < 0 || id >= static_cast<int>(t.names.size())) return empty;
  return t.names[static_cast<size_t>(id)];
}

}  // namespace engine::skel
