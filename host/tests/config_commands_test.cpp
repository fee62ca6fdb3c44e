#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "commands/config_commands.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;

CommandAnswer save(const std::string& path, const std::string& key, const std::string& value) {
  return testing::call("save_config", {{"path", path}, {"key", key}, {"value", value}});
}

CommandAnswer load(const std::string& path) { return testing::call("load_config", {{"path", path}}); }

TEST(ConfigCommands, LoadOfAMissingFileIsAnEmptyObjectAndCreatesNothing) {
  testing::TempFolder folder;
  const std::string path = folder.file("sub/none.json");
  EXPECT_EQ(load(path).text, "{}");
  EXPECT_FALSE(std::filesystem::exists(folder.file("sub")));
}

TEST(ConfigCommands, SaveCreatesFoldersAndWritesSortedPrettyTextWithoutFinalNewline) {
  testing::TempFolder folder;
  const std::string path = folder.file("a/b/config.json");
  ASSERT_EQ(save(path, "b", "2").text, "null");
  ASSERT_EQ(save(path, "a", "中文 \"quoted\" back\\slash").text, "null");
  EXPECT_EQ(read_text(path), "{\n  \"a\": \"中文 \\\"quoted\\\" back\\\\slash\",\n  \"b\": \"2\"\n}");
  EXPECT_EQ(load(path).text, R"({"a":"中文 \"quoted\" back\\slash","b":"2"})");

  ASSERT_EQ(save(path, "b", "replaced").text, "null");
  EXPECT_EQ(json::parse(load(path).text), (json{{"a", "中文 \"quoted\" back\\slash"}, {"b", "replaced"}}));
}

TEST(ConfigCommands, KeysAreOrderedByTheirBytesAndOtherValuesSurvive) {
  testing::TempFolder folder;
  const std::string path = folder.file("c.json");
  write_text(path, R"({"z": {"n": [1, {}], "e": []}, "B": 3})");
  ASSERT_EQ(save(path, "a", "x").text, "null");
  EXPECT_EQ(read_text(path),
            "{\n  \"B\": 3,\n  \"a\": \"x\",\n  \"z\": {\n    \"e\": [],\n    \"n\": [\n      1,\n      {}\n    ]\n  }\n}");
}

TEST(ConfigCommands, ANonObjectValueIsRewrittenButTheKeyIsNotStored) {
  testing::TempFolder folder;
  const std::string path = folder.file("c.json");
  write_text(path, "[1,2]");
  EXPECT_EQ(save(path, "k", "v").text, "null");
  EXPECT_EQ(read_text(path), "[\n  1,\n  2\n]");
}

struct BadFile {
  const char* name;
  std::string content;
  const char* load_error_prefix;
};

TEST(ConfigCommands, UnreadableOrInvalidFilesAreRefusedAndLeftUntouched) {
  const BadFile cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF{\"a\":\"1\"}", "解析配置文件失败: expected value at line 1 column 1"},
      {"not JSON", "{\"a\": ", "解析配置文件失败: EOF while parsing a value at line 1 column 6"},
      {"trailing text", "{} x", "解析配置文件失败: trailing characters at line 1 column 4"},
      {"not UTF-8", "{\"a\": \"\xFF\"}", "读取配置文件失败: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    const std::string path = folder.file("c.json");
    write_text(path, c.content);
    EXPECT_EQ(load(path).text, c.load_error_prefix) << c.name;
    const CommandAnswer saved = save(path, "k", "v");
    EXPECT_TRUE(saved.is_error()) << c.name;
    EXPECT_EQ(saved.text, c.load_error_prefix) << c.name;
    EXPECT_EQ(read_text(path), c.content) << c.name;
  }
}

TEST(ConfigCommands, AFolderCannotBeReadOrWritten) {
  testing::TempFolder folder;
  EXPECT_EQ(load(folder.path().string()).text, "读取配置文件失败: Is a directory (os error 21)");
  EXPECT_EQ(save(folder.path().string(), "k", "v").text, "读取配置文件失败: Is a directory (os error 21)");
}

TEST(ConfigCommands, AFailedWriteLeavesTheEarlierFileIntact) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  testing::TempFolder folder;
  const std::string path = folder.file("c.json");
  ASSERT_EQ(save(path, "a", "1").text, "null");
  const std::string before = read_text(path);
  ::chmod(folder.path().c_str(), 0500);  // no new files in the folder
  const CommandAnswer answer = save(path, "b", "2");
  ::chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(answer.text, "无法创建配置文件: Permission denied (os error 13)");
  EXPECT_EQ(read_text(path), before);
}

TEST(ConfigCommands, AWriteThatFailsHalfwayLeavesTheEarlierFileIntact) {
  // A file-size limit makes the write itself fail, even for root.
  testing::TempFolder folder;
  const std::string path = folder.file("c.json");
  ASSERT_EQ(save(path, "a", "1").text, "null");
  const std::string before = read_text(path);

  struct rlimit original {};
  ::getrlimit(RLIMIT_FSIZE, &original);
  auto previous_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = original;
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const CommandAnswer answer = save(path, "b", std::string(100, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &original);
  ::signal(SIGXFSZ, previous_handler);

  EXPECT_EQ(answer.text, "写入配置失败: File too large (os error 27)");
  EXPECT_EQ(read_text(path), before);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ConfigCommands, ReplacedFileKeepsItsMode) {
  testing::TempFolder folder;
  const std::string path = folder.file("c.json");
  write_text(path, "{}");
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(save(path, "a", "1").text, "null");
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace lumen
