#ifndef EMBERLATTICE_BATTLEDATA_HPP
#define EMBERLATTICE_BATTLEDATA_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/StateImage/Block.hpp"

/// The manager's own blocks of the battle state image. The image is the header, the left and the
/// right fighter's images, one record per registered object (a record header, then the object's
/// image) and the images of the stage's first platforms. Every block is packed and little-endian and
/// lies at any offset of an image: copy it out with StateImage::Aligned or read, never use it in place.
namespace Emberlattice
{
#pragma pack(push, 1)
	/// The battle state header: the generator's position, the manager's counters and the saved part of
	/// both HUD records.
	struct BattleManager::Data {
		/// Draw count of the battle generator.
		uint64_t random;
		uint32_t _currentFrame;
		uint32_t lastObjectId;
		uint32_t currentRound;
		uint32_t roundEndTimer;
		/// How many object records follow the fighters.
		uint32_t nbObjects;
		int32_t roundStartTimer;
		HUDDataPacked leftHUDData;
		HUDDataPacked rightHUDData;
		uint16_t _limitAnimTimer;
		uint8_t ended;
	};
#pragma pack(pop)

	static_assert(StateImage::Plain<BattleManager::Data>);
	static_assert(alignof(BattleManager::Data) == 1);
	static_assert(sizeof(BattleManager::Data) == 135);
	static_assert(offsetof(BattleManager::Data, random) == 0);
	static_assert(offsetof(BattleManager::Data, _currentFrame) == 8);
	static_assert(offsetof(BattleManager::Data, lastObjectId) == 12);
	static_assert(offsetof(BattleManager::Data, currentRound) == 16);
	static_assert(offsetof(BattleManager::Data, roundEndTimer) == 20);
	static_assert(offsetof(BattleManager::Data, nbObjects) == 24);
	static_assert(offsetof(BattleManager::Data, roundStartTimer) == 28);
	static_assert(offsetof(BattleManager::Data, leftHUDData) == 32);
	static_assert(offsetof(BattleManager::Data, rightHUDData) == 82);
	static_assert(offsetof(BattleManager::Data, _limitAnimTimer) == 132);
	static_assert(offsetof(BattleManager::Data, ended) == 134);

	/// The record headers of the registered objects. Their fields do not all lie on offsets of their
	/// own alignment, so they are read and written one field at a time at these offsets.
	namespace BattleRecord
	{
		/// Every record: u32 objectId, u8 class.
		constexpr size_t OBJECT_ID = 0;
		constexpr size_t CLASS = 4;
		constexpr size_t HEADER_SIZE = 5;
		/// Class-2 records go on with u8 owner, u32 subobjectId.
		constexpr size_t OWNER = 5;
		constexpr size_t SUBOBJECT_ID = 6;
		constexpr size_t SUBOBJECT_HEADER_SIZE = 10;

		/// The class ids of the image.
		constexpr uint8_t CLASS_OBJECT = 0;
		constexpr uint8_t CLASS_CHARACTER = 1;
		constexpr uint8_t CLASS_SUBOBJECT = 2;

		/// The header's length for a record of that class.
		constexpr size_t headerSize(unsigned classId)
		{
			return classId == CLASS_SUBOBJECT ? SUBOBJECT_HEADER_SIZE : HEADER_SIZE;
		}

		/// Whether a live object is what the owner's spawn of the entry makes: a sub-object of that owner
		/// and entry (its class follows from them).
		inline bool madeBy(const IObject &object, const Character &owner, uint32_t subObjectId)
		{
			if (!(object.getKinds() & IObject::KIND_SUBOBJECT))
				return false;

			auto &subObject = static_cast<const SubObject &>(object);

			return subObject.getOwnerObj() == &owner && subObject.getId() == subObjectId;
		}

		/// A new object of the record's class: a scratch Object or Character, or for class 2 what
		/// spawnSubObject() returns (the owner's spawn of the record's sub-object, not registered).
		/// Any other class throws std::invalid_argument "Wtf?" and the class id.
		template<typename Spawn>
		std::shared_ptr<IObject> makeObject(unsigned classId, Spawn &&spawnSubObject)
		{
			switch (classId) {
			case CLASS_OBJECT:
				return std::make_shared<Object>();
			case CLASS_CHARACTER:
				return std::make_shared<Character>();
			case CLASS_SUBOBJECT:
				return spawnSubObject();
			default:
				throw std::invalid_argument("Wtf?" + std::to_string(classId));
			}
		}
	}
}

#endif //EMBERLATTICE_BATTLEDATA_HPP
