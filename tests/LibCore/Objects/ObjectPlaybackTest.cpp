/*
 * Checks how an object steps through hand-built frames: durations, zero-length frames, block ends,
 * hit stop, move starts, the frame data cache and the effects a new frame brings. Tests put frames
 * into the object with play() or fill _moves and call _forceStartMove, then tick and read the
 * state directly. Two more tests cover the base behaviour around playback, such as hits, reset and
 * kill, and the defaults of a fresh object. Sound checks go through the context's sound manager,
 * so they compare its voice index before and after a tick.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Audio/SoundBuffer.hpp>
#include "LibCore/Resources/Assets/SoundManagerProbe.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using Emberlattice::FrameData;
using Emberlattice::SoundManagerProbe;
using Emberlattice::game;
using TestUtils::TestObject;
using TestUtils::framesOf;

namespace
{
	class ObjectPlayback : public TestUtils::BattleFixture {
	protected:
		TestObject object;

		/// The (block, frame, counter) after each of n ticks.
		std::vector<std::vector<unsigned>> positions(unsigned n)
		{
			std::vector<std::vector<unsigned>> result;

			for (unsigned i = 0; i < n; i++) {
				this->object.tick();
				result.push_back({this->object._actionBlock, this->object._animation, this->object._animationCtr});
			}
			return result;
		}

		/// A sound of its own, loaded into the context's sound manager.
		unsigned loadSound(const std::string &name)
		{
			sf::SoundBuffer sound;
			// 441 samples at 44100 Hz make 10 ms of mono sound. The file has to be written first
			// because the manager loads by path.
			std::vector<sf::Int16> samples(441, 1000);
			auto path = this->context.dir.file(name);

			EXPECT_TRUE(sound.loadFromSamples(samples.data(), samples.size(), 1, 44100));
			EXPECT_TRUE(sound.saveToFile(path));
			return game->soundMgr.load(path);
		}
	};
}

TEST_F(ObjectPlayback, HitStopFreezesExactlyItsTicks)
{
	this->object.play(0, framesOf({1, 1, 1, 1, 1}));
	this->object._speed = {2, 0};
	this->object._hitStop = 3;

	// The unsigned countdown runs 2, 1, 0 and then wraps to -1U, which ends the loop; a test for
	// stop >= 0 would hold forever.
	for (unsigned stop = 2; stop != -1U; stop--) {
		this->object.tick();
		EXPECT_EQ(this->object._hitStop, stop);
		EXPECT_EQ(this->object._animation, 0);
		EXPECT_EQ(this->object._position.x, 0);
		// The start effects wait too.
		EXPECT_TRUE(this->object._newAnim);
	}
	// The fourth tick is the first to play: frame 0 ends after its one tick, and the speed of 2
	// moves x from 0 to 2.
	this->object.tick();
	EXPECT_EQ(this->object._animation, 1);
	EXPECT_EQ(this->object._position.x, 2);
}

TEST_F(ObjectPlayback, FramesLastTheirDuration)
{
	// Frame 0 is used up by the first tick, so the first state recorded is already frame 1 with
	// counter 0.
	this->object.play(0, framesOf({1, 3, 1}));

	// Frame 0 lasts one tick, frame 1 three, frame 2 one; then the block loops.
	EXPECT_EQ(this->positions(6), (std::vector<std::vector<unsigned>>{
		{0, 1, 0}, {0, 1, 1}, {0, 1, 2}, {0, 2, 0}, {0, 0, 0}, {0, 1, 0}
	}));
}

TEST_F(ObjectPlayback, ZeroDurationFramesAreSkippedWithTheirSounds)
{
	unsigned sounds[4] = {this->loadSound("a.wav"), this->loadSound("b.wav"), this->loadSound("c.wav"), this->loadSound("d.wav")};
	auto frames = framesOf({2, 0, 0, 1});

	for (unsigned i = 0; i < 4; i++)
		frames[i].soundHandle = sounds[i];
	this->object.play(0, frames);
	this->object.tick();
	ASSERT_EQ(this->object._animation, 0);

	// Read after the first tick, which stays on frame 0 because that lasts two ticks. Only what
	// the second tick plays is counted from here on.
	auto voice = SoundManagerProbe::nextVoice(game->soundMgr);

	this->object.tick();
	EXPECT_EQ(this->object._animation, 3);
	EXPECT_EQ(this->object._animationCtr, 0);
	// One sound played in that update, frame 3's.
	EXPECT_EQ(SoundManagerProbe::nextVoice(game->soundMgr), voice + 1);
	// The voice used must hold frame 3's buffer; the count alone would also pass if a skipped
	// frame had played instead.
	EXPECT_EQ(SoundManagerProbe::voiceBuffer(game->soundMgr, voice), SoundManagerProbe::soundBuffer(game->soundMgr, sounds[3]));
}

TEST_F(ObjectPlayback, AMoveMayStartOnAZeroDurationFrame)
{
	this->object.play(0, framesOf({0, 2}));
	// Starting a move does not skip: frame 0 is current although it lasts 0 ticks, and the first
	// tick then steps on to frame 1 with a fresh counter.
	this->object._computeFrameDataCache();
	EXPECT_EQ(this->object._animation, 0);
	EXPECT_EQ(this->object.getCurrentFrameData()->duration, 0U);
	this->object.tick();
	EXPECT_EQ(this->object._animation, 1);
	EXPECT_EQ(this->object._animationCtr, 0);
}

TEST_F(ObjectPlayback, TheBlockEndLoopsWithTheLastFrame)
{
	// The second block is there to tell looping from moving on: after frame 1 of block 0 the
	// object returns to frame 0 of the same block.
	this->object._moves[0] = {framesOf({1, 1}), framesOf({1})};
	this->object._forceStartMove(0);
	this->object.tick();
	EXPECT_TRUE(this->object.endedWith.empty());
	this->object.tick();
	ASSERT_EQ(this->object.endedWith.size(), 1U);
	// Compared by address, so the end must be reported with the frame stored in _moves and not
	// with a copy of it.
	EXPECT_EQ(this->object.endedWith[0], &this->object._moves[0][0][1]);
	// Still the same block: only overrides leave it.
	EXPECT_EQ(this->object._actionBlock, 0);
	EXPECT_EQ(this->object._animation, 0);
}

TEST_F(ObjectPlayback, ALoopOfZeroDurationsEndsTheUpdate)
{
	// Every frame lasts 0 ticks: an update steps over as many frames as the move holds, then stops.
	this->object.play(0, framesOf({0, 0, 0}));

	// Each tick steps 0, 1, 2 and back to 0, passing the block's end once, which is why endedWith
	// grows by one per tick.
	for (unsigned i = 0; i < 3; i++) {
		this->object.tick();
		EXPECT_EQ(this->object._animation, 0);
		EXPECT_EQ(this->object.endedWith.size(), i + 1);
	}
	// A longer move sets a longer bound; the tick still ends.
	this->object.endedWith.clear();
	// The bound counts the frames of all blocks. Block 0 holds one frame, so each of the three
	// steps allowed by the move's three frames ends it, giving three entries.
	this->object._moves[1] = {framesOf({0}), framesOf({0, 0})};
	this->object._forceStartMove(1);
	this->object.tick();
	EXPECT_EQ(this->object.endedWith.size(), 3U);
}

TEST_F(ObjectPlayback, TheCounterWrapsBelowHugeDurations)
{
	// The counter holds 16 bits and goes from 65535 back to 0, so it never reaches 70000 and the
	// frame never ends. After 70010 updates it stands at 70010 - 65536 = 4474.
	this->object.play(0, framesOf({70000, 1}));

	for (unsigned i = 0; i < 70010; i++)
		this->object.update();
	EXPECT_EQ(this->object._animation, 0);
	// 70010 ticks from 0 in 16 bits.
	EXPECT_EQ(this->object._animationCtr, 70010 % 65536);
}

TEST_F(ObjectPlayback, StartingMoves)
{
	this->object._moves[4] = {framesOf({1, 1})};
	this->object._moves[7] = {framesOf({1})};
	this->object._forceStartMove(4);
	this->object.tick();
	// These values all differ from what a start sets, so the checks below can tell fields that are
	// reset from fields that are left alone.
	this->object._hasHit = true;
	this->object._rotation = 1;
	this->object._speed = {3, 4};
	this->object._hitStop = 2;
	this->object._newAnim = false;

	EXPECT_TRUE(this->object._startMove(7));
	EXPECT_EQ(this->object._action, 7);
	EXPECT_EQ(this->object._animation, 0);
	EXPECT_EQ(this->object._animationCtr, 0);
	EXPECT_FALSE(this->object._hasHit);
	EXPECT_EQ(this->object._rotation, 0);
	EXPECT_TRUE(this->object._newAnim);
	// Speed and hit stop are the mover's business.
	EXPECT_EQ(this->object._speed, (Emberlattice::Vector2f{3, 4}));
	EXPECT_EQ(this->object._hitStop, 2);

	// Action 9 has no entry in _moves. _startMove reports that by returning false, _forceStartMove
	// by a failed assertion, and both leave action 7 running.
	EXPECT_FALSE(this->object._startMove(9));
	EXPECT_EQ(this->object._action, 7);

	auto text = TestUtils::thrownText([this] { this->object._forceStartMove(9); });

	EXPECT_NE(text.find("Debug Assertion this->_moves.find(action) != this->_moves.end() failed in "), std::string::npos) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, ": Invalid action: Action 9 was not found.")) << text;
	EXPECT_EQ(this->object._action, 7);

	// The log is read only after both attempts; together they leave this message once.
	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Cannot start action 9"), 1);
}

TEST_F(ObjectPlayback, TheFrameInEffect)
{
	this->object._moves[2] = {framesOf({1, 5})};
	this->object._forceStartMove(2);
	this->object._computeFrameDataCache();
	EXPECT_EQ(this->object._fdCacheAction, 2);
	// While the cache is valid, callers get the address of _fdCache itself, so a change made to
	// the cache shows up in what they read.
	EXPECT_EQ(this->object.getCurrentFrameData(), &this->object._fdCache);
	// The cache may be altered; the live frame is read once the flag is cleared.
	this->object._fdCache.duration = 40;
	EXPECT_EQ(this->object.getCurrentFrameData()->duration, 40U);
	this->object.fdCacheValid = false;
	EXPECT_EQ(this->object.getCurrentFrameData(), &this->object._moves[2][0][0]);

	// The flag is still clear here, so getCurrentFrameData has to look up the absent action
	// instead of returning the cache.
	this->object._action = 3;
	for (auto fn : std::vector<std::function<void ()>>{
		[this] { this->object.getCurrentFrameData(); },
		[this] { this->object._computeFrameDataCache(); },
	}) {
		auto text = TestUtils::thrownText(fn);

		EXPECT_NE(text.find("Debug Assertion this->_hasMove(this->_action) failed in "), std::string::npos) << text;
		EXPECT_TRUE(TestUtils::endsWith(text, ": Invalid action: Action 3 was not found.")) << text;
	}
	// _tickMove has no assertion of its own for this case; the lookup in the map throws. The exact
	// text compared below is the one libstdc++ uses.
	try {
		this->object._tickMove();
		ADD_FAILURE() << "no exception";
	} catch (std::out_of_range &e) {
		EXPECT_STREQ(e.what(), "map::at");
	}
}

TEST_F(ObjectPlayback, TheCacheIsASlaveCopy)
{
	auto frames = framesOf({1});
	unsigned sound = this->loadSound("s.wav");

	frames[0].collisionBox = new Emberlattice::Box{{1, 2}, {3, 4}};
	frames[0].hitSoundHandle = sound;
	game->soundMgr.addRef(sound);
	this->object.play(0, frames);
	this->object._computeFrameDataCache();
	// The pointers are equal, so the cache shares the box of the stored frame rather than owning a
	// copy. It must not free the box or be used after the move's frames are gone.
	EXPECT_EQ(this->object._fdCache.collisionBox, this->object._moves[0][0][0].collisionBox);
	EXPECT_EQ(this->object._fdCache.hitSoundHandle, sound);
}

TEST_F(ObjectPlayback, StartEffectsOfANewFrame)
{
	// Frame 0 lasts two ticks, so the first tick stays on it, the second reaches frame 1 and the
	// third frame 2.
	auto frames = framesOf({2, 1, 1});

	frames[1].gravity = Emberlattice::Vector2f{0.5f, -2};
	frames[1].oFlag.resetHits = true;
	frames[2].dFlag.resetRotation = true;
	this->object._baseGravity = {0, -1};
	this->object._baseRotation = 0.25f;
	this->object.play(0, frames);
	// Neither the base nor a frame has this gravity, so the first tick must have overwritten it.
	this->object._gravity = {9, 9};
	this->object.tick();
	// Frame 0 has no gravity of its own: the base one.
	EXPECT_EQ(this->object._gravity, (Emberlattice::Vector2f{0, -1}));
	this->object._hasHit = true;
	this->object.tick();
	EXPECT_EQ(this->object._gravity, (Emberlattice::Vector2f{0.5f, -2}));
	EXPECT_FALSE(this->object._hasHit);
	// Set again because frame 1 has just cleared it. Frame 2 lacks resetHits and must leave it
	// set.
	this->object._hasHit = true;
	this->object._rotation = 1;
	this->object.tick();
	EXPECT_TRUE(this->object._hasHit);
	// Cleared at the start, then the physics holds base rotation times the facing.
	EXPECT_EQ(this->object._rotation, -0.25f);
}

TEST_F(ObjectPlayback, BaseHitsResetAndKill)
{
	TestObject other;
	FrameData attack;

	this->object.play(0, framesOf({1}));
	struct Case { unsigned stop; unsigned expected; };
	// The hit stop is kept in 8 bits: 255 still fits, 256 becomes 0 and 300 becomes 300 - 256 =
	// 44.
	for (auto c : std::vector<Case>{{10, 10}, {255, 255}, {256, 0}, {300, 44}}) {
		attack.hitOpponentHitStop = c.stop;
		this->object.getHit(other, &attack);
		EXPECT_EQ(this->object._hitStop, c.expected) << c.stop;
	}
	// Taking a hit does not mark the attacker; that is left to the attacker's own hit().
	EXPECT_FALSE(other._hasHit);
	other.hit(this->object, &attack);
	EXPECT_TRUE(other._hasHit);

	this->object._baseGravity = {1, 2};
	this->object._baseRotation = 0.5f;
	this->object._baseHp = 900;
	this->object._speed = {5, 5};
	// Reset restores gravity, rotation and hit points from their base values but keeps the speed.
	// The rotation is copied without the facing sign: 0.5 although the object faces left.
	this->object.reset();
	EXPECT_EQ(this->object._gravity, (Emberlattice::Vector2f{1, 2}));
	EXPECT_EQ(this->object._rotation, 0.5f);
	EXPECT_EQ(this->object._hp, 900);
	EXPECT_EQ(this->object._speed, (Emberlattice::Vector2f{5, 5}));

	EXPECT_FALSE(this->object.isDead());
	this->object.kill();
	EXPECT_TRUE(this->object.isDead());
	EXPECT_EQ(this->object.getClassId(), 0U);
	EXPECT_EQ(this->object.getLayer(), 0);
	EXPECT_FALSE(this->object.isDisabled(other));
}

TEST(ObjectDefaults, AFreshObject)
{
	TestObject object;

	EXPECT_FALSE(object.fdCacheValid);
	EXPECT_FALSE(object.showBoxes);
	EXPECT_EQ(object._dir, -1);
	EXPECT_FALSE(object._direction);
	// Drag multiplies the speed, so a default of 1 slows nothing.
	EXPECT_EQ(object._airDrag, (Emberlattice::Vector2f{1, 1}));
	EXPECT_EQ(object._groundDrag, 1);
	EXPECT_EQ(object._fdCache.duration, 1U);
	EXPECT_TRUE(object._moves.empty());
	EXPECT_EQ(object._sprite.textureHandle, 0U);
	EXPECT_EQ(object.getTeam(), 0U);
	EXPECT_FALSE(object.getDirection());
}
