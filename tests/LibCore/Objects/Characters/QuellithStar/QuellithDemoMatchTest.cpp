/*
 * Plays one scripted match between two fighters loaded from their folders, then proves that it can
 * be rewound. SetUp hands the battle to the game, keeps raw pointers into it and wraps it in a
 * driver; tick() advances the match once and folds what it sees into an Events record. The test
 * saves a snapshot after each tick, so frames[n] is the state after n ticks. It then restores some
 * of those snapshots, moves both inputs to the same tick and compares each replayed image with the
 * recorded one.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Shadow.hpp"
#include "LibCore/Objects/MatchDriver.hpp"
#include "QuellithStarFixture.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;

// The star-robed demo fighter from her committed folder against the sparring fighter: her moves
// spawn shadows, spend stacks on them, grow a flower and send the butterflies, and the match replays
// byte for byte from saved frames with all of these alive.
namespace
{
	const std::string herFolder = "assets/characters/quellithstar";
	const std::string sparringFolder = "assets/characters/sparring";

	// 5S and 5V leave a tinted neutral and void shadow, 5A activates both, she crouches (a flower)
	// and stands (it withers), then 6S sends the butterflies and she walks in for a 5N.
	const std::vector<ScriptedInput::Row> herScript = {
		{10, "5"}, {2, "5s"}, {45, "5"}, {2, "5v"}, {45, "5"}, {2, "5a"}, {50, "5"},
		{45, "2"}, {40, "5"}, {2, "6s"}, {40, "5"}, {60, "6"}, {2, "5n"}, {30, "5"},
	};
	// The sparring fighter walks in and jabs now and then.
	const std::vector<ScriptedInput::Row> sparringScript = {
		{40, "5"}, {15, "4"}, {2, "5n"}, {80, "5"}, {15, "4"}, {2, "5n"}, {100, "5"}, {15, "4"}, {2, "5n"}, {100, "5"},
	};

	// Totals over the whole run. The "fewest" fields start at their expected ceiling and the
	// "most" fields at 0, so the first tick can already move them. The flags latch: once true they
	// stay true.
	struct Events {
		std::set<unsigned> actions;
		size_t mostShadows = 0;
		size_t shadowObjects = 0;
		size_t activatedShadows = 0;
		size_t fewestButterflies = 16;
		size_t mostButterflies = 0;
		uint32_t fewestStacks = QuellithStar::START_STACKS;
		bool flower = false;
		bool flowerGone = false;
		bool butterflyAttack = false;
		unsigned hpLost = 0;
	};

	class QuellithDemoMatchTest : public testing::Test {
	protected:
		TestUtils::Context context;
		// Shared with the fighters, so that the test can seek the same input objects they read
		// from.
		std::shared_ptr<ScriptedInput> herInput = std::make_shared<ScriptedInput>(herScript);
		std::shared_ptr<ScriptedInput> sparringInput = std::make_shared<ScriptedInput>(sparringScript);
		// These three point into the battle owned by game->battleMgr and must not be deleted here.
		TestUtils::ShadowBattle *battle = nullptr;
		TestUtils::QuellithProbe *her = nullptr;
		TestUtils::CharacterProbe *sparring = nullptr;
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			// The battle owns the fighters, as in a match: her void shadows read their target from it.
			auto manager = std::make_unique<TestUtils::ShadowBattle>();

			manager->_leftCharacter = std::make_unique<TestUtils::QuellithProbe>(0, herFolder, std::pair<std::vector<Color>, std::vector<Color>>{}, this->herInput, "sparring");
			manager->_rightCharacter = std::make_unique<TestUtils::CharacterProbe>(1, sparringFolder, std::pair<std::vector<Color>, std::vector<Color>>{}, this->sparringInput);
			// The casts are valid because both fighters were created with exactly these types just
			// above. The pointers are taken before the move, which empties manager but leaves the
			// battle and its fighters at the same addresses.
			this->her = static_cast<TestUtils::QuellithProbe *>(manager->_leftCharacter.get());
			this->sparring = static_cast<TestUtils::CharacterProbe *>(manager->_rightCharacter.get());
			this->battle = manager.get();
			game->battleMgr = std::move(manager);
			// A fixed seed keeps the random draws, and with them the expected events, the same
			// from run to run.
			game->battleRandom.seed(1357);
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, *this->her, *this->sparring,
				TestUtils::MatchDriver::initData(herFolder + "/chr.json", true),
				TestUtils::MatchDriver::initData(sparringFolder + "/chr.json", false)
			);
			this->her->_computeFrameDataCache();
			this->sparring->_computeFrameDataCache();
			this->driver->startRound();
		}

		void tick(Events &events)
		{
			// Read before the driver moves on, so the difference below is the change of this one
			// tick.
			unsigned hp = this->sparring->_hp;

			this->driver->tick();
			events.hpLost += hp - this->sparring->_hp;
			events.actions.insert(this->her->_action);
			events.mostShadows = std::max(events.mostShadows, this->her->_shadows.size());
			events.fewestStacks = std::min(events.fewestStacks, this->her->_stacks);
			events.flower = events.flower || this->her->_flower.has_value();
			// Uses the flag updated on the line above: a flower must have been seen before its
			// absence counts, so the ticks before the first crouch don't set it.
			events.flowerGone = events.flowerGone || (events.flower && !this->her->_flower.has_value());

			size_t butterflies = 0;
			size_t shadows = 0;
			size_t activated = 0;

			// A shadow counts as activated from block 4 up; the comparison adds 1 or 0.
			for (auto &[id, shadow] : this->her->_shadows)
				activated += TestUtils::ObjectView::block(*shadow) >= 4;
			events.activatedShadows = std::max(events.activatedShadows, activated);

			// Counts the live objects of the match by type, separately from her own _shadows map,
			// so a shadow present in only one of the two would show up as different peaks.
			for (auto &[id, object] : this->driver->objects()) {
				if (auto *butterfly = dynamic_cast<Butterfly *>(object.get())) {
					butterflies++;
					events.butterflyAttack = events.butterflyAttack || TestUtils::ButterflyView::attackId(*butterfly) == 2;
				}
				shadows += dynamic_cast<Shadow *>(object.get()) != nullptr;
			}
			events.fewestButterflies = std::min(events.fewestButterflies, butterflies);
			events.mostButterflies = std::max(events.mostButterflies, butterflies);
			events.shadowObjects = std::max(events.shadowObjects, shadows);
		}
	};
}

TEST_F(QuellithDemoMatchTest, HerMovesPlayTheirRulesAndTheMatchReplaysFromSavedFrames)
{
	// Her rows add up to 375 ticks and the sparring fighter's to 371, so the longer script sets
	// the length.
	size_t total = std::max(this->herInput->length(), this->sparringInput->length());
	// Starts with the state right after startRound, which makes the index equal to the number of
	// ticks played and the final size 376.
	std::vector<TestUtils::MatchDriver::Snapshot> frames{this->driver->save()};
	Events events;

	for (size_t frame = 1; frame <= total; frame++) {
		this->tick(events);
		frames.push_back(this->driver->save());
	}
	for (unsigned action : {200U, 250U, 300U, 2U, 201U})
		EXPECT_TRUE(events.actions.contains(action)) << action;
	EXPECT_EQ(events.mostShadows, 2U);
	EXPECT_EQ(events.shadowObjects, 2U);
	EXPECT_EQ(events.activatedShadows, 2U);
	// Together with the next check this pins the count to 16 on every tick: none fell below it and
	// none rose above it.
	EXPECT_EQ(events.fewestButterflies, 16U);
	EXPECT_EQ(events.mostButterflies, 16U);
	// One 5A with one activation frame: 3 stacks, once.
	EXPECT_EQ(events.fewestStacks, QuellithStar::START_STACKS - QuellithStar::ACTIVATION_COST);
	EXPECT_TRUE(events.flower);
	EXPECT_TRUE(events.flowerGone);
	EXPECT_TRUE(events.butterflyAttack);
	EXPECT_GT(events.hpLost, 0U);

	constexpr size_t replay = 40;

	// The windows are spread over her script. For example, 20 replays up to 60 and crosses the 5V
	// at ticks 58 and 59, 170 runs to 210 across standing up at 202, and 230 runs to 270 across
	// the 6S at 242. The last ends at 370, inside the 376 saved frames.
	for (size_t k : {20UL, 60UL, 110UL, 170UL, 230UL, 280UL, 330UL}) {
		ASSERT_LT(k + replay, frames.size());
		SCOPED_TRACE("saved at frame " + std::to_string(k));
		this->driver->restore(frames[k]);
		this->herInput->seek(k);
		this->sparringInput->seek(k);
		// Compared before any tick, so a state that is not restored completely is told apart from
		// one that drifts during the replay.
		ASSERT_EQ(this->driver->save().image, frames[k].image);
		for (size_t frame = k + 1; frame <= k + replay; frame++) {
			Events ignored;

			this->tick(ignored);
			ASSERT_EQ(this->driver->save().image, frames[frame].image) << "frame " << frame;
		}
	}
}
