#pragma once

#include <optional>
#include <string>

#include "core/command_answer.hpp"
#include "core/command_args.hpp"
#include "core/result.hpp"
#include "net/http_client.hpp"

namespace lumen::commands {

// `folder` joined with `name`: an absolute name replaces the folder; a "/" is put
// between them unless the folder already ends with one.
std::string join_target(const std::string& folder, const std::string& name);

// The part of the URL after its last "/", cut before the first "?" in that part.
std::string name_from_url(const std::string& url);

Result<std::string> save_file_from_url(const std::string& url, const std::string& dest_folder,
                                       const std::optional<std::string>& filename,
                                       const net::HttpLimits& limits = {});

Result<std::string> save_base64_to_file(const std::string& base64_data, const std::string& dest_folder,
                                        const std::string& filename);

CommandAnswer save_file_from_url_command(const CommandArgs& args);
CommandAnswer save_base64_to_file_command(const CommandArgs& args);

}  // namespace lumen::commands
