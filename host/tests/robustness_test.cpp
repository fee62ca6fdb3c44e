// Hostile paths and files: a NUL in a path, links named with a trailing "/",
// pipes, sockets and devices, and configuration nested without end. Every call
// answers at once with a clear text and nothing but its target changes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;
namespace fs = std::filesystem;

const std::string kNul(1, '\0');
constexpr const char* kInvalidArgument = "Invalid argument (os error 22)";

struct Call {
  const char* command;
  json args;
};

TEST(Robustness, ANulInAnyPathArgumentIsRefusedBeforeTheCommandRuns) {
  testing::TempFolder folder;
  const std::string d = folder.path().string();
  write_text(folder.file("keep.txt"), "keep");
  fs::create_directory(folder.file("sub"));
  const std::string before = testing::tree_snapshot(folder.path());
  const std::string keep = folder.file("keep.txt");
  const std::string nul_keep = keep + kNul + ".png";

  const Call calls[] = {
      {"save_base64_to_file", {{"base64Data", "QQ=="}, {"destFolder", d}, {"filename", "keep.txt" + kNul + ".png"}}},
      {"save_base64_to_file", {{"base64Data", "QQ=="}, {"destFolder", d + kNul + "/x"}, {"filename", "n.png"}}},
      {"save_file_from_url", {{"url", "http://127.0.0.1:9/a.png"}, {"destFolder", d + "/new" + kNul}}},
      {"save_file_from_url", {{"url", "http://127.0.0.1:9/a.png"}, {"destFolder", d}, {"filename", nul_keep}}},
      {"save_config", {{"path", keep + kNul + ".json"}, {"key", "k"}, {"value", "v"}}},
      {"load_config", {{"path", keep + kNul + ".json"}}},
      {"read_file", {{"path", nul_keep}}},
      {"get_file_info", {{"path", nul_keep}}},
      {"get_files_info", {{"paths", json::array({keep, nul_keep})}}},
      {"copy_file", {{"source", keep}, {"dest", keep + kNul + ".bak"}}},
      {"copy_file", {{"source", nul_keep}, {"dest", folder.file("copy")}}},
      {"move_file", {{"source", keep}, {"dest", folder.file("sub/x") + kNul}}},
      {"rename_file", {{"oldPath", keep}, {"newName", "new" + kNul + ".txt"}}},
      {"rename_file", {{"oldPath", nul_keep}, {"newName", "new.txt"}}},
      {"delete_file", {{"path", nul_keep}}},
      {"delete_files", {{"paths", json::array({keep, folder.file("sub") + kNul})}}},
      {"create_directory", {{"path", folder.file("sub/n") + kNul + "/m"}, {"recursive", true}}},
      {"read_directory", {{"path", d + kNul}}},
      {"check_directory_exists", {{"path", d + kNul}}},
      {"get_disk_space", {{"path", d + kNul}}},
      {"validate_path", {{"path", d + kNul}}},
  };
  for (const auto& call : calls) {
    const CommandAnswer answer = testing::call(call.command, call.args);
    EXPECT_TRUE(answer.is_error()) << call.command;
    EXPECT_EQ(answer.text, kInvalidArgument) << call.command << " " << call.args.dump();
  }
  EXPECT_EQ(testing::tree_snapshot(folder.path()), before);
  // The refusal comes before the type of the other arguments is looked at, and only for path arguments.
  EXPECT_EQ(testing::call("save_config", {{"path", keep + kNul}}).text, kInvalidArgument);
  EXPECT_NE(testing::call("api_proxy", {{"request", {{"url", "x" + kNul}, {"method", "GET"}}}}).text,
            kInvalidArgument);
}

TEST(Robustness, DeletingALinkToAFolderNamedWithATrailingSlashRemovesOnlyTheLink) {
  testing::TempFolder folder;
  fs::create_directories(folder.file("target/inner"));
  write_text(folder.file("target/a.txt"), "a");
  write_text(folder.file("target/inner/b.txt"), "b");
  const std::string target = testing::tree_snapshot(folder.file("target"));
  for (const std::string suffix : {"/", "/.", "//", "/./", "/./."}) {
    fs::create_directory_symlink(folder.file("target"), folder.file("link"));
    for (const char* command : {"delete_file", "delete_files"}) {
      const std::string path = folder.file("link") + suffix;
      const json args = std::string(command) == "delete_file" ? json{{"path", path}} : json{{"paths", {path}}};
      const CommandAnswer answer = testing::call(command, args);
      EXPECT_FALSE(answer.is_error()) << suffix << " " << answer.text;
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder.file("link")))) << suffix;
      EXPECT_EQ(testing::tree_snapshot(folder.file("target")), target) << command << " " << suffix;
      if (std::string(command) == "delete_file") fs::create_directory_symlink(folder.file("target"), folder.file("link"));
    }
  }
}

TEST(Robustness, FoldersThatCannotBeRemovedAreRefusedBeforeTheirContentIsEmptied) {
  testing::TempFolder folder;
  fs::create_directories(folder.file("keep/sub"));
  write_text(folder.file("keep/a.txt"), "a");
  const std::string before = testing::tree_snapshot(folder.path());
  for (const std::string path : {folder.file("keep/sub/.."), folder.file("keep/sub/../")}) {
    EXPECT_EQ(testing::call("delete_file", {{"path", path}}).text, "删除目录失败: Invalid argument (os error 22)");
  }
  EXPECT_EQ(testing::tree_snapshot(folder.path()), before);
  // "keep/." names the folder itself and removes it whole.
  EXPECT_EQ(testing::call("delete_file", {{"path", folder.file("keep/.")}}).text, "true");
  EXPECT_FALSE(fs::exists(folder.file("keep")));
}

// A unix socket bound at `path`; closed (the name stays) when the guard ends.
struct BoundSocket {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  explicit BoundSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~BoundSocket() { ::close(fd); }
};

TEST(Robustness, PipesSocketsAndDevicesAreRefusedAtOnce) {
  testing::TempFolder folder;
  ASSERT_EQ(::mkfifo(folder.file("x.png").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(folder.file("c.json").c_str(), 0600), 0);
  BoundSocket socket(folder.file("s.png"));
  write_text(folder.file("plain.txt"), "plain");
  const std::string pipe = folder.file("x.png");
  const std::string before = testing::tree_snapshot(folder.path());

  const struct {
    Call call;
    std::string expected;
  } cases[] = {
      {{"read_file", {{"path", pipe}}}, "读取文件失败: not a regular file (named pipe)"},
      {{"get_file_info", {{"path", pipe}}}, "不支持的文件类型: not a regular file (named pipe)"},
      {{"get_file_info", {{"path", folder.file("s.png")}}}, "不支持的文件类型: not a regular file (socket)"},
      {{"get_file_info", {{"path", "/dev/null"}}}, "不支持的文件类型: not a regular file (character device)"},
      {{"copy_file", {{"source", pipe}, {"dest", folder.file("copy.png")}}},
       "复制文件失败: not a regular file (named pipe)"},
      {{"copy_file", {{"source", folder.file("plain.txt")}, {"dest", pipe}}},
       "复制文件失败: not a regular file (named pipe)"},
      {{"copy_file", {{"source", "/dev/zero"}, {"dest", folder.file("zero")}}},
       "复制文件失败: not a regular file (character device)"},
      {{"load_config", {{"path", folder.file("c.json")}}}, "读取配置文件失败: not a regular file (named pipe)"},
      {{"save_config", {{"path", folder.file("c.json")}, {"key", "k"}, {"value", "v"}}},
       "读取配置文件失败: not a regular file (named pipe)"},
  };
  for (const auto& c : cases) {
    const CommandAnswer answer = testing::call_within(c.call.command, c.call.args, std::chrono::seconds(2));
    EXPECT_EQ(answer.text, c.expected) << c.call.command << " " << c.call.args.dump();
  }
  // A socket cannot even be opened; the system says so.
  EXPECT_EQ(testing::call_within("read_file", {{"path", folder.file("s.png")}}).text,
            "读取文件失败: No such device or address (os error 6)");
  EXPECT_EQ(testing::tree_snapshot(folder.path()), before);
}

TEST(Robustness, APipeWithAWriterIsStillRefusedWithoutReading) {
  testing::TempFolder folder;
  const std::string pipe = folder.file("p");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(testing::call_within("read_file", {{"path", pipe}}).text, "读取文件失败: not a regular file (named pipe)");
  EXPECT_EQ(testing::call_within("copy_file", {{"source", folder.file("none")}, {"dest", pipe}}).text,
            "复制文件失败: No such file or directory (os error 2)");
  ::close(writer);
  ::close(reader);
}

TEST(Robustness, ConfigurationNestedWithoutEndIsAParseErrorNotACrash) {
  testing::TempFolder folder;
  const std::string path = folder.file("deep.json");
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  write_text(path, deep);
  const std::string refusal = "解析配置文件失败: recursion limit exceeded at line 1 column 129";
  EXPECT_EQ(testing::call("load_config", {{"path", path}}).text, refusal);
  EXPECT_EQ(testing::call("save_config", {{"path", path}, {"key", "k"}, {"value", "v"}}).text, refusal);
  EXPECT_EQ(read_text(path), deep);

  // Brackets inside strings do not count; 128 levels are read and written back.
  const std::string quoted = "{\"a\":\"" + std::string(1000, '[') + "\"}";
  write_text(path, quoted);
  EXPECT_FALSE(testing::call("load_config", {{"path", path}}).is_error());
  const std::string deepest = "{\"a\":" + std::string(127, '[') + std::string(127, ']') + "}";
  write_text(path, deepest);
  EXPECT_FALSE(testing::call("save_config", {{"path", path}, {"key", "k"}, {"value", "v"}}).is_error());
  write_text(path, "{\n \"a\":" + std::string(128, '[') + std::string(128, ']') + "}");
  EXPECT_EQ(testing::call("load_config", {{"path", path}}).text,
            "解析配置文件失败: recursion limit exceeded at line 2 column 133");
}

}  // namespace
}  // namespace lumen
