/*
 * Checks the operations that edit boxes, frames, blocks and actions directly on the data, without
 * any widget, and the reading of action ids from text. A typical test fills _moves with marked
 * blocks, points _action, _actionBlock and _animation at one frame, runs one operation, then
 * compares both the data and the indices. Because the marks differ by frame index, a wrong copy or
 * removal shows in the numbers. Collision boxes are held by pointer, so they are compared by
 * address to prove separate ownership and by value to prove equal contents.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "FrameDataEditor/MoveOperations.hpp"
#include "FrameDataEditor/EditorFixture.hpp"

using namespace Emberlattice;

namespace
{
	using MoveOperationsTest = EditorTest;

	// Reduces a block to the numbers that identify its frames: markedBlock(5) without frame 1
	// gives {1, 3, 4, 5}.
	std::vector<unsigned> durations(const std::vector<FrameData> &block)
	{
		std::vector<unsigned> result;

		for (auto &frame : block)
			result.push_back(frame.duration);
		return result;
	}

	/// A block whose frames carry their index + 1 as duration, one hurt box at (index, 0) and a
	/// collision box at (0, index).
	std::vector<FrameData> markedBlock(unsigned count)
	{
		std::vector<FrameData> block(count);

		for (unsigned i = 0; i < count; i++) {
			block[i].duration = i + 1;
			block[i].hurtBoxes = {{{static_cast<int>(i), 0}, {5, 5}}};
			setCollisionBox(block[i], {{0, static_cast<int>(i)}, {5, 5}});
		}
		return block;
	}

	// Checks for a newly made frame, which is what the commands leave when they remove the only
	// frame or block. Its duration is 1, not 0.
	void expectDefaultFrame(const FrameData &frame)
	{
		EXPECT_EQ(frame.duration, 1u);
		EXPECT_TRUE(frame.hurtBoxes.empty());
		EXPECT_TRUE(frame.hitBoxes.empty());
		EXPECT_EQ(frame.collisionBox, nullptr);
		EXPECT_TRUE(frame.texturePath.empty());
		EXPECT_EQ(frame.textureHandle, 0u);
	}
}

TEST(MoveValuesTest, NewCollisionBoxIsCentredHorizontallyAndHangsFromTheOrigin)
{
	struct Case {
		Vector2u size;
		int x;
	};
	// The x position is the negated width halved toward zero: 41 gives -20 and 1 gives 0. For
	// 0x80000001 the width reads as -2147483647, so the result is 2147483647 / 2 = 1073741823.
	const Case cases[] = {
		{{41, 80}, -20},
		{{40, 10}, -20},
		{{1, 1}, 0},
		{{0, 0}, 0},
		// Widths past the signed range are halved as negative numbers, toward zero.
		{{0xFFFFFFFFu, 3}, 0},
		{{0x80000001u, 3}, 1073741823},
	};

	for (auto &test : cases) {
		Box box = newCollisionBox(test.size);

		EXPECT_EQ(box.pos.x, test.x) << test.size.x;
		EXPECT_EQ(box.pos.y, 0);
		EXPECT_EQ(box.size, test.size);
	}
	EXPECT_EQ(newHurtOrHitBox(), (Box{{-10, -10}, {20, 20}}));
}

TEST_F(MoveOperationsTest, NewBoxesAreAppendedAndNamed)
{
	Box first{{1, 2}, {3, 4}};
	Box second{{5, 6}, {7, 8}};

	this->frame().hurtBoxes = {first, second};
	// The returned reference carries the index of the new box, which is the old size of its list:
	// 2 here, and 0 for the empty hit list below.
	EXPECT_EQ(addBox(*this->object, false), (BoxRef{BoxRef::HURT, 2}));
	EXPECT_EQ(this->frame().hurtBoxes, (std::vector<Box>{first, second, newHurtOrHitBox()}));
	EXPECT_EQ(addBox(*this->object, true), (BoxRef{BoxRef::HIT, 0}));
	EXPECT_EQ(this->frame().hitBoxes, std::vector<Box>{newHurtOrHitBox()});
	EXPECT_EQ(this->frame().hurtBoxes.size(), 3u);
}

TEST_F(MoveOperationsTest, CollisionBoxIsAddedOnceFromTheSpriteSize)
{
	this->frame().size = {41, 80};
	ASSERT_TRUE(addCollisionBox(*this->object));
	ASSERT_NE(this->frame().collisionBox, nullptr);
	EXPECT_EQ(*this->frame().collisionBox, (Box{{-20, 0}, {41, 80}}));

	Box *existing = this->frame().collisionBox;

	// Moved away from (-20, 0), so that a second call that rebuilt or reset the box would be
	// noticed.
	existing->pos = {3, 3};
	EXPECT_FALSE(addCollisionBox(*this->object));
	EXPECT_EQ(this->frame().collisionBox, existing);
	EXPECT_EQ(existing->pos, (Vector2i{3, 3}));
}

TEST_F(MoveOperationsTest, EraseBoxKeepsTheOrderOfTheOthers)
{
	Box a{{1, 0}, {1, 1}}, b{{2, 0}, {1, 1}}, d{{3, 0}, {1, 1}};

	this->frame().hitBoxes = {a, b, d};
	// The same box is in both lists, so erasing from the wrong one would show.
	this->frame().hurtBoxes = {d};
	setCollisionBox(this->frame(), a);

	EXPECT_TRUE(eraseBox(*this->object, {BoxRef::HIT, 1}));
	EXPECT_EQ(this->frame().hitBoxes, (std::vector<Box>{a, d}));
	EXPECT_EQ(this->frame().hurtBoxes, std::vector<Box>{d});
	EXPECT_TRUE(eraseBox(*this->object, {BoxRef::COLLISION, 0}));
	EXPECT_EQ(this->frame().collisionBox, nullptr);
	EXPECT_TRUE(eraseBox(*this->object, {BoxRef::HURT, 0}));
	EXPECT_TRUE(this->frame().hurtBoxes.empty());

	// Boxes the frame does not hold: a broken selection, reported and left alone.
	for (BoxRef missing : {BoxRef{BoxRef::HIT, 2}, BoxRef{BoxRef::HURT, 0}, BoxRef{BoxRef::COLLISION, 0}, BoxRef{}})
		EXPECT_FALSE(eraseBox(*this->object, missing));
	// Index 2 was valid before the first removal and is now one past the end; the failed calls
	// must leave the two remaining boxes in place.
	EXPECT_EQ(this->frame().hitBoxes, (std::vector<Box>{a, d}));
}

TEST_F(MoveOperationsTest, CopyBoxesTakesTheNeighboursListsAndKeepsTheCollisionBox)
{
	struct Case {
		unsigned animation;
		bool next;
		bool copies;
		unsigned source;
	};
	// Frame 0 has no previous frame and frame 4 of 5 has no next one, so those two calls refuse
	// instead of wrapping round. Their source is the neighbour on the other side, which must not
	// be used either.
	const Case cases[] = {
		{0, false, false, 1},
		{4, true, false, 3},
		{3, false, true, 2},
		{1, true, true, 2},
		{0, true, true, 1},
		{4, false, true, 3},
	};

	for (auto &test : cases) {
		auto &block = this->object->_moves[0][0];

		block = markedBlock(5);
		// Only the source has a hit box, so the target's hit list tells whether a copy took place.
		block[test.source].hitBoxes = {{{9, 9}, {2, 2}}};
		this->object->_animation = test.animation;

		// Both the address and, further down, the value are checked: the box must be neither
		// replaced nor overwritten.
		const Box *collision = block[test.animation].collisionBox;
		auto before = block[test.animation].hurtBoxes;

		EXPECT_EQ(copyBoxesFromNeighbour(*this->object, test.next), test.copies) << test.animation;
		if (test.copies) {
			EXPECT_EQ(block[test.animation].hurtBoxes, block[test.source].hurtBoxes);
			EXPECT_EQ(block[test.animation].hitBoxes, (std::vector<Box>{{{9, 9}, {2, 2}}}));
		} else {
			EXPECT_EQ(block[test.animation].hurtBoxes, before);
			EXPECT_TRUE(block[test.animation].hitBoxes.empty());
		}
		EXPECT_EQ(block[test.animation].collisionBox, collision);
		EXPECT_EQ(*collision, (Box{{0, static_cast<int>(test.animation)}, {5, 5}}));
	}
}

TEST_F(MoveOperationsTest, FlattenMakesTheBoxedFramesEqualAndAddsNone)
{
	ActionBlocks blocks = {markedBlock(3), markedBlock(2)};

	deleteCollisionBox(blocks[0][1]);

	// A reference without a box changes nothing.
	flattenCollisionBoxes(blocks, &blocks[0][1]);
	// Falling back to the first boxed frame would have given (0, 0) here.
	EXPECT_EQ(*blocks[1][1].collisionBox, (Box{{0, 1}, {5, 5}}));

	flattenCollisionBoxes(blocks, &blocks[1][1]);
	for (auto &block : blocks)
		for (auto &frame : block) {
			// The frame is recognised by its address; flattening changes existing boxes but must
			// not give one to a frame without.
			if (&frame == &blocks[0][1]) {
				EXPECT_EQ(frame.collisionBox, nullptr);
				continue;
			}
			ASSERT_NE(frame.collisionBox, nullptr);
			EXPECT_EQ(*frame.collisionBox, (Box{{0, 1}, {5, 5}}));
		}
	// Each frame owns its box.
	EXPECT_NE(blocks[0][0].collisionBox, blocks[1][1].collisionBox);

	// No reference: the first boxed frame in block order.
	ActionBlocks unboxedFirst = {markedBlock(2), markedBlock(2)};

	deleteCollisionBox(unboxedFirst[0][0]);
	deleteCollisionBox(unboxedFirst[0][1]);
	// The first boxed frame is now block 1, frame 0, so its box is the one that spreads to frame 1
	// of that block.
	setCollisionBox(unboxedFirst[1][0], {{7, 7}, {1, 1}});
	flattenCollisionBoxes(unboxedFirst, nullptr);
	EXPECT_EQ(unboxedFirst[0][0].collisionBox, nullptr);
	EXPECT_EQ(*unboxedFirst[1][1].collisionBox, (Box{{7, 7}, {1, 1}}));

	ActionBlocks none = {std::vector<FrameData>(2)};

	// With no box anywhere there is nothing to use as reference, and the call must still return
	// normally.
	flattenCollisionBoxes(none, nullptr);
	EXPECT_EQ(none[0][1].collisionBox, nullptr);
}

TEST_F(MoveOperationsTest, FlattenAllUsesActionZeroForTheLowIdsOnly)
{
	const Box zero{{-1, 0}, {30, 30}};
	const Box own{{-2, 0}, {40, 40}};
	auto &moves = this->object->_moves;

	struct Case {
		const char *name;
		bool zeroBoxed;
		unsigned id;
		bool firstBoxed;
		Box expected;
	};
	// Action 0's first box is used only when the id is below 100 and the first frames of both
	// actions are boxed. In the other cases the action is flattened to its own first box, and 99
	// and 100 pin the limit.
	const Case cases[] = {
		{"low id, boxed first frame", true, 5, true, zero},
		{"attack", true, 150, true, own},
		{"low id, unboxed first frame", true, 5, false, own},
		{"low id, action 0 unboxed first frame", false, 5, true, own},
		{"id 99", true, 99, true, zero},
		{"id 100", true, 100, true, own},
	};

	for (auto &test : cases) {
		moves.clear();
		moves[0] = {markedBlock(2)};
		// Differs from both reference boxes, so that the effect on action 0 itself can be seen.
		setCollisionBox(moves[0][0][1], {{4, 4}, {4, 4}});
		if (test.zeroBoxed)
			setCollisionBox(moves[0][0][0], zero);
		else
			deleteCollisionBox(moves[0][0][0]);

		auto &blocks = moves[test.id] = {markedBlock(3), markedBlock(2)};

		// A gap in the second block, which has to stay a gap in all cases.
		deleteCollisionBox(blocks[1][0]);
		if (test.firstBoxed)
			setCollisionBox(blocks[0][0], own);
		else {
			deleteCollisionBox(blocks[0][0]);
			// Frame 1 now holds the first box of the action, so it becomes the reference in place
			// of frame 0.
			setCollisionBox(blocks[0][1], own);
		}

		flattenAllCollisionBoxes(moves);

		// Action 0 is flattened as well. Without a box on its first frame, frame 1 is the first
		// boxed one and keeps (4, 4).
		Box zeroExpected = test.zeroBoxed ? zero : Box{{4, 4}, {4, 4}};

		EXPECT_EQ(*moves[0][0][1].collisionBox, zeroExpected) << test.name;
		EXPECT_EQ(blocks[1][0].collisionBox, nullptr) << test.name;
		EXPECT_EQ(blocks[0][0].collisionBox != nullptr, test.firstBoxed) << test.name;
		// These frames have a box in every case; the two left out are the gap and the first frame,
		// which may have none.
		for (auto *frame : {&blocks[0][1], &blocks[0][2], &blocks[1][1]})
			EXPECT_EQ(*frame->collisionBox, test.expected) << test.name;
	}
}

TEST_F(MoveOperationsTest, FrameCommandsLeaveTheExpectedFrameCurrent)
{
	struct Case {
		const char *name;
		std::function<void(EditableObject &)> operation;
		unsigned count;
		unsigned animation;
		std::vector<unsigned> after;
		unsigned current;
	};
	// Inserting returns the index of the new frame but leaves _animation alone, so moving there is
	// up to the caller. Removing keeps the index, and the next frame slides into it; only at the
	// end does it step back, from 4 to 3.
	const Case cases[] = {
		{"new frame on 2 of 4", [](auto &object) { EXPECT_EQ(insertFrameCopy(object), 3u); }, 4, 2, {1, 2, 3, 3, 4}, 2},
		{"new end frame on 1 of 3", [](auto &object) { EXPECT_EQ(appendFrameCopy(object), 3u); }, 3, 1, {1, 2, 3, 2}, 1},
		{"remove frame 4 of 5", removeCurrentFrame, 5, 4, {1, 2, 3, 4}, 3},
		{"remove frame 1 of 5", removeCurrentFrame, 5, 1, {1, 3, 4, 5}, 1},
		{"remove frame 0 of 2", removeCurrentFrame, 2, 0, {2}, 0},
		{"remove the only frame", removeCurrentFrame, 1, 0, {1}, 0},
	};

	for (auto &test : cases) {
		auto &block = this->object->_moves[0][0];

		block = markedBlock(test.count);
		this->object->_animation = test.animation;
		test.operation(*this->object);
		EXPECT_EQ(durations(block), test.after) << test.name;
		EXPECT_EQ(this->object->_animation, test.current) << test.name;
		EXPECT_EQ(this->object->_actionBlock, 0u) << test.name;
	}

	auto &block = this->object->_moves[0][0];

	block = markedBlock(4);
	this->object->_animation = 2;
	EXPECT_EQ(insertFrameCopy(*this->object), 3u);
	EXPECT_EQ(block[2].hurtBoxes, block[3].hurtBoxes);
	// The copy needs a collision box of its own, or moving the box of one frame would move it in
	// the other.
	EXPECT_NE(block[2].collisionBox, block[3].collisionBox);
	EXPECT_EQ(*block[2].collisionBox, *block[3].collisionBox);

	block = markedBlock(1);
	// Duration 1 is both the mark of frame 0 and the default, so the texture path and the hit box
	// are what show that the frame was reset.
	block[0].texturePath = "sprite.png";
	block[0].hitBoxes = {newHurtOrHitBox()};
	removeCurrentFrame(*this->object);
	ASSERT_EQ(block.size(), 1u);
	expectDefaultFrame(block[0]);
}

TEST_F(MoveOperationsTest, BlockCommandsLeaveFrameZeroOfTheExpectedBlockCurrent)
{
	struct Case {
		const char *name;
		std::function<void(EditableObject &)> operation;
		unsigned count;
		unsigned block;
		std::vector<unsigned> after;
		unsigned current;
	};
	// Block i holds i + 1 frames, so the frame counts name the blocks.
	const Case cases[] = {
		{"new block on 0 of 2", appendBlockCopy, 2, 0, {1, 2, 1}, 2},
		{"remove block 1 of 3", removeCurrentBlock, 3, 1, {1, 3}, 1},
		{"remove the last block", removeCurrentBlock, 3, 2, {1, 2}, 1},
		{"remove block 0 of 2", removeCurrentBlock, 2, 0, {2}, 0},
		{"remove the only block", removeCurrentBlock, 1, 0, {1}, 0},
	};

	for (auto &test : cases) {
		auto &blocks = this->object->_moves[0];

		blocks.clear();
		for (unsigned i = 0; i < test.count; i++)
			blocks.push_back(markedBlock(i + 1));
		this->object->_actionBlock = test.block;
		// Block i has i + 1 frames, so index i is its last frame. Starting there shows that the
		// commands go back to frame 0.
		this->object->_animation = test.block;
		test.operation(*this->object);

		std::vector<unsigned> sizes;

		for (auto &block : blocks)
			sizes.push_back(static_cast<unsigned>(block.size()));
		// A new block holds one frame rather than a copy of the whole block, which is why {1, 2}
		// becomes {1, 2, 1}.
		EXPECT_EQ(sizes, test.after) << test.name;
		EXPECT_EQ(this->object->_actionBlock, test.current) << test.name;
		EXPECT_EQ(this->object->_animation, 0u) << test.name;
	}

	// The new block holds a copy of the frame that was shown.
	auto &blocks = this->object->_moves[0];

	blocks = {markedBlock(1), markedBlock(3)};
	this->object->_actionBlock = 1;
	this->object->_animation = 2;
	appendBlockCopy(*this->object);
	ASSERT_EQ(blocks.size(), 3u);
	// Frame 2 carries duration 3 and a box at (0, 2), so both values identify the frame that was
	// current.
	EXPECT_EQ(durations(blocks[2]), std::vector<unsigned>{3});
	EXPECT_EQ(*blocks[2][0].collisionBox, (Box{{0, 2}, {5, 5}}));

	blocks = {markedBlock(3)};
	this->object->_actionBlock = 0;
	this->object->_animation = 1;
	// An action keeps at least one block: the three frames are replaced by a single default one.
	removeCurrentBlock(*this->object);
	ASSERT_EQ(blocks.size(), 1u);
	ASSERT_EQ(blocks[0].size(), 1u);
	expectDefaultFrame(blocks[0][0]);
}

TEST_F(MoveOperationsTest, RemoveActionKeepsActionZero)
{
	this->object->_moves[200] = {markedBlock(2), markedBlock(3)};
	this->object->_moves[0] = {markedBlock(2)};
	this->object->_animation = 1;
	// Refusing must also leave the position as it was, hence the check on frame 1 below.
	EXPECT_FALSE(removeCurrentAction(*this->object));
	EXPECT_EQ(this->object->_moves.size(), 2u);
	EXPECT_EQ(this->object->_animation, 1u);

	this->object->_action = 200;
	this->object->_actionBlock = 1;
	this->object->_animation = 2;
	EXPECT_TRUE(removeCurrentAction(*this->object));
	EXPECT_EQ(this->object->_moves.count(200), 0u);
	EXPECT_EQ(this->object->_moves.size(), 1u);
	// All three indices have to go back: action 0 has one block of two frames, so block 1, frame 2
	// would be out of range.
	EXPECT_EQ(this->object->_action, 0u);
	EXPECT_EQ(this->object->_actionBlock, 0u);
	EXPECT_EQ(this->object->_animation, 0u);
}

TEST(ActionIdTest, TextIsReadLikeStrtoulOnThirtyTwoBits)
{
	struct Case {
		const char *text;
		std::optional<unsigned> id;
	};
	// Leading blanks and one sign are accepted, and reading stops at the first character that is
	// not a digit. A minus wraps modulo 2^32, so -4294967295 gives 1. The range is checked before
	// the sign is applied: -4294967296 is refused although it would wrap to 0. Text without digits
	// gives no id.
	const Case cases[] = {
		{"12abc", 12},
		{"  7", 7},
		{"\t+8", 8},
		{"007", 7},
		{"-1", 4294967295u},
		{"-0", 0},
		{"4294967295", 4294967295u},
		{"-4294967295", 1},
		{"", std::nullopt},
		{"abc", std::nullopt},
		{"-", std::nullopt},
		{" - 1", std::nullopt},
		{"4294967296", std::nullopt},
		{"-4294967296", std::nullopt},
		{"99999999999999999999999", std::nullopt},
	};

	for (auto &test : cases)
		EXPECT_EQ(parseActionId(test.text), test.id) << '"' << test.text << '"';
}

TEST_F(MoveOperationsTest, SelectingAMissingOrEmptyActionCopiesTheCurrentOne)
{
	auto &moves = this->object->_moves;

	moves[0] = {markedBlock(2), markedBlock(3)};
	moves[12] = {};
	moves[20] = {markedBlock(1)};

	// 12 exists but has no blocks, while 4294967295 is missing altogether; both must end up as a
	// copy.
	for (unsigned id : {12u, 4294967295u}) {
		// Back to action 0 each time, because the copy is taken from the current action.
		this->object->_action = 0;
		selectAction(*this->object, id);
		EXPECT_EQ(this->object->_action, id);
		ASSERT_EQ(moves[id].size(), 2u) << id;
		EXPECT_EQ(durations(moves[id][1]), (std::vector<unsigned>{1, 2, 3})) << id;
		EXPECT_NE(moves[id][1][2].collisionBox, moves[0][1][2].collisionBox);
	}

	// Present with blocks, or the current action itself: nothing is copied.
	selectAction(*this->object, 20);
	EXPECT_EQ(moves[20].size(), 1u);
	selectAction(*this->object, 20);
	EXPECT_EQ(moves[20].size(), 1u);
	// The actions are 0, 12, 20 and 4294967295; selecting 20 twice added none.
	EXPECT_EQ(moves.size(), 4u);

	// This adds a block without frames. Selecting it has to give it one, since the current frame
	// must exist.
	moves[20].emplace_back();
	selectBlock(*this->object, 1);
	EXPECT_EQ(this->object->_actionBlock, 1u);
	ASSERT_EQ(moves[20][1].size(), 1u);
	expectDefaultFrame(moves[20][1][0]);
	selectBlock(*this->object, 0);
	EXPECT_EQ(durations(moves[20][0]), std::vector<unsigned>{1});
}
