/*
 * Checks the battle rules of QuellithStar by setting her state directly, running one step of her
 * logic and reading what changed. Shadows are spawned through the fixture, so they land in her
 * list as in play, and the tests then strike, kill or activate them. Stacks link several of the
 * rules: activation frames spend them, shadows killed by her side add them and the gauge draws
 * them. Tests that edit a frame or a position by hand drop the cached frame data and compute it
 * again before asking about hits or cancels.
 */
#include <algorithm>
#include <string>
#include <vector>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>
#include "LibCore/AssertionText.hpp"
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Objects/Characters/QuellithStar/MatterShadow.hpp"
#include "LibCore/Objects/Characters/QuellithStar/NeutralShadow.hpp"
#include "QuellithStarFixture.hpp"

using namespace Emberlattice;

namespace
{
	class QuellithStarRules : public TestUtils::QuellithFixture {
	protected:
		std::shared_ptr<Shadow> shadow(unsigned entry)
		{
			auto object = std::dynamic_pointer_cast<Shadow>(this->spawn(entry));

			// A fatal gtest assertion needs a void function, so a failed cast is reported here and
			// the null pointer is still returned.
			EXPECT_TRUE(object);
			return object;
		}

		/// A hit on the shadow by attacker with damage, as the battle manager resolves it.
		static void strike(Shadow &shadow, IObject &attacker, unsigned damage)
		{
			// Only the damage is filled in; the other fields keep their defaults.
			FrameData frame;

			frame.damage = damage;
			shadow.getHit(attacker, &frame);
		}
	};

	/// What one gauge slot shows at its left edge and three quarters in (10 pixels wide on the target).
	struct Slot {
		sf::Color left;
		sf::Color right;
	};
}

TEST_F(QuellithStarRules, TheGaugeShowsThreeStacksASlot)
{
	const sf::Color empty = sf::Color::Red, full = sf::Color::Green, filling = sf::Color::Blue;
	const struct {
		// Three stacks fill a slot and 45 fill all 15. With 17, five slots are full and two stacks
		// remain: 40 x 2 / 3 x 0.25 is 6.67, so six whole pixels are lit in the sixth slot.
		unsigned stacks;
		unsigned fullSlots;
		// Of the first slot not full: its partial width in target pixels (quarter width 40 x n / 3, drawn at 0.25).
		int partialPixels;
	} cases[] = {
		{15, 5, 0},
		{16, 5, 3},
		{17, 5, 6},
		{45, 15, 0},
		{0, 0, 0},
		{2, 0, 6},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.stacks);
		sf::RenderTexture target;

		ASSERT_TRUE(target.create(200, 620));

		DrawnCells cells({200, 620}, 10);
		HUDCanvas canvas(target, cells);

		target.clear(sf::Color::Black);
		this->quellith->_stacks = c.stacks;
		this->quellith->drawSpecialHUD(canvas);
		// The canvas has to be flushed into the target before display, and display has to run
		// before the texture is read back.
		canvas.flush();
		target.display();

		auto image = target.getTexture().copyToImage();
		auto regions = cells.regions();

		// Every pixel the gauge lit lies in the cells the canvas marked.
		for (unsigned y = 0; y < 620; y++)
			for (unsigned x = 0; x < 200; x++)
				if (image.getPixel(x, y) != sf::Color::Black) {
					// Half a pixel is added to test the centre of the pixel, not its corner on a
					// cell border.
					ASSERT_TRUE(std::any_of(regions.begin(), regions.end(), [&](auto &r) { return r.contains(x + 0.5f, y + 0.5f); }))
						<< x << ", " << y << " is outside the marked cells";
				}

		for (unsigned k = 0; k < 15; k++) {
			SCOPED_TRACE(k);
			// Slots are 10 pixels wide from x = 20, so the last one starts at 160 and ends at 169.
			// That is why 170 must stay black below.
			unsigned x = 20 + 10 * k;
			unsigned y = 602;

			if (k < c.fullSlots) {
				EXPECT_EQ(image.getPixel(x + 1, y), full);
				EXPECT_EQ(image.getPixel(x + 8, y), full);
				continue;
			}
			EXPECT_EQ(image.getPixel(x + 8, y), empty);
			if (k == c.fullSlots && c.partialPixels) {
				EXPECT_EQ(image.getPixel(x, y), filling);
				// The pixel at partialPixels itself is not checked, because the real edge falls
				// inside it. With 16 stacks the slot starts at 70 and the width is 3.33: 72 is
				// filled, 73 is mixed and 74 is empty.
				EXPECT_EQ(image.getPixel(x + static_cast<unsigned>(c.partialPixels) - 1, y), filling);
				EXPECT_EQ(image.getPixel(x + static_cast<unsigned>(c.partialPixels) + 1, y), empty);
			} else
				EXPECT_EQ(image.getPixel(x, y), empty);
		}
		// Nothing below or beside the 15 slots.
		EXPECT_EQ(image.getPixel(19, 602), sf::Color::Black);
		EXPECT_EQ(image.getPixel(170, 602), sf::Color::Black);
		EXPECT_EQ(image.getPixel(25, 606), sf::Color::Black);
	}
}

TEST_F(QuellithStarRules, FiveAAndJumpFiveANeedThreeStacks)
{
	auto &q = *this->quellith;
	const struct {
		unsigned action;
		unsigned stacks;
		bool starts;
	} cases[] = {
		{300, 2, false}, {300, 3, true}, {300, 0, false}, {312, 2, false}, {312, 3, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.action) + " at " + std::to_string(c.stacks));
		q._stacks = c.stacks;
		// Every case starts again from idle, so the outcome depends on the move and the stacks
		// alone.
		q.enter(ACTION_IDLE);
		EXPECT_EQ(q._canStartMove(c.action, q._moves.at(c.action)[0][0]), c.starts);
	}
	// Other moves do not care.
	q._stacks = 0;
	EXPECT_TRUE(q._canStartMove(ACTION_FORWARD_DASH, q._moves.at(ACTION_FORWARD_DASH)[0][0]));
}

TEST_F(QuellithStarRules, TheActivationFrameActivatesEveryShadowAndSpendsThreeStacks)
{
	auto &q = *this->quellith;
	const struct {
		const char *name;
		unsigned action;
		unsigned frame;
		unsigned shadows;
		unsigned stacks;
		unsigned after;
	} cases[] = {
		{"5A with two shadows", 300, 1, 2, 3, 0},
		{"j5A with one shadow", 312, 1, 1, 10, 7},
		{"spent without shadows", 300, 1, 0, 5, 2},
		// The counter is unsigned: a second activation frame never wraps it.
		{"floored at 0", 300, 1, 1, 2, 0},
		{"frame without marker", 300, 0, 2, 5, 5},
		{"the frame of another move", 6, 1, 2, 5, 5},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		// Shadows left from the previous case would otherwise still be in her list when this one
		// activates.
		q._shadows.clear();

		std::vector<std::shared_ptr<Shadow>> shadows;

		for (unsigned i = 0; i < c.shadows; i++)
			shadows.push_back(this->shadow(i % 2));
		q._stacks = c.stacks;
		q.enter(c.action);
		// Jumps straight to the wanted frame and applies its flags, without ticking through the
		// move.
		q._animation = static_cast<uint16_t>(c.frame);
		q._applyNewAnimFlags();
		EXPECT_EQ(q._stacks, c.after);

		// A changed count shows that the activation ran; 5 staying 5 means it did not. The second
		// half covers a case that starts below three, where a count already at 0 could not move.
		bool activated = c.after != c.stacks || c.stacks < 3;

		for (auto &s : shadows) {
			auto block = TestUtils::ObjectView::block(*s);

			// Activation moves a MatterShadow to block 7 and the other kind to block 4; an
			// untouched shadow stays in block 0.
			if (activated)
				EXPECT_EQ(block, dynamic_cast<MatterShadow *>(s.get()) ? 7U : 4U);
			else
				EXPECT_EQ(block, 0U);
		}
	}
}

TEST_F(QuellithStarRules, TheBackwardDashBecomesTheCornerDashAtTheEdges)
{
	auto &q = *this->quellith;
	// The edges are 0 and 1000 themselves: at 999.9 the plain dash 7 still starts, at 1000 it is
	// replaced by 368.
	const struct {
		float x;
		unsigned action;
	} cases[] = {
		{1000.0f, 368}, {0.0f, 368}, {999.9f, 7}, {0.1f, 7}, {500, 7},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.x);
		q.enter(ACTION_IDLE);
		q._position = {c.x, 0};
		EXPECT_TRUE(q._startMove(ACTION_BACKWARD_DASH));
		EXPECT_EQ(q._action, c.action);
	}
	// The corner dash is started with its own checks: without its move nothing starts.
	q._moves.erase(368);
	q.enter(ACTION_IDLE);
	q._position = {1000, 0};
	EXPECT_FALSE(q._startMove(ACTION_BACKWARD_DASH));
	// There is no fall-back to the plain dash either: she stays idle.
	EXPECT_EQ(q._action, ACTION_IDLE);
}

TEST_F(QuellithStarRules, DeadShadowsLeaveTheListAndHerKillsGiveAStack)
{
	auto &q = *this->quellith;
	const struct {
		const char *name;
		unsigned stacks;
		bool byHerSide;
		unsigned after;
	} cases[] = {
		{"her kill at 44", 44, true, 45},
		{"her kill at 45", 45, true, 45},
		{"her kill at 0", 0, true, 1},
		{"the opponent's kill", 44, false, 44},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		q._shadows.clear();

		auto dead = this->shadow(0);
		auto alive = this->shadow(1);
		// The ids are noted now, because the list loses an entry before they are compared.
		auto deadId = q._shadows[0].first;
		auto aliveId = q._shadows[1].first;

		q._stacks = c.stacks;
		if (c.byHerSide)
			strike(*dead, q, 1);
		else
			strike(*dead, this->opponent, 1000);
		// Dying plays a block first; the shadow counts once it is dead.
		q.postUpdate();
		// A shadow that was struck but is not yet dead stays listed and gives no stack yet.
		EXPECT_EQ(q._shadows.size(), 2U);
		TestUtils::ObjectView::kill(*dead);
		q.postUpdate();
		// The stack goes by who struck the shadow, not by how it finally died, and the count stops
		// at 45.
		EXPECT_EQ(q._stacks, c.after);
		ASSERT_EQ(q._shadows.size(), 1U);
		EXPECT_EQ(q._shadows[0].first, aliveId);
		EXPECT_EQ(q._shadows[0].second, alive);
		EXPECT_NE(deadId, aliveId);
	}
}

TEST_F(QuellithStarRules, TwoShadowsDeadInOneTickAreBothRemoved)
{
	auto &q = *this->quellith;
	// The two that die are neighbours in the list, so a loop that steps on after erasing would
	// skip the second. Each gives its own stack: 20 becomes 22.
	auto first = this->shadow(0);
	auto second = this->shadow(1);
	auto third = this->shadow(0);

	q._stacks = 20;
	strike(*first, q, 1);
	strike(*second, q, 1);
	TestUtils::ObjectView::kill(*first);
	TestUtils::ObjectView::kill(*second);
	q.postUpdate();
	EXPECT_EQ(q._stacks, 22U);
	ASSERT_EQ(q._shadows.size(), 1U);
	EXPECT_EQ(q._shadows[0].second, third);
}

TEST_F(QuellithStarRules, HittingHerOwnShadowPushesBackAndMayGoToTheNextBlock)
{
	auto &q = *this->quellith;
	const struct {
		const char *name;
		bool facingRight;
		bool hasHit;
		bool nextBlock;
		unsigned block;
	} cases[] = {
		{"next block, facing right", true, false, true, 1},
		{"next block, facing left", false, false, true, 1},
		{"already hit the opponent", true, true, true, 0},
		{"no next-block flag", true, false, false, 0},
	};
	auto own = this->shadow(0);
	FrameData attack;

	attack.pushBack = 7;
	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		q.face(c.facingRight);
		q.enter(255);
		q._moves.at(255)[0][0].oFlag.nextBlockOnHit = c.nextBlock;
		q._animation = 0;
		// A counter other than 0 and a cleared _newAnim make the restart of the animation visible.
		// Both must stay untouched when the block does not change.
		q._animationCtr = 3;
		q._newAnim = false;
		q._speed = {2, 0};
		q._hasHit = c.hasHit;
		q._hitShadow = false;
		q.hit(*own, &attack);
		// The push back works against her facing and is added to the current speed: 2 - 7 is -5
		// facing right, 2 + 7 is 9 facing left.
		EXPECT_EQ(q._speed.x, c.facingRight ? -5.0f : 9.0f);
		EXPECT_EQ(q._actionBlock, c.block);
		EXPECT_EQ(q._animationCtr, c.block ? 0 : 3);
		EXPECT_EQ(q._newAnim, c.block == 1);
		EXPECT_TRUE(q._hitShadow);
		// A hit on her own shadow counts for nothing else.
		EXPECT_EQ(q._hasHit, c.hasHit);
	}
}

TEST_F(QuellithStarRules, AnOwnShadowHitPastTheLastBlockFailsItsAssertion)
{
	auto &q = *this->quellith;
	auto own = this->shadow(0);
	FrameData attack;
	const std::string source = "src/LibCore/Objects/Characters/QuellithStar/QuellithStar.cpp";
	const std::string expression = "this->_actionBlock != this->_moves.at(this->_action).size()";

	q.enter(255);
	// Leaves move 255 with block 0 alone, so advancing on the hit runs past its end.
	q._moves.at(255).pop_back();
	q._hasHit = false;
	auto text = TestUtils::thrownText([&] { q.hit(*own, &attack); });

	// Finding the text at position 0 is a starts-with check. The line number is looked up in the
	// source below, so moving the code does not break the test.
	EXPECT_EQ(text.rfind("Debug Assertion " + expression + " failed in ", 0), 0U) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, source + " at line " + TestUtils::sourceLine(source, "DEBUG_ASSERT_MSG(", "void QuellithStar::hit(") +
		" in virtual void Emberlattice::QuellithStar::hit(Emberlattice::IObject&, const Emberlattice::FrameData*): Action " +
		Character::actionToString(255) + " is missing block 1")) << text;
	// The block is advanced before the assertion runs, so it is already 1 when the error is
	// thrown.
	EXPECT_EQ(q._actionBlock, 1U);
}

TEST_F(QuellithStarRules, HerMovesReachHerOwnShadowsAfterAHit)
{
	auto &q = *this->quellith;
	auto own = this->shadow(0);
	auto &frame = q._moves.at(255)[0][0];

	// A box reaching 200 units each way overlaps any target near her, so the rules decide the
	// result and not the distance.
	frame.hitBoxes = {Box{{-200, -200}, {400, 400}}};
	q.enter(255);
	q._newAnim = false;
	q._position = {300, 0};
	// The boxes are cached for the current frame. Without dropping the cache, the edited hit box
	// and the new position might not be seen.
	own->fdCacheValid = false;
	own->_computeFrameDataCache();
	q.fdCacheValid = false;
	q._computeFrameDataCache();

	// The same shadow seen as an opponent's: the owner side flips.
	auto foreign = std::shared_ptr<Shadow>(NeutralShadow::create(q._subObjectsData.at(ACTION_SHADOW), 10, true, TestUtils::ObjectView::position(*own), true, &this->opponent, 0, false));

	foreign->_computeFrameDataCache();
	q._hasHit = false;
	// Both shadows must be reachable first. Otherwise the refusal of the foreign one after the hit
	// could simply mean that it was out of range.
	ASSERT_TRUE(q.hits(*own));
	ASSERT_TRUE(q.hits(*foreign));
	q._hasHit = true;
	EXPECT_TRUE(q.hits(*own));
	// The query must leave _hasHit as it found it, even though her own shadow is accepted despite
	// the flag.
	EXPECT_TRUE(q._hasHit);
	EXPECT_FALSE(q.hits(*foreign));
	EXPECT_FALSE(q.hits(this->opponent));
}

TEST_F(QuellithStarRules, AHitOnHerShadowOpensTheCancelsOfALandedHit)
{
	auto &q = *this->quellith;

	// A cancelable normal; the special 255 may follow it only once the normal has hit.
	q._moves[100] = q._moves.at(255);
	q._moves.at(100)[0][0].oFlag.cancelable = true;
	q.enter(100);
	q._newAnim = false;
	q.fdCacheValid = false;
	q._computeFrameDataCache();

	// Either flag alone opens the cancel; with neither, the special stays closed.
	const struct {
		bool hasHit;
		bool hitShadow;
		bool cancels;
	} cases[] = {
		{false, false, false},
		{false, true, true},
		{true, false, true},
		{true, true, true},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.hasHit) + std::to_string(c.hitShadow));
		q._hasHit = c.hasHit;
		q._hitShadow = c.hitShadow;
		EXPECT_EQ(q._canCancel(255), c.cancels);
		// The flag is lent for the test only.
		EXPECT_EQ(q._hasHit, c.hasHit);
	}
}

TEST_F(QuellithStarRules, TheForwardDashMakesTheCurrentShadowsInvincible)
{
	auto &q = *this->quellith;
	auto before = this->shadow(0);

	// Set beforehand to show that starting a new move clears it.
	q._hitShadow = true;
	q.enter(ACTION_IDLE);
	q._forceStartMove(ACTION_FORWARD_DASH);
	EXPECT_EQ(q._action, ACTION_FORWARD_DASH);
	EXPECT_FALSE(q._hitShadow);

	// Spawned after the dash began, so it is not covered: the effect goes to the shadows listed at
	// that moment.
	auto after = this->shadow(1);
	auto invincible = [](Shadow &s) {
		s.fdCacheValid = false;
		s._computeFrameDataCache();
		// All the bits of the mask must be set, so the masked value is compared with the mask and
		// not just with zero.
		return (s.getCurrentFrameData()->dFlag.flags & 0x20009) == 0x20009;
	};

	EXPECT_TRUE(invincible(*before));
	EXPECT_FALSE(invincible(*after));
	// 40 ticks: still on the 40th update, gone on the 41st.
	for (int tick = 0; tick < 39; tick++)
		before->update();
	EXPECT_TRUE(invincible(*before));
	before->update();
	EXPECT_FALSE(invincible(*before));
}

TEST_F(QuellithStarRules, BlockingAnAttackerFormsTheShield)
{
	auto &q = *this->quellith;

	for (unsigned action : {25U, 30U, 35U})
		q._moves[action] = {{q._moves.at(0)[0][0]}, {q._moves.at(0)[0][0]}};

	// A blocking action without a blocked attacker: no shield.
	q.enter(ACTION_IDLE);
	// Forcing the action skips the block rules, so no attacker is recorded and the butterflies'
	// defense counters stay at 0.
	q._forceStartMove(25);
	for (auto &[id, butterfly] : q._happyButterflies)
		EXPECT_EQ(TestUtils::ButterflyView::defenseCtr(*butterfly), 0);

	// Blocking the opponent's move starts a blocking action through the fighter's block rules.
	FrameData attack;

	// The idle frame has to allow blocking before she enters it, or the block rules would have
	// nothing to accept.
	q._moves.at(ACTION_IDLE)[0][0].dFlag.canBlock = true;
	q.dummyBlock = 3;
	q.enter(ACTION_IDLE);
	q._newAnim = false;
	q._blockMove(&this->opponent, attack);
	EXPECT_TRUE(Character::isBlockingAction(q._action)) << q._action;
	// The attacker is kept only while the block starts. Afterwards it is null again, the same
	// state in which the forced action above formed no shield.
	EXPECT_EQ(q._blockedObject, nullptr);
	for (auto &[id, butterfly] : q._happyButterflies)
		EXPECT_EQ(TestUtils::ButterflyView::defenseCtr(*butterfly), Butterfly::SHIELD_TIME);
}

TEST_F(QuellithStarRules, TheMarkerFifteenFrameSendsTheHappyButterflies)
{
	auto &q = *this->quellith;
	const struct {
		const char *name;
		unsigned action;
		bool facingRight;
		float x0;
		float y;
	} cases[] = {
		{"6S facing right", 201, true, 840, -20},
		{"6S facing left", 201, false, 0, -20},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);
		q.face(c.facingRight);
		q.enter(c.action);
		q._animation = 1;
		q._applyNewAnimFlags();
		for (unsigned k = 0; k < 8; k++) {
			SCOPED_TRACE(k);
			auto &happy = *q._happyButterflies[k].second;
			auto &weird = *q._weirdButterflies[k].second;

			// The targets form a row 20 apart: facing right from 840 to 980, facing left from 0 to
			// 140. The position she computes must be the one the butterfly received.
			EXPECT_EQ(q._getButterflyAttackPos(k), Vector2f(c.x0 + 20.0f * static_cast<float>(k), c.y));
			EXPECT_EQ(TestUtils::ButterflyView::attackPos(happy), Vector2f(c.x0 + 20.0f * static_cast<float>(k), c.y));
			EXPECT_EQ(TestUtils::ButterflyView::attackId(happy), 2U);
			EXPECT_EQ(TestUtils::ButterflyView::attackFadeTime(happy), 4);
			EXPECT_EQ(TestUtils::ButterflyView::attackAttackCtr(happy), 6);
			EXPECT_EQ(TestUtils::ButterflyView::attackTravelCtr(happy), 5);
			// Only the happy butterflies are sent; the weird ones get no attack.
			EXPECT_EQ(TestUtils::ButterflyView::attackId(weird), 0U);
		}
	}

	// During any other move the same frame sends every butterfly to (0, 0).
	q._moves[202] = q._moves.at(201);
	q.face(true);
	q.enter(202);
	q._animation = 1;
	q._applyNewAnimFlags();
	for (unsigned k = 0; k < 8; k++) {
		EXPECT_EQ(q._getButterflyAttackPos(k), Vector2f(0, 0));
		EXPECT_EQ(TestUtils::ButterflyView::attackPos(*q._happyButterflies[k].second), Vector2f(0, 0));
	}
	// Marker 15 never activates shadows, even in 5A.
	auto s = this->shadow(0);

	// Nine stacks would be enough to pay for an activation, so an unchanged count shows that none
	// was tried.
	q._stacks = 9;
	q._moves.at(300)[0][1].specialMarker = 15;
	q._moves.at(300)[0][1].blockPlayerHitStop = 2;
	q.enter(300);
	q._animation = 1;
	q._applyNewAnimFlags();
	EXPECT_EQ(q._stacks, 9U);
	EXPECT_EQ(TestUtils::ObjectView::block(*s), 0U);
}

TEST_F(QuellithStarRules, CrouchingBringsOutOneFlower)
{
	auto &q = *this->quellith;
	// The count before any flower, so the checks below can tell one new object from two.
	auto registered = this->battle->_objects.size();

	q.face(true);
	q._position = {300, 0};
	q.enter(ACTION_IDLE);
	q._tickMove();
	EXPECT_FALSE(q._flower);

	q.enter(ACTION_CROUCHING);
	q._tickMove();
	ASSERT_TRUE(q._flower);

	// Holding this pointer keeps the first flower allocated, so the later one cannot reuse its
	// address and look like the same object.
	auto flower = q._flower->second;

	ASSERT_TRUE(flower);
	EXPECT_EQ(this->battle->_objects.size(), registered + 1);
	EXPECT_EQ(this->battle->_objects.back().first, q._flower->first);
	EXPECT_EQ(this->battle->_objects.back().second, flower);
	EXPECT_EQ(flower->getId(), 1016U);
	// She stands at 300 and the flower appears 30 in front of her: 330 facing right, 270 facing
	// left.
	EXPECT_EQ(TestUtils::ObjectView::position(*flower), Vector2f(330, 0));

	// Crouching on while it lives: the same flower.
	q.enter(ACTION_CROUCH);
	q._tickMove();
	EXPECT_EQ(q._flower->second, flower);
	EXPECT_EQ(this->battle->_objects.size(), registered + 1);

	// Once it died the slot empties on her next tick, and the next crouch brings a new one.
	TestUtils::ObjectView::kill(*flower);
	// She leaves the crouch first, so the tick that empties the slot does not fill it again at
	// once.
	q.enter(ACTION_IDLE);
	q._tickMove();
	EXPECT_FALSE(q._flower);
	q.face(false);
	q.enter(ACTION_CROUCH);
	q._tickMove();
	ASSERT_TRUE(q._flower);
	EXPECT_NE(q._flower->second, flower);
	EXPECT_EQ(TestUtils::ObjectView::position(*q._flower->second), Vector2f(270, 0));
}
