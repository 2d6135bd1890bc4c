/*
 * Saves the battle to one flat block of bytes and rebuilds it from there. Measuring, writing and
 * restoring walk the same sequence: header, left fighter, right fighter, registered objects, then
 * platforms. No piece stores its own length, so each walk finds the next one by adding up
 * getBufferSize results, and a change to the order or to a record header must be made in all
 * three. A restore reads the fighters before the objects, because sub-objects are spawned by their
 * owner, and links the fighters to their sub-objects last.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	// Calls sized once per piece, in the order in which _writeImage counts its index; saveImage
	// relies on that match. A sub-object adds 10 header bytes to its own size, any other
	// registered object 5.
	template<typename Sized>
	size_t BattleManager::_measureImage(Sized &&sized) const
	{
		size_t size = sizeof(Data);
		auto record = [&](const IObject &object, unsigned classId, size_t header) {
			ImageRecord found{object.getBufferSize(), classId};

			sized(found);
			size += header + found.size;
		};

		// Fighters and platforms have fixed places in the image, so they carry no record header
		// and their class is passed as 0.
		record(*this->_leftCharacter, 0, 0);
		record(*this->_rightCharacter, 0, 0);
		for (auto &object : this->_objects) {
			auto classId = object.second->getClassId();

			record(*object.second, classId, BattleRecord::headerSize(classId));
		}
		for (size_t i = 0; i < this->_nbPlatform; i++)
			record(*this->_platforms[i], 0, 0);
		return size;
	}

	unsigned BattleManager::getBufferSize() const
	{
		return static_cast<unsigned>(this->_measureImage([](const ImageRecord &) {}));
	}

	// recordOf must return the size that copyToBuffer fills for that piece, since the position
	// moves on by it. A wrong size would shift everything after it. The class it returns matters
	// only for registered objects.
	template<typename RecordOf>
	void BattleManager::_writeImage(char *image, RecordOf &&recordOf) const
	{
		// The header is filled in an aligned local copy and then written out, as the image may
		// start at any address.
		StateImage::Aligned<Data> header;
		auto &dat = header.fields;
		size_t index = 0;

		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving BattleManager (Data size: " + std::to_string(sizeof(Data)) + ") @" + BlockDump::address(image));
		// Only the draw count is saved; a restore winds the generator to that count.
		dat.random = game->battleRandom.serialize().count;
		dat._currentFrame = this->_currentFrame;
		dat.lastObjectId = this->lastObjectId;
		dat.currentRound = this->currentRound;
		dat.roundEndTimer = this->roundEndTimer;
		dat.nbObjects = static_cast<uint32_t>(this->_objects.size());
		dat.roundStartTimer = this->roundStartTimer;
		dat.leftHUDData = this->_leftHUDData;
		dat.rightHUDData = this->_rightHUDData;
		dat._limitAnimTimer = this->_limitAnimTimer;
		dat.ended = this->ended;
		header.writeTo(image);

		size_t pos = sizeof(Data);

		this->_leftCharacter->copyToBuffer(image + pos);
		pos += recordOf(index++, *this->_leftCharacter).size;
		this->_rightCharacter->copyToBuffer(image + pos);
		pos += recordOf(index++, *this->_rightCharacter).size;
		for (auto &object : this->_objects) {
			auto record = recordOf(index++, *object.second);
			auto classId = record.classId;

			StateImage::write<uint32_t>(image, pos + BattleRecord::OBJECT_ID, object.first);
			StateImage::write<uint8_t>(image, pos + BattleRecord::CLASS, static_cast<uint8_t>(classId));
			if (classId == BattleRecord::CLASS_SUBOBJECT) {
				// Told by the kinds first: the cast would cost every save a walk of each object's classes.
				if (!(object.second->getKinds() & IObject::KIND_SUBOBJECT))
					DEBUG_ASSERT(dynamic_cast<SubObject *>(&*object.second));

				auto &subObject = static_cast<const SubObject &>(*object.second);

				StateImage::write<uint8_t>(image, pos + BattleRecord::OWNER, subObject.getOwner());
				StateImage::write<uint32_t>(image, pos + BattleRecord::SUBOBJECT_ID, subObject.getId());
			}
			pos += BattleRecord::headerSize(classId);
			object.second->copyToBuffer(image + pos);
			pos += record.size;
		}
		for (size_t i = 0; i < this->_nbPlatform; i++) {
			this->_platforms[i]->copyToBuffer(image + pos);
			pos += recordOf(index++, *this->_platforms[i]).size;
		}
	}

	// Asks each piece for its size as it goes. The buffer must hold at least getBufferSize()
	// bytes, as nothing here checks its length.
	void BattleManager::copyToBuffer(void *data) const
	{
		this->_writeImage(static_cast<char *>(data), [](size_t, const IObject &object) {
			return ImageRecord{object.getBufferSize(), object.getClassId()};
		});
	}

	// image must be null with capacity 0, or a new[] buffer of that capacity, and stays the
	// caller's to free. It only grows: a 3000-byte save into a capacity of 4000 keeps the buffer
	// and returns 3000. The sizes measured first are reused for writing, so each piece is asked
	// only once. They lie in a vector shared by all saves of this manager, so two saves must not
	// overlap.
	size_t BattleManager::saveImage(char *&image, size_t &capacity) const
	{
		auto &records = this->_imageRecords;

		records.clear();

		size_t size = this->_measureImage([&](const ImageRecord &record) {
			records.push_back(record);
		});

		if (size > capacity) {
			// Emptied first, so that a failed allocation leaves no buffer claimed.
			delete[] image;
			image = nullptr;
			capacity = 0;
			image = new char[size];
			capacity = size;
		}
		this->_writeImage(image, [&](size_t index, const IObject &) {
			return records[index];
		});
		return size;
	}

	void BattleManager::restoreFromBuffer(void *data)
	{
		auto image = static_cast<char *>(data);
		StateImage::Aligned<Data> header{image};
		auto &dat = header.fields;

		// Winding the generator costs draws: an equal count keeps it as it is.
		if (dat.random != game->battleRandom.serialize().count)
			game->battleRandom.rollback(dat.random);
		this->_limitAnimTimer = dat._limitAnimTimer;
		this->ended = dat.ended != 0;
		this->_leftHUDData = dat.leftHUDData;
		this->_rightHUDData = dat.rightHUDData;
		this->currentRound = dat.currentRound;
		this->lastObjectId = dat.lastObjectId;
		this->roundEndTimer = dat.roundEndTimer;
		this->_currentFrame = dat._currentFrame;
		this->roundStartTimer = dat.roundStartTimer;
		this->_leftCharacter->_removeSubobjects();
		this->_rightCharacter->_removeSubobjects();

		// A fighter's length depends on the tails its image holds: take it after the restore.
		size_t pos = sizeof(Data);

		this->_leftCharacter->restoreFromBuffer(image + pos);
		pos += this->_leftCharacter->getBufferSize();
		this->_rightCharacter->restoreFromBuffer(image + pos);
		pos += this->_rightCharacter->getBufferSize();

		// Platforms past the first _nbPlatform are not in the image, so those added since are
		// dropped.
		if (this->_platforms.size() > this->_nbPlatform)
			this->_platforms.erase(this->_platforms.begin() + this->_nbPlatform, this->_platforms.end());

		// A live sub-object registered under the record's id by the same owner from the same entry is
		// restored in place of a new one, once made what that spawn makes outside the image; the others
		// are made again. Both lists run in registration order, so one walk pairs them.
		{
			// When the block ends, also through a record that stops the restore, the objects read so
			// far are the list and the old ones not reused go.
			struct Gathered {
				BattleManager &battle;

				~Gathered()
				{
					// Until this swap _objects still holds the old list, which the loop searches
					// for objects to reuse. Clearing afterwards leaves the spare list empty for
					// the next restore.
					this->battle._objects.swap(this->battle._restoredObjects);
					this->battle._restoredObjects.clear();
				}
			} gathered{*this};
			size_t live = 0;

			this->_restoredObjects.reserve(dat.nbObjects);
			for (uint32_t i = 0; i < dat.nbObjects; i++) {
				auto objectId = StateImage::read<uint32_t>(image, pos + BattleRecord::OBJECT_ID);
				auto classId = StateImage::read<uint8_t>(image, pos + BattleRecord::CLASS);

				// Skips live objects whose id the image lacks. With live ids 3, 5 and 8, a record
				// with id 5 passes over 3 and stops at 5. The index never goes back, so ids must
				// ascend in both lists.
				while (live < this->_objects.size() && this->_objects[live].first < objectId)
					live++;

				auto object = BattleRecord::makeObject(classId, [&]() -> std::shared_ptr<IObject> {
					auto owner = StateImage::read<uint8_t>(image, pos + BattleRecord::OWNER);
					auto subObjectId = StateImage::read<uint32_t>(image, pos + BattleRecord::SUBOBJECT_ID);
					// Owner 0 is the left fighter; any other value selects the right one.
					auto &chr = owner == 0 ? *this->_leftCharacter : *this->_rightCharacter;

					if (live < this->_objects.size() && this->_objects[live].first == objectId) {
						auto &kept = this->_objects[live].second;

						// The pointer is null once an earlier record with the same id has taken
						// the object; a new one is then spawned.
						if (kept && BattleRecord::madeBy(*kept, chr, subObjectId)) {
							static_cast<SubObject &>(*kept).prepareReuse();
							return std::move(kept);
						}
					}
					return chr._spawnSubObject(*this, subObjectId, false).second;
				});

				pos += BattleRecord::headerSize(classId);
				// Restored before its size is asked for, as the size must be that of the restored
				// state for the next record to be found.
				object->restoreFromBuffer(image + pos);
				pos += object->getBufferSize();
				this->_restoredObjects.emplace_back(objectId, std::move(object));
			}
		}
		// The platform count comes from this manager, not from the image, so both must have the
		// same number of stage platforms.
		for (size_t i = 0; i < this->_nbPlatform; i++) {
			this->_platforms[i]->restoreFromBuffer(image + pos);
			pos += this->_platforms[i]->getBufferSize();
		}
		// Done last, when _objects is already the restored list.
		this->_leftCharacter->resolveSubObjects(*this);
		this->_rightCharacter->resolveSubObjects(*this);
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored BattleManager @" + BlockDump::address(data));
	}

	// Reads the frame number straight from its offset in the header, 8, without restoring
	// anything.
	uint32_t BattleManager::getFrame(void *data)
	{
		return StateImage::read<uint32_t>(data, offsetof(Data, _currentFrame));
	}
}
