#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"

namespace lumen::commands {

// The JSON value held by the file at path; {} when nothing is there.
Result<nlohmann::json> load_config(const std::string& path);

// Sets key to the text value in the JSON object held by the file at path.
Result<Unit> save_config(const std::string& path, const std::string& key, const std::string& value);

CommandAnswer load_config_command(const CommandArgs& args);
CommandAnswer save_config_command(const CommandArgs& args);

}  // namespace lumen::commands
