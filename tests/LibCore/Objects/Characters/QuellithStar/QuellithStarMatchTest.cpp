#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/MatchDriver.hpp"
#include "QuellithStarFixture.hpp"

using namespace Emberlattice;

// A scripted match of QuellithStar against the sparring fighter through the driver, saved at every
// frame: it must replay byte for byte from any saved frame, her shadows, flower and butterflies
// re-created by the restore.
namespace
{
	const std::string sparring = "assets/characters/sparring";

	// 5N and 5M leave a shadow each, she crouches (flower), 5A activates them, 6S sends the butterflies,
	// and the opponent, close by, swings at her again and again.
	const std::vector<ScriptedInput::Row> herScript = {
		{10, "5"}, {2, "n"}, {20, "5"}, {2, "m"}, {20, "5"}, {40, "2"}, {10, "5"}, {2, "a"}, {40, "5"},
		{2, "6s"}, {40, "5"}, {2, "n"}, {15, "5"}, {30, "2"}, {2, "m"}, {30, "5"}, {2, "a"}, {40, "5"},
	};
	const std::vector<ScriptedInput::Row> rivalScript = {
		{25, "5"}, {2, "n"}, {25, "5"}, {2, "n"}, {25, "5"}, {2, "n"}, {25, "5"}, {2, "n"}, {25, "5"}, {2, "n"},
		{25, "5"}, {2, "n"}, {25, "5"}, {2, "n"}, {25, "5"}, {2, "n"}, {25, "5"}, {2, "n"}, {25, "5"}, {2, "n"},
	};

	struct Events {
		size_t mostShadows = 0;
		bool flower = false;
		bool stacksSpent = false;
		bool butterfliesAttacked = false;
		bool rivalAttacked = false;
	};

	class QuellithStarMatch : public TestUtils::BattleFixture {
	protected:
		std::unique_ptr<TestUtils::QuellithFolder> folder;
		std::shared_ptr<ScriptedInput> herInput = std::make_shared<ScriptedInput>(herScript);
		std::shared_ptr<ScriptedInput> rivalInput = std::make_shared<ScriptedInput>(rivalScript);
		std::unique_ptr<TestUtils::QuellithProbe> her;
		std::unique_ptr<TestUtils::CharacterProbe> rival;
		std::unique_ptr<TestUtils::MatchDriver> driver;

		void SetUp() override
		{
			BattleFixture::SetUp();
			game->battleRandom.seed(1357);
			this->folder = std::make_unique<TestUtils::QuellithFolder>(this->context.dir);
			// Her normals leave shadows on their second frame.
			this->folder->moves[100] = R"({"action": 100, "framedata": [[)" + TestUtils::quellithFrame(3) + ", " + TestUtils::quellithFrame(3, R"("subobject": 1)") + "]]}";
			this->folder->moves[150] = R"({"action": 150, "framedata": [[)" + TestUtils::quellithFrame(3) + ", " + TestUtils::quellithFrame(3, R"("subobject": 2)") + "]]}";
			this->folder->commit();
			this->her = std::make_unique<TestUtils::QuellithProbe>(0, this->folder->path, TestUtils::Palettes{}, this->herInput, "rival");
			this->rival = std::make_unique<TestUtils::CharacterProbe>(1, sparring, TestUtils::Palettes{}, this->rivalInput);
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, *this->her, *this->rival,
				TestUtils::MatchDriver::initData(sparring + "/chr.json", true),
				TestUtils::MatchDriver::initData(sparring + "/chr.json", false)
			);
			this->her->_computeFrameDataCache();
			this->rival->_computeFrameDataCache();
			this->driver->startRound();
			// Close enough to reach her and her shadows.
			this->rival->_position = {270, 0};
		}

		void TearDown() override
		{
			this->driver.reset();
			game->battleMgr.reset();
			this->her.reset();
			this->rival.reset();
		}

		void tick(Events &events)
		{
			unsigned stacks = this->her->getStacks();

			this->driver->tick();
			events.mostShadows = std::max(events.mostShadows, this->her->_shadows.size());
			events.flower = events.flower || this->her->_flower.has_value();
			events.stacksSpent = events.stacksSpent || this->her->getStacks() < stacks;
			for (auto &[id, butterfly] : this->her->_happyButterflies)
				events.butterfliesAttacked = events.butterfliesAttacked || TestUtils::ButterflyView::attackId(*butterfly) != 0;
			events.rivalAttacked = events.rivalAttacked || this->rival->_action >= 100;
		}
	};
}

TEST_F(QuellithStarMatch, ReplaysByteForByteFromAnySavedFrame)
{
	size_t total = std::max(this->herInput->length(), this->rivalInput->length());
	std::vector<TestUtils::MatchDriver::Snapshot> frames{this->driver->save()};
	Events events;

	for (size_t frame = 1; frame <= total; frame++) {
		this->tick(events);
		frames.push_back(this->driver->save());
	}
	// Real play happened: shadows came and were activated, a flower bloomed, the butterflies flew,
	// the opponent attacked.
	EXPECT_GE(events.mostShadows, 2U);
	EXPECT_TRUE(events.flower);
	EXPECT_TRUE(events.stacksSpent);
	EXPECT_TRUE(events.butterfliesAttacked);
	EXPECT_TRUE(events.rivalAttacked);

	constexpr size_t replay = 50;

	for (size_t k = 10; k + replay <= total; k += 23) {
		SCOPED_TRACE("saved at frame " + std::to_string(k));
		this->driver->restore(frames[k]);
		this->herInput->seek(k);
		this->rivalInput->seek(k);
		ASSERT_EQ(this->driver->save().image, frames[k].image);
		for (size_t frame = k + 1; frame <= k + replay; frame++) {
			Events ignored;

			this->tick(ignored);
			ASSERT_EQ(this->driver->save().image, frames[frame].image) << "frame " << frame;
		}
	}
}
