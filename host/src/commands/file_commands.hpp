#pragma once

#include "dispatch/command_answer.hpp"
#include "dispatch/command_args.hpp"

namespace lumen::commands {

CommandAnswer read_file_command(const CommandArgs& args);
CommandAnswer get_file_info_command(const CommandArgs& args);
CommandAnswer get_files_info_command(const CommandArgs& args);

}  // namespace lumen::commands
