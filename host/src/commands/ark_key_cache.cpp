#include "commands/ark_key_cache.hpp"

namespace lumen::commands {

namespace {

std::string slot(const std::string& pair_id, const std::string& resource_id) { return pair_id + '\n' + resource_id; }

}  // namespace

std::optional<std::string> ArkKeyCache::find(const std::string& pair_id, const std::string& resource_id,
                                             Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(slot(pair_id, resource_id));
  if (found == entries_.end() || found->second.expires - now < kRefreshMargin) return std::nullopt;
  return found->second.key;
}

void ArkKeyCache::store(const std::string& pair_id, const std::string& resource_id, std::string key,
                        Clock::time_point expires) {
  std::lock_guard lock(mutex_);
  entries_[slot(pair_id, resource_id)] = Entry{std::move(key), expires};
}

void ArkKeyCache::forget(const std::string& pair_id, const std::string& resource_id) {
  std::lock_guard lock(mutex_);
  entries_.erase(slot(pair_id, resource_id));
}

}  // namespace lumen::commands
