#include "net/staged_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/os_error.hpp"

namespace lumen::net {

namespace {

// The folder that will hold the target: a target ending in "/" names a folder itself.
std::string folder_of(const std::string& target) {
  const auto slash = target.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return target.substr(0, slash);
}

std::string random_suffix() {
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto now = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::time(nullptr));
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(now >> (i * 5));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string suffix;
  for (unsigned char byte : bytes) {
    suffix += kHex[byte >> 4];
    suffix += kHex[byte & 0x0f];
  }
  return suffix;
}

}  // namespace

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::optional<StageFailure> StagedFile::open() {
  const std::string folder = folder_of(target_);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = folder + (folder == "/" ? "" : "/") + ".lumen-download-" + random_suffix();
    // 0666 less the umask, as any new file; never follows or reuses an existing name.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = std::move(candidate);
      struct stat existing {};
      if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd_, existing.st_mode & 07777);  // an overwritten file keeps its mode
      }
      return std::nullopt;
    }
    if (errno != EEXIST) return StageFailure{StageStep::Create, platform::last_os_error_text()};
  }
  return StageFailure{StageStep::Create, platform::os_error_text(EEXIST)};
}

std::optional<StageFailure> StagedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error_number = errno;
      discard();
      return StageFailure{StageStep::Write, platform::os_error_text(error_number)};
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

std::optional<StageFailure> StagedFile::commit() {
  if (fd_ < 0) {
    if (auto failure = open()) return failure;
  }
  int error_number = 0;
  if (::fsync(fd_) != 0) error_number = errno;
  if (::close(fd_) != 0 && error_number == 0) error_number = errno;
  fd_ = -1;
  if (error_number != 0) {
    discard();
    return StageFailure{StageStep::Write, platform::os_error_text(error_number)};
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error_number = errno;
    discard();
    return StageFailure{StageStep::Create, platform::os_error_text(error_number)};
  }
  temporary_.clear();
  return std::nullopt;
}

}  // namespace lumen::net
