#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "commands/fileop_commands.hpp"
#include "platform/file_ops.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
using testing::read_text;
using testing::write_text;
namespace fs = std::filesystem;

std::string quoted(const std::string& text) { return json(text).dump(); }

TEST(CopyFile, CreatesMissingFoldersCopiesModeAndReplacesTheDestination) {
  testing::TempFolder folder;
  const std::string source = folder.file("a.png");
  write_text(source, "new");
  ::chmod(source.c_str(), 0640);
  const std::string dest = folder.file("x/y/a.png");
  EXPECT_EQ(testing::call("copy_file", {{"source", source}, {"dest", dest}}).text, quoted(dest));
  EXPECT_EQ(read_text(dest), "new");
  struct stat info {};
  ::stat(dest.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  const std::string existing = folder.file("old.png");
  write_text(existing, "old content that is longer");
  EXPECT_EQ(testing::call("copy_file", {{"source", source}, {"dest", existing}}).text, quoted(existing));
  EXPECT_EQ(read_text(existing), "new");
}

TEST(CopyFile, OntoItselfKeepsTheContent) {
  testing::TempFolder folder;
  const std::string path = folder.file("keep.txt");
  write_text(path, "precious");
  fs::create_hard_link(path, folder.file("other-name.txt"));
  fs::create_symlink(path, folder.file("link.txt"));
  for (const std::string& dest : {path, folder.file("other-name.txt"), folder.file("link.txt"), folder.file("./keep.txt")}) {
    EXPECT_EQ(testing::call("copy_file", {{"source", path}, {"dest", dest}}).text, quoted(dest));
    EXPECT_EQ(read_text(path), "precious") << dest;
  }
}

TEST(CopyFile, Failures) {
  testing::TempFolder folder;
  // The folders are made even though the copy then fails.
  EXPECT_EQ(testing::call("copy_file", {{"source", folder.file("none")}, {"dest", folder.file("new/dir/x")}}).text,
            "复制文件失败: No such file or directory (os error 2)");
  EXPECT_TRUE(fs::is_directory(folder.file("new/dir")));

  EXPECT_EQ(testing::call("copy_file", {{"source", folder.path().string()}, {"dest", folder.file("copy")}}).text,
            "复制文件失败: Is a directory (os error 21)");
  EXPECT_FALSE(fs::exists(folder.file("copy")));

  write_text(folder.file("file"), "x");
  EXPECT_EQ(testing::call("copy_file", {{"source", folder.file("file")}, {"dest", folder.file("file/sub/x")}}).text,
            "创建目标目录失败: Not a directory (os error 20)");
}

TEST(MoveFile, MovesFilesAndFoldersAndReplacesFiles) {
  testing::TempFolder folder;
  fs::create_directories(folder.file("tree/inner"));
  write_text(folder.file("tree/inner/f"), "f");
  const std::string dest = folder.file("moved/tree");
  EXPECT_EQ(testing::call("move_file", {{"source", folder.file("tree")}, {"dest", dest}}).text, quoted(dest));
  EXPECT_EQ(read_text(folder.file("moved/tree/inner/f")), "f");
  EXPECT_FALSE(fs::exists(folder.file("tree")));

  write_text(folder.file("a"), "a");
  write_text(folder.file("b"), "b");
  EXPECT_EQ(testing::call("move_file", {{"source", folder.file("a")}, {"dest", folder.file("b")}}).text,
            quoted(folder.file("b")));
  EXPECT_EQ(read_text(folder.file("b")), "a");
}

TEST(MoveFile, AMissingSourceChangesNothing) {
  testing::TempFolder folder;
  EXPECT_EQ(testing::call("move_file", {{"source", folder.file("none")}, {"dest", folder.file("new/x")}}).text,
            "源文件/目录不存在");
  EXPECT_FALSE(fs::exists(folder.file("new")));
}

TEST(MoveFile, AnotherVolumeFails) {
  testing::TempFolder folder;
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second volume";
  struct stat here {}, there {};
  ::stat(folder.path().c_str(), &here);
  ::stat("/dev/shm", &there);
  if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm is on the same volume";
  write_text(folder.file("a"), "a");
  const std::string dest = "/dev/shm/lumen-move-test-" + std::to_string(::getpid());
  EXPECT_EQ(testing::call("move_file", {{"source", folder.file("a")}, {"dest", dest}}).text,
            "移动文件失败: Invalid cross-device link (os error 18)");
  EXPECT_TRUE(fs::exists(folder.file("a")));
  EXPECT_FALSE(fs::exists(dest));
}

TEST(RenameFile, AnswersTheNewPathInTheSameFolder) {
  testing::TempFolder folder;
  write_text(folder.file("photo.png"), "p");
  EXPECT_EQ(testing::call("rename_file", {{"oldPath", folder.file("photo.png")}, {"newName", "shot.png"}}).text,
            quoted(folder.file("shot.png")));
  EXPECT_EQ(read_text(folder.file("shot.png")), "p");
  EXPECT_FALSE(fs::exists(folder.file("photo.png")));

  fs::create_directory(folder.file("sub"));
  EXPECT_EQ(testing::call("rename_file", {{"oldPath", folder.file("shot.png")}, {"newName", "sub/inside.png"}}).text,
            quoted(folder.file("sub/inside.png")));
  EXPECT_EQ(testing::call("rename_file", {{"oldPath", folder.file("sub")}, {"newName", "sub2"}}).text,
            quoted(folder.file("sub2")));
  EXPECT_TRUE(fs::exists(folder.file("sub2/inside.png")));
}

TEST(RenameFile, NeverReplacesAnything) {
  testing::TempFolder folder;
  write_text(folder.file("a"), "a");
  write_text(folder.file("b"), "b");
  fs::create_symlink(folder.file("nowhere"), folder.file("dangling"));
  for (const char* taken : {"b", "a", "dangling"}) {
    EXPECT_EQ(testing::call("rename_file", {{"oldPath", folder.file("a")}, {"newName", taken}}).text, "目标文件已存在");
  }
  EXPECT_EQ(read_text(folder.file("a")), "a");
  EXPECT_EQ(read_text(folder.file("b")), "b");
  EXPECT_TRUE(fs::is_symlink(folder.file("dangling")));
  EXPECT_EQ(testing::call("rename_file", {{"oldPath", folder.file("none")}, {"newName", "c"}}).text, "原文件不存在");
}

TEST(RenameFile, ARaceForTheNewNameNeverOverwrites) {
  // Many renames onto one name at once: exactly one wins, each loser keeps its file.
  testing::TempFolder folder;
  constexpr int kRacers = 8;
  for (int i = 0; i < kRacers; ++i) write_text(folder.file("r" + std::to_string(i)), std::to_string(i));
  std::vector<std::string> answers(kRacers);
  std::vector<std::thread> racers;
  for (int i = 0; i < kRacers; ++i) {
    racers.emplace_back([&, i] {
      answers[i] = commands::rename_file(folder.file("r" + std::to_string(i)), "winner").ok() ? "won" : "lost";
    });
  }
  for (auto& racer : racers) racer.join();
  int winners = 0;
  for (int i = 0; i < kRacers; ++i) {
    if (answers[i] == "won") {
      ++winners;
      EXPECT_EQ(read_text(folder.file("winner")), std::to_string(i));
    } else {
      EXPECT_EQ(read_text(folder.file("r" + std::to_string(i))), std::to_string(i));
    }
  }
  EXPECT_EQ(winners, 1);
}

TEST(RenameFile, TheRoadWithoutAnExclusiveRenameAlsoNeverReplaces) {
  testing::TempFolder folder;
  using platform::NoReplaceOutcome;
  write_text(folder.file("a"), "a");
  write_text(folder.file("b"), "b");
  EXPECT_EQ(platform::rename_by_claiming(folder.file("a"), folder.file("b")).outcome, NoReplaceOutcome::TargetExists);
  EXPECT_EQ(read_text(folder.file("a")), "a");
  EXPECT_EQ(platform::rename_by_claiming(folder.file("a"), folder.file("c")).outcome, NoReplaceOutcome::Renamed);
  EXPECT_EQ(read_text(folder.file("c")), "a");
  EXPECT_FALSE(fs::exists(folder.file("a")));

  fs::create_directories(folder.file("d/inner"));
  fs::create_directory(folder.file("e"));
  EXPECT_EQ(platform::rename_by_claiming(folder.file("d"), folder.file("e")).outcome, NoReplaceOutcome::TargetExists);
  EXPECT_EQ(platform::rename_by_claiming(folder.file("d"), folder.file("b")).outcome, NoReplaceOutcome::TargetExists);
  EXPECT_EQ(platform::rename_by_claiming(folder.file("d"), folder.file("f")).outcome, NoReplaceOutcome::Renamed);
  EXPECT_TRUE(fs::is_directory(folder.file("f/inner")));
  EXPECT_EQ(read_text(folder.file("b")), "b");
}

TEST(DeleteFile, FilesFoldersAndLinks) {
  testing::TempFolder folder;
  write_text(folder.file("f"), "");
  ::chmod(folder.file("f").c_str(), 0444);
  EXPECT_EQ(testing::call("delete_file", {{"path", folder.file("f")}}).text, "true");
  EXPECT_FALSE(fs::exists(folder.file("f")));

  fs::create_directories(folder.file("tree/a/b"));
  write_text(folder.file("tree/a/b/f"), "");
  fs::create_directories(folder.file("outside"));
  write_text(folder.file("outside/keep"), "keep");
  fs::create_directory_symlink(folder.file("outside"), folder.file("tree/a/link"));
  EXPECT_EQ(testing::call("delete_file", {{"path", folder.file("tree")}}).text, "true");
  EXPECT_FALSE(fs::exists(folder.file("tree")));
  EXPECT_EQ(read_text(folder.file("outside/keep")), "keep");  // links inside are not followed

  fs::create_directory_symlink(folder.file("outside"), folder.file("link"));
  EXPECT_EQ(testing::call("delete_file", {{"path", folder.file("link")}}).text, "true");
  EXPECT_FALSE(fs::is_symlink(folder.file("link")));
  EXPECT_EQ(read_text(folder.file("outside/keep")), "keep");

  EXPECT_EQ(testing::call("delete_file", {{"path", folder.file("none")}}).text, "文件/目录不存在");
}

TEST(DeleteFile, FailuresCarryTheSystemText) {
  // procfs refuses removal even to root.
  EXPECT_EQ(testing::call("delete_file", {{"path", "/proc/self/status"}}).text.rfind("删除文件失败: ", 0), 0u);
  if (::geteuid() == 0) return;
  testing::TempFolder folder;
  fs::create_directories(folder.file("locked/inner"));
  ::chmod(folder.file("locked").c_str(), 0555);
  EXPECT_EQ(testing::call("delete_file", {{"path", folder.file("locked")}}).text,
            "删除目录失败: Permission denied (os error 13)");
  ::chmod(folder.file("locked").c_str(), 0700);
}

TEST(DeleteFiles, CarriesOnAndReportsEveryFailureInOrder) {
  testing::TempFolder folder;
  EXPECT_EQ(testing::call("delete_files", {{"paths", json::array()}}).text, "[]");

  write_text(folder.file("1"), "");
  write_text(folder.file("3"), "");
  EXPECT_EQ(testing::call("delete_files", {{"paths", {folder.file("1"), folder.file("2"), folder.file("3")}}}).text,
            "部分删除失败: " + folder.file("2") + ": 文件/目录不存在");
  EXPECT_FALSE(fs::exists(folder.file("1")));
  EXPECT_FALSE(fs::exists(folder.file("3")));

  write_text(folder.file("4"), "");
  EXPECT_EQ(testing::call("delete_files", {{"paths", {folder.file("x"), folder.file("4"), folder.file("y")}}}).text,
            "部分删除失败: " + folder.file("x") + ": 文件/目录不存在; " + folder.file("y") + ": 文件/目录不存在");

  write_text(folder.file("5"), "");
  write_text(folder.file("6"), "");
  EXPECT_EQ(testing::call("delete_files", {{"paths", {folder.file("5"), folder.file("6")}}}).text,
            json({folder.file("5"), folder.file("6")}).dump());
}

}  // namespace
}  // namespace lumen
