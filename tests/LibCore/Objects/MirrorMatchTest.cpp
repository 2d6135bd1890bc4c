#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "CharacterFolder.hpp"
#include "LibCore/Objects/MatchDriver.hpp"

using namespace Emberlattice;

// A whole scripted match of two test fighters through the driver, saved at every frame: it must
// replay byte for byte from any saved frame, and from any saved image put into fighters built anew.
namespace
{
	const std::string folder = "assets/characters/sparring";

	using MirrorProbe = TestUtils::CharacterProbe;

	// The projectile's own state.
	struct ProjectileState : Projectile {
		static bool isDisabled(const Projectile &p) { return p.*&ProjectileState::disabled; }
		static uint32_t hitCount(const Projectile &p) { return p.*&ProjectileState::nbHit; }
	};

	// What the match showed, so that a replay that matches is known to replay real play.
	struct Events {
		unsigned hpLost = 0;
		bool blocked = false;
		bool parried = false;
		size_t mostProjectiles = 0;
		bool clashed = false;
		bool disabledProjectile = false;
		bool platformBroken = false;
		bool platformBack = false;
	};

	// The left fighter breaks nothing; the right one's first 5N breaks the platform that stands over
	// it, which comes back after its cooldown. Both fire a projectile, which meet and clash. Then the
	// left fighter walks in for a hit, a blocked 5N and a blocked 3N, void-parries the right fighter's
	// 5N and answers; last, the right fighter hits the left one as it fires again, which disables
	// that projectile.
	const std::vector<ScriptedInput::Row> leftScript = {
		{12, "5"}, {3, "2"}, {3, "3"}, {2, "6n"}, {60, "5"},
		{39, "6"}, {2, "n"}, {20, "5"}, {14, "6"}, {2, "n"}, {18, "5"}, {10, "6"}, {2, "3n"},
		{33, "5"}, {3, "4av"}, {10, "5"}, {2, "n"}, {40, "5"},
		{34, "5"}, {3, "2"}, {3, "3"}, {2, "6n"}, {60, "5"},
	};
	const std::vector<ScriptedInput::Row> rightScript = {
		{2, "n"}, {10, "5"}, {3, "2"}, {3, "1"}, {2, "4n"}, {60, "5"},
		{78, "5"}, {3, "6"}, {27, "5"}, {3, "6"}, {28, "5"}, {2, "n"}, {60, "5"},
		{24, "5"}, {8, "4"}, {2, "n"}, {65, "5"},
	};

	class MirrorMatchTest : public TestUtils::BattleFixture {
	protected:
		TestUtils::TempDir dir;
		std::shared_ptr<ScriptedInput> leftInput = std::make_shared<ScriptedInput>(leftScript);
		std::shared_ptr<ScriptedInput> rightInput = std::make_shared<ScriptedInput>(rightScript);
		MirrorProbe left{0, folder, {}, leftInput};
		MirrorProbe right{1, folder, {}, rightInput};
		std::unique_ptr<TestUtils::MatchDriver> driver;
		std::shared_ptr<Platform> platform;

		// A platform of 1 hit point, hurt only while intact, over the right fighter's 5N at the start;
		// it stands far above the fighters, out of their reach.
		std::shared_ptr<Platform> makePlatform()
		{
			auto frame = [](bool hurt) {
				nlohmann::json json = {{"sprite", "platform.png"}, {"duration", 2}};

				if (hurt)
					json["hurt_boxes"] = {{{"left", -30}, {"top", -2100}, {"width", 60}, {"height", 4200}}};
				return json;
			};
			nlohmann::json file = nlohmann::json::array();
			sf::Image image;

			for (unsigned action = 0; action < 4; action++)
				file.push_back({{"action", action}, {"framedata", {{frame(action == 0), frame(action == 0)}}}});
			TestUtils::writeFile(this->dir.file("platform.json"), file.dump());
			image.create(8, 8, sf::Color::Blue);
			EXPECT_TRUE(image.saveToFile(this->dir.file("platform.png")));
			return std::make_shared<Platform>(this->dir.file("platform.json"), 0.f, 1, 40, Vector2f{760, 2000});
		}

		static std::unique_ptr<TestUtils::MatchDriver> makeDriver(BattleManager &battle, Character &left, Character &right)
		{
			return std::make_unique<TestUtils::MatchDriver>(
				battle, left, right,
				TestUtils::MatchDriver::initData(folder + "/chr.json", true),
				TestUtils::MatchDriver::initData(folder + "/chr.json", false)
			);
		}

		void SetUp() override
		{
			BattleFixture::SetUp();
			game->battleRandom.seed(2468);
			this->driver = makeDriver(*this->battle, this->left, this->right);
			this->platform = this->makePlatform();
			this->driver->platforms().push_back(this->platform);
			this->platform->_computeFrameDataCache();
			this->left._computeFrameDataCache();
			this->right._computeFrameDataCache();
			this->driver->startRound();
			// Little guard left, so that the second blocked attack breaks it.
			this->right._guardBar = 10;
		}

		// One tick, noting what happened in it.
		void tick(Events &events)
		{
			auto before = this->driver->objects();
			unsigned hp = this->left._hp + this->right._hp;

			this->driver->tick();
			events.hpLost += hp - this->left._hp - this->right._hp;
			events.blocked = events.blocked || Character::isBlockingAction(this->left._action) || Character::isBlockingAction(this->right._action);
			events.parried = events.parried || Character::isParryAction(this->left._action) || Character::isParryAction(this->right._action);
			events.mostProjectiles = std::max(events.mostProjectiles, this->driver->objects().size());
			events.platformBroken = events.platformBroken || this->platform->isDestructed();
			events.platformBack = events.platformBack || (events.platformBroken && !this->platform->isDestructed());

			size_t gone = 0;

			for (auto &[id, object] : before) {
				auto &projectile = dynamic_cast<Projectile &>(*object);

				events.disabledProjectile = events.disabledProjectile || ProjectileState::isDisabled(projectile);
				if (object->isDead() && ProjectileState::hitCount(projectile))
					gone++;
			}
			// Two projectiles spent on the same tick with no fighter hurt met each other.
			events.clashed = events.clashed || (gone == 2 && hp == this->left._hp + this->right._hp);
		}
	};
}

TEST_F(MirrorMatchTest, ReplaysByteForByteFromAnySavedFrameAndIntoFreshFighters)
{
	auto randomDraws = game->random.draws();
	size_t total = std::max(this->leftInput->length(), this->rightInput->length());
	std::vector<TestUtils::MatchDriver::Snapshot> frames{this->driver->save()};
	Events events;

	ASSERT_GE(total, 300U);
	for (size_t frame = 1; frame <= total; frame++) {
		this->tick(events);
		frames.push_back(this->driver->save());
	}
	// Real play happened.
	EXPECT_GT(events.hpLost, 0U);
	EXPECT_TRUE(events.blocked);
	EXPECT_TRUE(events.parried);
	EXPECT_EQ(events.mostProjectiles, 2U);
	EXPECT_TRUE(events.clashed);
	EXPECT_TRUE(events.disabledProjectile);
	EXPECT_TRUE(events.platformBroken);
	EXPECT_TRUE(events.platformBack);

	constexpr size_t replay = 60;
	const size_t starts[] = {5, 30, 60, 100, 150, 200, total - replay};

	for (size_t k : starts) {
		SCOPED_TRACE("saved at frame " + std::to_string(k));
		this->driver->restore(frames[k]);
		this->leftInput->seek(k);
		this->rightInput->seek(k);
		ASSERT_EQ(this->driver->save().image, frames[k].image);
		for (size_t frame = k + 1; frame <= k + replay; frame++) {
			Events ignored;

			this->tick(ignored);

			auto again = this->driver->save();

			ASSERT_EQ(again.image, frames[frame].image) << "frame " << frame;
			ASSERT_EQ(again.random.count, frames[frame].random.count) << "frame " << frame;
		}
	}

	// Fighters and a platform built anew, whose sub-objects only the restore re-creates through them.
	for (size_t k : starts) {
		SCOPED_TRACE("fresh fighters at frame " + std::to_string(k));

		auto freshLeftInput = std::make_shared<ScriptedInput>(leftScript);
		auto freshRightInput = std::make_shared<ScriptedInput>(rightScript);
		MirrorProbe freshLeft{0, folder, {}, freshLeftInput};
		MirrorProbe freshRight{1, folder, {}, freshRightInput};
		auto freshDriver = makeDriver(*this->battle, freshLeft, freshRight);

		freshDriver->platforms().assign(1, this->makePlatform());
		freshDriver->restore(frames[k]);
		freshLeftInput->seek(k);
		freshRightInput->seek(k);
		ASSERT_EQ(freshDriver->save().image, frames[k].image);
		for (auto &[id, object] : freshDriver->objects()) {
			Character *owner = dynamic_cast<SubObject &>(*object).getOwnerObj();

			EXPECT_TRUE(owner == &freshLeft || owner == &freshRight);
		}
		for (size_t frame = k + 1; frame <= std::min(total, k + replay); frame++) {
			freshDriver->tick();
			ASSERT_EQ(freshDriver->save().image, frames[frame].image) << "frame " << frame;
		}
	}
	// No practice field is set: nothing drew from the menus' generator.
	EXPECT_EQ(game->random.draws(), randomDraws);
}
