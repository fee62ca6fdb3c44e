#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumen::net {

// What failed while staging: the temporary file could not be made or the target
// could not take its place (Create), or the bytes could not be written (Write).
enum class StageStep { Create, Write };

struct StageFailure {
  StageStep step;
  std::string os_error;
};

// A file written beside its target under a temporary name and renamed onto the
// target only when complete, so a failed or partial write never replaces the target.
// The temporary file is removed unless committed.
class StagedFile {
 public:
  explicit StagedFile(std::string target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  std::optional<StageFailure> open();
  std::optional<StageFailure> write(std::string_view bytes);
  // Flushes, closes and renames onto the target.
  std::optional<StageFailure> commit();
  bool is_open() const { return fd_ >= 0; }

 private:
  void discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace lumen::net
