#include "platform/storage_key.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "crypto/base64.hpp"
#include "platform/os_error.hpp"
#include "platform/random_bytes.hpp"
#include "platform/read_file.hpp"
#include "platform/xdg_paths.hpp"

namespace lumen::platform {

namespace {

constexpr const char* kKeyFile = "/storage.key";

bool looks_like_key(const std::string& text) { return text.size() == 44 && text.back() == '='; }

}  // namespace

Result<std::string> load_or_create_storage_key(const std::string& config_folder) {
  if (!ensure_private_folder(config_folder, 0700)) return Error{"无法创建配置目录: " + last_os_error_text()};
  const std::string path = config_folder + kKeyFile;

  if (auto existing = read_whole_file(path); existing.ok()) {
    std::string key = existing.value();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    if (looks_like_key(key)) return key;
  }

  char random[32];
  if (!fill_random(random, sizeof random)) return Error{"无法生成存储密钥: " + last_os_error_text()};
  const std::string key = crypto::base64_encode(std::string_view(random, sizeof random));

  // Written under a private name, then linked into place: link never replaces,
  // so when two first starts race, the loser takes the winner's key.
  const std::string temporary = path + ".new." + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Error{"无法保存存储密钥: " + last_os_error_text()};
  const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  const int linked = written ? ::link(temporary.c_str(), path.c_str()) : -1;
  const int link_error = errno;
  ::unlink(temporary.c_str());
  if (linked == 0) return key;
  if (written && link_error == EEXIST) {
    if (auto winner = read_whole_file(path); winner.ok() && looks_like_key(winner.value())) return winner.value();
  }
  return Error{"无法保存存储密钥: " + os_error_text(written ? link_error : EIO)};
}

}  // namespace lumen::platform
