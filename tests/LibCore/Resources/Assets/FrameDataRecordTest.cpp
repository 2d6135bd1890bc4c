/*
 * Checks which FrameData record owns what. A master holds its own texture and sound references and
 * its own collision box, while a slave borrows those of the record assigned to it. Ownership cases
 * run copies, assignments and setSlave switches on one master, then compare handles, box pointers
 * and reference counts. Further tests cover the bit layout of the flags, default values, and
 * reloadSound and reloadTexture, which a slave refuses.
 */
#include <functional>
#include <memory>
#include "LibCore/Resources/Assets/FrameDataFixture.hpp"

using Emberlattice::Box;
using Emberlattice::DefensiveFlags;
using Emberlattice::FrameData;
using Emberlattice::OffensiveFlags;
using Emberlattice::game;

TEST(Box, ConvertsToIntRect)
{
	// The second pair is passed on as width and height, not as a far corner: 20 and 30 stay as
	// they are despite the position of -5, 10.
	Box box{{-5, 10}, {20, 30}};

	EXPECT_EQ(static_cast<sf::IntRect>(box), sf::IntRect(-5, 10, 20, 30));
}

TEST(FrameDataWithoutContext, RecordsHoldingNothingNeedNoContext)
{
	// Copying, assigning and switching must not touch the context while all handles are 0. The
	// test proves this only if the context really is absent, so it stops here otherwise.
	ASSERT_EQ(game, nullptr);

	FrameData a;

	a.collisionBox = new Box{{1, 2}, {3, 4}};

	FrameData b(a);

	b = a;
	// As a slave b borrows the box of a, and turning it back into a master must give it a box of
	// its own. Sharing the pointer would leave two masters with one box.
	b.setSlave(true);
	b = a;
	b.setSlave(false);
	ASSERT_NE(b.collisionBox, nullptr);
	EXPECT_NE(b.collisionBox, a.collisionBox);
	EXPECT_EQ(*b.collisionBox, *a.collisionBox);
}

namespace
{
	// A function sets the bit because C++ has no pointers to bit-field members.
	struct DefensiveBit { void (*set)(DefensiveFlags &); const char *name; };
	struct OffensiveBit { void (*set)(OffensiveFlags &); const char *name; };

// The lambda captures nothing and takes any flag type, so it converts to the function pointer of
// either struct. The member name also becomes the string compared with the name tables.
#define BIT(name) {[](auto &f) { f.name = true; }, #name}
	// Bit numbers are the positions in these lists.
	const DefensiveBit defensiveBits[] = {
		BIT(invulnerable), BIT(invulnerableArmor), BIT(superarmor), BIT(grabInvulnerable), BIT(voidBlock),
		BIT(spiritBlock), BIT(matterBlock), BIT(neutralBlock), BIT(airborne), BIT(canBlock),
		BIT(highBlock), BIT(lowBlock), BIT(karaCancel), BIT(resetRotation), BIT(counterHit),
		BIT(flash), BIT(crouch), BIT(projectileInvul), BIT(projectile), BIT(landCancel),
		BIT(dashCancel), BIT(resetSpeed), BIT(neutralInvul), BIT(matterInvul), BIT(spiritInvul),
		BIT(voidInvul), BIT(neutralArmor), BIT(matterArmor), BIT(spiritArmor), BIT(voidArmor),
	};
	const OffensiveBit offensiveBits[] = {
		BIT(grab), BIT(airUnblockable), BIT(unblockable), BIT(voidElement), BIT(spiritElement),
		BIT(matterElement), BIT(lowHit), BIT(highHit), BIT(autoHitPos), BIT(canCounterHit),
		BIT(hitSwitch), BIT(cancelable), BIT(jab), BIT(resetHits), BIT(resetOPSpeed),
		BIT(restand), BIT(super), BIT(ultimate), BIT(jumpCancelable), BIT(transformCancelable),
		BIT(unTransformCancelable), BIT(dashCancelable), BIT(backDashCancelable), BIT(voidMana), BIT(spiritMana),
		BIT(matterMana), BIT(turnAround), BIT(forceTurnAround), BIT(nextBlockOnHit), BIT(nextBlockOnBlock),
		BIT(hardKnockDown), BIT(groundSlam), BIT(groundSlamCH), BIT(wallSplat), BIT(wallSplatCH),
	};
#undef BIT
}

TEST(FrameDataFlags, NamedBitsSitAtTheirPositionsAndInTheNameTables)
{
	// The lists must be as long as the name tables, so a name added to a table without an entry
	// here stops the build.
	static_assert(std::size(defensiveBits) == Emberlattice::dFlags.size());
	static_assert(std::size(offensiveBits) == Emberlattice::oFlags.size());
	for (size_t i = 0; i < std::size(defensiveBits); i++) {
		DefensiveFlags flags{0};

		defensiveBits[i].set(flags);
		// Starting from zero and comparing the whole word shows that the named bit is at position
		// i and that no other bit changed.
		EXPECT_EQ(flags.flags, 1U << i) << defensiveBits[i].name;
		EXPECT_STREQ(Emberlattice::dFlags[i], defensiveBits[i].name);
	}
	for (size_t i = 0; i < std::size(offensiveBits); i++) {
		OffensiveFlags flags{0};

		offensiveBits[i].set(flags);
		// The positions run up to 34, so the 1 has to be 64 bits wide; shifting a 32-bit value
		// that far is undefined.
		EXPECT_EQ(flags.flags, 1ULL << i) << offensiveBits[i].name;
		EXPECT_STREQ(Emberlattice::oFlags[i], offensiveBits[i].name);
	}

	// Bit 34 is wallSplatCH and bit 33 is wallSplat. Bit 63 has no name and must not show up in
	// either.
	OffensiveFlags high{1ULL << 63 | 1ULL << 34};

	EXPECT_TRUE(high.wallSplatCH);
	EXPECT_FALSE(high.wallSplat);
}

TEST_F(FrameDataTest, DefaultRecordIsAnEmptyMaster)
{
	FrameData frame;

	EXPECT_EQ(frame.duration, 1U);
	EXPECT_EQ(frame.textureHandle, 0U);
	EXPECT_EQ(frame.soundHandle + frame.hitSoundHandle, 0U);
	EXPECT_TRUE(frame.texturePath.empty() && frame.hurtBoxes.empty() && frame.hitBoxes.empty());
	EXPECT_EQ(frame.collisionBox, nullptr);
	EXPECT_FALSE(frame.priority || frame.gravity || frame.snap);
	EXPECT_EQ(frame.dFlag.flags, 0U);
	EXPECT_EQ(frame.oFlag.flags, 0U);
	// A master may be re-bound; a slave may not.
	EXPECT_NO_THROW(frame.reloadSound());
}

namespace
{
	// Expected relation between the last record's box and that of the master: no box, the very
	// same pointer, or a separate box with equal contents.
	enum class BoxIs { NONE, MASTERS, OWN_COPY };

	using Records = std::vector<std::unique_ptr<FrameData>>;

	// One scenario with its expected outcome. Slaves add nothing to the count, so a master with
	// one slave gives 1 and a master with one copy gives 2.
	struct OwnershipCase {
		const char *name;
		// Works on the master m; returns the records still alive, the one to check last.
		std::function<Records (FrameData &m)> run;
		// References held by m and the records returned.
		unsigned references;
		BoxIs lastBox;
	};

	// The switch comes before the assignment, because the receiver's state decides whether it
	// borrows or takes references. Switching a filled master afterwards would lose its box, as the
	// last case in the table shows. The result must not be used after m is gone.
	std::unique_ptr<FrameData> slaveOf(const FrameData &m)
	{
		auto slave = std::make_unique<FrameData>();

		slave->setSlave(true);
		*slave = m;
		return slave;
	}

	// Order matters: the last element is the one whose box is checked. The pointers are pushed one
	// by one because an initializer list would have to copy them.
	Records records(std::unique_ptr<FrameData> a, std::unique_ptr<FrameData> b = nullptr)
	{
		Records result;

		result.push_back(std::move(a));
		if (b)
			result.push_back(std::move(b));
		return result;
	}

	const OwnershipCase ownershipCases[] = {
		{"CopyOfMaster", [](FrameData &m) {
			return records(std::make_unique<FrameData>(m));
		}, 2, BoxIs::OWN_COPY},
		{"CopyOfSlaveIsMaster", [](FrameData &m) {
			auto slave = slaveOf(m);
			// Copy construction yields a master even from a slave, so the copy takes references
			// and clones the box. The total is 2: m and the copy.
			auto copy = std::make_unique<FrameData>(*slave);

			return records(std::move(slave), std::move(copy));
		}, 2, BoxIs::OWN_COPY},
		{"DestroyedCopyOfSlaveReleasesItsOwn", [](FrameData &m) {
			// The copy dies at the end of the inner block and must release just what it took
			// itself, leaving the count at 1 and the slave's borrowed box intact.
			auto slave = slaveOf(m);

			{ FrameData copy(*slave); }
			return records(std::move(slave));
		}, 1, BoxIs::MASTERS},
		{"MasterIntoSlaveBorrows", [](FrameData &m) {
			return records(slaveOf(m));
		}, 1, BoxIs::MASTERS},
		{"DestroyedSlaveLeavesMaster", [](FrameData &m) {
			// The slave goes away first. The copy made afterwards shows that m still has its box
			// and handles.
			slaveOf(m).reset();
			return records(std::make_unique<FrameData>(m));
		}, 2, BoxIs::OWN_COPY},
		{"MasterIntoEmptyMaster", [](FrameData &m) {
			auto other = std::make_unique<FrameData>();

			*other = m;
			return records(std::move(other));
		}, 2, BoxIs::OWN_COPY},
		{"MasterIntoMasterSharingHandles", [](FrameData &m) {
			// The target already holds the same handles, so each assignment has to leave the count
			// unchanged. In the self-assignment the source box is also the target's, and deleting
			// it before copying would read freed memory.
			auto other = std::make_unique<FrameData>(m);

			*other = m;
			*other = *other;
			return records(std::move(other));
		}, 2, BoxIs::OWN_COPY},
		{"SlaveIntoMaster", [](FrameData &m) {
			auto slave = slaveOf(m);
			auto other = std::make_unique<FrameData>();

			*other = *slave;
			return records(std::move(slave), std::move(other));
		}, 2, BoxIs::OWN_COPY},
		{"OwnSlaveViewIntoMaster", [](FrameData &m) {
			auto slave = slaveOf(m);

			// The source borrows from the target itself. Releasing m's reference or box first
			// could destroy what is about to be copied, as m holds the sole reference. A fresh
			// slave is returned because the old one may still point to m's former box.
			m = *slave;
			return records(slaveOf(m));
		}, 1, BoxIs::MASTERS},
		{"SlaveBackToMasterCopiesBox", [](FrameData &m) {
			auto slave = slaveOf(m);

			// Becoming a master turns borrowed handles into counted ones, hence 2, and replaces
			// the borrowed box with a copy.
			slave->setSlave(false);
			return records(std::move(slave));
		}, 2, BoxIs::OWN_COPY},
		{"MasterToSlaveAndBackDropsBox", [](FrameData &m) {
			auto other = std::make_unique<FrameData>(m);

			// Becoming a slave gives up the box, and switching back has none to copy. The handles
			// survive the trip and are counted again.
			other->setSlave(true);
			other->setSlave(false);
			return records(std::move(other));
		}, 2, BoxIs::NONE},
	};
}

class FrameDataOwnership : public FrameDataTest, public testing::WithParamInterface<OwnershipCase> {};

TEST_P(FrameDataOwnership, KeepsReferencesAndBoxes)
{
	auto m = this->frame(sprite(R"("sound": "assets/sfxs/se/039.ogg", "hit_sound": ")" + this->hitSound +
		R"(", "collision_box": {"left": 1, "top": 2, "width": 3, "height": 4})"));
	auto hit = m.hitSoundHandle;
	Box box{{1, 2}, {3, 4}};

	ASSERT_NE(m.textureHandle, 0U);
	ASSERT_EQ(m.soundHandle, 1U);
	ASSERT_NE(hit, 0U);

	// Declared after m and therefore destroyed before it, so no slave outlives the master it
	// borrows from.
	auto alive = GetParam().run(m);
	auto &last = *alive.back();

	for (auto &r : alive) {
		EXPECT_EQ(r->textureHandle, m.textureHandle);
		EXPECT_EQ(r->soundHandle, 1U);
		EXPECT_EQ(r->hitSoundHandle, hit);
	}
	// The scenario may have assigned to m or destroyed its slaves, so m's own box is checked too,
	// before its pointer is compared with the last record's.
	ASSERT_NE(m.collisionBox, nullptr);
	EXPECT_EQ(*m.collisionBox, box);
	switch (GetParam().lastBox) {
	case BoxIs::NONE:
		EXPECT_EQ(last.collisionBox, nullptr);
		break;
	case BoxIs::MASTERS:
		EXPECT_EQ(last.collisionBox, m.collisionBox);
		break;
	case BoxIs::OWN_COPY:
		ASSERT_NE(last.collisionBox, nullptr);
		EXPECT_NE(last.collisionBox, m.collisionBox);
		EXPECT_EQ(*last.collisionBox, box);
		break;
	}

	auto texture = m.textureHandle;

	EXPECT_EQ(textureRefs(texture), GetParam().references);
	// The context holds the basic sound once.
	EXPECT_EQ(this->soundRefs(1), GetParam().references + 1);
	// Unlike the basic sound, this one has no extra reference from the context.
	EXPECT_EQ(this->soundRefs(hit), GetParam().references);
	forget(m);
	for (auto &r : alive)
		forget(*r);
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, FrameDataOwnership, testing::ValuesIn(ownershipCases), [](auto &info) {
	return std::string(info.param.name);
});

TEST_F(FrameDataTest, SlaveCopyOfBoxIsIndependentOfTheMaster)
{
	auto m = this->frame(sprite(R"("collision_box": {"left": 1, "top": 2, "width": 3, "height": 4})"));
	FrameData slave;

	slave.setSlave(true);
	slave = m;
	slave.setSlave(false);
	// Moving the master's box after the switch must not move the other one, which keeps its x of
	// 1.
	m.collisionBox->pos.x = 50;
	ASSERT_NE(slave.collisionBox, nullptr);
	EXPECT_EQ(slave.collisionBox->pos.x, 1);
}

namespace
{
	struct SoundCase {
		const char *name;
		std::string sound;
		std::string hitSound;
		// The two ids are the handles expected after the call, including the calls that throw.
		unsigned soundId;
		unsigned hitSoundId;
		std::string error;
	};

	// A failing first sound leaves both handles at 0 although the second text is valid, so the old
	// handles are given up first. A failing second sound leaves the new first one bound, as 12
	// shows. -4294967295 taken modulo 2^32 is 1, and the leading space in " 7" is skipped.
	const SoundCase soundCases[] = {
		{"Ids", "12", " 7", 12, 7, ""},
		{"AssetsPath", "assets/sfxs/se/041.ogg", "", 2, 0, ""},
		{"Empty", "", "", 0, 0, ""},
		{"NegativeIdWrapsAs32Bits", "-4294967295", "", 1, 0, ""},
		{"PathNotUnderAssets", "sfx/hit.ogg", "12", 0, 0, "stoul"},
		{"HitSoundPathNotUnderAssets", "12", "sfx/hit.ogg", 12, 0, "stoul"},
		{"IdAbove32Bits", "4294967296", "12", 0, 0, "stoul"},
		{"IdAbove64Bits", "99999999999999999999999", "", 0, 0, "stoul"},
	};
}

class FrameDataReloadSound : public FrameDataTest, public testing::WithParamInterface<SoundCase> {};

TEST_P(FrameDataReloadSound, RebindsBothSounds)
{
	auto &c = GetParam();
	auto frame = this->frame(sprite(R"("sound": "assets/sfxs/se/039.ogg", "hit_sound": "5")"));

	ASSERT_EQ(frame.soundHandle, 1U);
	ASSERT_EQ(frame.hitSoundHandle, 5U);
	// Changing the paths does not rebind anything by itself; the handles follow in reloadSound.
	frame.soundPath = c.sound;
	frame.hitSoundPath = c.hitSound;
	EXPECT_EQ(thrown([&] { frame.reloadSound(); }), c.error.empty() ? "no exception" : c.error);
	EXPECT_EQ(frame.soundHandle, c.soundId);
	EXPECT_EQ(frame.hitSoundHandle, c.hitSoundId);

	// Every basic sound is held once by the context, plus once per handle of the frame.
	std::map<unsigned, unsigned> expected = {{1, 1}, {5, 1}};

	// An id seen for the first time starts with the context's 1 and then gains one for the handle.
	// For "Ids" this gives 12 and 7 two references each, while the old 1 and 5 stay at 1, which
	// catches a handle that was not released. An id of 0 means no sound and is skipped.
	for (auto id : {c.soundId, c.hitSoundId})
		if (id)
			expected.try_emplace(id, 1).first->second++;
	for (auto [id, refs] : expected)
		EXPECT_EQ(this->soundRefs(id), refs) << id;
	forget(frame);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameDataReloadSound, testing::ValuesIn(soundCases), [](auto &info) {
	return std::string(info.param.name);
});

TEST_F(FrameDataTest, ReloadTextureRebindsTheSprite)
{
	auto frame = this->frame(sprite());
	auto old = frame.textureHandle;
	// This second frame keeps the texture referenced while the first one is unbound, so rebinding
	// is expected to find the same handle again with a count of 2.
	auto other = this->frame(sprite());

	frame.texturePath = "";
	frame.reloadTexture(this->folder, this->noPalette);
	EXPECT_EQ(frame.textureHandle, 0U);
	// An empty path clears the handle but leaves the size as it was.
	EXPECT_EQ(frame.size, Emberlattice::Vector2u(64, 32));
	frame.texturePath = "sprite.png";
	frame.reloadTexture(this->folder, this->noPalette);
	EXPECT_EQ(frame.textureHandle, old);
	EXPECT_EQ(textureRefs(old), 2U);
	forget(frame);
	forget(other);
}

TEST_F(FrameDataTest, SlaveRefusesRebinding)
{
	auto m = this->frame(sprite(R"("sound": "3")"));
	FrameData slave;

	slave.setSlave(true);
	slave = m;
	// Both calls must fail before changing anything. The checks after the loop find the borrowed
	// handles still in place and the counts unmoved: sound 3 is held by the context and m, the
	// texture by m alone.
	for (auto fn : std::vector<std::function<void ()>>{
		[&] { slave.reloadSound(); },
		[&] { slave.reloadTexture(this->folder, this->noPalette); }
	}) {
		auto text = thrown(fn);

		EXPECT_EQ(text.rfind("Debug Assertion !this->_slave failed in ", 0), 0U) << text;
	}
	EXPECT_EQ(slave.soundHandle, 3U);
	EXPECT_EQ(slave.textureHandle, m.textureHandle);
	EXPECT_EQ(this->soundRefs(3), 2U);
	EXPECT_EQ(textureRefs(m.textureHandle), 1U);
	forget(m);
}
