#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/Inputs/StreamInputs.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"

using namespace Emberlattice;
namespace Roster = TestUtils::Roster;

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
	// The sanitizer stages run every frame several times slower: a shorter soak keeps their budget.
	constexpr unsigned SOAK_FRAMES = 4000;
	// Her shadows take many of the blows meant for the fighters: her pairs need less life to end a
	// match within the shorter soak.
	constexpr uint16_t SOAK_HP = 150;
#else
	constexpr unsigned SOAK_FRAMES = 10000;
	// Low enough that a match of scripted play ends within the soak, so new matches start.
	constexpr uint16_t SOAK_HP = 400;
#endif

	struct FighterAccess : Character {
		static constexpr auto hp = &FighterAccess::_hp;
	};

	uint16_t hpOf(const Character &chr)
	{
		return chr.*FighterAccess::hp;
	}

	std::string pairName(const testing::TestParamInfo<std::pair<std::string, std::string>> &info)
	{
		return Roster::folderName(info.param.first) + "_vs_" + Roster::folderName(info.param.second);
	}

	/// A game context whose matches are fighters of the roster, run by the sync test.
	class SyncTestSoak : public TestUtils::MatchFixture, public testing::WithParamInterface<std::pair<std::string, std::string>> {
	protected:
		std::unique_ptr<RollbackMachine> machine;
		TestUtils::BattleProbe *battle = nullptr;

		void TearDown() override
		{
			this->machine.reset();
			MatchFixture::TearDown();
		}

		/// A new match of the two folders on the full stage, each side playing its seed's rows.
		void startPair(const std::string &left, const std::string &right, uint32_t seed, uint16_t hp)
		{
			this->machine.reset();
			game->battleRandom.seed(seed);

			auto leftFighter = Roster::makeFighter(0, left, right, std::make_shared<ScriptedInput>(Roster::playRows(seed * 2 + 1, SOAK_FRAMES, true)));
			auto rightFighter = Roster::makeFighter(1, right, left, std::make_shared<ScriptedInput>(Roster::playRows(seed * 2 + 2, SOAK_FRAMES, false)));
			auto leftPtr = leftFighter.get();
			auto rightPtr = rightFighter.get();

			this->battle = &this->startMatch(this->fullStage(), Roster::params(left, leftFighter.release(), this->leftIcon, hp),
				Roster::params(right, rightFighter.release(), this->rightIcon, hp));
			this->machine = std::make_unique<RollbackMachine>(leftPtr, rightPtr);
		}
	};
}

TEST_P(SyncTestSoak, ScriptedPlayOfThePairStaysDeterministic)
{
	auto [left, right] = GetParam();
	uint32_t seed = 1;
	unsigned matches = 0;
	unsigned framesWithObjects = 0;
	uint64_t hpLost[2] = {0, 0};

	this->startPair(left, right, seed, SOAK_HP);

	uint16_t lastHp[2] = {hpOf(*this->battle->_leftCharacter), hpOf(*this->battle->_rightCharacter)};

	for (unsigned frame = 0; frame < SOAK_FRAMES; frame++) {
		RollbackMachine::UpdateStatus status;

		try {
			status = this->machine->syncTestUpdate(true, true);
		} catch (_AssertionFailedException &e) {
			FAIL() << "frame " << frame << " of match " << matches + 1 << ": " << e.what();
		}
		ASSERT_NE(status, RollbackMachine::SKIPPED);

		uint16_t hp[2] = {hpOf(*this->battle->_leftCharacter), hpOf(*this->battle->_rightCharacter)};

		for (int side = 0; side < 2; side++) {
			// A new round refills the bar: only drops count.
			if (hp[side] < lastHp[side])
				hpLost[side] += lastHp[side] - hp[side];
			lastHp[side] = hp[side];
		}
		framesWithObjects += !this->battle->_objects.empty();
		if (status == RollbackMachine::GAME_OVER) {
			matches++;
			this->startPair(left, right, ++seed, SOAK_HP);
			lastHp[0] = hpOf(*this->battle->_leftCharacter);
			lastHp[1] = hpOf(*this->battle->_rightCharacter);
		}
	}
	std::cout << SOAK_FRAMES << " frames, " << matches << " matches ended, hit points lost " << hpLost[0] << " and " << hpLost[1]
		<< ", sub-objects alive on " << framesWithObjects << " frames" << std::endl;
	// A fight, not two idle fighters: hits landed and whole matches were played out (a match can be
	// one-sided, so the shorter soak may see only one side hit).
	EXPECT_GT(hpLost[0] + hpLost[1], 0u);
	EXPECT_GE(matches, 1u);
}

INSTANTIATE_TEST_SUITE_P(DemoRoster, SyncTestSoak, testing::ValuesIn(Roster::pairs(Roster::demoRoster())), pairName);

namespace
{
	/// A fighter that, once told, keeps its animation counter when its image is restored.
	class ForgetfulFighter : public Character {
	public:
		bool forget = false;

		using Character::Character;

		void restoreFromBuffer(void *data) override
		{
			auto counter = this->_animationCtr;

			Character::restoreFromBuffer(data);
			if (this->forget)
				this->_animationCtr = counter;
		}
	};

	class SyncTestSoakDesync : public TestUtils::MatchFixture {
	protected:
		std::unique_ptr<RollbackMachine> machine;

		void TearDown() override
		{
			this->machine.reset();
			// The test ended the context to read its log.
			if (game)
				MatchFixture::TearDown();
		}
	};
}

TEST_F(SyncTestSoakDesync, AFieldTheRestoreSkipsFailsOnItsFrameNamedByTheDifference)
{
	constexpr unsigned k = 40;

	game->battleRandom.seed(5);

	auto left = sparring(0, seededRows(3, 200));
	auto right = new ForgetfulFighter(1, Roster::sparringFolder, {}, std::make_shared<ScriptedInput>(seededRows(4, 200)));

	this->startMatch(this->fullStage(), TestUtils::sparringParams(left, this->leftIcon), TestUtils::sparringParams(right, this->rightIcon));
	this->machine = std::make_unique<RollbackMachine>(left, right);
	for (unsigned frame = 0; frame < k; frame++)
		ASSERT_EQ(this->machine->syncTestUpdate(true, true), RollbackMachine::NORMAL) << frame;

	right->forget = true;
	TestUtils::markLog();

	std::string assertion;

	try {
		this->machine->syncTestUpdate(true, true);
	} catch (_AssertionFailedException &e) {
		assertion = e.what();
	}
	EXPECT_EQ(assertion.find("Debug Assertion checksum1 == checksum2"), 0u) << assertion;

	this->machine.reset();
	game->battleMgr.reset();

	auto messages = TestUtils::messagesSinceMark(this->context.finish());
	auto named = [&](const std::string &field) {
		return std::any_of(messages.begin(), messages.end(), [&](auto &message) { return message.find(field) != std::string::npos; });
	};

	EXPECT_TRUE(named("RollbackMachine::debugRollback: Checksum mismatch"));
	// The right fighter's skipped field is named; the left fighter, restored in full, is not.
	EXPECT_TRUE(named("Player2: Object::_animationCtr: "));
	EXPECT_FALSE(named("Player1: "));
}

namespace
{
	void writeChr(const std::filesystem::path &folder, const nlohmann::json &json)
	{
		std::filesystem::create_directories(folder);
		std::ofstream(folder / "chr.json") << json.dump();
	}
}

TEST(SyncTestSoakRoster, TheRosterListsShownFoldersAndFallsBackToTheTestFighter)
{
	TestUtils::TempDir dir;
	auto root = (dir.path() / "characters").string();

	writeChr(root + "/sparring", {{"hidden", true}});
	writeChr(root + "/secret", {{"hidden", true}});
	std::filesystem::create_directories(root + "/no_chr");
	// Only the hidden ones: the test fighter alone.
	EXPECT_EQ(Roster::demoRoster(root), std::vector<std::string>{root + "/sparring"});

	writeChr(root + "/b_shown", {{"hidden", false}});
	writeChr(root + "/a_shown", {{"class", 1}});
	EXPECT_EQ(Roster::demoRoster(root), (std::vector<std::string>{root + "/a_shown", root + "/b_shown"}));
	EXPECT_EQ(Roster::pairs({"a", "b"}), (std::vector<std::pair<std::string, std::string>>{{"a", "a"}, {"a", "b"}, {"b", "b"}}));
}

TEST_F(SyncTestSoakDesync, TheFactoryBuildsTheClassTheFolderNames)
{
	// The test fighter's folder under other classes: Zadoveva refuses its one-block win poses.
	auto folder = this->context.dir.path() / "fighter";

	std::filesystem::copy(Roster::sparringFolder, folder, std::filesystem::copy_options::recursive);

	auto json = Roster::chrJson(folder.string());
	auto input = std::make_shared<ScriptedInput>(std::vector<ScriptedInput::Row>{});

	for (int id : {0, 3}) {
		json["class"] = id;
		std::ofstream(folder / "chr.json") << json.dump();
		EXPECT_EQ(Roster::makeFighter(0, folder.string(), Roster::sparringFolder, input)->getClassId(), Character().getClassId()) << id;
	}
	json["class"] = 1;
	std::ofstream(folder / "chr.json") << json.dump();
	EXPECT_THROW(Roster::makeFighter(0, folder.string(), Roster::sparringFolder, input), std::invalid_argument);
}
