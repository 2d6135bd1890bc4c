/*
 * Turns a frame record into its block of a state image and back, and logs such blocks. A block is
 * a fixed packed part followed by the hurt boxes and then the hit boxes, and the two counts in the
 * fixed part tell where it ends. copyToBuffer and restoreFromBuffer must agree on that layout,
 * while printContent and printDifference walk it through the shared visitors forEachField and
 * forEachBox. A new field therefore has to be added to the struct, the writer, the reader and the
 * field visitor together.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/StateImage/Dump.hpp"

namespace Emberlattice
{
	// These checks pin the layout at compile time, so moving or resizing a field breaks the build
	// instead of silently changing the image format. For example, chipDamage follows the 512-byte
	// path and 17 words of 4 bytes: 512 + 68 = 580, or 0x244. An alignment of 1 means that a block
	// may start at any address, as it must when it follows other data of arbitrary length.
	static_assert(alignof(FrameData::Data) == 1);
	static_assert(offsetof(FrameData::Data, blockStun) == 0x200);
	static_assert(offsetof(FrameData::Data, chipDamage) == 0x244);
	static_assert(offsetof(FrameData::Data, priority) == 0x248);
	static_assert(offsetof(FrameData::Data, hurtBoxesCount) == 0x24C);
	static_assert(offsetof(FrameData::Data, hitBoxesCount) == 0x250);
	static_assert(offsetof(FrameData::Data, dFlag) == 0x254);
	static_assert(offsetof(FrameData::Data, oFlag) == 0x258);
	static_assert(offsetof(FrameData::Data, pushBack) == 0x260);
	static_assert(offsetof(FrameData::Data, rotation) == 0x274);
	static_assert(offsetof(FrameData::Data, size) == 0x278);
	static_assert(offsetof(FrameData::Data, offset) == 0x280);
	static_assert(offsetof(FrameData::Data, counterHitSpeed) == 0x298);
	static_assert(offsetof(FrameData::Data, gravity) == 0x2A0);
	static_assert(offsetof(FrameData::Data, snap) == 0x2A8);
	static_assert(offsetof(FrameData::Data, textureBounds) == 0x2B0);
	static_assert(offsetof(FrameData::Data, collisionBox) == 0x2C0);
	static_assert(offsetof(FrameData::Data, hasCollisionBox) == 0x2D0);
	static_assert(offsetof(FrameData::Data, hasSnap) == 0x2D3);

	namespace
	{
		constexpr size_t boxSize = sizeof(Box);
		// The box counts end here; nothing of a block can be sized before them.
		constexpr size_t countsEnd = offsetof(FrameData::Data, hitBoxesCount) + sizeof(uint32_t);

		using AlignedData = StateImage::Aligned<FrameData::Data>;

		// Sizes a block from its own counts, without a record at hand; it gives the same figure as
		// getBufferSize did for the record written. Two hurt boxes and one hit box make 724 + 16 *
		// 3 = 772 bytes. Both counts must be readable before this is called.
		size_t blockSize(const void *block)
		{
			auto hurt = StateImage::read<uint32_t>(block, offsetof(FrameData::Data, hurtBoxesCount));
			auto hit = StateImage::read<uint32_t>(block, offsetof(FrameData::Data, hitBoxesCount));

			// One count is widened before the addition, so that the sum is not computed in 32
			// bits, where it could wrap.
			return sizeof(FrameData::Data) + boxSize * (static_cast<size_t>(hurt) + hit);
		}

		// data is the start of the block, not of its boxes. The index runs through both lists as
		// one, so hit box n is found at hurtBoxesCount + n.
		Box boxAt(const void *data, size_t index)
		{
			return StateImage::readItem<Box>(data, sizeof(FrameData::Data), index);
		}

		// Every field of the block but the path. No other pointer reaches block (the image lies outside
		// the record), which lets the compiler move runs of fields whose order is the block's in a few
		// wide copies.
		void writeFields(const FrameData &frame, char *__restrict block)
		{
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, blockStun, frame.blockStun);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hitStun, frame.hitStun);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, untech, frame.untech);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, guardDmg, frame.guardDmg);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, duration, frame.duration);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, specialMarker, frame.specialMarker);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, neutralLimit, frame.neutralLimit);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, voidLimit, frame.voidLimit);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, spiritLimit, frame.spiritLimit);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, matterLimit, frame.matterLimit);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, manaGain, frame.manaGain);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, manaCost, frame.manaCost);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hitPlayerHitStop, frame.hitPlayerHitStop);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hitOpponentHitStop, frame.hitOpponentHitStop);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, blockPlayerHitStop, frame.blockPlayerHitStop);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, blockOpponentHitStop, frame.blockOpponentHitStop);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, damage, frame.damage);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, chipDamage, frame.chipDamage);
			// An absent priority is written as 0, the same as a real priority of 0; hasPriority
			// below tells the two apart.
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, priority, frame.priority.value_or(0));
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hurtBoxesCount, static_cast<uint32_t>(frame.hurtBoxes.size()));
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hitBoxesCount, static_cast<uint32_t>(frame.hitBoxes.size()));
			// The whole flag word is written, so bits without a name survive a save and restore.
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, dFlag, frame.dFlag.flags);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, oFlag, frame.oFlag.flags);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, pushBack, frame.pushBack);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, pushBlock, frame.pushBlock);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, subObjectSpawn, frame.subObjectSpawn);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, prorate, frame.prorate);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, minProrate, frame.minProrate);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, rotation, frame.rotation);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, size, frame.size);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, offset, frame.offset);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, speed, frame.speed);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hitSpeed, frame.hitSpeed);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, counterHitSpeed, frame.counterHitSpeed);
			// Absent vectors are written as a default value instead of being skipped, which would
			// leave old buffer contents in the block. The reader must consult hasGravity and
			// hasSnap before using them.
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, gravity, frame.gravity.value_or(Vector2f{}));
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, snap, frame.snap.value_or(Vector2f{}));
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, textureBounds, frame.textureBounds);
			// The box itself is stored, never its address, because a pointer would mean nothing
			// once the record has changed or gone. Without a box a default one fills the space.
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, collisionBox, frame.collisionBox ? *frame.collisionBox : Box{});
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hasCollisionBox, frame.collisionBox != nullptr);
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hasPriority, frame.priority.has_value());
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hasGravity, frame.gravity.has_value());
			STATE_IMAGE_WRITE_FIELD(FrameData::Data, block, hasSnap, frame.snap.has_value());
		}

		// Calls row(label, value of a, value of b, comparable) for every field, in dump order.
		// comparable is false for an optional field that one of the two blocks lacks.
		template<typename F>
		void forEachField(const FrameData::Data &a, const FrameData::Data &b, F &&row)
		{
			// A path of the full 512 bytes has no terminator in the block, so it goes through
			// fixedText instead of being read as a C string.
			row("FrameData::texturePath: ", StateImage::fixedText(a.texturePath), StateImage::fixedText(b.texturePath), true);
			row("FrameData::blockStun: ", a.blockStun, b.blockStun, true);
			row("FrameData::hitStun: ", a.hitStun, b.hitStun, true);
			row("FrameData::untech: ", a.untech, b.untech, true);
			row("FrameData::guardDmg: ", a.guardDmg, b.guardDmg, true);
			row("FrameData::duration: ", a.duration, b.duration, true);
			row("FrameData::specialMarker: ", a.specialMarker, b.specialMarker, true);
			row("FrameData::neutralLimit: ", a.neutralLimit, b.neutralLimit, true);
			row("FrameData::voidLimit: ", a.voidLimit, b.voidLimit, true);
			row("FrameData::spiritLimit: ", a.spiritLimit, b.spiritLimit, true);
			row("FrameData::matterLimit: ", a.matterLimit, b.matterLimit, true);
			row("FrameData::manaGain: ", a.manaGain, b.manaGain, true);
			row("FrameData::manaCost: ", a.manaCost, b.manaCost, true);
			row("FrameData::hitPlayerHitStop: ", a.hitPlayerHitStop, b.hitPlayerHitStop, true);
			row("FrameData::hitOpponentHitStop: ", a.hitOpponentHitStop, b.hitOpponentHitStop, true);
			row("FrameData::blockPlayerHitStop: ", a.blockPlayerHitStop, b.blockPlayerHitStop, true);
			row("FrameData::blockOpponentHitStop: ", a.blockOpponentHitStop, b.blockOpponentHitStop, true);
			row("FrameData::damage: ", a.damage, b.damage, true);
			row("FrameData::chipDamage: ", a.chipDamage, b.chipDamage, true);
			// The stored number is only a filler when the flag is unset, so it is offered for
			// comparison only if both blocks really have a priority.
			row("FrameData::priority: ", a.priority, b.priority, a.hasPriority && b.hasPriority);
			row("FrameData::hurtBoxesCount: ", a.hurtBoxesCount, b.hurtBoxesCount, true);
			row("FrameData::hitBoxesCount: ", a.hitBoxesCount, b.hitBoxesCount, true);
			row("FrameData::dFlag: ", a.dFlag, b.dFlag, true);
			row("FrameData::oFlag: ", a.oFlag, b.oFlag, true);
			row("FrameData::pushBack: ", a.pushBack, b.pushBack, true);
			row("FrameData::pushBlock: ", a.pushBlock, b.pushBlock, true);
			row("FrameData::subObjectSpawn: ", a.subObjectSpawn, b.subObjectSpawn, true);
			row("FrameData::prorate: ", a.prorate, b.prorate, true);
			row("FrameData::minProrate: ", a.minProrate, b.minProrate, true);
			row("FrameData::rotation: ", a.rotation, b.rotation, true);
			// The presence flags are always comparable. When only one block has an optional field,
			// the difference shows here, as the field's own row is marked not comparable.
			row("FrameData::hasCollisionBox: ", a.hasCollisionBox, b.hasCollisionBox, true);
			row("FrameData::hasPriority: ", a.hasPriority, b.hasPriority, true);
			row("FrameData::hasGravity: ", a.hasGravity, b.hasGravity, true);
			row("FrameData::hasSnap: ", a.hasSnap, b.hasSnap, true);
			row("FrameData::textureBounds::pos: (", a.textureBounds.pos, b.textureBounds.pos, true);
			row("FrameData::textureBounds::size: (", a.textureBounds.size, b.textureBounds.size, true);

			// Position and size of the push box share one condition, since they are present or
			// absent together.
			bool boxes = a.hasCollisionBox && b.hasCollisionBox;

			row("FrameData::collisionBox::pos: (", a.collisionBox.pos, b.collisionBox.pos, boxes);
			row("FrameData::collisionBox::size: (", a.collisionBox.size, b.collisionBox.size, boxes);
			row("FrameData::size: (", a.size, b.size, true);
			row("FrameData::offset: (", a.offset, b.offset, true);
			row("FrameData::speed: (", a.speed, b.speed, true);
			row("FrameData::hitSpeed: (", a.hitSpeed, b.hitSpeed, true);
			row("FrameData::counterHitSpeed: (", a.counterHitSpeed, b.counterHitSpeed, true);
			row("FrameData::gravity: (", a.gravity, b.gravity, a.hasGravity && b.hasGravity);
			row("FrameData::snap: (", a.snap, b.snap, a.hasSnap && b.hasSnap);
		}

		// Calls row(label, box of a, box of b) for every hurt box, then every hit box; both blocks hold the same counts.
		template<typename F>
		void forEachBox(const FrameData::Data &a, const void *boxesA, const void *boxesB, F &&row)
		{
			// One loop covers both lists because they lie back to back in the block. The counts
			// are read from a alone, which is why both blocks must agree on them.
			for (size_t i = 0; i < a.hurtBoxesCount + static_cast<size_t>(a.hitBoxesCount); i++) {
				bool hurt = i < a.hurtBoxesCount;
				// Hit boxes are numbered from 0 again in the label: with two hurt boxes, i = 2 is
				// named hitBoxes[0].
				auto name = std::string(hurt ? "FrameData::hurtBoxes[" : "FrameData::hitBoxes[") +
					std::to_string(hurt ? i : i - a.hurtBoxesCount) + "]::";
				auto boxA = boxAt(boxesA, i);
				auto boxB = boxAt(boxesB, i);

				// Box rows pass three arguments and field rows four, so a row object used with
				// both visitors has to accept either form.
				row(name + "pos: (", boxA.pos, boxB.pos);
				row(name + "size: (", boxA.size, boxB.size);
			}
		}
	}

	// Writes the path, then the fixed fields, then the boxes, straight into the caller's memory.
	// The record is not changed and no references are taken: the texture handle is left out, and a
	// restore finds it again from the path.
	void FrameData::copyToBuffer(void *data) const
	{
		auto bytes = static_cast<char *>(data);
		// At most 512 bytes of the path are stored. A path of 20 bytes leaves a rest of 492 to
		// clear, and one of 512 leaves none and no terminator.
		size_t pathLength = std::min(this->texturePath.size(), sizeof(Data::texturePath));
		size_t pathRest = sizeof(Data::texturePath) - pathLength;

		// The compiler turns copies whose lengths it knows to be below 512 into string instructions,
		// slower at these lengths than the library's copies: it is not told.
		asm("" : "+r"(pathLength), "+r"(pathRest));

		// The test is made at compile time, so building the message costs nothing when verbose
		// logging is not compiled in.
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving FrameData (Data size: " + std::to_string(this->getBufferSize()) + ") @" + std::to_string(reinterpret_cast<uintptr_t>(data)));
		// Written in place field by field: these blocks are most of every image saved, and a staged copy
		// costs a fill and a copy of the whole block. Every byte is set, the path's tail to zero.
		std::memcpy(bytes, this->texturePath.data(), pathLength);
		// The zeros mark where the path ends for the reader, and they clear what a longer path may
		// have left in a reused buffer.
		std::memset(bytes + pathLength, 0, pathRest);
		writeFields(*this, bytes);

		// The boxes start right after the fixed part. Hurt boxes must come first, because readers
		// find the hit boxes by skipping hurtBoxesCount entries.
		size_t offset = sizeof(Data);

		// A frame has a few boxes: one store each beats a library copy.
		for (auto *boxes : {&this->hurtBoxes, &this->hitBoxes})
			for (auto &box : *boxes) {
				StateImage::write(data, offset, box);
				offset += boxSize;
			}
	}

	// Overwrites the fields that the block carries and leaves the rest alone: the sound paths and
	// handles, the folder and the palette stay as they were. Since the sprite is looked up in the
	// record's own folder and palette, the block should go back into a record that shares them
	// with the one saved.
	void FrameData::restoreFromBuffer(void *data)
	{
		AlignedData block{data};
		auto dat = &block.fields;
		// The length is bounded by the array, because a path that fills all 512 bytes has no
		// terminator to stop at.
		size_t pathLength = strnlen(dat->texturePath, sizeof(dat->texturePath));

		// The handle held for the path is the one its lookup gives (a record's handle, folder and palette
		// come together), so only a new path, or one without a handle, is looked up again; and an empty
		// path names no texture and opens no file.
		if (this->texturePath.compare(0, std::string::npos, dat->texturePath, pathLength) != 0 || !this->textureHandle) {
			// The path has to be stored before the lookup, which reads it from the record.
			this->texturePath.assign(dat->texturePath, pathLength);

			auto handle = this->_lookUpTexture(nullptr);

			// A slave only looks the handle up; a master keeps the reference and drops its old one.
			if (this->_slave)
				game->textureMgr.remove(handle);
			else
				game->textureMgr.remove(this->textureHandle);
			// In both modes the record now carries the new handle, counted for a master and
			// uncounted for a slave.
			this->textureHandle = handle;
		}
		this->blockStun = dat->blockStun;
		this->hitStun = dat->hitStun;
		this->untech = dat->untech;
		this->guardDmg = dat->guardDmg;
		this->duration = dat->duration;
		this->specialMarker = dat->specialMarker;
		this->neutralLimit = dat->neutralLimit;
		this->voidLimit = dat->voidLimit;
		this->spiritLimit = dat->spiritLimit;
		this->matterLimit = dat->matterLimit;
		this->manaGain = dat->manaGain;
		this->manaCost = dat->manaCost;
		this->hitPlayerHitStop = dat->hitPlayerHitStop;
		this->hitOpponentHitStop = dat->hitOpponentHitStop;
		this->blockPlayerHitStop = dat->blockPlayerHitStop;
		this->blockOpponentHitStop = dat->blockOpponentHitStop;
		this->damage = dat->damage;
		this->chipDamage = dat->chipDamage;
		// Assigning the whole word sets every named bit at once and keeps the unnamed ones too.
		this->dFlag.flags = dat->dFlag;
		this->oFlag.flags = dat->oFlag;
		this->pushBack = dat->pushBack;
		this->pushBlock = dat->pushBlock;
		this->subObjectSpawn = dat->subObjectSpawn;
		this->prorate = dat->prorate;
		this->minProrate = dat->minProrate;
		this->rotation = dat->rotation;
		this->size = dat->size;
		this->offset = dat->offset;
		this->speed = dat->speed;
		this->hitSpeed = dat->hitSpeed;
		this->counterHitSpeed = dat->counterHitSpeed;
		this->textureBounds = dat->textureBounds;

		// The two modes differ in who owns the current box. A master frees its old one and makes a
		// new one. A slave's current box may belong to another record, so it is neither deleted
		// nor written through; the values go into the slave's own _restoredBox.
		if (!this->_slave) {
			delete this->collisionBox;
			this->collisionBox = dat->hasCollisionBox ? new Box(dat->collisionBox) : nullptr;
		} else if (dat->hasCollisionBox) {
			// A slave keeps the box a restore gave it from one restore to the next.
			if (this->_restoredBox)
				*this->_restoredBox = dat->collisionBox;
			else
				this->_restoredBox = new Box(dat->collisionBox);
			// The borrowed pointer, if there was one, is dropped here without a delete. When the
			// block has no box, the pointer becomes null but _restoredBox stays allocated for a
			// later restore.
			this->collisionBox = this->_restoredBox;
		} else
			this->collisionBox = nullptr;
		// The optional fields are emptied first, so one that the block lacks does not keep its
		// value from before the restore.
		this->gravity.reset();
		this->snap.reset();
		this->priority.reset();
		if (dat->hasGravity)
			this->gravity = dat->gravity;
		if (dat->hasSnap)
			this->snap = dat->snap;
		if (dat->hasPriority)
			this->priority = dat->priority;
		// Both lists take their final sizes before boxes are read, because the hit boxes are
		// located by hurtBoxes.size(). Vectors that already have the capacity are refilled without
		// a new allocation.
		this->hurtBoxes.resize(dat->hurtBoxesCount);
		this->hitBoxes.resize(dat->hitBoxesCount);
		for (size_t i = 0; i < this->hurtBoxes.size(); i++)
			this->hurtBoxes[i] = boxAt(data, i);
		// With two hurt boxes, the first hit box is item 2, at byte 724 + 2 * 16 = 756 of the
		// block.
		for (size_t i = 0; i < this->hitBoxes.size(); i++)
			this->hitBoxes[i] = boxAt(data, this->hurtBoxes.size() + i);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored FrameData @" + std::to_string(reinterpret_cast<uintptr_t>(data)));
	}

	// data points at the block itself, while startOffset is its position in an input of dataSize
	// bytes and serves the heading and the bounds check. The counts end at byte 596 of the block.
	// If fewer bytes remain, the size falls back to 724, which cannot fit either, so the function
	// returns 0 without having read the counts.
	size_t FrameData::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize)
	{
		StateImage::heading("FrameData", startOffset);
		// Until the counts are known to lie inside the input, the block is sized without boxes.
		if (!StateImage::fits(startOffset, startOffset + countsEnd <= dataSize ? blockSize(data) : sizeof(Data), dataSize))
			return 0;

		// The fields are touched only after the whole block, boxes included, is known to fit.
		AlignedData block{data};
		StateImage::ContentLines lines{msgStart};

		// The block is passed as both sides, so one visitor serves printing and comparing. An
		// optional field then counts as comparable exactly when the block has it.
		forEachField(block.fields, block.fields, lines);
		forEachBox(block.fields, data, data, lines);
		// The size lets the caller step over this block to whatever follows it.
		return blockSize(data);
	}

	// No input size is passed, so both blocks must be complete in memory before the call.
	// startOffset is used only for the heading.
	size_t FrameData::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset)
	{
		AlignedData block1{data1};
		AlignedData block2{data2};
		auto dat1 = &block1.fields;
		auto dat2 = &block2.fields;
		StateImage::DifferenceLines lines{msgStart};

		StateImage::heading("FrameData", startOffset);
		// The fields are compared before the counts are checked, so that differing counts are
		// themselves logged before the function gives up.
		forEachField(*dat1, *dat2, lines);
		// Comparing the total size would not be enough: two hurt boxes and one hit box take 772
		// bytes, as do one and two, yet item 1 would be a hurt box in one block and a hit box in
		// the other.
		if (dat1->hurtBoxesCount != dat2->hurtBoxesCount || dat1->hitBoxesCount != dat2->hitBoxesCount)
			return 0;
		forEachBox(*dat1, data1, data2, lines);
		// The counts are equal here, so the size of the first block holds for both.
		return blockSize(data1);
	}
}
