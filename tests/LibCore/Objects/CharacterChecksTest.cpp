/*
 * Broken copies of a sound fighter folder are fed to the character code, which must refuse them
 * with a std::invalid_argument whose message starts with the path of the faulty JSON file.
 * FighterCopy duplicates the folder and holds its JSON in memory, a Case patches that JSON, and
 * save() has to write it back before a fighter is built from the folder. Faults in the moves
 * surface in the constructor, faults in sub-objects later in init(). failure() turns the exception
 * into its text and expectNames() compares it. The other tests pin down what must still be
 * accepted.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Character.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using nlohmann::json;

// A modder's folder fails on the loading screen with the file and the action at fault; the test
// fighter is the sound folder every broken copy starts from.
namespace
{
	// Relative, so the tests have to run from a directory that contains assets.
	const std::string sparring = "assets/characters/sparring";

	Character::InitData initData()
	{
		// Designated initialisers must follow the declaration order of InitData, so a new field
		// has to be inserted at its place there.
		return {
			.side = true, .hp = 10000, .maxJumps = 2, .maxAirDash = 1, .maxAirMovement = 2,
			.maxMana = 10000, .startMana = 5000, .manaRegen = 0.001f, .maxGuardBar = 6000,
			.maxGuardCooldown = 600, .maxOdCooldown = 1200, .groundDrag = 0.5f,
			.airDrag = {0.98f, 0.98f}, .gravity = {0, -1},
		};
	}

	// Gets a raw mask by setting named bits in a zeroed value and reading the whole word back, so
	// the cases need no hard-coded bit positions. A plain function pointer suffices because the
	// lambdas passed in capture nothing.
	uint32_t defense(void (*set)(DefensiveFlags &))
	{
		DefensiveFlags flags{0};

		set(flags);
		return flags.flags;
	}

	// Same approach as defense(), but the offensive word is 64 bits wide and must not be narrowed.
	uint64_t offense(void (*set)(OffensiveFlags &))
	{
		OffensiveFlags flags{0};

		set(flags);
		return flags.flags;
	}

	/// A copy of the test fighter in a temporary folder, its three files parsed for patching.
	struct FighterCopy {
		std::string path;
		// An array of entries, each with an "action" number and a "framedata" array of blocks,
		// which are themselves arrays of frames. subMoves has the same shape, so blocks() works on
		// both.
		json moves;
		json subMoves;
		// The sub-object entries as an array; their moves are in subMoves, matched by action
		// number.
		json table;

		explicit FighterCopy(const TestUtils::TempDir &dir) :
			path(dir.file("modded"))
		{
			// No overwrite option is given, so copying onto an earlier copy's files throws. The
			// folder name is fixed, hence two copies cannot share one TempDir unless the first is
			// deleted.
			std::filesystem::copy(sparring, this->path, std::filesystem::copy_options::recursive);
			this->moves = json::parse(TestUtils::readFile(this->path + "/framedata.json"));
			this->subMoves = json::parse(TestUtils::readFile(this->path + "/subobj_data.json"));
			this->table = json::parse(TestUtils::readFile(this->path + "/subobjects.json"));
		}

		// Returns a reference into the parsed file, so edits through it reach save(). For example,
		// blocks(moves, 45)[0][0] is the first frame of the first block of action 45. Removing
		// entries from the same file may invalidate the reference.
		static json &blocks(json &file, unsigned action)
		{
			for (auto &entry : file)
				if (entry["action"] == action)
					return entry["framedata"];
			// Patches run outside failure(), so a fixture that lost this action ends the test with
			// an error instead of passing for the expected rejection.
			throw std::logic_error("the test fighter lacks action " + std::to_string(action));
		}

		static void remove(json &file, unsigned action)
		{
			for (auto it = file.begin(); it != file.end(); ++it)
				if ((*it)["action"] == action) {
					// Erasing invalidates the iterator, so the loop must not go on; a second entry
					// with the same action would stay.
					file.erase(it);
					return;
				}
			throw std::logic_error("the test fighter lacks action " + std::to_string(action));
		}

		// Keeps the flags the frame already has and treats a missing key as 0: a stored 5 with
		// bits 2 becomes 7.
		static void addFlag(json &frame, const char *key, uint64_t bits)
		{
			frame[key] = frame.value(key, uint64_t(0)) | bits;
		}

		// Patches exist in memory until this runs. All three files are rewritten, including those
		// the patch left alone.
		void save() const
		{
			TestUtils::writeFile(this->path + "/framedata.json", this->moves.dump());
			TestUtils::writeFile(this->path + "/subobj_data.json", this->subMoves.dump());
			TestUtils::writeFile(this->path + "/subobjects.json", this->table.dump());
		}
	};

	/// One broken copy: what breaks it, the file and the words the message must name.
	struct Case {
		const char *what;
		std::function<void(FighterCopy &)> patch;
		// Name within the copy's folder; the tests prepend the path before comparing.
		const char *file;
		// Substrings that must all occur in the message, in any order.
		std::vector<std::string> names;
	};

	/// A roster fighter whose sub-objects are of its own kinds: it accepts every entry.
	class RosterFighter : public TestUtils::CharacterProbe {
	public:
		using CharacterProbe::CharacterProbe;
		// Mutable because the overridden check is const.
		mutable unsigned entriesSeen = 0;

	protected:
		void _checkSubObjectEntry(unsigned, const SubObjectData &) const override
		{
			this->entriesSeen++;
		}
	};

	/// The message of the invalid_argument the action throws; fails the test when none is thrown.
	std::string failure(const std::function<void()> &action)
	{
		// Other exception types pass through and fail the test, so a JSON or filesystem error
		// cannot count as a proper rejection.
		try {
			action();
		} catch (std::invalid_argument &e) {
			return e.what();
		}
		// Does not stop the test; the empty text returned next then fails the prefix check in
		// expectNames() too.
		ADD_FAILURE() << "no std::invalid_argument";
		return "";
	}

	void expectNames(const std::string &message, const std::string &file, const std::vector<std::string> &names)
	{
		EXPECT_TRUE(message.starts_with(file + ": ")) << message;
		for (auto &name : names)
			EXPECT_NE(message.find(name), std::string::npos) << name << " in " << message;
	}

	class CharacterChecksTest : public TestUtils::BattleFixture {};
}

// The baseline for the broken copies: if the untouched folder failed, their rejections would prove
// nothing about the patches.
TEST_F(CharacterChecksTest, TheTestFighterPassesEveryCheck)
{
	TestUtils::CharacterProbe chr(0, sparring, {}, nullptr);

	EXPECT_NO_THROW(chr.init(*this->battle, initData()));
}

TEST(CharacterMoveChecksTest, ThePlayConstructorRejectsMovesTheRulesNeed)
{
	// Where a name ends in " (", the number is matched in full while the move's title stays open:
	// "action 5 (" would not match "action 50 (".
	const std::vector<Case> cases = {
		{"an always forced action", [](FighterCopy &c) { FighterCopy::remove(c.moves, 14); }, "framedata.json", {"action 14 (Falling)", "missing"}},
		{"the idle", [](FighterCopy &c) { FighterCopy::remove(c.moves, 0); }, "framedata.json", {"action 0 (Idle)"}},
		{"a forced action with one block", [](FighterCopy &c) { FighterCopy::blocks(c.moves, 45).erase(1); }, "framedata.json", {"action 45 (Falling tech)", "1 block"}},
		{"a forced hit with one block", [](FighterCopy &c) { auto &b = FighterCopy::blocks(c.moves, 29); b.erase(b.begin() + 1, b.end()); }, "framedata.json", {"action 29 ("}},
		{"a block when frames defend", [](FighterCopy &c) { FighterCopy::remove(c.moves, 58); }, "framedata.json", {"action 58 ("}},
		{"a one-block block when frames defend", [](FighterCopy &c) { auto &b = FighterCopy::blocks(c.moves, 35); b.erase(b.begin() + 1, b.end()); }, "framedata.json", {"action 35 ("}},
		{"the crouch after crouching", [](FighterCopy &c) { FighterCopy::remove(c.moves, 2); }, "framedata.json", {"action 2 (Crouch)"}},
		// The crouching frames of the lows and the low blocks need the crouch on their own.
		{"the crouch for a crouching frame", [](FighterCopy &c) { FighterCopy::remove(c.moves, 2); FighterCopy::remove(c.moves, 1); }, "framedata.json", {"action 2 (Crouch)"}},
		{"the hard landing after an air dash", [](FighterCopy &c) { FighterCopy::remove(c.moves, 54); }, "framedata.json", {"action 54 ("}},
		{"the tech landing after an air tech", [](FighterCopy &c) { FighterCopy::remove(c.moves, 50); }, "framedata.json", {"action 50 ("}},
		{"a reversal after a neutral parry", [](FighterCopy &c) { FighterCopy::remove(c.moves, 451); }, "framedata.json", {"action 451 ("}},
		{"the roman cancel for a neutral limit", [](FighterCopy &c) { FighterCopy::remove(c.moves, 131); }, "framedata.json", {"action 131 (Roman cancel)"}},
		{"the air roman cancel for a sub-object's neutral limit", [](FighterCopy &c) {
			// The fighter's own neutral limits are erased as well, so a complaint about action 132
			// cannot stem from them. The limit set on the sub-object's frame is what asks for the
			// action, yet the message names framedata.json, where the action is absent.
			FighterCopy::remove(c.moves, 132);
			for (auto &entry : c.moves)
				for (auto &block : entry["framedata"])
					for (auto &frame : block)
						frame.erase("neutral_limit");
			FighterCopy::blocks(c.subMoves, 0)[1][0]["neutral_limit"] = 5;
		}, "framedata.json", {"action 132 ("}},
		{"a parry block without a guard", [](FighterCopy &c) {
			// Assigning 0 clears the whole word, leaving no guard to count.
			FighterCopy::blocks(c.moves, 27)[0][0]["defense_flag"] = 0;
		}, "framedata.json", {"action 27 (", "block 0 frame 0", "0 element guards"}},
		{"a parry block with two guards", [](FighterCopy &c) {
			auto &blocks = FighterCopy::blocks(c.moves, 62);
			// The bits are added to those present, so the expected count of 2 holds only while
			// this frame has no guard besides these two.
			FighterCopy::addFlag(blocks.back()[0], "defense_flag", defense([](DefensiveFlags &f) { f.voidBlock = f.neutralBlock = true; }));
		}, "framedata.json", {"action 62 (", "2 element guards"}},
		{"a next block on hit in the last block", [](FighterCopy &c) {
			auto &blocks = FighterCopy::blocks(c.moves, 100);
			// Set on the very last frame, while the on-block case below uses the first frame of
			// its last block; together they show that the position inside the block does not
			// matter.
			FighterCopy::addFlag(blocks.back().back(), "offense_flag", offense([](OffensiveFlags &f) { f.nextBlockOnHit = true; }));
		}, "framedata.json", {"action 100 (", "on hit"}},
		{"a next block on block in the last block", [](FighterCopy &c) {
			auto &blocks = FighterCopy::blocks(c.moves, 45);
			FighterCopy::addFlag(blocks.back()[0], "offense_flag", offense([](OffensiveFlags &f) { f.nextBlockOnBlock = true; }));
		}, "framedata.json", {"action 45 (Falling tech)", "on block"}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.what);
		// A fresh context per case gives each copy an empty folder and a log of its own, which
		// finish() closes below.
		TestUtils::Context context;
		FighterCopy copy(context.dir);

		c.patch(copy);
		copy.save();
		// Must come before the construction, so that the count below sees just the messages of
		// this attempt.
		TestUtils::markLog();
		expectNames(failure([&] { TestUtils::CharacterProbe(0, copy.path, {}, nullptr); }), copy.path + "/" + c.file, c.names);

		// The effect strips taken before the check are given back.
		unsigned released = 0;

		for (auto &line : TestUtils::messagesSinceMark(context.finish()))
			released += line.starts_with("[DBUG]: Destroying texture ") && line.ends_with("Hit.png");
		// A constructor that throws never gets its own destructor run, so the strips must be
		// released on the failure path itself. Fewer than four means a leak, more means something
		// was released twice.
		EXPECT_EQ(released, 4U);
	}
}

TEST_F(CharacterChecksTest, NextBlockFlagsBeforeTheLastBlockPass)
{
	FighterCopy copy(this->context.dir);
	auto &blocks = FighterCopy::blocks(copy.moves, 45);

	// Stops the test here, because with a single block size() - 2 would wrap around to a huge
	// index.
	ASSERT_GE(blocks.size(), 2U);
	FighterCopy::addFlag(blocks[blocks.size() - 2][0], "offense_flag", offense([](OffensiveFlags &f) { f.nextBlockOnHit = f.nextBlockOnBlock = true; }));
	copy.save();
	EXPECT_NO_THROW(TestUtils::CharacterProbe(0, copy.path, {}, nullptr));
}

TEST_F(CharacterChecksTest, InitRejectsSubObjectsTheSpawnerCannotBuild)
{
	// The explicit json & return type matters: without it the lambda would return a copy and the
	// patches would be lost.
	auto entry = [](FighterCopy &c) -> json & { return c.table[0]; };
	// A frame's "subobject" is one higher than the table index it spawns, so 4 is reported as
	// sub-object 3 and 9 as sub-object 8.
	const std::vector<Case> cases = {
		{"a frame spawning an index the table lacks", [](FighterCopy &c) { FighterCopy::blocks(c.moves, 106)[0][0]["subobject"] = 4; }, "framedata.json", {"action 106 (", "sub-object 3"}},
		{"a sub-object frame spawning an index the table lacks", [](FighterCopy &c) { FighterCopy::blocks(c.subMoves, 0)[2][0]["subobject"] = 9; }, "subobj_data.json", {"action 0 (", "sub-object 8"}},
		{"an entry whose action has no move", [entry](FighterCopy &c) { entry(c)["action"] = 5; }, "subobjects.json", {"sub-object 0", "action 5"}},
		{"no hits", [entry](FighterCopy &c) { entry(c).erase("hits"); }, "subobjects.json", {"sub-object 0", "\"hits\""}},
		{"hits as text", [entry](FighterCopy &c) { entry(c)["hits"] = "1"; }, "subobjects.json", {"\"hits\""}},
		{"negative hits", [entry](FighterCopy &c) { entry(c)["hits"] = -1; }, "subobjects.json", {"\"hits\""}},
		{"no end block", [entry](FighterCopy &c) { entry(c).erase("end_block"); }, "subobjects.json", {"\"end_block\""}},
		{"an end block past the last", [entry](FighterCopy &c) { entry(c)["end_block"] = 3; }, "subobjects.json", {"\"end_block\" 3", "action 0"}},
		{"no loop", [entry](FighterCopy &c) { entry(c).erase("loop"); }, "subobjects.json", {"\"loop\""}},
		{"disable on hit as a number", [entry](FighterCopy &c) { entry(c)["disable_on_hit"] = 1; }, "subobjects.json", {"\"disable_on_hit\""}},
		{"an unknown disable animation", [entry](FighterCopy &c) { entry(c)["disable_animation"] = "explode"; }, "subobjects.json", {"sub-object 0", "Invalid animation 'explode'"}},
		{"a disable animation that is no word", [entry](FighterCopy &c) { entry(c)["disable_animation"] = 2; }, "subobjects.json", {"\"disable_animation\""}},
		{"a fade without length", [entry](FighterCopy &c) { entry(c)["disable_animation"] = "fade"; entry(c).erase("animation_data"); }, "subobjects.json", {"\"animation_data\"", "fade"}},
		{"a fade of length 0", [entry](FighterCopy &c) { entry(c)["disable_animation"] = "fade"; entry(c)["animation_data"] = 0; }, "subobjects.json", {"fade"}},
		{"a disable block past the last", [entry](FighterCopy &c) { entry(c)["animation_data"] = 3; }, "subobjects.json", {"\"animation_data\" 3", "action 0"}},
		{"a negative disable block", [entry](FighterCopy &c) { entry(c)["animation_data"] = -1; }, "subobjects.json", {"\"animation_data\" -1"}},
		{"animation data as text", [entry](FighterCopy &c) { entry(c)["animation_data"] = "2"; }, "subobjects.json", {"\"animation_data\" must be an integer"}},
		{"a later entry broken", [](FighterCopy &c) {
			// Entry 0 stays sound, so the check has to go past it to find the fault in its altered
			// duplicate.
			json second = c.table[0];
			second["index"] = 1;
			second.erase("loop");
			c.table.push_back(second);
		}, "subobjects.json", {"sub-object 1", "\"loop\""}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.what);
		FighterCopy copy(this->context.dir);

		c.patch(copy);
		copy.save();

		// The moves themselves are sound: only the match setup finds the fault.
		TestUtils::CharacterProbe chr(0, copy.path, {}, nullptr);

		expectNames(failure([&] { chr.init(*this->battle, initData()); }), copy.path + "/" + c.file, c.names);
		// The context is shared by all cases, and the next FighterCopy needs the folder name free.
		std::filesystem::remove_all(copy.path);
	}
}

TEST_F(CharacterChecksTest, SoundVariantsOfTheEntriesPass)
{
	// The accepted side of the limits above: block 2 passes where 3 is refused, and a fade of 1
	// where 0 is refused. A negative number passes with "disappear", and "block" may omit its
	// number.
	const std::vector<std::function<void(json &)>> variants = {
		[](json &e) { e.erase("disable_animation"); e.erase("animation_data"); },
		[](json &e) { e["disable_animation"] = "disappear"; e["animation_data"] = -4; },
		[](json &e) { e["disable_animation"] = "fade"; e["animation_data"] = 1; },
		[](json &e) { e["disable_animation"] = "block"; e.erase("animation_data"); },
		[](json &e) { e["end_block"] = 2; e["animation_data"] = 2; },
	};

	for (size_t i = 0; i < variants.size(); i++) {
		SCOPED_TRACE(i);
		FighterCopy copy(this->context.dir);

		variants[i](copy.table[0]);
		copy.save();

		TestUtils::CharacterProbe chr(0, copy.path, {}, nullptr);

		EXPECT_NO_THROW(chr.init(*this->battle, initData()));
		std::filesystem::remove_all(copy.path);
	}
}

TEST_F(CharacterChecksTest, ARosterClassReplacesTheEntryCheck)
{
	FighterCopy copy(this->context.dir);

	// A word outside the known animations, like the "explode" refused earlier; it passes here
	// because RosterFighter overrides the check.
	copy.table[0]["disable_animation"] = "shadow";
	copy.save();

	RosterFighter roster(0, copy.path, {}, nullptr);

	EXPECT_NO_THROW(roster.init(*this->battle, initData()));
	// Proves the override really ran, once for the table's single entry.
	EXPECT_EQ(roster.entriesSeen, 1U);

	// The spawn indices stay checked by the fighter's own rule.
	FighterCopy::blocks(copy.moves, 106)[0][0]["subobject"] = 7;
	// Overwrites the same folder, so a new fighter has to be built to read the changed spawn
	// index.
	copy.save();

	RosterFighter missing(0, copy.path, {}, nullptr);

	expectNames(failure([&] { missing.init(*this->battle, initData()); }), copy.path + "/framedata.json", {"sub-object 6"});
}

TEST_F(CharacterChecksTest, TheScratchFighterChecksNothing)
{
	// Its empty move map lacks every forced action, so any move check would have thrown here.
	TestUtils::CharacterProbe chr;

	// Secures the premise: with moves loaded, a quiet init() would not show that the checks are
	// skipped.
	EXPECT_TRUE(chr._moves.empty());
	EXPECT_NO_THROW(chr.init(*this->battle, initData()));
}
