#pragma once

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"

namespace lumen::commands {

CommandAnswer copy_file_command(const CommandArgs& args);
CommandAnswer move_file_command(const CommandArgs& args);
CommandAnswer rename_file_command(const CommandArgs& args);
CommandAnswer delete_file_command(const CommandArgs& args);
CommandAnswer delete_files_command(const CommandArgs& args);

}  // namespace lumen::commands
