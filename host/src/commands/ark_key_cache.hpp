#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace lumen::commands {

// Short-lived ARK API keys issued for an access-key pair, one per endpoint, kept in
// memory only and handed out until shortly before they expire.
class ArkKeyCache {
 public:
  using Clock = std::chrono::system_clock;
  // A key is not handed out once it has less than this left.
  static constexpr std::chrono::minutes kRefreshMargin{30};

  // `pair_id` names the access-key pair without holding its secret in clear.
  std::optional<std::string> find(const std::string& pair_id, const std::string& resource_id, Clock::time_point now);
  void store(const std::string& pair_id, const std::string& resource_id, std::string key, Clock::time_point expires);
  // Drops a key the service refused.
  void forget(const std::string& pair_id, const std::string& resource_id);

 private:
  struct Entry {
    std::string key;
    Clock::time_point expires;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace lumen::commands
