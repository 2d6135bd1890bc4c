/*
 * Runs a projectile from its spawn-table entry until it dies, and saves and restores its state.
 * Each tick may switch it off, advance a fade and check the stage bounds, while finished blocks
 * lead through _onMoveEnd() towards the end block. hit() and getHit() either count a hit or settle
 * a clash by priority. All of these end the projectile by setting _dead or raising nbHit, and
 * isDead() combines the two. The state image holds only what changes during play; the rules read
 * from the entry are not in it, so a restore needs a projectile built from the same entry.
 */
#include <cstddef>
#include <stdexcept>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"

namespace Emberlattice
{
	// These offsets fix the image layout. An alignment of 1 lets the block follow the Object image
	// at any byte offset.
	static_assert(alignof(Projectile::Data) == 1);
	static_assert(offsetof(Projectile::Data, animationCtr) == 4);
	static_assert(offsetof(Projectile::Data, disabled) == 8);
	static_assert(offsetof(Projectile::Data, fadingOut) == 9);

	namespace
	{
		/// A projectile farther than this beyond the stage (0 to 1000) on either axis is gone.
		constexpr float AREA_MIN = -300;
		constexpr float AREA_MAX = 1300;

		/// A required key: the library's error for a missing key, or for an entry that is no object.
		const nlohmann::json &required(const nlohmann::json &json, const char *key)
		{
			// On a const object operator[] doesn't check for an absent key, so at() is used to get
			// an exception; on anything but an object operator[] throws by itself.
			return json.is_object() ? json.at(key) : json[key];
		}

		// Calls row(label, value of a, value of b) for every field, in dump order (not image order).
		template<typename F>
		void forEachField(const Projectile::Data &a, const Projectile::Data &b, F &&row)
		{
			row("Projectile::animationCtr: ", a.animationCtr, b.animationCtr);
			row("Projectile::disabled: ", a.disabled, b.disabled);
			row("Projectile::nbHit: ", a.nbHit, b.nbHit);
			row("Projectile::fadingOut: ", a.fadingOut, b.fadingOut);
		}
	}

	// Members are read in declaration order, so the first bad key decides the exception. Without
	// "animation_data" the value is 0, which makes a fade end on its first tick and a block
	// switch-off jump to block 0.
	Projectile::Projectile(bool owner, Character *ownerObj, unsigned id, const nlohmann::json &json) :
		SubObject(id, owner, ownerObj),
		maxHit(required(json, "hits").get<uint32_t>()),
		endBlock(required(json, "end_block").get<uint32_t>()),
		animationData(json.contains("animation_data") ? json["animation_data"].get<int32_t>() : 0),
		animationType(json.contains("disable_animation") ? animationFromString(json["disable_animation"].get<std::string>()) : ANIMATION_DISAPPEAR),
		loop(required(json, "loop").get<bool>()),
		disableOnHit(required(json, "disable_on_hit").get<bool>())
	{
	}

	Projectile::Projectile(const MoveTable &moves, unsigned team, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, const nlohmann::json &json) :
		Projectile(owner, ownerObj, id, json)
	{
		this->_position = position;
		this->_team = team;
		this->_direction = direction;
		this->_dir = direction ? 1 : -1;
		this->_moves = moves;
	}

	Projectile::AnimationType Projectile::animationFromString(const std::string &word)
	{
		if (word == "fade")
			return ANIMATION_FADE;
		if (word == "disappear")
			return ANIMATION_DISAPPEAR;
		if (word == "block")
			return ANIMATION_BLOCK;
		throw std::invalid_argument("Invalid animation '" + word + "'");
	}

	void Projectile::_computeFrameDataCache()
	{
		// The base call must come first, because it fills the cache that a fading projectile then
		// empties.
		this->Object::_computeFrameDataCache();
		if (!this->fadingOut)
			return;
		// The cache borrows the collision box, so dropping the pointer frees nothing.
		this->_fdCache.hurtBoxes.clear();
		this->_fdCache.hitBoxes.clear();
		this->_fdCache.collisionBox = nullptr;
	}

	void Projectile::update()
	{
		// Checked before the fade, so a projectile switched off here takes its first fading step
		// in the same tick.
		if (this->disableOnHit && this->_ownerObj->isHit())
			this->_disableObject();
		if (this->disabled && this->animationType == ANIMATION_FADE) {
			auto length = static_cast<uint32_t>(this->animationData);
			// A fade of no length would divide by zero: it ends on its first tick, fully faded.
			uint8_t alpha = this->animationData > 0 ? 255 - this->animationCtr * 255 / length : 0;

			// With a length of 10, counter 0 gives 255, 5 gives 128 and 10 gives 0. The projectile
			// dies when the counter reaches 11, so the fully transparent step is still played.
			this->_sprite.setColor(sf::Color(255, 255, 255, alpha));
			this->animationCtr++;
			if (this->animationData <= 0 || this->animationCtr > length)
				this->_dead = true;
		}
		// The bounds are tested after the base update, on the position it leaves. A projectile
		// exactly on a bound survives.
		this->Object::update();
		if (
			this->_position.x < AREA_MIN || this->_position.x > AREA_MAX ||
			this->_position.y < AREA_MIN || this->_position.y > AREA_MAX
		)
			this->_dead = true;
	}

	bool Projectile::isDead() const
	{
		// An entry with 0 hits is dead from the start.
		return this->_dead || this->nbHit >= this->maxHit;
	}

	bool Projectile::hits(const IObject &other) const
	{
		return !this->disabled && this->SubObject::hits(other);
	}

	void Projectile::hit(IObject &other, const FrameData *data)
	{
		// The reference cast throws std::bad_cast if the other side isn't an Object.
		auto &victim = dynamic_cast<Object &>(other);

		if (victim.getTeam() == this->_team)
			return;
		if (data->dFlag.canBlock) {
			this->_ownerObj->hit(other, data);
			// The owner takes over the projectile's hit stop as it stands before the projectile's
			// own hit below, replacing the value left by the owner's hit().
			this->_ownerObj->_hitStop = this->_hitStop;
		}
		this->Object::hit(other, data);
		if (auto projectile = dynamic_cast<Projectile *>(&other))
			this->_clash(*projectile, *data, *projectile->getCurrentFrameData());
		else
			this->nbHit++;
	}

	void Projectile::getHit(IObject &other, const FrameData *data)
	{
		this->Object::getHit(other, data);
		// The frames swap roles compared with hit(): here the data passed in belongs to the other
		// projectile.
		if (auto projectile = dynamic_cast<Projectile *>(&other))
			this->_clash(*projectile, *this->getCurrentFrameData(), *data);
		else
			this->nbHit++;
	}

	// The higher priority survives without losing a hit: 3 against 2 kills the 2. A set priority
	// beats an absent one. On a tie, or with none on either side, only the projectile this is
	// called on counts a hit; the other counts its own when called itself.
	void Projectile::_clash(Projectile &other, const FrameData &mine, const FrameData &theirs)
	{
		if (mine.priority && theirs.priority) {
			if (*mine.priority < *theirs.priority)
				this->_dead = true;
			else if (*theirs.priority < *mine.priority)
				other._dead = true;
			else
				this->nbHit++;
		} else if (mine.priority)
			other._dead = true;
		else if (theirs.priority)
			this->_dead = true;
		else
			this->nbHit++;
	}

	void Projectile::_disableObject()
	{
		if (this->disabled)
			return;
		switch (this->animationType) {
		case ANIMATION_DISAPPEAR:
			this->_dead = true;
			return;
		case ANIMATION_BLOCK: {
			auto block = static_cast<uint16_t>(this->animationData);

			// Set before the jump, so the projectile plays the new block without hitting anything.
			this->disabled = true;
			// A block the move lacks ends the projectile where it stands, within its move.
			if (block >= this->_moves.at(this->_action).size()) {
				this->_dead = true;
				return;
			}
			// If this block lies beyond endBlock, it plays once and _onMoveEnd() then removes the
			// projectile.
			this->_actionBlock = block;
			this->_animation = 0;
			this->_newAnim = true;
			return;
		}
		case ANIMATION_FADE:
			this->disabled = true;
			// From here on the frame cache is built without boxes, so nothing can touch the fading
			// sprite.
			this->fadingOut = true;
			return;
		}
	}

	// Walks through the blocks in order: with an end block of 2 it plays 0, 1 and 2, then repeats
	// 2 if it loops or dies if it doesn't.
	void Projectile::_onMoveEnd(const FrameData &lastData)
	{
		if (this->_actionBlock > this->endBlock) {
			// The tick reads the current frame again after this: stay on the last one until removal.
			this->_dead = true;
			// The index of the last frame; the end of the block would be one past it.
			this->_animation = this->_moves.at(this->_action)[this->_actionBlock].size() - 1;
			return;
		}
		if (this->_actionBlock == this->endBlock) {
			if (!this->loop)
				this->_dead = true;
			this->Object::_onMoveEnd(lastData);
			return;
		}
		// The block moves on before the base call, so the base handles the end of the move with
		// the new block in place.
		this->_actionBlock++;
		DEBUG_ASSERT_MSG(
			this->_moves.at(this->_action).size() != this->_actionBlock,
			"Subobject " + std::to_string(this->_action) + " is missing block " + std::to_string(this->_actionBlock)
		);
		this->Object::_onMoveEnd(lastData);
	}

	unsigned Projectile::getBufferSize() const
	{
		// copyToBuffer() and restoreFromBuffer() place the Projectile block right after the Object
		// image, so this sum must match what they use.
		return this->Object::getBufferSize() + sizeof(Data);
	}

	void Projectile::copyToBuffer(void *data) const
	{
		this->Object::copyToBuffer(data);

		auto block = static_cast<char *>(data) + this->Object::getBufferSize();

		STATE_IMAGE_WRITE_FIELD(Data, block, nbHit, this->nbHit);
		STATE_IMAGE_WRITE_FIELD(Data, block, animationCtr, this->animationCtr);
		STATE_IMAGE_WRITE_FIELD(Data, block, disabled, this->disabled);
		STATE_IMAGE_WRITE_FIELD(Data, block, fadingOut, this->fadingOut);
	}

	void Projectile::restoreFromBuffer(void *data)
	{
		// The base part is restored first, then the four fields that this class adds.
		this->Object::restoreFromBuffer(data);

		auto block = static_cast<char *>(data) + this->Object::getBufferSize();
		StateImage::Aligned<Data> image{block};

		this->nbHit = image.fields.nbHit;
		this->animationCtr = image.fields.animationCtr;
		this->disabled = image.fields.disabled;
		this->fadingOut = image.fields.fadingOut;
	}

	size_t Projectile::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		// The Object part is printed first, and its result is handed on to the dump of the
		// Projectile block.
		auto base = this->Object::printDifference(msgStart, data1, data2, startOffset);

		return BlockDump::difference<Data>("Projectile", msgStart, data1, data2, startOffset, base, forEachField<StateImage::DifferenceLines>);
	}

	size_t Projectile::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Object::printContent(msgStart, data, startOffset, dataSize);

		return BlockDump::content<Data>("Projectile", msgStart, data, startOffset, dataSize, base, forEachField<StateImage::ContentLines>);
	}
}
