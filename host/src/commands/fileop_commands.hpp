#pragma once

#include <string>
#include <vector>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"

namespace lumen::commands {

Result<std::string> copy_file(const std::string& source, const std::string& dest);
Result<std::string> move_file(const std::string& source, const std::string& dest);
Result<std::string> rename_file(const std::string& old_path, const std::string& new_name);
// Removes a file, a folder with its content, or a link (never its target).
Result<Unit> delete_path(const std::string& path);
Result<std::vector<std::string>> delete_files(const std::vector<std::string>& paths);

CommandAnswer copy_file_command(const CommandArgs& args);
CommandAnswer move_file_command(const CommandArgs& args);
CommandAnswer rename_file_command(const CommandArgs& args);
CommandAnswer delete_file_command(const CommandArgs& args);
CommandAnswer delete_files_command(const CommandArgs& args);

}  // namespace lumen::commands
