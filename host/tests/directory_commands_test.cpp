#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "commands/directory_commands.hpp"
#include "platform/directory_listing.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
using testing::write_text;
namespace fs = std::filesystem;

std::vector<std::string> names_of(const json& list) {
  std::vector<std::string> names;
  for (const auto& item : list) names.push_back(item["name"]);
  return names;
}

commands::DirectoryEntry entry(const char* name, bool is_directory) {
  commands::DirectoryEntry e;
  e.name = name;
  e.is_directory = is_directory;
  return e;
}

TEST(CompareDirEntries, FoldersFirstThenLowerCasedNames) {
  struct Case {
    commands::DirectoryEntry a, b;
    bool a_first;
  };
  const Case cases[] = {
      {entry("zeta", true), entry("a.png", false), true},
      {entry("a.png", false), entry("A", true), false},
      {entry("B.txt", false), entry("a.png", false), false},
      {entry("a.png", false), entry("B.txt", false), true},
      {entry("abc", false), entry("ABCD", false), true},        // a prefix comes first
      {entry("Readme", false), entry("README", false), false},  // equal: neither before the other
      {entry("README", false), entry("Readme", false), false},
      {entry("Émile", false), entry("ezra", false), false},     // é sorts after every ASCII letter
      {entry("ΣΑΣ", false), entry("σας", false), false},        // full lower-casing: final sigma
      {entry("İ", false), entry("i", false), false},            // İ lower-cases to i + combining dot
      {entry("i", false), entry("İ", false), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(commands::compare_dir_entries(c.a, c.b), c.a_first) << c.a.name << " / " << c.b.name;
  }
}

TEST(ReadDirectory, ListsFoldersFirstThenNamesWithoutRegardToCase) {
  testing::TempFolder folder;
  fs::create_directory(folder.file("Zeta"));
  fs::create_directory(folder.file("A"));
  write_text(folder.file("b.txt"), "bb");
  write_text(folder.file("a.png"), "a");
  write_text(folder.file(".hidden"), "");
  const auto answer = testing::call("read_directory", {{"path", folder.path().string()}});
  ASSERT_FALSE(answer.is_error()) << answer.text;
  const auto list = json::parse(answer.text);
  EXPECT_EQ(names_of(list), (std::vector<std::string>{"A", "Zeta", ".hidden", "a.png", "b.txt"}));

  const auto& a = list[0];
  EXPECT_EQ(a["type"], "directory");
  EXPECT_EQ(a["size"], 0);
  EXPECT_EQ(a["path"], folder.file("A"));
  const auto& b = list[4];
  EXPECT_EQ(b["type"], "file");
  EXPECT_EQ(b["size"], 2);
  EXPECT_TRUE(b["modified"].is_number_unsigned());
  // Keys in ascending order.
  EXPECT_EQ(b.dump().substr(0, 12), R"({"modified":)");
  EXPECT_NE(b.dump().find(R"(,"name":"b.txt","path":")"), std::string::npos);
}

TEST(ReadDirectory, EqualLowerCaseNamesKeepTheListingOrder) {
  testing::TempFolder folder;
  write_text(folder.file("Readme"), "");
  write_text(folder.file("README"), "");
  write_text(folder.file("readme"), "");
  std::ostringstream log;
  // What the system delivers, without sorting, is the order to keep.
  std::vector<std::string> delivered;
  for (const auto& item : fs::directory_iterator(folder.path())) delivered.push_back(item.path().filename());
  auto entries = commands::read_directory(folder.path().string(), log);
  ASSERT_TRUE(entries);
  std::vector<std::string> listed;
  for (const auto& e : entries.value()) listed.push_back(e.name);
  EXPECT_EQ(listed, delivered);
}

TEST(ReadDirectory, LinksAreFilesWithTheirOwnLengthAndOddNamesAreReplaced) {
  testing::TempFolder folder;
  fs::create_directory(folder.file("target"));
  fs::create_directory_symlink(folder.file("target"), folder.file("link"));
  write_text(folder.file(std::string("bad\xff") + "name"), "");
  const auto list = json::parse(testing::call("read_directory", {{"path", folder.path().string()}}).text);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["name"], "target");
  EXPECT_EQ(list[1]["name"], "bad\xEF\xBF\xBDname");
  EXPECT_EQ(list[1]["path"], folder.file("bad\xEF\xBF\xBDname"));
  EXPECT_EQ(list[2]["name"], "link");
  EXPECT_EQ(list[2]["type"], "file");
  EXPECT_EQ(list[2]["size"], folder.file("target").size());
  EXPECT_EQ(testing::call("check_directory_exists", {{"path", folder.file("link")}}).text, "true");
}

TEST(ReadDirectory, ATimeBefore1970IsNull) {
  testing::TempFolder folder;
  const std::string path = folder.file("old");
  write_text(path, "");
  const timespec times[2] = {{-86400, 0}, {-86400, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const auto list = json::parse(testing::call("read_directory", {{"path", folder.path().string()}}).text);
  EXPECT_TRUE(list[0]["modified"].is_null());
}

// Reads attributes as the system does, except that `name` fails with `error_number`.
platform::ReadEntryAttributes failing_for(std::string name, int error_number) {
  return [name, error_number](int folder_fd, const char* entry, struct stat* info) {
    if (name == entry) return error_number;
    return platform::read_entry_attributes(folder_fd, entry, info);
  };
}

TEST(DirectoryListing, AnEntryThatVanishesIsSkippedAndReported) {
  testing::TempFolder folder;
  write_text(folder.file("stays"), "");
  write_text(folder.file("gone"), "");
  std::vector<std::string> reported;
  auto listing = platform::list_directory(
      folder.path().string(),
      [&](const std::string& name, const std::string& os_error) { reported.push_back(name + " | " + os_error); },
      failing_for("gone", ENOENT));
  ASSERT_TRUE(std::holds_alternative<std::vector<platform::ListedEntry>>(listing));
  const auto& entries = std::get<std::vector<platform::ListedEntry>>(listing);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "stays");
  EXPECT_EQ(reported, (std::vector<std::string>{"gone | No such file or directory (os error 2)"}));
}

TEST(DirectoryListing, OtherAttributeFailuresFailTheListing) {
  testing::TempFolder folder;
  write_text(folder.file("broken"), "");
  auto listing = platform::list_directory(
      folder.path().string(), [](const std::string&, const std::string&) {}, failing_for("broken", EIO));
  ASSERT_TRUE(std::holds_alternative<platform::ListingFailure>(listing));
  EXPECT_EQ(std::get<platform::ListingFailure>(listing).stage, platform::ListingStage::Attributes);
  EXPECT_EQ(std::get<platform::ListingFailure>(listing).os_error, "Input/output error (os error 5)");
}

TEST(ReadDirectory, Refusals) {
  testing::TempFolder folder;
  write_text(folder.file("f"), "");
  EXPECT_EQ(testing::call("read_directory", {{"path", folder.file("none")}}).text, "目录不存在");
  EXPECT_EQ(testing::call("read_directory", {{"path", folder.file("f")}}).text, "路径不是目录");
  fs::create_directory(folder.file("empty"));
  EXPECT_EQ(testing::call("read_directory", {{"path", folder.file("empty")}}).text, "[]");
}

TEST(ReadDirectory, AnUnreadableFolderFailsToOpen) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  testing::TempFolder folder;
  const std::string locked = folder.file("locked");
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0);
  EXPECT_EQ(testing::call("read_directory", {{"path", locked}}).text,
            "读取目录失败: Permission denied (os error 13)");
  ::chmod(locked.c_str(), 0700);
}

TEST(CheckDirectoryExists, OnlyFolders) {
  testing::TempFolder folder;
  write_text(folder.file("f"), "");
  EXPECT_EQ(testing::call("check_directory_exists", {{"path", folder.path().string()}}).text, "true");
  EXPECT_EQ(testing::call("check_directory_exists", {{"path", folder.file("f")}}).text, "false");
  EXPECT_EQ(testing::call("check_directory_exists", {{"path", folder.file("none")}}).text, "false");
}

TEST(CreateDirectory, RecursiveAndSingleLevel) {
  testing::TempFolder folder;
  const std::string deep = folder.file("a/b/c");
  EXPECT_EQ(testing::call("create_directory", {{"path", deep}, {"recursive", true}}).text, "null");
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(testing::call("create_directory", {{"path", deep}, {"recursive", true}}).text, "null");
  EXPECT_EQ(testing::call("create_directory", {{"path", deep}, {"recursive", false}}).text,
            "创建目录失败: File exists (os error 17)");
  EXPECT_EQ(testing::call("create_directory", {{"path", folder.file("x/y")}, {"recursive", false}}).text,
            "创建目录失败: No such file or directory (os error 2)");
  EXPECT_EQ(testing::call("create_directory", {{"path", folder.file("single")}, {"recursive", false}}).text, "null");

  write_text(folder.file("file"), "");
  EXPECT_EQ(testing::call("create_directory", {{"path", folder.file("file")}, {"recursive", true}}).text,
            "创建目录失败: File exists (os error 17)");
  EXPECT_EQ(testing::call("create_directory", {{"path", folder.file("file/sub")}, {"recursive", true}}).text,
            "创建目录失败: Not a directory (os error 20)");
  EXPECT_TRUE(testing::call("create_directory", {{"path", folder.file("z")}}).is_error());  // recursive is required
  EXPECT_FALSE(fs::exists(folder.file("z")));
}

}  // namespace
}  // namespace lumen
