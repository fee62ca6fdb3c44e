#include <gtest/gtest.h>

#include <set>

#include "dispatch/dispatcher.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;

std::vector<std::function<void()>> queued;
const WorkerPost kQueue = [](std::function<void()> job) { queued.push_back(std::move(job)); };

TEST(Dispatcher, KnowsExactlyTheTwentyCommandsAndWhereEachRuns) {
  const std::set<std::string> main_thread{"save_config", "load_config", "validate_path", "get_available_drives"};
  std::set<std::string> names;
  for (const auto& spec : command_table()) {
    names.insert(std::string(spec.name));
    EXPECT_EQ(spec.thread == CommandThread::Main, main_thread.count(std::string(spec.name)) == 1) << spec.name;
  }
  EXPECT_EQ(names.size(), 20u);
}

TEST(Dispatcher, UnknownNamesAreNotHandledWhateverTheirCase) {
  for (const char* name : {"READ_FILE", "Read_File", "read_file ", "plugin:fs|read", ""}) {
    bool replied = false;
    EXPECT_FALSE(dispatch_command(name, {}, [&](CommandAnswer) { replied = true; }, kQueue)) << name;
    EXPECT_FALSE(replied);
  }
  EXPECT_EQ(not_found_text("READ_FILE"), "Command READ_FILE not found");
}

TEST(Dispatcher, MainThreadCommandsAnswerBeforeReturningWorkerCommandsLater) {
  queued.clear();
  testing::TempFolder folder;
  std::optional<CommandAnswer> answer;
  ASSERT_TRUE(dispatch_command("load_config", {json{{"path", folder.file("none.json")}}, false},
                               [&](CommandAnswer a) { answer = a; }, kQueue));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->text, "{}");
  EXPECT_TRUE(queued.empty());

  answer.reset();
  ASSERT_TRUE(dispatch_command("check_directory_exists", {json{{"path", "/"}}, false},
                               [&](CommandAnswer a) { answer = a; }, kQueue));
  EXPECT_FALSE(answer.has_value());
  ASSERT_EQ(queued.size(), 1u);
  queued.front()();
  EXPECT_TRUE(answer.has_value());
}

struct RefusalCase {
  const char* command;
  json args;
  const char* expected;
};

TEST(Dispatcher, RefusesBadArgumentsWithTheExactTexts) {
  const RefusalCase cases[] = {
      {"save_config", {{"path", "/tmp/x.json"}, {"value", "v"}},
       "invalid args `key` for command `save_config`: command save_config missing required key key"},
      {"save_config", json::object(),
       "invalid args `path` for command `save_config`: command save_config missing required key path"},
      {"save_config", json::array({1, 2}),
       "invalid args `path` for command `save_config`: command save_config missing required key path"},
      {"read_file", {{"path", 5}},
       "invalid args `path` for command `read_file`: invalid type: integer `5`, expected a string"},
      {"read_file", {{"path", nullptr}},
       "invalid args `path` for command `read_file`: invalid type: null, expected a string"},
      {"read_file", {{"path", true}},
       "invalid args `path` for command `read_file`: invalid type: boolean `true`, expected a string"},
      {"read_file", {{"path", 1.5}},
       "invalid args `path` for command `read_file`: invalid type: floating point `1.5`, expected a string"},
      {"read_file", {{"path", json::object()}},
       "invalid args `path` for command `read_file`: invalid type: map, expected a string"},
      {"create_directory", {{"path", "/tmp/a"}},
       "invalid args `recursive` for command `create_directory`: command create_directory missing required key "
       "recursive"},
      {"create_directory", {{"path", "/tmp/a"}, {"recursive", "yes"}},
       "invalid args `recursive` for command `create_directory`: invalid type: string \"yes\", expected a boolean"},
      {"delete_files", {{"paths", "a"}},
       "invalid args `paths` for command `delete_files`: invalid type: string \"a\", expected a sequence"},
      {"delete_files", {{"paths", json::array({"a", 7})}},
       "invalid args `paths` for command `delete_files`: invalid type: integer `7`, expected a string"},
      {"save_base64_to_file", {{"base64Data", "AA=="}, {"destFolder", "/tmp"}, {"filename", nullptr}},
       "invalid args `filename` for command `save_base64_to_file`: invalid type: null, expected a string"},
      {"save_base64_to_file", {{"base64Data", "AA=="}, {"destFolder", "/tmp"}},
       "invalid args `filename` for command `save_base64_to_file`: command save_base64_to_file missing required key "
       "filename"},
      {"volcano_ark_proxy", {{"endpoint", "/x"}, {"body", "{}"}, {"apiKey", 3}},
       "invalid args `apiKey` for command `volcano_ark_proxy`: invalid type: integer `3`, expected a string"},
  };
  for (const auto& c : cases) {
    const CommandAnswer answer = testing::call(c.command, c.args);
    EXPECT_TRUE(answer.is_error()) << c.command << " " << c.args.dump();
    EXPECT_EQ(answer.text, c.expected) << c.args.dump();
  }
}

TEST(Dispatcher, BytesPayloadIsRefusedAtTheFirstArgument) {
  const CommandSpec* spec = find_command("read_file");
  const CommandAnswer answer = run_command(*spec, CommandPayload{json(), true});
  EXPECT_EQ(answer.text,
            "invalid args `path` for command `read_file`: command read_file expected a value for key path but the IPC "
            "call used a bytes payload");
}

TEST(Dispatcher, ExtraKeysAreIgnoredAndOptionalArgumentsMayBeNullOrMissing) {
  testing::TempFolder folder;
  const std::string path = folder.file("c.json");
  EXPECT_FALSE(testing::call("save_config", {{"path", path}, {"key", "k"}, {"value", "v"}, {"extra", 1}}).is_error());

  // With filename null or missing the call gets past argument taking (it then fails in its body).
  for (const json& args : {json{{"url", "ftp://x"}, {"destFolder", folder.path().string()}, {"filename", nullptr}},
                           json{{"url", "ftp://x"}, {"destFolder", folder.path().string()}}}) {
    const CommandAnswer answer = testing::call("save_file_from_url", args);
    EXPECT_EQ(answer.text.find("invalid args"), std::string::npos) << answer.text;
  }
}

}  // namespace
}  // namespace lumen
