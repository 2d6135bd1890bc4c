/*
 * Runs FileManager on real files in a temporary folder. It checks that contents come back byte for
 * byte, that failures carry the system's reason and the place of the throw, and that listings give
 * absolute paths for absolute and relative folders alike.
 */
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include "LibCore/Resources/Assets/FileManager.hpp"
#include "LibCore/AssertionText.hpp"
#include "TestUtils.hpp"

using Emberlattice::FileManager;

TEST(FileManager, ReadFullKeepsBytes)
{
	TestUtils::TempDir dir;
	FileManager files;
	// The samples are an empty file, line ends that a text mode could change, zero bytes and a
	// long file. The explicit length 4 is needed because a string built from the bare literal
	// would stop at its first zero.
	std::vector<std::string> contents = {"", "line\r\nnext\r\n", std::string("a\0b\0", 4), std::string(100000, 'x')};

	for (size_t i = 0; i < contents.size(); i++) {
		auto path = dir.file("f" + std::to_string(i));

		TestUtils::writeFile(path, contents[i]);
		EXPECT_EQ(files.readFull(path), contents[i]) << i;
	}
}

TEST(FileManager, ReadFullFailureTexts)
{
	TestUtils::TempDir dir;
	FileManager files;
	struct Case { std::string path; std::string tail; };
	// A folder passes the stat and fails only when read as a file, so the two cases reach
	// different messages.
	std::vector<Case> cases = {
		{dir.file("missing.json"), ": Cannot stat " + dir.file("missing.json") + ": No such file or directory"},
		{dir.path().string(), ": Cannot open " + dir.path().string() + ": Is a directory"},
	};

	for (auto &c : cases) {
		auto text = TestUtils::thrownText([&] { files.readFull(c.path); });

		// The text before the tail holds a line number, so only its stable pieces are compared.
		EXPECT_TRUE(TestUtils::endsWith(text, c.tail)) << text;
		EXPECT_NE(text.find("src/LibCore/Resources/Assets/FileManager.cpp at line "), std::string::npos) << text;
		EXPECT_NE(text.find(" in std::string Emberlattice::FileManager::readFull(const std::string&): "), std::string::npos) << text;
	}
}

TEST(FileManager, ListDirectoryAndExists)
{
	TestUtils::TempDir dir;
	FileManager files;

	TestUtils::writeFile(dir.file("a.txt"), "a");
	TestUtils::writeFile(dir.file("b.txt"), "b");
	std::filesystem::create_directory(dir.file("sub"));

	auto entries = files.listDirectory(dir.path().string());

	ASSERT_EQ(entries.size(), 3U);
	EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](auto &e) { return e.isDirectory; }), 1);
	for (auto &e : entries) {
		EXPECT_TRUE(std::filesystem::path(e.path).is_absolute()) << e.path;
		EXPECT_EQ(e.isDirectory, e.path == dir.file("sub"));
	}

	// Callers list relative folders ("assets/characters"); the entries still come back absolute.
	auto relative = std::filesystem::relative(dir.path()).string();

	ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
	for (auto &e : files.listDirectory(relative)) {
		EXPECT_TRUE(std::filesystem::path(e.path).is_absolute()) << e.path;
		// equivalent asks whether both paths lead to the same file, so their spelling may differ.
		EXPECT_TRUE(std::filesystem::equivalent(e.path, dir.path() / std::filesystem::path(e.path).filename())) << e.path;
	}
	EXPECT_TRUE(files.exists(dir.file("a.txt")));
	EXPECT_TRUE(files.exists(dir.file("sub")));
	EXPECT_FALSE(files.exists(dir.file("nothing")));
	EXPECT_THROW(files.listDirectory(dir.file("nothing")), std::filesystem::filesystem_error);
}
