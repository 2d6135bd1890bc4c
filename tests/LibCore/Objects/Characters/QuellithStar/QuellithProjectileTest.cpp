/*
 * Asks projectiles directly through hits() what they would strike, without running a match. The
 * fixture's helper builds each projectile with the same frames and position, so the cases differ
 * only in class, owner and flags. One test covers shadows of both sides, the other compares her
 * projectile with a plain one.
 */
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/Objects/Characters/QuellithStar/QuellithProjectile.hpp"
#include "ShadowFixture.hpp"

using namespace Emberlattice;

namespace
{
	class QuellithProjectileProbe : public QuellithProjectile {
	public:
		using QuellithProjectile::QuellithProjectile;
		using QuellithProjectile::_hasHit;
		using QuellithProjectile::_team;
		using QuellithProjectile::disabled;
	};

	/// A frame whose wide hit box covers everything near it.
	FrameData wideFrame()
	{
		auto frame = TestUtils::shadowFrame(1);

		// The box starts at -500 and is 1000 wide, so a projectile at x 2000 covers 1500 to 2500.
		frame.hitBoxes = {Box{{-500, -500}, {1000, 1000}}};
		return frame;
	}

	class QuellithProjectileTest : public TestUtils::ShadowFixture {
	protected:
		// The class is a parameter so that a plain Projectile can be built from exactly the same
		// arguments as hers.
		template<typename P>
		std::unique_ptr<P> projectile(Character *ownerObj)
		{
			// Ending on block 1 is why two blocks of frames are passed below.
			nlohmann::json entry = {{"hits", 3}, {"end_block", 1}, {"loop", false}, {"disable_on_hit", false}};
			unsigned team = ownerObj->getTeam();
			auto projectile = std::make_unique<P>(std::vector<std::vector<FrameData>>{{wideFrame()}, {wideFrame()}}, team, true, Vector2f{2000, 0}, team != 0, ownerObj, 3, entry);

			projectile->_computeFrameDataCache();
			return projectile;
		}
	};
}

TEST_F(QuellithProjectileTest, ItHitsItsOwnersShadowsAfterALandedHit)
{
	auto ownShadow = this->make<TestUtils::ShadowProbe<TestUtils::PlainShadow>>(TestUtils::shadowBlocks(), 50, this->owner);
	auto theirShadow = this->make<TestUtils::ShadowProbe<TestUtils::PlainShadow>>(TestUtils::shadowBlocks(), 50, this->opponent);

	// Both shadows share the projectile's spot, which leaves ownership as the only difference
	// between them.
	ownShadow->_position = theirShadow->_position = {2000, 0};
	ownShadow->_computeFrameDataCache();
	theirShadow->_computeFrameDataCache();
	this->opponent->_computeFrameDataCache();

	struct Case {
		const char *name;
		Character *owner;
		bool hasHit;
		bool ownHit;
		bool theirHit;
	};
	// Without a landed hit both shadows are struck. With one, only the owner's shadow still is:
	// the left fighter's projectile keeps hitting ownShadow, the right fighter's keeps hitting
	// theirShadow.
	const Case cases[] = {
		{"left, fresh", this->owner, false, true, true},
		{"left, has hit", this->owner, true, true, false},
		{"right, fresh", this->opponent, false, true, true},
		{"right, has hit", this->opponent, true, false, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto projectile = this->projectile<QuellithProjectileProbe>(c.owner);

		projectile->_hasHit = c.hasHit;
		EXPECT_EQ(projectile->hits(*ownShadow), c.ownHit);
		EXPECT_EQ(projectile->hits(*theirShadow), c.theirHit);
		// Asking must not change the flag, or the second question would be answered under other
		// conditions than the first.
		EXPECT_EQ(projectile->_hasHit, c.hasHit);
	}
}

TEST_F(QuellithProjectileTest, OnlyTheObjectRulesStopIt)
{
	this->opponent->_computeFrameDataCache();
	this->opponent->_limit[0] = 100;

	// The plain projectile is the control: with the limit set above it is refused, while hers,
	// built alike, goes through.
	auto plain = this->projectile<Projectile>(this->owner);
	auto mine = this->projectile<QuellithProjectileProbe>(this->owner);

	EXPECT_FALSE(plain->hits(*this->opponent));
	EXPECT_TRUE(mine->hits(*this->opponent));
	// Switched off, it still hits.
	mine->disabled = true;
	EXPECT_TRUE(mine->hits(*this->opponent));
	// A landed hit counts against everything but its owner's shadows.
	mine->_hasHit = true;
	EXPECT_FALSE(mine->hits(*this->opponent));
	// Same team: never.
	auto ally = this->projectile<QuellithProjectileProbe>(this->owner);

	// The ally is fresh and in the same place, so neither a landed hit nor distance can explain
	// the refusal.
	EXPECT_FALSE(ally->hits(*mine));
}
