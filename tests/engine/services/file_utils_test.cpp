/*
 * Checks path resolution, reading, writing and folder removal against the real file system, with
 * test files placed in a temporary folder. The asset root, the writable path and the environment
 * variables outlive a single test, so a test that changes them puts them back at its end. Those
 * tests use EXPECT and not ASSERT, because an ASSERT returns at once and would skip the restoring
 * lines.
 */
#include "engine/services/file_utils.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/services/temp_folder.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Builds test files with the standard library alone, so reading and removal are tested without
// relying on writeStringToFile. An ofstream does not create folders, hence the first step. The
// stream is a temporary, so the file is flushed and closed before the function returns.
void writeRaw(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

TEST(FileUtilsRoots, AssetRootComesFromTheEnvironmentAndCanBeReplaced) {
  const std::string env = std::getenv("PW_ASSET_ROOT");
  FileUtils::setAssetRoot("");
  EXPECT_EQ(FileUtils::getAssetRoot(), env + "/");
  EXPECT_EQ(FileUtils::fullPathForFilename("sfx/touch.ogg"), env + "/sfx/touch.ogg");
  // An absolute path comes back unchanged, without the asset root in front.
  EXPECT_EQ(FileUtils::fullPathForFilename("/etc/hostname"), "/etc/hostname");

  // The root is given without a trailing slash, yet the joined path must have exactly one.
  FileUtils::setAssetRoot("/opt/elsewhere");
  EXPECT_EQ(FileUtils::fullPathForFilename("a.png"), "/opt/elsewhere/a.png");
  FileUtils::setAssetRoot("");
  EXPECT_EQ(FileUtils::getAssetRoot(), env + "/");
}

TEST(FileUtilsRoots, AssetRootFallsBackToTheFolderNextToTheExecutable) {
  // Copied into a string because the pointer from getenv need not stay valid once the variable is
  // unset below.
  const std::string env = std::getenv("PW_ASSET_ROOT");
  const fs::path exeAssets = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
  // False when the folder was already there; the test then leaves it alone at the end and removes
  // only what it made itself.
  const bool made = fs::create_directory(exeAssets);
  unsetenv("PW_ASSET_ROOT");
  FileUtils::setAssetRoot("");
  EXPECT_EQ(FileUtils::getAssetRoot(), exeAssets.string() + "/");
  setenv("PW_ASSET_ROOT", env.c_str(), 1);
  FileUtils::setAssetRoot("");
  if (made) {
    fs::remove(exeAssets);
  }
}

TEST(FileUtilsRoots, WritableFolderIsUnderXdgDataHomeAndCreatedOnFirstUse) {
  test::TempFolder temp;
  const std::string saved = std::getenv("XDG_DATA_HOME");
  setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
  const std::string writable = FileUtils::getWritablePath();
  EXPECT_EQ(writable, temp.path() + "/kavrolin/");
  // Nothing in the test creates this folder, so getWritablePath must have done it.
  EXPECT_TRUE(fs::is_directory(writable));

  // A relative XDG_DATA_HOME is invalid by the XDG rules; HOME is used instead.
  const std::string savedHome = std::getenv("HOME");
  setenv("XDG_DATA_HOME", "relative/path", 1);
  // HOME is redirected too, so the fallback folder is expected under the temporary folder and not
  // in the user's home.
  setenv("HOME", temp.path().c_str(), 1);
  EXPECT_EQ(FileUtils::getWritablePath(), temp.path() + "/.local/share/kavrolin/");

  // An explicit path wins over both variables, and it is created and given its trailing slash in
  // the same way.
  FileUtils::setWritablePath(temp.file("custom"));
  EXPECT_EQ(FileUtils::getWritablePath(), temp.file("custom") + "/");
  EXPECT_TRUE(fs::is_directory(temp.file("custom")));
  FileUtils::setWritablePath("");
  setenv("HOME", savedHome.c_str(), 1);
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(FileUtilsFiles, WriteReadSizeAndExistence) {
  test::TempFolder temp;
  const std::string path = temp.file("note.txt");
  EXPECT_FALSE(FileUtils::isFileExist(path));
  EXPECT_FALSE(FileUtils::getFileSize(path).has_value());
  EXPECT_FALSE(FileUtils::getStringFromFile(path).has_value());

  // The length is passed because the text holds a zero byte: 16 characters come before it and 6
  // after, 23 in all, and without the length the string would end at 16.
  const std::string content("line one\nbinary \0 byte\n", 23);
  ASSERT_TRUE(FileUtils::writeStringToFile(content, path));
  EXPECT_TRUE(FileUtils::isFileExist(path));
  EXPECT_EQ(FileUtils::getFileSize(path), content.size());
  EXPECT_EQ(FileUtils::getStringFromFile(path), content);

  ASSERT_TRUE(FileUtils::writeStringToFile("", path));
  // An existing file without content gives size 0 and an empty string, whereas the missing file
  // above gave no value at all.
  EXPECT_EQ(FileUtils::getFileSize(path), 0u);
  EXPECT_EQ(FileUtils::getStringFromFile(path), std::string());

  // A folder is neither a file nor readable as one.
  EXPECT_FALSE(FileUtils::isFileExist(temp.path()));
  EXPECT_TRUE(FileUtils::isDirectoryExist(temp.path()));
  EXPECT_FALSE(FileUtils::getFileSize(temp.path()).has_value());
  EXPECT_FALSE(FileUtils::getStringFromFile(temp.path()).has_value());

  // Writing into a missing folder fails and leaves nothing behind.
  EXPECT_FALSE(FileUtils::writeStringToFile("x", temp.file("missing/x.txt")));
  EXPECT_FALSE(fs::exists(temp.file("missing")));
}

TEST(FileUtilsFiles, RelativePathsAreReadFromTheAssetRoot) {
  test::TempFolder temp;
  FileUtils::setAssetRoot(temp.path());
  // Written by its absolute path, then looked up by the relative one, so the lookups succeed only
  // if the asset root is applied.
  writeRaw(temp.file("sfx/touch.ogg"), "abc");
  EXPECT_TRUE(FileUtils::isFileExist("sfx/touch.ogg"));
  EXPECT_EQ(FileUtils::getFileSize("sfx/touch.ogg"), 3u);
  EXPECT_EQ(FileUtils::getStringFromFile("sfx/touch.ogg"), "abc");
  FileUtils::setAssetRoot("");
}

TEST(FileUtilsFolders, CreateAndRemoveATree) {
  test::TempFolder temp;
  const std::string root = temp.file("internal");
  // None of the parent folders exist yet, so the whole chain has to be made in one call.
  ASSERT_TRUE(FileUtils::createDirectory(root + "/a/b/c"));
  EXPECT_TRUE(FileUtils::createDirectory(root + "/a"));  // already there
  writeRaw(root + "/a/b/c/deep.png", "x");
  writeRaw(root + "/top.json", "{}");
  EXPECT_TRUE(FileUtils::removeDirectory(root + "/"));
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(FileUtils::removeDirectory(root));  // nothing left to remove
  // A plain file is not a folder: refused, kept.
  writeRaw(temp.file("plain"), "x");
  EXPECT_FALSE(FileUtils::removeDirectory(temp.file("plain")));
  EXPECT_TRUE(fs::exists(temp.file("plain")));
}

TEST(FileUtilsFolders, RemovalNeverFollowsALinkOutOfTheFolder) {
  test::TempFolder temp;
  const std::string outside = temp.file("outside");
  writeRaw(outside + "/precious.txt", "keep me");
  writeRaw(temp.file("outside-file.txt"), "keep me too");

  const std::string root = temp.file("cache");
  writeRaw(root + "/sub/own.txt", "mine");
  // A removal that walked through this link would delete precious.txt, which the test reads back
  // afterwards.
  fs::create_directory_symlink(outside, root + "/sub/link-to-folder");
  fs::create_symlink(temp.file("outside-file.txt"), root + "/link-to-file");
  // The target does not exist, so a check that follows links would report this entry as missing;
  // it must still be removed, or its folder could not go.
  fs::create_symlink(temp.file("nowhere"), root + "/dangling");

  EXPECT_TRUE(FileUtils::removeDirectory(root));
  // symlink_status looks at the name itself; a plain exists would also be false for a dangling
  // link left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
  EXPECT_EQ(FileUtils::getStringFromFile(outside + "/precious.txt"), "keep me");
  EXPECT_EQ(FileUtils::getStringFromFile(temp.file("outside-file.txt")), "keep me too");

  // The folder named is itself a link (with or without a trailing slash):
  // only the link goes.
  for (const std::string suffix : {"", "/"}) {
    // Made anew in each round, since the round before removed it.
    fs::create_directory_symlink(outside, temp.file("alias"));
    // With a trailing slash the system resolves the name to the folder behind the link, so this is
    // the case where the target is most easily hit.
    EXPECT_TRUE(FileUtils::removeDirectory(temp.file("alias") + suffix));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.file("alias"))));
    EXPECT_EQ(FileUtils::getStringFromFile(outside + "/precious.txt"), "keep me");
  }
}

TEST(FileUtilsFolders, RelativeRemovalThatLeavesTheAssetRootIsRefused) {
  test::TempFolder temp;
  FileUtils::setAssetRoot(temp.file("root"));
  writeRaw(temp.file("root/inner/x.txt"), "x");
  writeRaw(temp.file("sibling/y.txt"), "y");
  EXPECT_FALSE(FileUtils::removeDirectory("../sibling"));
  // This path starts with a folder inside the root but reduces to "../sibling", so looking at its
  // beginning is not enough.
  EXPECT_FALSE(FileUtils::removeDirectory("inner/../../sibling"));
  EXPECT_TRUE(fs::exists(temp.file("sibling/y.txt")));
  // This one reduces to "inner" and stays within the root, so ".." alone is no reason to refuse.
  EXPECT_TRUE(FileUtils::removeDirectory("inner/../inner"));
  EXPECT_FALSE(fs::exists(temp.file("root/inner")));
  FileUtils::setAssetRoot("");
}

}  // namespace
}  // namespace pw
