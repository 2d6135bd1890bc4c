/*
 * Checks the debug assertion macros: the text they throw, how they evaluate and compare operands,
 * and what reaches the game's log. The sample functions hold one assertion each, and the tests
 * call them and compare the thrown text with one built from parts. The line number in that text is
 * found by searching this very file for the assertion's source, so the first place where that
 * source appears must be the sample itself.
 */
#include <memory>
#include <gtest/gtest.h>
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Game.hpp"
#include "TestUtils.hpp"
#include "LibCore/AssertionText.hpp"

namespace AssertSamples
{
	enum Sample { SAMPLE_ZERO, SAMPLE_ONE, SAMPLE_TWO };

	// Returns int so that the signature in the message is also checked with a result type other
	// than void.
	int fail()
	{
		DEBUG_ASSERT(false);
		return 0;
	}

	void failWithMessage(const std::string &detail)
	{
		DEBUG_ASSERT_MSG(detail.empty(), "Invalid json");
	}

	// Counts how often the assertion evaluates its operand. With value at 0 the check fails, with
	// 1 it passes.
	struct Counter {
		int calls = 0;
		unsigned value = 0;

		unsigned next() { this->calls++; return this->value; }
		void check() { DEBUG_ASSERT_EQ(this->next(), 1); }
	};

	// The enumerator is named in the expression part of the message but printed as its number, so
	// an id of 0 gives "0 != 2".
	void enumMismatch(unsigned id) { DEBUG_ASSERT_EQ(id, SAMPLE_TWO); }
	void sizeMismatch(const std::vector<int> &v) { DEBUG_ASSERT_EQ(v.size(), 3); }
	void negativeMismatch(int v) { DEBUG_ASSERT_EQ(v, -4); }
	// The -1 is converted to unsigned for the comparison, so the check passes for 0xFFFFFFFF; the
	// message for 0 still prints it as -1.
	void mixedSigns(unsigned v) { DEBUG_ASSERT_EQ(v, -1); }
}

namespace
{
	using TestUtils::thrownText;
}

TEST(Assert, MessageLayoutOfEachForm)
{
	// The expected text is prefix, path and line, signature, then suffix. The needle is the source
	// text whose line number is looked up, and has to match the sample's spelling exactly.
	struct Case {
		std::function<void ()> fn;
		std::string prefix;
		std::string needle;
		std::string signature;
		std::string suffix;
	};
	// A new case needs its sample above this table: the search takes the first match, and the
	// table's own strings contain each needle as well.
	std::vector<Case> cases = {
		{[] { AssertSamples::fail(); }, "Debug Assertion false failed in ", "DEBUG_ASSERT(false)",
		 "int AssertSamples::fail()", ""},
		{[] { AssertSamples::failWithMessage("x"); }, "Debug Assertion detail.empty() failed in ", "DEBUG_ASSERT_MSG(detail.empty()",
		 "void AssertSamples::failWithMessage(const std::string&)", ": Invalid json"},
		{[] { AssertSamples::Counter c; c.check(); }, "Debug Assertion this->next() == 1 failed in ", "DEBUG_ASSERT_EQ(this->next(), 1)",
		 "void AssertSamples::Counter::check()", ": 0 != 1"},
		{[] { AssertSamples::enumMismatch(0); }, "Debug Assertion id == SAMPLE_TWO failed in ", "DEBUG_ASSERT_EQ(id, SAMPLE_TWO)",
		 "void AssertSamples::enumMismatch(unsigned int)", ": 0 != 2"},
		{[] { AssertSamples::sizeMismatch({1}); }, "Debug Assertion v.size() == 3 failed in ", "DEBUG_ASSERT_EQ(v.size(), 3)",
		 "void AssertSamples::sizeMismatch(const std::vector<int>&)", ": 1 != 3"},
		{[] { AssertSamples::negativeMismatch(-3); }, "Debug Assertion v == -4 failed in ", "DEBUG_ASSERT_EQ(v, -4)",
		 "void AssertSamples::negativeMismatch(int)", ": -3 != -4"},
		{[] { AssertSamples::mixedSigns(0); }, "Debug Assertion v == -1 failed in ", "DEBUG_ASSERT_EQ(v, -1)",
		 "void AssertSamples::mixedSigns(unsigned int)", ": 0 != -1"},
	};

	for (auto &c : cases) {
		// When nothing is thrown, this records a failure and gives an empty text, so the loop
		// still goes on to the other cases.
		auto text = thrownText(c.fn);
		// The path from the repository root, whatever folder the tree was built in; the line is read from
		// the source tree.
		EXPECT_EQ(text, c.prefix + "tests/LibCore/AssertTest.cpp at line " +
			TestUtils::sourceLine(std::string(EMBER_SOURCE_DIR) + "/tests/LibCore/AssertTest.cpp", c.needle) +
			" in " + c.signature + c.suffix);
	}
}

TEST(Assert, SourcePathsStartAtTheRepositoryRoot)
{
	// The result starts at the last folder called src, tests or bench. The path
	// /srv/src/tests/tree/src/Gui/Widget.cpp has three candidates, and the third one counts.
	const struct {
		const char *file;
		const char *expected;
	} cases[] = {
		{"/home/dev/emberlattice/src/LibCore/Resources/Game.cpp", "src/LibCore/Resources/Game.cpp"},
		// As a compiler cache rewrites it, from the build folder, inside the tree or beside it.
		{"../../../src/LibCore/Assert.hpp", "src/LibCore/Assert.hpp"},
		{"../../../../work/tree/tests/LibCore/AssertTest.cpp", "tests/LibCore/AssertTest.cpp"},
		{"src/Game/GameMain.cpp", "src/Game/GameMain.cpp"},
		// Top folder names in the folders above the tree: the last one is the tree's.
		{"/srv/src/tests/tree/src/Gui/Widget.cpp", "src/Gui/Widget.cpp"},
		{"/srv/src/tree/tests/Game/TitleScreenTest.cpp", "tests/Game/TitleScreenTest.cpp"},
		{"/opt/mysrc/tree/bench/RollbackTickBench.cpp", "bench/RollbackTickBench.cpp"},
		// Outside the tree: whole.
		{"/usr/include/c++/12/bits/stl_vector.h", "/usr/include/c++/12/bits/stl_vector.h"},
	};

	for (auto &c : cases)
		EXPECT_EQ(Emberlattice::AssertDetail::sourcePath(c.file), c.expected) << c.file;
}

TEST(Assert, OperandsEvaluatedOnceAndPassingChecksDoNothing)
{
	AssertSamples::Counter counter;

	counter.value = 1;
	EXPECT_NO_THROW(counter.check());
	EXPECT_EQ(counter.calls, 1);
	counter.value = 0;
	EXPECT_THROW(counter.check(), _AssertionFailedException);
	// One call for the passing check and one for the failing check: the message reuses the value
	// compared and does not call next() again.
	EXPECT_EQ(counter.calls, 2);

	int messageBuilt = 0;
	// Counts how often the message is built. It may cost something to build, so a passing
	// assertion must not evaluate it.
	auto detail = [&messageBuilt] { messageBuilt++; return std::string("detail"); };

	DEBUG_ASSERT_MSG(true, detail());
	EXPECT_EQ(messageBuilt, 0);
}

TEST(Assert, EqComparesLikeTheBuiltInOperator)
{
	// The operands meet under the usual arithmetic conversions, as a == b does.
	EXPECT_NO_THROW(AssertSamples::mixedSigns(0xFFFFFFFFU));
	// Both sides become int, and 200 stays 200.
	EXPECT_NO_THROW(DEBUG_ASSERT_EQ(static_cast<unsigned char>(200), 200));
	EXPECT_NO_THROW(DEBUG_ASSERT_EQ(true, 1));
	EXPECT_NO_THROW(DEBUG_ASSERT_EQ(AssertSamples::SAMPLE_TWO, 2U));
	// As a byte, -56 has the same bits as 200, but it is widened to the int -56, so the two
	// differ.
	EXPECT_THROW(DEBUG_ASSERT_EQ(static_cast<signed char>(-56), 200), _AssertionFailedException);
}

TEST(Assert, LogsAtFatalLevelOnlyWhileContextExists)
{
	TestUtils::TempDir dir;
	auto path = dir.file("game.log");
	std::string text;

	// The first half is about running without a game, so none may be left over from an earlier
	// test.
	ASSERT_EQ(Emberlattice::game, nullptr);
	{
		// Creating the exception must work without a logger to write to, and must keep its text.
		_AssertionFailedException noContext("no context");

		EXPECT_STREQ(noContext.what(), "no context");
	}
	// Holds back what is printed while the game exists; the captured text is fetched below and
	// dropped.
	testing::internal::CaptureStdout();
	{
		// The inner scope destroys the game before the log is read, so that every line has reached
		// the file.
		auto context = std::make_unique<Emberlattice::Game>(path);

		text = thrownText([] { AssertSamples::fail(); });
	}
	// Cleared by hand once the game is destroyed, so that no later test finds a pointer to it.
	Emberlattice::game = nullptr;
	testing::internal::GetCapturedStdout();

	auto lines = TestUtils::readLines(path);
	// Compared with the end of each line, since a log line starts with its date and time.
	std::string expected = "[FATAL]: AssertionFailedException: " + text;
	bool found = false;

	for (auto &line : lines)
		found |= TestUtils::endsWith(line, expected);
	EXPECT_TRUE(found) << "missing in log: " << expected;
}
