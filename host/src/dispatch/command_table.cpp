#include "dispatch/command_table.hpp"

#include <array>

#include "commands/ark_proxy_command.hpp"
#include "commands/config_commands.hpp"
#include "commands/directory_commands.hpp"
#include "commands/file_commands.hpp"
#include "commands/fileop_commands.hpp"
#include "commands/proxy_command.hpp"
#include "commands/save_commands.hpp"
#include "commands/volume_commands.hpp"

namespace lumen {

namespace {
constexpr auto W = CommandThread::Worker;
constexpr auto M = CommandThread::Main;

constexpr std::array<CommandSpec, 20> kCommands{{
    {"read_file", W, commands::read_file_command, {"path"}},
    {"copy_file", W, commands::copy_file_command, {"source", "dest"}},
    {"move_file", W, commands::move_file_command, {"source", "dest"}},
    {"api_proxy", W, commands::api_proxy_command},
    {"save_config", M, commands::save_config_command, {"path"}},
    {"load_config", M, commands::load_config_command, {"path"}},
    {"rename_file", W, commands::rename_file_command, {"oldPath", "newName"}},
    {"delete_file", W, commands::delete_file_command, {"path"}},
    {"delete_files", W, commands::delete_files_command, {"paths"}},
    {"get_file_info", W, commands::get_file_info_command, {"path"}},
    {"validate_path", M, commands::validate_path_command, {"path"}},
    {"get_files_info", W, commands::get_files_info_command, {"paths"}},
    {"read_directory", W, commands::read_directory_command, {"path"}},
    {"get_disk_space", W, commands::get_disk_space_command, {"path"}},
    {"create_directory", W, commands::create_directory_command, {"path"}},
    {"volcano_ark_proxy", W, commands::volcano_ark_proxy_command},
    {"save_file_from_url", W, commands::save_file_from_url_command, {"destFolder", "filename"}},
    {"save_base64_to_file", W, commands::save_base64_to_file_command, {"destFolder", "filename"}},
    {"get_available_drives", M, commands::get_available_drives_command},
    {"check_directory_exists", W, commands::check_directory_exists_command, {"path"}},
}};
}  // namespace

std::span<const CommandSpec> command_table() { return kCommands; }

const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : kCommands) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

}  // namespace lumen
