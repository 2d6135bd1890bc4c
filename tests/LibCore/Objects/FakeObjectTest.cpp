/*
 * Checks an object that plays move data as a preview: which action follows the end of a block,
 * that it holds its own texture references, where it draws, that it takes no sound voice and that
 * frame effects apply on repeated ticks. The tests build moves in memory or load them from JSON
 * written to the fixture's directory, then update or render the object and read its state through
 * a probe. Expected results come from a table of follow-up actions and from the drawing functions
 * applied to an sf::Sprite.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include "LibCore/Objects/FakeObject.hpp"
#include "LibCore/Objects/ObjectDrawing.hpp"
#include "LibCore/Resources/Screen.hpp"
#include "LibCore/Resources/Assets/SoundManagerProbe.hpp"
#include "TestBattleManager.hpp"
#include "TestObject.hpp"

using namespace Emberlattice;

namespace
{
	class FakeObjectProbe : public FakeObject {
	public:
		using FakeObject::FakeObject;
		using FakeObject::_position;
		using FakeObject::_speed;
		using FakeObject::_gravity;
		using FakeObject::_rotation;
		using FakeObject::_action;
		using FakeObject::_animation;
		using FakeObject::_hasHit;
		using FakeObject::_direction;
		using FakeObject::_dir;
		using FakeObject::_sprite;
		using FakeObject::_moves;
	};

	/// Every id the move-end table lists below 100, some attack ids, and ids beyond every family.
	std::vector<unsigned> listedIds()
	{
		std::vector<unsigned> ids;

		for (unsigned id = 0; id < 100; id++)
			ids.push_back(id);
		// The step past 99 matters because expectedAfter treats 100 and up as one group; 65535 is
		// the largest 16-bit value.
		for (unsigned id : {100U, 107U, 131U, 133U, 284U, 330U, 367U, 403U, 452U, 1000U, 65535U})
			ids.push_back(id);
		return ids;
	}

	/// One block of one one-tick frame for every listed id, with or without the crouch flag.
	FrameData::ActionMap everyListedMove(bool crouching)
	{
		FrameData::ActionMap moves;
		FrameData frame;

		frame.dFlag.crouch = crouching;
		// The follow-up actions 0, 2, 14, 41, 42 and 54 are among these ids, so an expected switch
		// finds its move in the map.
		for (unsigned id : listedIds())
			moves[id] = {{frame}};
		return moves;
	}

	/// What follows the end of a block of the action, after the table of the fighter's resting behaviour.
	unsigned expectedAfter(unsigned action, bool grounded, bool crouching)
	{
		// Ids that fall back to rest. 45 and 51 to 53 are not in it, so they are expected to
		// repeat; 42 is, so 40 runs through 41 and 42 and then rests.
		const std::set<unsigned> restAfter = {3, 6, 7, 8, 9, 10, 11, 12, 13, 15, 42, 43, 44, 46, 47, 48, 49, 50, 54, 55, 56, 57};
		// The crouch flag counts only on the ground: airborne gives 14 either way.
		unsigned rest = grounded ? (crouching ? 2 : 0) : 14;

		if (action == 1)
			return 2;
		if (action == 40)
			return 41;
		if (action == 41)
			return 42;
		// Unlike 1, 40 and 41 above, these depend on height; on the ground they pass through 54,
		// which itself ends in rest.
		if (action >= 16 && action <= 23)
			return grounded ? 54 : 14;
		if (restAfter.contains(action) || action >= 100)
			return rest;
		return action;
	}

	std::vector<float> spriteMatrix(const sf::Sprite &sprite)
	{
		auto matrix = sprite.getTransform().getMatrix();

		// Copies the 16 floats out, since the pointer refers to the sprite's own transform.
		return {matrix, matrix + 16};
	}

	/// The matrix of a sprite set to the transform that drawing the frame at the position gives.
	std::vector<float> drawnAt(const FrameData &frame, Vector2f position, bool right, float rotation)
	{
		auto placement = ObjectDrawing::placeSprite(frame, position, right ? 1 : -1, right);
		auto transform = ObjectDrawing::spriteTransform(frame, placement, rotation);
		sf::Sprite sprite;

		sprite.setOrigin(transform.origin);
		sprite.setRotation(transform.degrees);
		sprite.setPosition(transform.position);
		sprite.setScale(transform.scale);
		return spriteMatrix(sprite);
	}

	using FakeObjectTest = TestUtils::BattleFixture;
}

TEST_F(FakeObjectTest, MoveEndsFollowTheFightersRestingBehaviour)
{
	for (bool crouching : {false, true}) {
		FakeObjectProbe preview(everyListedMove(crouching));

		for (bool grounded : {true, false}) {
			for (unsigned id : listedIds()) {
				preview._forceStartMove(id);
				// Height is what tells the two passes apart: y 0 is on the ground, 100 in the air.
				preview._position = {300, grounded ? 0.f : 100.f};
				preview.fdCacheValid = false;
				preview.update();
				EXPECT_EQ(preview._action, expectedAfter(id, grounded, crouching))
					<< "action " << id << (grounded ? " grounded" : " airborne") << (crouching ? " crouching" : "");
				// Holds for repeating actions too, whose block wraps round to its first frame.
				EXPECT_EQ(preview._animation, 0);
			}
		}
	}
}

TEST_F(FakeObjectTest, CopiesTheMoveDataWithItsOwnReferences)
{
	FrameData::ActionMap moves;

	{
		auto path = this->context.dir.file("moves.json");

		sf::Image image;
		image.create(8, 8, sf::Color::Blue);
		ASSERT_TRUE(image.saveToFile(this->context.dir.file("preview.png")));
		TestUtils::writeFile(path, R"([{"action": 0, "framedata": [[{"sprite": "preview.png"}]]}])");
		moves = FrameData::loadFile(path, this->context.dir.path().string(), {});
	}

	unsigned handle = moves.at(0)[0][0].textureHandle;

	ASSERT_NE(handle, 0U);

	FakeObjectProbe preview(moves);

	EXPECT_TRUE(preview.showBoxes);
	EXPECT_EQ(preview._action, 0);
	// Drops the references held by the test's map, so the texture keeps its 8 by 8 size below only
	// if the preview's copy holds one of its own.
	moves.clear();
	EXPECT_EQ(game->textureMgr.getTextureSize(handle), (Vector2u{8, 8}));
	EXPECT_EQ(preview._moves.at(0)[0][0].textureHandle, handle);
}

TEST_F(FakeObjectTest, DrawsAtTheFixedPlaceAndKeepsItsPosition)
{
	game->screen = std::make_unique<Screen>("Preview test");

	FrameData frame;

	// The size is twice the texture bounds (60x80 against 30x40) and the offset is not zero, so
	// neither is a neutral value in the compared matrix.
	frame.size = {60, 80};
	frame.offset = {12, -30};
	frame.textureBounds = {{0, 0}, {30, 40}};
	frame.hurtBoxes = {{{-10, -20}, {20, 40}}};
	frame.rotation = 0.25f;

	FakeObjectProbe preview({{0, {{frame}}}});

	for (bool right : {true, false}) {
		preview._direction = right;
		// The sign and the flag must agree, as drawnAt derives both from the same bool.
		preview._dir = right ? 1 : -1;
		preview._rotation = 0.5f;
		preview._position = {500, 500};
		preview.render();
		EXPECT_EQ(preview._position, (Vector2f{500, 500}));

		auto &drawn = *preview.getCurrentFrameData();

		EXPECT_EQ(spriteMatrix(preview._sprite), drawnAt(drawn, FakeObject::PREVIEW_POSITION, right, 0.5f)) << right;
		// Shows that the comparison is sensitive to position; otherwise the match above could hold
		// wherever the sprite was drawn.
		EXPECT_NE(spriteMatrix(preview._sprite), drawnAt(drawn, {500, 500}, right, 0.5f)) << right;
	}
}

TEST_F(FakeObjectTest, NeverTakesASoundVoice)
{
	auto path = this->context.dir.file("sounds.json");
	sf::Image image;
	// Both sounds name the context's first basic sound by its id.
	nlohmann::json frame = {{"sprite", "still.png"}, {"sound", "1"}, {"hit_sound", "1"}};

	image.create(4, 4, sf::Color::Green);
	ASSERT_TRUE(image.saveToFile(this->context.dir.file("still.png")));
	nlohmann::json file = nlohmann::json::array({
		{{"action", 0}, {"framedata", {{frame, frame}}}},
		{{"action", 100}, {"framedata", {{frame, frame, frame}}}},
	});

	TestUtils::writeFile(path, file.dump());

	auto moves = FrameData::loadFile(path, this->context.dir.path().string(), {});
	FakeObjectProbe preview(moves);
	TestUtils::TestObject reference;
	auto voice = SoundManagerProbe::nextVoice(game->soundMgr);

	// Without a loaded sound, the unchanged voice below would prove nothing.
	ASSERT_NE(moves.at(100)[0][0].soundHandle, 0U);
	preview._forceStartMove(100);
	// The attack has three frames and idle two, so at a tick a frame eight updates cover the
	// attack and more than one round of idle.
	for (int i = 0; i < 8; i++) {
		preview.fdCacheValid = false;
		preview.update();
		preview._computeFrameDataCache();
	}
	// The attack ended in idle, which looped.
	EXPECT_EQ(preview._action, 0);
	EXPECT_EQ(SoundManagerProbe::nextVoice(game->soundMgr), voice);

	// The same frames do play on a plain object.
	reference._moves = moves;
	reference._forceStartMove(100);
	reference.tick();
	EXPECT_NE(SoundManagerProbe::nextVoice(game->soundMgr), voice);
}

TEST_F(FakeObjectTest, FrameEffectsApplyOnEveryTickOfAFrame)
{
	FrameData frame;

	// Longer than the three updates below, so the second and third fall inside the same frame
	// rather than on its start.
	frame.duration = 5;
	frame.gravity = Vector2f{0, -1};
	frame.oFlag.resetHits = true;

	// Idle and walking loop.
	FakeObjectProbe preview({{0, {{frame}}}, {4, {{FrameData{}}}}});

	preview._position = {300, 0};
	for (int i = 0; i < 3; i++) {
		// Spoiled before each update, so the frame has to apply its gravity and hit reset again
		// every time.
		preview._gravity = {4, 4};
		preview._hasHit = true;
		preview.update();
		EXPECT_EQ(preview._animation, 0);
		EXPECT_EQ(preview._gravity, (Vector2f{0, -1}));
		EXPECT_FALSE(preview._hasHit);
	}

	// Without a gravity of its own, a frame gives the base gravity, (0, 0) in a preview.
	preview._forceStartMove(4);
	preview._gravity = {4, 4};
	preview._hasHit = true;
	preview.update();
	EXPECT_EQ(preview._gravity, (Vector2f{0, 0}));
	// This frame does not set resetHits, so the flag stays as it was.
	EXPECT_TRUE(preview._hasHit);
}
