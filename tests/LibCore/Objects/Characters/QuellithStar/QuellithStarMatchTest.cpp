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

	/// A driven match of her (left) against a rival, recorded at every frame and replayed.
	class MatchRun : public TestUtils::BattleFixture {
	protected:
		std::shared_ptr<ScriptedInput> herInput;
		std::shared_ptr<ScriptedInput> rivalInput;
		// Owned by the battle, whose fighters the shadows' rules look up.
		TestUtils::QuellithProbe *her = nullptr;
		Character *rival = nullptr;
		std::unique_ptr<TestUtils::MatchDriver> driver;

		struct BattleView : BattleManager {
			static std::unique_ptr<Character> &left(BattleManager &b) { return b.*(&BattleView::_leftCharacter); }
			static std::unique_ptr<Character> &right(BattleManager &b) { return b.*(&BattleView::_rightCharacter); }
		};

		void fighters(std::unique_ptr<TestUtils::QuellithProbe> left, std::unique_ptr<Character> right)
		{
			this->her = left.get();
			this->rival = right.get();
			BattleView::left(*this->battle) = std::move(left);
			BattleView::right(*this->battle) = std::move(right);
		}

		void start(const std::string &chrJson)
		{
			game->battleRandom.seed(1357);
			this->driver = std::make_unique<TestUtils::MatchDriver>(
				*this->battle, *this->her, *this->rival,
				TestUtils::MatchDriver::initData(chrJson, true),
				TestUtils::MatchDriver::initData(chrJson, false)
			);
			this->her->_computeFrameDataCache();
			this->rival->_computeFrameDataCache();
			this->driver->startRound();
		}

		void TearDown() override
		{
			this->driver.reset();
			game->battleMgr.reset();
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
			events.rivalAttacked = events.rivalAttacked || this->rivalAction() >= 100;
		}

		unsigned rivalAction() const
		{
			return TestUtils::ObjectView::action(*this->rival);
		}

		/// Plays the whole script saving every frame, then replays from frames every 23 ticks and
		/// compares each replayed frame's image with the recorded one. Returns what the play showed.
		Events playAndReplay()
		{
			size_t total = std::max(this->herInput->length(), this->rivalInput->length());
			std::vector<TestUtils::MatchDriver::Snapshot> frames{this->driver->save()};
			Events events;

			for (size_t frame = 1; frame <= total; frame++) {
				this->tick(events);
				frames.push_back(this->driver->save());
			}

			constexpr size_t replay = 50;

			for (size_t k = 10; k + replay <= total; k += 23) {
				SCOPED_TRACE("saved at frame " + std::to_string(k));
				this->driver->restore(frames[k]);
				this->herInput->seek(k);
				this->rivalInput->seek(k);
				EXPECT_EQ(this->driver->save().image, frames[k].image);
				for (size_t frame = k + 1; frame <= k + replay; frame++) {
					Events ignored;

					this->tick(ignored);
					if (this->driver->save().image != frames[frame].image) {
						ADD_FAILURE() << "frame " << frame << " differs";
						return events;
					}
				}
			}
			return events;
		}
	};

	class QuellithStarMatch : public MatchRun {
	protected:
		std::unique_ptr<TestUtils::QuellithFolder> folder;

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->herInput = std::make_shared<ScriptedInput>(herScript);
			this->rivalInput = std::make_shared<ScriptedInput>(rivalScript);
			this->folder = std::make_unique<TestUtils::QuellithFolder>(this->context.dir);
			// Her normals leave shadows on their second frame.
			this->folder->moves[100] = R"({"action": 100, "framedata": [[)" + TestUtils::quellithFrame(3) + ", " + TestUtils::quellithFrame(3, R"("subobject": 1)") + "]]}";
			this->folder->moves[150] = R"({"action": 150, "framedata": [[)" + TestUtils::quellithFrame(3) + ", " + TestUtils::quellithFrame(3, R"("subobject": 2)") + "]]}";
			this->folder->commit();
			this->fighters(
				std::make_unique<TestUtils::QuellithProbe>(0, this->folder->path, TestUtils::Palettes{}, this->herInput, "rival"),
				std::make_unique<TestUtils::CharacterProbe>(1, sparring, TestUtils::Palettes{}, this->rivalInput)
			);
			this->start(sparring + "/chr.json");
			// Close enough to reach her and her shadows.
			static_cast<TestUtils::CharacterProbe &>(*this->rival)._position = {270, 0};
		}
	};

	const std::string demo = "assets/characters/quellithstar";

	// Her demo moves: 5S and 5V leave shadows, 5A activates them, 6S sends the butterflies.
	const std::vector<ScriptedInput::Row> demoScript = {
		{10, "5"}, {2, "s"}, {30, "5"}, {2, "v"}, {30, "5"}, {40, "2"}, {10, "5"}, {2, "a"}, {45, "5"},
		{2, "6s"}, {45, "5"}, {15, "6"}, {2, "n"}, {20, "5"}, {2, "s"}, {30, "5"}, {2, "a"}, {45, "5"},
	};
	const std::vector<ScriptedInput::Row> demoRivalScript = {
		{20, "5"}, {20, "4"}, {2, "n"}, {25, "5"}, {2, "m"}, {25, "5"}, {20, "4"}, {2, "n"}, {25, "5"},
		{2, "s"}, {30, "5"}, {2, "n"}, {25, "5"}, {2, "v"}, {60, "5"},
	};

	/// Her demo folder against the sparring fighter (false) or against herself (true).
	class QuellithStarDemoMatch : public MatchRun, public testing::WithParamInterface<bool> {
	protected:
		void SetUp() override
		{
			BattleFixture::SetUp();
			this->herInput = std::make_shared<ScriptedInput>(demoScript);
			this->rivalInput = std::make_shared<ScriptedInput>(this->GetParam() ? demoScript : demoRivalScript);
			auto left = std::make_unique<TestUtils::QuellithProbe>(0, demo, TestUtils::Palettes{}, this->herInput, this->GetParam() ? "quellithstar" : "sparring");

			if (this->GetParam())
				this->fighters(std::move(left), std::make_unique<TestUtils::QuellithProbe>(1, demo, TestUtils::Palettes{}, this->rivalInput, "quellithstar"));
			else
				this->fighters(std::move(left), std::make_unique<TestUtils::CharacterProbe>(1, sparring, TestUtils::Palettes{}, this->rivalInput));
			this->start(this->GetParam() ? demo + "/chr.json" : sparring + "/chr.json");
		}
	};
}

TEST_P(QuellithStarDemoMatch, ReplaysByteForByteFromAnySavedFrame)
{
	auto events = this->playAndReplay();

	EXPECT_GE(events.mostShadows, 2U);
	EXPECT_TRUE(events.flower);
	EXPECT_TRUE(events.stacksSpent);
	EXPECT_TRUE(events.butterfliesAttacked);
	EXPECT_TRUE(events.rivalAttacked);
}

INSTANTIATE_TEST_SUITE_P(Rivals, QuellithStarDemoMatch, testing::Bool(), [](const auto &info) { return info.param ? "Mirror" : "Sparring"; });

TEST_F(QuellithStarMatch, ReplaysByteForByteFromAnySavedFrame)
{
	auto events = this->playAndReplay();

	// Real play happened: shadows came and were activated, a flower bloomed, the butterflies flew,
	// the opponent attacked.
	EXPECT_GE(events.mostShadows, 2U);
	EXPECT_TRUE(events.flower);
	EXPECT_TRUE(events.stacksSpent);
	EXPECT_TRUE(events.butterfliesAttacked);
	EXPECT_TRUE(events.rivalAttacked);
}
