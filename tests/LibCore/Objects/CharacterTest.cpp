/*
 * Builds characters through a probe that opens their members, then checks what each constructor
 * loads, what the destructor releases, what setup stores for either side and what the small
 * accessors answer. The release tests keep the character in an inner scope and mark the log as its
 * last step, so the count taken after the scope holds the destructor's messages alone. The other
 * tests write or read members directly and need no battle tick.
 */
#include <cstring>
#include <limits>
#include <stdexcept>
#include <gtest/gtest.h>
#include "LibCore/Objects/Character.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"

using namespace Emberlattice;
using TestUtils::CharacterFolder;
using TestUtils::CharacterProbe;

namespace
{
	/// How many effect strips the log shows destroyed after its mark.
	long destroyedEffects(TestUtils::Context &context)
	{
		long count = 0;

		// The two conditions give 0 or 1 per message, so a destroyed texture whose path does not
		// end in Hit.png adds nothing.
		for (auto &line : TestUtils::messagesSinceMark(context.finish()))
			count += line.starts_with("[DBUG]: Destroying texture ") && line.ends_with("Hit.png");
		return count;
	}

	class CharacterTest : public TestUtils::BattleFixture {
	protected:
		// The counts and limits all differ from one another, so a value stored in the wrong member
		// makes a check fail.
		static Character::InitData initData(bool side)
		{
			return {
				.side = side, .hp = 12000, .maxJumps = 2, .maxAirDash = 1, .maxAirMovement = 3,
				.maxMana = 10000, .startMana = 5000, .manaRegen = 0.25f, .maxGuardBar = 800,
				.maxGuardCooldown = 600, .maxOdCooldown = 1200, .groundDrag = 0.9f,
				.airDrag = {0.99f, 0.98f}, .gravity = {0, -1.5f},
			};
		}
	};
}

TEST_F(CharacterTest, PlayConstructorLoadsTheFolderAndSeedsOneZeroRecord)
{
	CharacterFolder folder(this->context.dir);

	{
		CharacterProbe chr(0x00030002, folder.path, {}, nullptr);

		for (auto sprite : {&chr._neutralEffect, &chr._matterEffect, &chr._spiritEffect, &chr._voidEffect})
			EXPECT_EQ(game->textureMgr.getTextureSize(sprite->textureHandle), (Vector2u{80, 40}));
		EXPECT_EQ(chr.index, 0x00030002U);
		// Its own two moves and the ones every fighter must hold.
		EXPECT_EQ(chr._moves.size(), 14U);
		EXPECT_EQ(chr._moves.at(1)[0].size(), 2U);
		EXPECT_EQ(chr._subObjectsData.at(7).size(), 3U);
		ASSERT_EQ(chr._projectileData.size(), 1U);
		EXPECT_EQ(chr._projectileData.at(0).action, 7U);
		ASSERT_EQ(chr._lastInputs.size(), 1U);

		const auto &record = chr._lastInputs.front();
		Character::LastInput zero{};

		// Comparing the whole record as bytes also covers fields added to it later.
		EXPECT_EQ(std::memcmp(&record, &zero, sizeof(zero)), 0);
		// The seeded record must not show up as replay input, although the history already holds
		// one entry.
		EXPECT_TRUE(chr.getReplayData().empty());
		// Equal addresses show that the caller gets the character's own moves by reference and not
		// a copy.
		EXPECT_EQ(&chr.getFrameData(), &chr._moves.own());
		TestUtils::markLog();
	}
	EXPECT_EQ(destroyedEffects(this->context), 4);
}

TEST_F(CharacterTest, ScratchConstructorReadsNoFileAndSeedsNoRecord)
{
	CharacterFolder folder(this->context.dir);

	{
		CharacterProbe chr;

		EXPECT_NE(chr._neutralEffect.textureHandle, 0U);
		EXPECT_NE(chr._voidEffect.textureHandle, 0U);
		EXPECT_TRUE(chr._moves.empty());
		EXPECT_TRUE(chr._subObjectsData.empty());
		EXPECT_TRUE(chr._projectileData.empty());
		EXPECT_TRUE(chr._lastInputs.empty());
		EXPECT_EQ(chr._input, nullptr);
		EXPECT_EQ(chr.index, 0U);
		TestUtils::markLog();
	}
	EXPECT_EQ(destroyedEffects(this->context), 4);
}

TEST(CharacterFilesTest, AFailingFileReleasesTheEffectTextures)
{
	struct Case {
		const char *file;
		// Null stands for a deleted file; otherwise the text replaces the file's content.
		const char *content;
	};
	// The last case is well-formed JSON and must still throw, because its entry holds nothing but
	// an index.
	static const Case cases[] = {
		{"framedata.json", nullptr},
		{"framedata.json", "[{\"action\": 0"},
		{"subobj_data.json", nullptr},
		{"subobj_data.json", "{]"},
		{"subobjects.json", nullptr},
		{"subobjects.json", "[{\"index\": 0}]"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::string(c.file) + (c.content ? " broken" : " missing"));
		TestUtils::Context context;
		CharacterFolder folder(context.dir);

		if (c.content)
			folder.write(c.file, c.content);
		else
			std::filesystem::remove(folder.path + "/" + c.file);
		TestUtils::markLog();
		// A constructor that throws never gets its destructor run, so the four effects must be
		// released on the way out. The count of 4 for a bad framedata.json also shows that the
		// effects are loaded before that file is read.
		EXPECT_ANY_THROW(CharacterProbe(0, folder.path, {}, nullptr));
		EXPECT_EQ(destroyedEffects(context), 4);
	}
}

TEST_F(CharacterTest, MissingEffectsLeaveHandleZero)
{
	// The overrides must be in place before the probe exists, since its constructor loads the
	// effects.
	for (auto effect : TestUtils::effectPaths)
		game->textureMgr.addOverride(effect, this->context.dir.file("absent.png"));

	CharacterProbe chr;

	for (auto sprite : {&chr._neutralEffect, &chr._matterEffect, &chr._spiritEffect, &chr._voidEffect})
		EXPECT_EQ(sprite->textureHandle, 0U);
}

TEST_F(CharacterTest, InitSetsUpEachSide)
{
	struct Case {
		bool side;
		float dir;
		unsigned team;
		Vector2f position;
	};
	static const Case cases[] = {
		{true, 1, 0, {200, 0}},
		{false, -1, 1, {800, 0}},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.side ? "left" : "right");
		CharacterProbe chr;
		auto data = initData(c.side);

		// Facing the wrong way first proves that init sets the direction itself and does not rely
		// on a default.
		chr.face(!c.side);
		chr.init(*this->battle, data);
		EXPECT_EQ(chr._direction, c.side);
		EXPECT_EQ(chr._dir, c.dir);
		EXPECT_EQ(chr._team, c.team);
		EXPECT_EQ(chr._position, c.position);
		EXPECT_EQ(chr._hp, 12000);
		EXPECT_EQ(chr._baseHp, 12000);
		EXPECT_EQ(chr._maxJumps, 2U);
		EXPECT_EQ(chr._maxAirDash, 1U);
		EXPECT_EQ(chr._maxAirMovement, 3U);
		EXPECT_EQ(chr._gravity, (Vector2f{0, -1.5f}));
		EXPECT_EQ(chr._baseGravity, (Vector2f{0, -1.5f}));
		EXPECT_EQ(chr._maxMana, 10000U);
		EXPECT_EQ(chr._mana, 5000);
		EXPECT_EQ(chr._regen, 0.25f);
		EXPECT_EQ(chr._maxGuardCooldown, 600U);
		EXPECT_EQ(chr._maxGuardBar, 800U);
		// The guard bar starts at its maximum, whereas mana starts at startMana, here half of its
		// maximum.
		EXPECT_EQ(chr._guardBar, 800U);
		EXPECT_EQ(chr._maxOdCooldown, 1200U);
		EXPECT_EQ(chr._groundDrag, 0.9f);
		EXPECT_EQ(chr._airDrag, (Vector2f{0.99f, 0.98f}));
		EXPECT_EQ(chr._prorate, 1);
	}
}

TEST_F(CharacterTest, StartManaIsReadUnsigned)
{
	CharacterProbe chr;
	auto data = initData(true);

	// Read as a signed 32-bit number this would be -2147483648; as a float, 2 to the power 31 is
	// exact, so equality can be asked for.
	data.startMana = 0x80000000U;
	chr.init(*this->battle, data);
	EXPECT_EQ(chr._mana, 2147483648.f);
	data.startMana = std::numeric_limits<uint32_t>::max();
	chr.init(*this->battle, data);
	// 4294967295 has no exact float and rounds to 4294967296, so a lower bound is checked; a
	// signed reading would give -1.
	EXPECT_GT(chr._mana, 4e9f);
}

TEST_F(CharacterTest, FlagsAndOpponentAreStored)
{
	CharacterProbe chr;
	CharacterProbe other;

	chr.setOpponent(&other);
	EXPECT_EQ(chr._opponent, &other);
	for (bool flag : {true, false}) {
		chr.setAttacksDisabled(flag);
		// Each setter is also checked to leave the other flag alone.
		EXPECT_EQ(chr._atkDisabled, flag);
		EXPECT_FALSE(chr._inputDisabled);
	}
	for (bool flag : {true, false}) {
		chr.disableInputs(flag);
		EXPECT_EQ(chr._inputDisabled, flag);
		EXPECT_FALSE(chr._atkDisabled);
	}
}

TEST_F(CharacterTest, IsHitOnlyInTheHitActions)
{
	CharacterProbe chr;

	for (unsigned action = 0; action <= 60; action++) {
		chr._action = action;
		EXPECT_EQ(chr.isHit(), action == 29 || action == 34 || action == 39 || action == 52 || action == 53) << action;
	}
	for (unsigned action : {54U, 100U, 450U, 65535U}) {
		chr._action = action;
		EXPECT_FALSE(chr.isHit()) << action;
	}
}

TEST_F(CharacterTest, GetLimitReturnsACopy)
{
	CharacterProbe chr;

	chr._limit = {1, 2, 3, 4};

	auto limit = chr.getLimit();

	EXPECT_EQ(limit, (std::array<unsigned, 4>{1, 2, 3, 4}));
	limit[0] = 100;
	EXPECT_EQ(chr._limit[0], 1U);
}

TEST_F(CharacterTest, ClassIdAndLayerHoldForDerivedFighters)
{
	CharacterProbe chr;
	IObject &object = chr;

	EXPECT_EQ(object.getClassId(), 1U);
	EXPECT_EQ(object.getLayer(), 0);
}

TEST_F(CharacterTest, GetInputGivesTheDeviceToReplace)
{
	CharacterProbe chr;
	const CharacterProbe &constChr = chr;

	// The address of the member itself is returned, so assigning through the reference swaps the
	// device in the character.
	EXPECT_EQ(&chr.getInput(), &chr._input);
	EXPECT_EQ(&constChr.getInput(), &chr._input);
}
