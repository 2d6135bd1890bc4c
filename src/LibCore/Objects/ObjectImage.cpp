/*
 * Saves an object's state into a flat memory image, reads it back, and prints or compares such
 * images. The image starts with the frame cache's own image and the Data block follows directly,
 * so the frame part's size decides where the block begins. Writing, reading and dumping each keep
 * their own list of fields, and a field added to Data has to be added to all three. Drags, base
 * values and the move table are not in the block; a restore leaves them as the object has them.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	static_assert(alignof(Object::Data) == 1);
	// Pins the byte layout: three vectors of 8 bytes fill 0 to 23, three 4-byte fields reach 35,
	// five 2-byte fields reach 45 and six single bytes end at 51. Moving or resizing a field stops
	// the build here.
	static_assert(offsetof(Object::Data, position) == 0);
	static_assert(offsetof(Object::Data, speed) == 8);
	static_assert(offsetof(Object::Data, gravity) == 16);
	static_assert(offsetof(Object::Data, rotation) == 24);
	static_assert(offsetof(Object::Data, dir) == 28);
	static_assert(offsetof(Object::Data, team) == 32);
	static_assert(offsetof(Object::Data, action) == 36);
	static_assert(offsetof(Object::Data, actionBlock) == 38);
	static_assert(offsetof(Object::Data, animation) == 40);
	static_assert(offsetof(Object::Data, animationCtr) == 42);
	static_assert(offsetof(Object::Data, hp) == 44);
	static_assert(offsetof(Object::Data, hitStop) == 46);
	static_assert(offsetof(Object::Data, dead) == 47);
	static_assert(offsetof(Object::Data, hasHit) == 48);
	static_assert(offsetof(Object::Data, direction) == 49);
	static_assert(offsetof(Object::Data, newAnim) == 50);
	static_assert(offsetof(Object::Data, cornerPriority) == 51);

	namespace
	{
		// Calls row(label, value of a, value of b) for every field, in dump order.
		template<typename F>
		void forEachField(const Object::Data &a, const Object::Data &b, F &&row)
		{
			row("Object::_position: (", a.position, b.position);
			row("Object::_speed: (", a.speed, b.speed);
			row("Object::_gravity: (", a.gravity, b.gravity);
			row("Object::_action: ", a.action, b.action);
			// The dump order is not the block's order: hitStop, at byte 46, is listed before
			// actionBlock at byte 38.
			row("Object::_hitStop: ", a.hitStop, b.hitStop);
			row("Object::_actionBlock: ", a.actionBlock, b.actionBlock);
			row("Object::_animation: ", a.animation, b.animation);
			row("Object::_animationCtr: ", a.animationCtr, b.animationCtr);
			row("Object::_hp: ", a.hp, b.hp);
			row("Object::_rotation: ", a.rotation, b.rotation);
			row("Object::_team: ", a.team, b.team);
			row("Object::_dead: ", a.dead, b.dead);
			row("Object::_hasHit: ", a.hasHit, b.hasHit);
			row("Object::_direction: ", a.direction, b.direction);
			row("Object::_cornerPriority: ", a.cornerPriority, b.cornerPriority);
			row("Object::_dir: ", a.dir, b.dir);
			row("Object::_newAnim: ", a.newAnim, b.newAnim);
		}
	}

	void Object::copyToBuffer(void *data) const
	{
		// The buffer must have room for getBufferSize() bytes: a frame image of 200 bytes would
		// put the block at byte 200 and its end at 252.
		auto frameSize = this->_fdCache.getBufferSize();
		auto block = static_cast<char *>(data) + frameSize;

		this->_fdCache.copyToBuffer(data);
		// Decided at compile time, so a build without verbose logging does not assemble the
		// message on each save.
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving Object (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(block));
		// In place, field by field: a staged copy of so small a block costs more than its stores.
		this->_writeFields(block);
	}

	void Object::_writeFields(char *__restrict block) const
	{
		STATE_IMAGE_WRITE_FIELD(Data, block, position, this->_position);
		STATE_IMAGE_WRITE_FIELD(Data, block, speed, this->_speed);
		STATE_IMAGE_WRITE_FIELD(Data, block, gravity, this->_gravity);
		STATE_IMAGE_WRITE_FIELD(Data, block, rotation, this->_rotation);
		STATE_IMAGE_WRITE_FIELD(Data, block, dir, this->_dir);
		STATE_IMAGE_WRITE_FIELD(Data, block, team, this->_team);
		STATE_IMAGE_WRITE_FIELD(Data, block, action, this->_action);
		STATE_IMAGE_WRITE_FIELD(Data, block, actionBlock, this->_actionBlock);
		STATE_IMAGE_WRITE_FIELD(Data, block, animation, this->_animation);
		STATE_IMAGE_WRITE_FIELD(Data, block, animationCtr, this->_animationCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, hp, this->_hp);
		STATE_IMAGE_WRITE_FIELD(Data, block, hitStop, this->_hitStop);
		STATE_IMAGE_WRITE_FIELD(Data, block, dead, this->_dead);
		STATE_IMAGE_WRITE_FIELD(Data, block, hasHit, this->_hasHit);
		STATE_IMAGE_WRITE_FIELD(Data, block, direction, this->_direction);
		STATE_IMAGE_WRITE_FIELD(Data, block, newAnim, this->_newAnim);
		STATE_IMAGE_WRITE_FIELD(Data, block, cornerPriority, this->_cornerPriority);
	}

	void Object::restoreFromBuffer(void *data)
	{
		// A cache never filled (a freshly built object) has no folder: "/" + sprite would be opened,
		// and fail, on every restore. Every frame of the object shares one folder and palette.
		if (!this->_fdCacheBound && !this->_moves.empty() && !this->_moves.begin()->second.empty() && !this->_moves.begin()->second.front().empty()) {
			// The folder and palette are what is needed here, so the first frame serves whichever
			// frame the image holds. The emptiness tests keep front() off empty lists; a table
			// without frames leaves the flag false, and the next restore tries again.
			this->_fdCache = this->_moves.begin()->second.front().front();
			this->_fdCacheBound = true;
		}
		// Has to run before the block is located: until then the cache still has the length of the
		// frame held before the restore, which may differ.
		this->_fdCache.restoreFromBuffer(data);

		// The frame's length is that of the image just read.
		auto block = static_cast<char *>(data) + this->_fdCache.getBufferSize();
		StateImage::Aligned<Data> image{block};
		auto &dat = image.fields;

		this->_position = dat.position;
		this->_speed = dat.speed;
		this->_gravity = dat.gravity;
		this->_rotation = dat.rotation;
		this->_dir = dat.dir;
		this->_team = dat.team;
		this->_action = dat.action;
		this->_actionBlock = dat.actionBlock;
		this->_animation = dat.animation;
		this->_animationCtr = dat.animationCtr;
		this->_hp = dat.hp;
		this->_hitStop = dat.hitStop;
		this->_dead = dat.dead;
		// Part of the state so that a move that had already landed does not hit again after a
		// restore: hits() refuses while this is set.
		this->_hasHit = dat.hasHit;
		this->_direction = dat.direction;
		// Start effects still pending at the save are pending again after the restore, and those
		// already applied are not repeated.
		this->_newAnim = dat.newAnim;
		this->_cornerPriority = dat.cornerPriority;
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored Object @" + BlockDump::address(block));
	}

	size_t Object::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		// The frame part comes first in the dump as in the image; its result is handed on as the
		// base for the Object block.
		auto base = FrameData::printDifference(msgStart, data1, data2, startOffset);

		return BlockDump::difference<Data>("Object", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t Object::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = FrameData::printContent(msgStart, data, startOffset, dataSize);

		return BlockDump::content<Data>("Object", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}
}
