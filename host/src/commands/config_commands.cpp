#include "commands/config_commands.hpp"

#include <system_error>
#include <filesystem>

#include "platform/atomic_file.hpp"
#include "platform/read_file.hpp"
#include "text/json_text.hpp"
#include "text/utf8.hpp"

namespace lumen::commands {

namespace {

constexpr const char* kReadFailed = "读取配置文件失败: ";
constexpr const char* kParseFailed = "解析配置文件失败: ";
constexpr const char* kFolderFailed = "无法创建配置目录: ";
constexpr const char* kCreateFailed = "无法创建配置文件: ";
constexpr const char* kSerializeFailed = "序列化配置失败: ";
constexpr const char* kWriteFailed = "写入配置失败: ";
constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

// Reads and parses the file; a missing file is {}. Errors carry their prefix.
Result<nlohmann::json> read_config_value(const std::string& path) {
  if (!platform::path_exists(path)) return nlohmann::json::object();
  auto content = platform::read_whole_file(path);
  if (!content) return Error{kReadFailed + content.error()};
  if (!text::is_valid_utf8(content.value())) return Error{std::string(kReadFailed) + kNotUtf8};
  auto value = text::parse_json_text(content.value());
  if (!value) return Error{kParseFailed + value.error()};
  return std::move(value).value();
}

}  // namespace

Result<nlohmann::json> load_config(const std::string& path) { return read_config_value(path); }

Result<Unit> save_config(const std::string& path, const std::string& key, const std::string& value) {
  const std::string folder = platform::parent_folder(path);
  if (!folder.empty()) {
    std::error_code failure;
    if (!std::filesystem::exists(folder, failure)) {
      std::filesystem::create_directories(folder, failure);
      if (failure) return Error{kFolderFailed + failure.message() + " (os error " + std::to_string(failure.value()) + ")"};
    }
  }

  // A file that cannot be read or parsed is refused and left as it is.
  auto current = read_config_value(path);
  if (!current) return Error{current.error()};
  nlohmann::json config = std::move(current).value();
  if (config.is_object()) config[key] = value;

  std::string serialized;
  try {
    auto text = text::pretty_json_text(config);
    if (!text) return Error{kSerializeFailed + text.error()};
    serialized = std::move(text).value();
  } catch (const nlohmann::json::exception& failure) {
    return Error{kSerializeFailed + std::string(failure.what())};
  }

  if (auto failure = platform::write_file_atomically(path, serialized)) {
    const char* prefix = failure->stage == platform::AtomicWriteStage::Create ? kCreateFailed : kWriteFailed;
    return Error{prefix + failure->os_error};
  }
  return Unit{};
}

CommandAnswer load_config_command(const CommandArgs& args) {
  const auto path = args.text("path");
  auto value = load_config(path);
  if (!value) return CommandAnswer::error(value.error());
  return CommandAnswer::json(value.value());
}

CommandAnswer save_config_command(const CommandArgs& args) {
  const auto path = args.text("path");
  const auto key = args.text("key");
  const auto value = args.text("value");
  auto saved = save_config(path, key, value);
  if (!saved) return CommandAnswer::error(saved.error());
  return CommandAnswer::null();
}

}  // namespace lumen::commands
