/*
 * Checks the record behind one side of the battle HUD: what a tick changes in it, where its
 * figures come from, and how it is packed into bytes. The fixture links two fighters as opponents
 * and builds a record for the left one; tests write fighter members directly, call update() and
 * read the record. Cooldowns and stalling are read from the record's own fighter, combo figures
 * from the opponent. Floats are compared by their bits, so a change in the order or precision of
 * the arithmetic can fail a test.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/Objects/TestBattleManager.hpp"

using namespace Emberlattice;

namespace
{
	/// A scratch fighter whose combo and gauge members the tests set.
	class HudFighter : public Character {
	public:
		using Character::_comboCtr;
		using Character::_limit;
		using Character::_totalDamage;
		using Character::_counter;
		using Character::_supersUsed;
		using Character::_skillsUsed;
		using Character::_prorate;
		using Character::_guardCooldown;
		using Character::_odCooldown;
		using Character::_stallingFactor;
	};

	// Small, so that the scroll wraps after a few ticks.
	constexpr unsigned lifeBarWidth = 4;

	/// Two linked fighters and the left record, with a life-bar texture lifeBarWidth pixels wide.
	class HUDDataTest : public TestUtils::BattleFixture {
	protected:
		HudFighter left;
		HudFighter right;
		Sprite icon;
		// Points at left and refers to icon instead of copying them, so it is declared after both
		// and destroyed before them.
		std::unique_ptr<BattleManager::HUDData> hud;

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->left.setOpponent(&this->right);
			this->right.setOpponent(&this->left);

			// One colour per pixel: the count must match the 4 by 2 size given to load().
			std::vector<Color> pixels(lifeBarWidth * 2, Color{255, 0, 0, 255});

			this->battle->_battleHudSprite[9].textureHandle = game->textureMgr.load(pixels.data(), {lifeBarWidth, 2});
			// A handle of 0 stands for no texture. Stopping here keeps the scroll tests from
			// running with a bar of width 0.
			ASSERT_NE(this->battle->_battleHudSprite[9].textureHandle, 0U);
			this->hud = std::make_unique<BattleManager::HUDData>(*this->battle, this->left, this->icon, false);
		}

		void TearDown() override
		{
			game->textureMgr.remove(this->battle->_battleHudSprite[9].textureHandle);
			this->battle->_battleHudSprite[9].textureHandle = 0;
		}

		/// Puts a running combo on the opponent (the victim carries the combo state).
		void startCombo(uint32_t hits)
		{
			this->right._comboCtr = hits;
			// Four different values, so that limits copied to the wrong fields show up.
			this->right._limit = {11, 22, 33, 44};
			this->right._totalDamage = 1234;
			this->right._counter = true;
			this->right._prorate = 0.75f;
		}

		static std::vector<unsigned char> bytes(const BattleManager::HUDDataPacked &packed)
		{
			auto begin = reinterpret_cast<const unsigned char *>(&packed);

			// Copies the whole object as raw memory, so comparisons also cover bytes that no named
			// field check would reach.
			return {begin, begin + sizeof(packed)};
		}
	};

	uint32_t floatBits(float value)
	{
		uint32_t bits;

		// Comparing bits allows no tolerance and tells -0.0 from 0.0, which == treats as equal.
		std::memcpy(&bits, &value, sizeof(bits));
		return bits;
	}
}

TEST_F(HUDDataTest, StartsZeroedAndTheFirstTickOnlyScrollsTheLifeBar)
{
	BattleManager::HUDDataPacked packed;

	// The filler makes a byte that the assignment fails to write stand out as 0xA5 instead of 0.
	std::memset(&packed, 0xA5, sizeof(packed));
	packed = *this->hud;
	// The 50 bytes are twelve 4-byte values followed by two single bytes.
	EXPECT_EQ(bytes(packed), std::vector<unsigned char>(50, 0));
	EXPECT_FALSE(this->hud->reversed);
	EXPECT_EQ(this->hud->chr, &this->left);
	EXPECT_EQ(&this->hud->icon, &this->icon);

	this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 0U);
	EXPECT_EQ(this->hud->lifeBarOffset, 1U);
	// Undoing the scroll lets the full image be compared with zeros again, which proves that the
	// tick changed nothing else that is saved.
	this->hud->lifeBarOffset = 0;
	packed = *this->hud;
	EXPECT_EQ(bytes(packed), std::vector<unsigned char>(50, 0));

	// The scroll wraps at the texture's width.
	for (unsigned tick = 0; tick < lifeBarWidth; tick++)
		this->hud->update();
	// From 0 the four ticks give 1, 2, 3 and 0.
	EXPECT_EQ(this->hud->lifeBarOffset, 0U);
}

TEST_F(HUDDataTest, LifeBarOfWidthZeroKeepsTheScrollAtZero)
{
	game->textureMgr.remove(this->battle->_battleHudSprite[9].textureHandle);
	this->battle->_battleHudSprite[9].textureHandle = 0;
	// Starts away from 0 to show that the update resets it. A plain remainder by the width would
	// divide by zero here.
	this->hud->lifeBarOffset = 3;
	this->hud->update();
	EXPECT_EQ(this->hud->lifeBarOffset, 0U);
}

TEST_F(HUDDataTest, CooldownCountersCountOnlyWhileTheirCooldownRuns)
{
	struct Case { uint32_t guard; uint32_t od; uint32_t guardCtr; uint32_t odCtr; };
	// The counters go up by one a tick while the cooldown is not 0, whatever its size: 1, 5, 7 and
	// 9 all give 3 after three ticks. The update does not run the cooldown itself down.
	const Case cases[] = {{0, 0, 0, 0}, {5, 0, 3, 0}, {0, 1, 0, 3}, {7, 9, 3, 3}};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "guard " << c.guard << " od " << c.od);
		// A new record for each row, because the counters would otherwise carry over.
		BattleManager::HUDData record(*this->battle, this->left, this->icon, false);

		this->left._guardCooldown = c.guard;
		this->left._odCooldown = c.od;
		// The opponent's cooldowns belong to the other record.
		this->right._guardCooldown = 1;
		this->right._odCooldown = 1;
		for (int tick = 0; tick < 3; tick++)
			record.update();
		EXPECT_EQ(record.guardCooldownCtr, c.guardCtr);
		EXPECT_EQ(record.odCooldownCtr, c.odCtr);
	}
}

TEST_F(HUDDataTest, ComboFiguresComeFromTheOpponentInHudLimitOrder)
{
	this->startCombo(3);
	this->left._comboCtr = 9; // this side's own combo state is the other record's
	this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 120U);
	EXPECT_EQ(this->hud->hitCtr, 3U);
	EXPECT_EQ(this->hud->neutralLimit, 11U);
	EXPECT_EQ(this->hud->voidLimit, 22U);
	// The fighter's limits run neutral, void, matter, spirit. The packed form stores spirit before
	// matter, so the two orders must not be mixed up.
	EXPECT_EQ(this->hud->matterLimit, 33U);
	EXPECT_EQ(this->hud->spiritLimit, 44U);
	EXPECT_EQ(this->hud->totalDamage, 1234U);
	EXPECT_TRUE(this->hud->counterHit);
	// No supers or skills are set here, so the proration is the victim's own 0.75.
	EXPECT_EQ(floatBits(this->hud->proration), floatBits(0.75f));

	// The display follows the running combo and stays at 120 while it lasts.
	this->right._comboCtr = 4;
	this->right._totalDamage = 1500;
	this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 120U);
	EXPECT_EQ(this->hud->hitCtr, 4U);
	EXPECT_EQ(this->hud->totalDamage, 1500U);
}

TEST_F(HUDDataTest, EndedComboKeepsItsFiguresForAnother120Ticks)
{
	this->startCombo(6);
	this->hud->update();
	ASSERT_EQ(this->hud->comboCtr, 120U);

	// The combo ends: the victim's state is reset, the display keeps the finished combo.
	this->right._comboCtr = 0;
	this->right._limit = {};
	this->right._totalDamage = 0;
	this->right._counter = false;
	this->right._prorate = 1;
	// This first tick without a combo takes the counter to 119 and must not copy the reset values,
	// or the finished combo would vanish from the display at once.
	this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 119U);
	EXPECT_EQ(this->hud->hitCtr, 6U);
	EXPECT_EQ(this->hud->totalDamage, 1234U);
	EXPECT_EQ(this->hud->neutralLimit, 11U);
	EXPECT_EQ(this->hud->voidLimit, 22U);
	EXPECT_EQ(this->hud->matterLimit, 33U);
	EXPECT_EQ(this->hud->spiritLimit, 44U);
	EXPECT_TRUE(this->hud->counterHit);
	EXPECT_EQ(floatBits(this->hud->proration), floatBits(0.75f));

	// 119 less 118 leaves 1.
	for (int tick = 0; tick < 118; tick++)
		this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 1U);
	this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 0U);
	// The counter is unsigned, so one more decrement at 0 would wrap to a huge value and bring the
	// old combo back.
	this->hud->update();
	EXPECT_EQ(this->hud->comboCtr, 0U);
	EXPECT_EQ(this->hud->hitCtr, 6U);
}

TEST(HUDDataPenalty, FactorsFollowTheDoublingPenaltyAndReachZero)
{
	struct Case { uint32_t n; uint32_t b; float factor; };
	// From n = 2 on, the factor is 1 - b * 2^(n - 2) / 100, held at 0. With b = 3, n = 7 gives 3 *
	// 32 = 96 and so 0.04, while n = 8 gives 192 and so 0. The last two rows are there because
	// doubling that often does not fit in 32 bits.
	const Case cases[] = {
		{0, 10, 1}, {1, 10, 1}, {2, 10, 0.9f}, {3, 10, 0.8f}, {4, 10, 0.6f}, {5, 10, 0.2f}, {6, 10, 0}, {7, 10, 0},
		{0, 3, 1}, {1, 3, 1}, {2, 3, 0.97f}, {3, 3, 0.94f}, {4, 3, 0.88f}, {5, 3, 0.76f}, {6, 3, 0.52f},
		{7, 3, 0.04f}, {8, 3, 0}, {9, 3, 0}, {40, 3, 0}, {std::numeric_limits<uint32_t>::max(), 3, 0},
	};

	for (auto &c : cases) {
		float factor = BattleManager::HUDData::penaltyFactor(c.n, c.b);

		EXPECT_EQ(floatBits(factor), floatBits(c.factor)) << "n " << c.n << " b " << c.b << " gave " << factor;
	}
}

TEST_F(HUDDataTest, ProrationMultipliesSupersProrateAndSkillsInSinglePrecision)
{
	struct Case { uint32_t supers; uint32_t skills; float prorate; float expected; };
	const float prorate = 0.7f;
	// The product is the super factor with base 10, then the victim's prorate, then the skill
	// factor with base 3. Three supers and two skills give 0.8 * 0.7 * 0.97. Either factor
	// reaching 0 makes the whole proration 0.
	const Case cases[] = {
		{0, 0, prorate, prorate},
		{1, 1, prorate, prorate},
		{3, 2, prorate, 0.8f * prorate * 0.97f},
		{5, 7, 0.3f, 0.2f * 0.3f * 0.04f},
		{6, 1, prorate, 0},
		{1, 8, prorate, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.supers << " supers, " << c.skills << " skills");
		// Called before the lines below, since it writes its own prorate of 0.75.
		this->startCombo(2);
		this->right._supersUsed = c.supers;
		this->right._skillsUsed = c.skills;
		this->right._prorate = c.prorate;
		this->hud->update();
		EXPECT_EQ(floatBits(this->hud->proration), floatBits(c.expected)) << this->hud->proration;
	}
}

TEST_F(HUDDataTest, StallingScrollsThePenaltyAboveEightHundredOnly)
{
	struct Case { float stalling; float afterTwoTicks; };
	// Above 800 each tick adds an eighth of the whole factor, not of the excess: 1000 adds 125 a
	// tick, so 250 after two, and 801 adds 100.125. Exactly 800 does not scroll yet.
	const Case cases[] = {{0, 0}, {800, 0}, {801, 200.25f}, {1000, 250}, {-5000, 0}};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "stalling " << c.stalling);
		BattleManager::HUDData record(*this->battle, this->left, this->icon, false);

		this->left._stallingFactor = c.stalling;
		this->right._stallingFactor = 2000; // the opponent's stalling is the other record's
		record.update();
		record.update();
		EXPECT_EQ(floatBits(record.stallDownOffset), floatBits(c.afterTwoTicks)) << record.stallDownOffset;
	}
}

TEST_F(HUDDataTest, PackedRoundTripIsBitForBitAndLeavesTheRestAlone)
{
	auto &h = *this->hud;

	// Each field gets its own value so that swapped fields are caught; -0.0f and 0xFFFFFFFF would
	// also expose a conversion on the way.
	h.comboCtr = 0x01020304;
	h.hitCtr = 5;
	h.neutralLimit = 6;
	h.voidLimit = 7;
	h.spiritLimit = 8;
	h.matterLimit = 9;
	h.totalDamage = 0xFFFFFFFF;
	h.guardCooldownCtr = 11;
	h.odCooldownCtr = 12;
	h.lifeBarOffset = 13;
	h.stallDownOffset = 0.1f;
	h.proration = -0.0f;
	h.counterHit = true;
	h.score = 2;

	// The const reference selects the overload for const records; the plain objects further down
	// use the other one.
	const auto &constRecord = h;
	BattleManager::HUDDataPacked packed;

	std::memset(&packed, 0xA5, sizeof(packed));
	packed = constRecord;
	auto image = bytes(packed);

	// The layout of the battle state header, read back by offset.
	const std::pair<size_t, uint32_t> words[] = {
		{0, 0x01020304}, {4, 5}, {8, 6}, {12, 7}, {16, 8}, {20, 9}, {24, 0xFFFFFFFF}, {28, 11}, {32, 12}, {36, 13},
		{40, floatBits(0.1f)}, {44, floatBits(-0.0f)},
	};

	for (auto &[offset, value] : words)
		EXPECT_EQ(StateImage::read<uint32_t>(image.data(), offset), value) << "offset " << offset;
	EXPECT_EQ(image[48], 1);
	EXPECT_EQ(image[49], 2);

	// Back into a record of the other side: the saved fields come over, the rest stays its own.
	Sprite otherIcon;
	BattleManager::HUDData other(*this->battle, this->right, otherIcon, true);
	const BattleManager::HUDDataPacked &constPacked = packed;

	other = constPacked;
	EXPECT_EQ(other.chr, &this->right);
	EXPECT_EQ(&other.icon, &otherIcon);
	EXPECT_TRUE(other.reversed);

	BattleManager::HUDDataPacked again;

	// A different filler from the first image, so a byte that neither copy writes cannot match by
	// accident.
	std::memset(&again, 0x5A, sizeof(again));
	again = other;
	EXPECT_EQ(bytes(again), image);

	// The non-const overloads copy the same fields.
	BattleManager::HUDData third(*this->battle, this->left, this->icon, false);

	third = packed;
	BattleManager::HUDDataPacked last;

	std::memset(&last, 0, sizeof(last));
	last = third;
	EXPECT_EQ(bytes(last), image);
}
