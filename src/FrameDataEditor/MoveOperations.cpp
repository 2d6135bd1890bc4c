/*
 * Edits the open file's nested vectors in place: an action id maps to blocks, a block to frames,
 * and the object's _action, _actionBlock and _animation say which frame a call works on.
 * Operations on the current frame reach it through these indices, change the vectors, then either
 * repair the indices or return one for the caller to navigate to. A frame holds its collision box
 * through a raw pointer, so replacing one means freeing the old box, while hurt and hit boxes are
 * plain vector elements.
 */
#include <cctype>
#include <cstdint>
#include "FrameDataEditor/MoveOperations.hpp"

namespace Emberlattice
{
	namespace
	{
		// The action lookup is checked, the block index is not: _actionBlock must already be below
		// the action's block count.
		std::vector<FrameData> &currentBlock(EditableObject &object)
		{
			return object._moves.at(object._action)[object._actionBlock];
		}

		FrameData *firstBoxedFrame(ActionBlocks &blocks)
		{
			for (auto &block : blocks)
				for (auto &frame : block)
					if (frame.collisionBox)
						return &frame;
			return nullptr;
		}
	}

	Box newHurtOrHitBox()
	{
		return {{-10, -10}, {20, 20}};
	}

	Box newCollisionBox(Vector2u spriteSize)
	{
		// The cast comes before the minus, as negating an unsigned width would wrap instead of
		// giving a negative left edge. A width of 33 gives -(33 / 2) = -16, so the box spans -16
		// to 17.
		return {{-(static_cast<int32_t>(spriteSize.x) / 2), 0}, spriteSize};
	}

	void setCollisionBox(FrameData &frame, const Box &box)
	{
		// Allocate before deleting: box may be the frame's own.
		auto replacement = new Box(box);

		delete frame.collisionBox;
		frame.collisionBox = replacement;
	}

	void deleteCollisionBox(FrameData &frame)
	{
		delete frame.collisionBox;
		frame.collisionBox = nullptr;
	}

	BoxRef addBox(EditableObject &object, bool hit)
	{
		auto &list = hit ? object.currentFrame().hitBoxes : object.currentFrame().hurtBoxes;

		list.push_back(newHurtOrHitBox());
		// Taken after push_back, so size() - 1 is the new box's index: a list of 3 grows to 4 and
		// the reference holds 3.
		return {hit ? BoxRef::HIT : BoxRef::HURT, static_cast<unsigned>(list.size() - 1)};
	}

	bool addCollisionBox(EditableObject &object)
	{
		auto &frame = object.currentFrame();

		if (frame.collisionBox)
			return false;
		frame.collisionBox = new Box(newCollisionBox(frame.size));
		return true;
	}

	bool eraseBox(EditableObject &object, BoxRef box)
	{
		auto &frame = object.currentFrame();

		// Must come before the switch: the erase calls below do no range check, and erasing past
		// the end is undefined.
		if (!box.in(frame))
			return false;
		switch (box.list) {
		case BoxRef::HURT:
			frame.hurtBoxes.erase(frame.hurtBoxes.begin() + box.index);
			return true;
		case BoxRef::HIT:
			frame.hitBoxes.erase(frame.hitBoxes.begin() + box.index);
			return true;
		case BoxRef::COLLISION:
			deleteCollisionBox(frame);
			return true;
		default:
			return false;
		}
	}

	bool copyBoxesFromNeighbour(EditableObject &object, bool next)
	{
		auto &block = currentBlock(object);
		auto index = object._animation;

		// In a block of 4 frames, next is refused at index 3 (3 + 1 >= 4) and previous at index 0,
		// where index - 1 names no frame.
		if (next ? index + 1 >= block.size() : index == 0)
			return false;

		auto &source = block[next ? index + 1 : index - 1];
		auto &frame = block[index];

		frame.hurtBoxes = source.hurtBoxes;
		frame.hitBoxes = source.hitBoxes;
		return true;
	}

	void flattenCollisionBoxes(ActionBlocks &blocks, const FrameData *reference)
	{
		if (!reference)
			reference = firstBoxedFrame(blocks);
		if (!reference || !reference->collisionBox)
			return;

		// A copy: the reference is one of the frames written below.
		Box box = *reference->collisionBox;

		// The reference is recognised by address, so its own box is not freed and reallocated.
		for (auto &block : blocks)
			for (auto &frame : block)
				if (frame.collisionBox && &frame != reference)
					setCollisionBox(frame, box);
	}

	void flattenAllCollisionBoxes(FrameData::ActionMap &moves)
	{
		// Throws std::out_of_range before any change when action 0 lacks a first frame. The loop
		// visits action 0 first, but this frame, when boxed, is the reference there, so later
		// actions still copy its original box.
		auto &first = moves.at(0).at(0).at(0);

		for (auto &[id, blocks] : moves) {
			// Seeding must precede the flatten call: the seeded frame is then the first boxed one
			// and passes action 0's box on. With a boxed first frame everywhere, action 42 ends
			// with action 0's box in its boxed frames, action 150 with its own first one.
			if (id >= 1 && id <= 99 && first.collisionBox && !blocks.empty() && !blocks[0].empty()) {
				auto &frame = blocks[0][0];

				if (frame.collisionBox)
					setCollisionBox(frame, *first.collisionBox);
			}
			flattenCollisionBoxes(blocks, nullptr);
		}
	}

	unsigned insertFrameCopy(EditableObject &object)
	{
		auto &block = currentBlock(object);
		// With _animation 2, the copy lands at index 2, the original moves to 3, and 3 is
		// returned.
		FrameData copy = block[object._animation];

		block.insert(block.begin() + object._animation, copy);
		return object._animation + 1;
	}

	unsigned appendFrameCopy(EditableObject &object)
	{
		auto &block = currentBlock(object);
		FrameData copy = block[object._animation];

		block.push_back(copy);
		return static_cast<unsigned>(block.size() - 1);
	}

	void appendBlockCopy(EditableObject &object)
	{
		auto &blocks = object._moves.at(object._action);
		// Copied while the indices still name the source frame; they move to the new block at the
		// end.
		FrameData copy = blocks[object._actionBlock][object._animation];

		blocks.emplace_back();
		blocks.back().push_back(copy);
		object._actionBlock = static_cast<unsigned>(blocks.size() - 1);
		object._animation = 0;
	}

	void removeCurrentFrame(EditableObject &object)
	{
		auto &block = currentBlock(object);

		// The only frame is overwritten instead of erased, so the block never becomes empty and
		// _animation, 0 here, stays valid.
		if (block.size() == 1) {
			block[0] = FrameData();
			return;
		}
		block.erase(block.begin() + object._animation);
		// Erasing index 3 of 4 leaves _animation equal to the new size 3, so it drops to 2.
		// Erasing index 1 needs no step: the next frame has slid into its place.
		if (object._animation == block.size())
			object._animation--;
	}

	void removeCurrentBlock(EditableObject &object)
	{
		auto &blocks = object._moves.at(object._action);

		object._animation = 0;
		if (blocks.size() == 1) {
			blocks[0].clear();
			blocks[0].emplace_back();
			return;
		}
		blocks.erase(blocks.begin() + object._actionBlock);
		if (object._actionBlock == blocks.size())
			object._actionBlock--;
	}

	std::optional<unsigned> parseActionId(const std::string &text)
	{
		size_t i = 0;
		bool negative = false;

		// The character tests are undefined for negative char values, hence the casts to unsigned
		// char.
		while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
			i++;
		if (i < text.size() && (text[i] == '+' || text[i] == '-'))
			negative = text[i++] == '-';

		// Read by hand rather than with strtoul, whose unsigned long is 64 bits wide here.
		uint64_t value = 0;
		size_t digits = 0;

		for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); i++, digits++) {
			value = value * 10 + static_cast<unsigned>(text[i] - '0');
			// Tested after each digit, so value cannot overflow 64 bits however long the text is:
			// 4294967295 passes, 4294967296 is refused.
			if (value > UINT32_MAX)
				return std::nullopt;
		}
		if (digits == 0)
			return std::nullopt;
		// The limit applies to the digits before the minus: "-1" gives 0 - 1 in 32 bits, which is
		// 4294967295, and "12ab" gives 12.
		return negative ? static_cast<unsigned>(0 - static_cast<uint32_t>(value)) : static_cast<unsigned>(value);
	}

	void selectAction(EditableObject &object, unsigned id)
	{
		if (id != object._action) {
			auto found = object._moves.find(id);

			if (found == object._moves.end() || found->second.empty()) {
				// Copied before the entry exists: creating it may not move the source, but stay plain.
				ActionBlocks copy = object._moves.at(object._action);

				// Creates the missing entry or fills the existing blockless one. Were the current
				// action missing, at would have thrown above with nothing added.
				object._moves[id] = copy;
			}
		}
		object._action = id;
	}

	void selectBlock(EditableObject &object, unsigned block)
	{
		// The block index is not range-checked; the caller keeps it below the action's block
		// count.
		auto &frames = object._moves.at(object._action)[block];

		object._actionBlock = block;
		if (frames.empty())
			frames.emplace_back();
	}

	bool removeCurrentAction(EditableObject &object)
	{
		if (object._action == 0)
			return false;
		// From here until the reset below, _action names an entry that is gone. Action 0 was
		// refused above, so it remains to fall back on.
		object._moves.erase(object._action);
		object._action = 0;
		object._actionBlock = 0;
		object._animation = 0;
		return true;
	}
}
