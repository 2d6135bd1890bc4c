/*
 * Drives projectiles built from a JSON entry and checks what ends them: hit counts, priority
 * clashes, the end block, leaving the area, or being switched off when the owner is hit. Further
 * tests cover errors in the entry, the hit lent to the owner, and the saved image with its log
 * output. The fixture's make() builds a projectile with three blocks and fills its frame cache;
 * switchedOff() also puts the owner into action 29, so the switch-off happens in the first tick.
 * ProjectileProbe opens the protected members and runs a tick in the order the other tests rely
 * on.
 */
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "CharacterFolder.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using namespace Emberlattice;
using TestUtils::CharacterProbe;
using TestUtils::TestObject;

namespace
{
	class ProjectileProbe : public Projectile {
	public:
		using Projectile::Projectile;
		using Projectile::animationCtr;
		using Projectile::nbHit;
		using Projectile::disabled;
		using Projectile::fadingOut;
		using Projectile::maxHit;
		using Projectile::endBlock;
		using Projectile::animationData;
		using Projectile::animationType;
		using Projectile::loop;
		using Projectile::disableOnHit;
		using Projectile::_disableObject;
		using Projectile::_position;
		using Projectile::_speed;
		using Projectile::_team;
		using Projectile::_dead;
		using Projectile::_hasHit;
		using Projectile::_hitStop;
		using Projectile::_action;
		using Projectile::_actionBlock;
		using Projectile::_animation;
		using Projectile::_newAnim;
		using Projectile::_sprite;
		using Projectile::_moves;
		using Projectile::_direction;
		using Projectile::_dir;

		/// One tick as the battle manager runs it.
		void tick()
		{
			// Clearing the flag makes update() read the live frame. The cache is rebuilt last, so
			// a check made after the tick sees the frame, and the boxes, that the tick left in
			// effect.
			this->fdCacheValid = false;
			this->update();
			this->_computeFrameDataCache();
		}
	};

	/// A frame of one tick with a hurt, hit and collision box around the origin.
	FrameData boxedFrame(std::optional<unsigned> priority = {})
	{
		FrameData frame;

		frame.duration = 1;
		frame.size = {20, 20};
		frame.hurtBoxes = {Box{{-10, -20}, {20, 20}}};
		frame.hitBoxes = {Box{{-10, -20}, {20, 20}}};
		frame.priority = priority;
		return frame;
	}

	/// Three blocks of two one-tick frames each.
	std::vector<std::vector<FrameData>> threeBlocks(std::optional<unsigned> priority = {})
	{
		// With one-tick frames every tick is one step, and a block of two frames lasts two ticks;
		// the expected block and frame pairs below count on this.
		return {
			{boxedFrame(priority), boxedFrame(priority)},
			{boxedFrame(priority), boxedFrame(priority)},
			{boxedFrame(priority), boxedFrame(priority)},
		};
	}

	nlohmann::json entry(unsigned hits, unsigned endBlock, bool loop = false, bool disableOnHit = false)
	{
		// The keys disable_animation and animation_data are left out because they are optional;
		// tests that need them add them.
		return {{"hits", hits}, {"end_block", endBlock}, {"loop", loop}, {"disable_on_hit", disableOnHit}};
	}

	class ProjectileTest : public TestUtils::BattleFixture {
	protected:
		// Held apart so that a test can drop its texture references before it ends the context.
		std::unique_ptr<CharacterProbe> ownerHolder = std::make_unique<CharacterProbe>();
		// Bound to the object in ownerHolder, so the holder must be declared first, and this
		// reference must not be used once the holder is reset.
		CharacterProbe &owner = *this->ownerHolder;

		std::unique_ptr<ProjectileProbe> make(const nlohmann::json &json, unsigned team = 0, std::optional<unsigned> priority = {})
		{
			auto projectile = std::make_unique<ProjectileProbe>(threeBlocks(priority), team, true, Vector2f{500, 100}, team != 0, &this->owner, 0, json);

			// No tick has run yet, so the cache is filled here, and getCurrentFrameData returns
			// the cached frame as it would after a tick.
			projectile->_computeFrameDataCache();
			return projectile;
		}

		/// A projectile switched off by its owner being hit, with the given switch-off keys.
		std::unique_ptr<ProjectileProbe> switchedOff(const std::string &animation, int data, unsigned endBlock = 2, bool loop = false)
		{
			// Five allowed hits keep the hit count from ending the projectile, and disable_on_hit
			// is what makes it react to the owner.
			auto json = entry(5, endBlock, loop, true);

			json["disable_animation"] = animation;
			json["animation_data"] = data;

			auto projectile = this->make(json);

			// Set after the construction, so the projectile starts out active and switches off in
			// its first tick.
			this->owner._action = 29;
			return projectile;
		}
	};
}

TEST_F(ProjectileTest, ConstructionReadsTheEntryAndStandsOnTheFirstFrame)
{
	auto json = entry(3, 1, true, true);

	json["animation_data"] = -4;
	json["disable_animation"] = "block";

	ProjectileProbe projectile(threeBlocks(), 1, false, {10, 20}, true, &this->owner, 6, json);

	EXPECT_EQ(projectile.maxHit, 3U);
	EXPECT_EQ(projectile.endBlock, 1U);
	EXPECT_EQ(projectile.animationData, -4);
	EXPECT_EQ(projectile.animationType, Projectile::ANIMATION_BLOCK);
	EXPECT_TRUE(projectile.loop);
	EXPECT_TRUE(projectile.disableOnHit);
	EXPECT_EQ(projectile._position, (Vector2f{10, 20}));
	EXPECT_EQ(projectile._team, 1U);
	EXPECT_FALSE(projectile._direction);
	EXPECT_EQ(projectile._dir, -1);
	EXPECT_EQ(projectile._moves.at(0).size(), 3U);
	EXPECT_EQ(projectile._newAnim, false);
	EXPECT_EQ(projectile.getId(), 6U);
	EXPECT_TRUE(projectile.getOwner());
	EXPECT_EQ(projectile.getOwnerObj(), &this->owner);
	EXPECT_EQ(projectile.getClassId(), 2U);
	EXPECT_EQ(projectile.getLayer(), 100);

	// This constructor takes no frames, team or position. With both optional keys absent, the data
	// is 0 and the animation is to disappear.
	ProjectileProbe defaults(false, &this->owner, 0, entry(1, 0));

	EXPECT_EQ(defaults.animationData, 0);
	EXPECT_EQ(defaults.animationType, Projectile::ANIMATION_DISAPPEAR);
}

TEST_F(ProjectileTest, EntryErrorsReachTheCaller)
{
	EXPECT_EQ(Projectile::animationFromString("fade"), Projectile::ANIMATION_FADE);
	EXPECT_EQ(Projectile::animationFromString("disappear"), Projectile::ANIMATION_DISAPPEAR);
	EXPECT_EQ(Projectile::animationFromString("block"), Projectile::ANIMATION_BLOCK);
	// The match is exact: a capital letter or an empty word is refused just like an unknown one.
	for (std::string word : {"Fade", "", "vanish"}) {
		try {
			Projectile::animationFromString(word);
			ADD_FAILURE() << word;
		} catch (std::invalid_argument &e) {
			EXPECT_STREQ(e.what(), ("Invalid animation '" + word + "'").c_str());
		}
	}
	try {
		// A JSON number cannot be indexed by key, so the library's own type_error passes through
		// the constructor.
		ProjectileProbe(false, &this->owner, 0, nlohmann::json(12));
		ADD_FAILURE();
	} catch (nlohmann::json::type_error &e) {
		EXPECT_NE(std::string(e.what()).find("cannot use operator[] with a string argument with number"), std::string::npos) << e.what();
	}

	auto missing = entry(1, 0);

	// Unlike the two animation keys, loop has no default, so leaving it out is an error.
	missing.erase("loop");
	EXPECT_THROW(ProjectileProbe(false, &this->owner, 0, missing), nlohmann::json::exception);
	missing = entry(1, 0);
	missing["hits"] = "one";
	EXPECT_THROW(ProjectileProbe(false, &this->owner, 0, missing), nlohmann::json::type_error);
}

TEST_F(ProjectileTest, ALimitOfAHundredStopsTheHit)
{
	auto projectile = this->make(entry(5, 2), 0);
	CharacterProbe victim;

	// The victim is on the other team and at the projectile's position, so the boxes overlap and
	// only the limits decide the result.
	victim._team = 1;
	victim._position = {500, 100};
	victim._moves[0] = {{boxedFrame()}};
	victim._computeFrameDataCache();

	const std::array<unsigned, 4> cases[] = {
		{99, 99, 99, 99}, {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 4000},
	};

	for (auto &limit : cases) {
		victim._limit = limit;
		// Only the first case may be hit. One full entry is enough to stop the hit, and the
		// entries are not added up: four times 99 still lets it through.
		EXPECT_EQ(projectile->hits(victim), limit == cases[0]) << limit[0] << limit[1] << limit[2] << limit[3];
	}
	// With the limits cleared again, the refusal can come only from the disabled flag.
	victim._limit = {};
	projectile->disabled = true;
	EXPECT_FALSE(projectile->hits(victim));
}

TEST_F(ProjectileTest, HitCountsEndTheProjectile)
{
	TestObject other;

	// The projectiles are on team 0; hits on their own team would not be counted.
	other._team = 1;
	for (unsigned hits : {0U, 1U, 2U}) {
		SCOPED_TRACE(hits);
		auto taken = this->make(entry(hits, 2));
		auto landed = this->make(entry(hits, 2));
		FrameData frame;

		// The projectile is dead once its hits reach the allowed number, so an allowance of 0 is
		// dead before anything happens.
		EXPECT_EQ(taken->isDead(), hits == 0);
		taken->getHit(other, &frame);
		landed->hit(other, landed->getCurrentFrameData());
		// Taking and landing a hit add to the same count: one of either ends an allowance of 1,
		// while an allowance of 2 has one left.
		EXPECT_EQ(taken->isDead(), hits <= 1);
		EXPECT_EQ(landed->isDead(), hits <= 1);
		EXPECT_TRUE(landed->_hasHit);
		EXPECT_EQ(taken->nbHit, 1U);
		EXPECT_EQ(landed->nbHit, 1U);
	}
}

TEST_F(ProjectileTest, ASameTeamHitChangesNothing)
{
	// With an allowance of 1, a single counted hit would kill the projectile and so show itself.
	auto projectile = this->make(entry(1, 2));
	TestObject ally;

	ally._team = 0;
	projectile->hit(ally, projectile->getCurrentFrameData());
	EXPECT_FALSE(projectile->_hasHit);
	EXPECT_EQ(projectile->nbHit, 0U);
	EXPECT_FALSE(projectile->isDead());
}

TEST_F(ProjectileTest, ACanBlockFrameLendsTheHitToTheOwner)
{
	for (bool canBlock : {false, true}) {
		SCOPED_TRACE(canBlock);
		// A fresh owner for each pass, hiding the fixture's one, so that no hit stop carries over.
		// It is declared before the projectile and therefore outlives it.
		CharacterProbe owner;
		auto projectile = std::make_unique<ProjectileProbe>(threeBlocks(), 0, true, Vector2f{500, 100}, false, &owner, 0, entry(5, 2));
		TestObject victim;
		FrameData frame = boxedFrame();

		frame.dFlag.canBlock = canBlock;
		victim._team = 1;
		// The owner must receive this value, the projectile's own hit stop, and not one taken from
		// the frame.
		projectile->_hitStop = 7;
		projectile->hit(victim, &frame);
		EXPECT_EQ(owner._hitStop, canBlock ? 7 : 0);
		EXPECT_EQ(owner._hasHit, canBlock);
		EXPECT_TRUE(projectile->_hasHit);
	}
}

TEST_F(ProjectileTest, PriorityClashesSettleFromBothSides)
{
	struct Case {
		std::optional<unsigned> a;
		std::optional<unsigned> b;
		bool aDead;
		bool bDead;
		unsigned aHits;
		unsigned bHits;
	};
	// The higher priority wins, and having none ranks below even 0. The loser dies and neither
	// side counts a hit. Equal priorities, or none on both sides, let both hits count.
	const Case cases[] = {
		{5, 3, false, true, 0, 0},
		{3, 5, true, false, 0, 0},
		{4, 4, false, false, 2, 2},
		{{}, {}, false, false, 2, 2},
		{5, {}, false, true, 0, 0},
		{{}, 0, true, false, 0, 0},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.a.value_or(99) << " vs " << c.b.value_or(99));
		// Ten allowed hits keep the two counted in a draw from killing either side, so a death
		// here comes from priority alone.
		auto a = this->make(entry(10, 2), 0, c.a);
		auto b = this->make(entry(10, 2), 1, c.b);
		// The battle manager collects both pairs, then resolves each victim first.
		const FrameData *aFrame = a->getCurrentFrameData();
		// Both frames are fetched before the first hit is resolved, since resolving one pair can
		// already kill a projectile of the other.
		const FrameData *bFrame = b->getCurrentFrameData();

		b->getHit(*a, aFrame);
		a->hit(*b, aFrame);
		a->getHit(*b, bFrame);
		b->hit(*a, bFrame);
		EXPECT_EQ(a->_dead, c.aDead);
		EXPECT_EQ(b->_dead, c.bDead);
		// In a draw each side counts the hit it took and the one it landed, which makes 2.
		EXPECT_EQ(a->nbHit, c.aHits);
		EXPECT_EQ(b->nbHit, c.bHits);
	}
}

TEST_F(ProjectileTest, AFadeRunsItsLengthWithoutBoxes)
{
	// The projectile loops because the fade takes longer than its six frames; otherwise the end
	// block would kill it before the fade is over.
	auto projectile = this->switchedOff("fade", 10, 2, true);
	// Tick n, counted from 0, gives 255 * (10 - n) / 10, rounded: 229.5 becomes 230 and 25.5
	// becomes 26. A length of 10 thus takes eleven ticks, from full alpha to 0, and the last one
	// kills.
	const int alphas[] = {255, 230, 204, 179, 153, 128, 102, 77, 51, 26, 0};

	for (int alpha : alphas) {
		ASSERT_FALSE(projectile->isDead());
		projectile->tick();
		EXPECT_EQ(projectile->_sprite.getColor().a, alpha);
		EXPECT_TRUE(projectile->fadingOut);

		auto frame = projectile->getCurrentFrameData();

		EXPECT_TRUE(frame->hurtBoxes.empty());
		EXPECT_TRUE(frame->hitBoxes.empty());
		EXPECT_EQ(frame->collisionBox, nullptr);
	}
	EXPECT_TRUE(projectile->isDead());
	// The live frame keeps its boxes: only the cache lost them.
	EXPECT_EQ(projectile->_moves.at(0)[projectile->_actionBlock][projectile->_animation].hitBoxes.size(), 1U);
}

TEST_F(ProjectileTest, AFadeOfNoLengthEndsOnItsFirstTick)
{
	// A negative length is treated like 0: fully transparent and dead in the same tick.
	for (int length : {0, -3}) {
		SCOPED_TRACE(length);
		auto projectile = this->switchedOff("fade", length);

		projectile->tick();
		EXPECT_EQ(projectile->_sprite.getColor().a, 0);
		EXPECT_TRUE(projectile->isDead());
	}
}

TEST_F(ProjectileTest, DisappearingEndsAtOnceAndSwitchingOffHappensOnce)
{
	auto projectile = this->switchedOff("disappear", 0);

	projectile->tick();
	EXPECT_TRUE(projectile->isDead());
	// Disappearing kills outright and does not set the disabled flag.
	EXPECT_FALSE(projectile->disabled);

	auto block = this->switchedOff("block", 1, 1);

	block->tick();
	EXPECT_EQ(block->_actionBlock, 1);
	// A second switch-off would now jump to block 2; staying in block 1 shows that the repeated
	// call does nothing.
	block->animationData = 2;
	block->_disableObject();
	EXPECT_EQ(block->_actionBlock, 1);
}

TEST_F(ProjectileTest, ABlockSwitchOffPastTheEndBlockPlaysItOnce)
{
	auto projectile = this->switchedOff("block", 2, 1);

	// The switch-off comes before the tick, which moves on to the block's second frame.
	projectile->tick();
	EXPECT_TRUE(projectile->disabled);
	EXPECT_EQ(projectile->_actionBlock, 2);
	EXPECT_EQ(projectile->_animation, 1);
	EXPECT_FALSE(projectile->isDead());
	// Block 2 lies past the end block, so its end kills the projectile without stepping on. The
	// indices stay on the last frame and remain valid, because a dead projectile still builds its
	// cache when ticked.
	projectile->tick();
	EXPECT_TRUE(projectile->isDead());
	EXPECT_EQ(projectile->_actionBlock, 2);
	EXPECT_EQ(projectile->_animation, 1);
	// Still on its last frame while it waits for removal.
	projectile->tick();
	EXPECT_EQ(projectile->_actionBlock, 2);
	EXPECT_EQ(projectile->_animation, 1);
}

TEST_F(ProjectileTest, ABlockSwitchOffToAMissingBlockEndsAtOnce)
{
	// One past the last block, a number too large for 16 bits, and a negative one: each must kill
	// the projectile rather than become an index.
	for (int target : {3, 70000 + 65536, -1}) {
		SCOPED_TRACE(target);
		auto projectile = this->switchedOff("block", target, 1);

		projectile->tick();
		EXPECT_TRUE(projectile->isDead());
		// The cache is built from these indices after the update, so they must still name an
		// existing block and frame.
		EXPECT_LT(projectile->_actionBlock, 3);
		EXPECT_LT(projectile->_animation, 2);
	}
}

TEST_F(ProjectileTest, TheEndBlockEndsOrLoops)
{
	for (bool loop : {false, true}) {
		SCOPED_TRACE(loop);
		auto projectile = this->make(entry(5, 1, loop));
		std::vector<std::pair<unsigned, unsigned>> seen;

		// Recording stops at death. Without looping, the fourth tick returns to frame 0 of block 1
		// and dies in that same tick, giving four pairs instead of six.
		for (int i = 0; i < 6 && !projectile->isDead(); i++) {
			projectile->tick();
			seen.emplace_back(projectile->_actionBlock, projectile->_animation);
		}
		if (loop)
			EXPECT_EQ(seen, (std::vector<std::pair<unsigned, unsigned>>{{0, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 0}}));
		else
			EXPECT_EQ(seen, (std::vector<std::pair<unsigned, unsigned>>{{0, 1}, {1, 0}, {1, 1}, {1, 0}}));
		EXPECT_EQ(projectile->isDead(), !loop);
	}
}

TEST_F(ProjectileTest, AMissingNextBlockFailsTheAssertion)
{
	// The end block 3 does not exist, as the blocks are 0 to 2. Five ticks lead to the last frame
	// of block 2, and the sixth has to enter block 3 and fails.
	auto projectile = this->make(entry(5, 3));

	for (int i = 0; i < 5; i++)
		projectile->tick();
	{
		auto what = TestUtils::thrownText([&] { projectile->tick(); });

		EXPECT_NE(what.find("this->_moves.at(this->_action).size() != this->_actionBlock"), std::string::npos) << what;
		EXPECT_TRUE(what.ends_with("Subobject 0 is missing block 3")) << what;
	}
}

TEST_F(ProjectileTest, LeavingTheAreaKills)
{
	struct Case {
		Vector2f position;
		bool dead;
	};
	// Both axes allow -300 to 1300 with the bounds included; half a unit beyond any of them kills.
	const Case cases[] = {
		{{1300, 0}, false}, {{-300, 1300}, false}, {{0, -300}, false},
		{{1300.5f, 0}, true}, {{-300.5f, 0}, true}, {{0, -300.5f}, true}, {{0, 1300.5f}, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
		auto projectile = this->make(entry(5, 2, true));

		projectile->_position = c.position;
		projectile->tick();
		// The tick must not have moved the projectile, or the bound would have been tested against
		// another position.
		EXPECT_EQ(projectile->_position, c.position);
		EXPECT_EQ(projectile->isDead(), c.dead);
	}
}

TEST_F(ProjectileTest, TheBlockRoundTripsAndDumpsInItsOrder)
{
	auto projectile = this->make(entry(5, 2));

	// Four different byte values make the byte order visible: the image holds them as 4, 3, 2, 1.
	projectile->nbHit = 0x01020304;
	projectile->animationCtr = 9;
	projectile->disabled = true;
	projectile->fadingOut = false;

	unsigned size = projectile->getBufferSize();
	// The qualified call gives the size of the Object part alone, which is the offset where the
	// projectile's own fields start.
	unsigned base = projectile->Object::getBufferSize();

	// Two 4-byte counters and two 1-byte flags: 4 + 4 + 1 + 1 = 10.
	ASSERT_EQ(size, base + 10);

	std::vector<char> image(size);

	projectile->copyToBuffer(image.data());
	EXPECT_EQ(std::vector<char>(image.begin() + base, image.end()), (std::vector<char>{4, 3, 2, 1, 9, 0, 0, 0, 1, 0}));

	auto restored = this->make(entry(5, 2));

	restored->restoreFromBuffer(image.data());
	EXPECT_EQ(restored->nbHit, 0x01020304U);
	EXPECT_EQ(restored->animationCtr, 9U);
	EXPECT_TRUE(restored->disabled);
	EXPECT_FALSE(restored->fadingOut);

	std::vector<char> again(size);

	restored->copyToBuffer(again.data());
	// Comparing the whole image covers the Object part as well as the four fields checked above.
	EXPECT_EQ(again, image);

	TestUtils::markLog();
	EXPECT_EQ(projectile->printContent("p: ", image.data(), 0, size), size);
	// One byte too few returns 0. The header line is still logged, but none of the fields, which
	// explains the two headers in a row below.
	EXPECT_EQ(projectile->printContent("p: ", image.data(), 0, size - 1), 0U);

	auto other = image;

	// Offset 4 is the low byte of animationCtr, right after nbHit, and offset 9 is fadingOut. The
	// differences are logged in the order of the printout, not of the bytes.
	other[base + 4] = 10;
	other[base + 9] = 1;
	EXPECT_EQ(projectile->printDifference("d: ", image.data(), other.data(), 0), size);

	// The owner holds texture references, which have to be released before finish() ends the
	// context.
	this->ownerHolder.reset();

	auto lines = TestUtils::messagesSinceMark(this->context.finish());
	std::vector<std::string> fields;

	// Lines about the Object part are dropped, so only the projectile's own output is compared;
	// nbHit appears there in decimal, 0x01020304 being 16909060.
	for (auto &line : lines)
		if (line.find("Projectile") != std::string::npos)
			fields.push_back(line);
	EXPECT_EQ(fields, (std::vector<std::string>{
		"[INFO]: Projectile @" + std::to_string(base),
		"[INFO]: p: Projectile::animationCtr: 9",
		"[INFO]: p: Projectile::disabled: 1",
		"[INFO]: p: Projectile::nbHit: 16909060",
		"[INFO]: p: Projectile::fadingOut: 0",
		"[INFO]: Projectile @" + std::to_string(base),
		"[INFO]: Projectile @" + std::to_string(base),
		"[FATAL]: d: Projectile::animationCtr: 9 vs 10",
		"[FATAL]: d: Projectile::fadingOut: 0 vs 1",
	}));
}
