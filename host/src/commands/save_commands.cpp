#include "commands/save_commands.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "crypto/base64.hpp"
#include "net/download.hpp"
#include "net/staged_file.hpp"
#include "platform/os_error.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kFolderFailed = "创建目标目录失败: ";
constexpr const char* kDownloadFailed = "下载失败: ";
constexpr const char* kHttpError = "HTTP错误: ";
constexpr const char* kReadFailed = "读取下载内容失败: ";
constexpr const char* kDecodeFailed = "Base64解码失败: ";
constexpr const char* kCreateFailed = "创建文件失败: ";
constexpr const char* kWriteFailed = "写入文件失败: ";

// Creates the folder with its parents when it cannot be looked at; an existing one is left alone.
std::optional<Error> ensure_folder(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return std::nullopt;
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) return Error{kFolderFailed + platform::os_error_text(failure.value())};
  return std::nullopt;
}

Error stage_error(const net::StageFailure& failure) {
  return Error{(failure.step == net::StageStep::Create ? kCreateFailed : kWriteFailed) + failure.os_error};
}

}  // namespace

std::string join_target(const std::string& folder, const std::string& name) {
  if (name.starts_with('/') || folder.empty()) return name;
  if (folder.ends_with('/')) return folder + name;
  return folder + "/" + name;
}

std::string name_from_url(const std::string& url) {
  const auto slash = url.find_last_of('/');
  std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
  const auto question = last.find('?');
  if (question != std::string::npos) last.resize(question);
  return last;
}

Result<std::string> save_file_from_url(const std::string& url, const std::string& dest_folder,
                                       const std::optional<std::string>& filename, const net::HttpLimits& limits) {
  // A URL that is not http(s) is refused before anything is touched.
  if (auto bad = net::check_web_url(url)) return Error{kDownloadFailed + *bad};
  if (auto failure = ensure_folder(dest_folder)) return *failure;
  const std::string target = join_target(dest_folder, filename ? *filename : name_from_url(url));

  auto failure = net::download_to_file(url, target, limits);
  if (!failure) return target;
  using Kind = net::DownloadFailure::Kind;
  switch (failure->kind) {
    case Kind::Request: return Error{kDownloadFailed + failure->detail};
    case Kind::Status: return Error{kHttpError + failure->detail};
    case Kind::Body: return Error{kReadFailed + failure->detail};
    case Kind::Create: return Error{kCreateFailed + failure->detail};
    case Kind::Write: return Error{kWriteFailed + failure->detail};
  }
  return Error{kDownloadFailed + failure->detail};
}

Result<std::string> save_base64_to_file(const std::string& base64_data, const std::string& dest_folder,
                                        const std::string& filename) {
  if (auto failure = ensure_folder(dest_folder)) return *failure;
  const std::string target = join_target(dest_folder, filename);
  auto bytes = crypto::base64_decode_strict(base64_data);
  if (!bytes) return Error{kDecodeFailed + bytes.error()};

  net::StagedFile file(target);
  if (auto failure = file.open()) return stage_error(*failure);
  if (auto failure = file.write(bytes.value())) return stage_error(*failure);
  if (auto failure = file.commit()) return stage_error(*failure);
  return target;
}

CommandAnswer save_file_from_url_command(const CommandArgs& args) {
  const auto url = args.text("url");
  const auto dest_folder = args.text("destFolder");
  const auto filename = args.optional_text("filename");
  auto saved = save_file_from_url(url, dest_folder, filename);
  if (!saved) return CommandAnswer::error(saved.error());
  return CommandAnswer::json(nlohmann::json(saved.value()));
}

CommandAnswer save_base64_to_file_command(const CommandArgs& args) {
  const auto base64_data = args.text("base64Data");
  const auto dest_folder = args.text("destFolder");
  const auto filename = args.text("filename");
  auto saved = save_base64_to_file(base64_data, dest_folder, filename);
  if (!saved) return CommandAnswer::error(saved.error());
  return CommandAnswer::json(nlohmann::json(saved.value()));
}

}  // namespace lumen::commands
