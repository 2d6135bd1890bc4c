/*
 * Manages what a frame record holds on to: counted texture and sound handles and a heap-allocated
 * collision box. Copying, assigning, switching mode and destroying all depend on _slave, which
 * decides whether the record counts its handles and frees collisionBox. _copyFields moves plain
 * values, and _takeReferences and _releaseReferences do the counting separately, so each caller
 * pairs them to suit its mode. The reload functions and _loadSound bind handles again after a path
 * has changed.
 */
#include <climits>
#include <stdexcept>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Assert.hpp"

namespace Emberlattice
{
	// _slave keeps its default of false, so even a copy of a slave counts its own references and
	// clones the borrowed box.
	FrameData::FrameData(const FrameData &other)
	{
		this->_copyFields(other);
		this->_takeReferences();
		if (other.collisionBox)
			this->collisionBox = new Box(*other.collisionBox);
	}

	FrameData &FrameData::operator=(const FrameData &other)
	{
		if (this == &other)
			return *this;
		if (this->_slave) {
			// The handles come over uncounted, so they stay valid only while some master still
			// holds references on them.
			this->_copyFields(other);
			// The box a restore gave it stays its own, for the next restore to fill.
			this->collisionBox = other.collisionBox;
			return *this;
		}

		// The previous handles and box move into a temporary master, so the new references are
		// taken before the old ones are dropped. A texture used by both records thus never loses
		// its last reference in between.
		FrameData old;

		old.textureHandle = this->textureHandle;
		old.soundHandle = this->soundHandle;
		old.hitSoundHandle = this->hitSoundHandle;
		old.collisionBox = this->collisionBox;
		this->collisionBox = other.collisionBox ? new Box(*other.collisionBox) : nullptr;
		this->_copyFields(other);
		this->_takeReferences();
		// old, a master, releases the previous handles and box as it goes out of scope.
		return *this;
	}

	FrameData::~FrameData()
	{
		// For a slave, collisionBox is null, borrowed or the same pointer as _restoredBox, so
		// freeing _restoredBox alone covers what it owns.
		if (this->_slave) {
			delete this->_restoredBox;
			return;
		}
		this->_releaseReferences();
		delete this->collisionBox;
	}

	// Copies handle numbers without counting them and leaves _slave, collisionBox and _restoredBox
	// alone; the caller settles those. A new member has to be added here or copies will lose it.
	void FrameData::_copyFields(const FrameData &other)
	{
		this->_folder = other._folder;
		this->_palette = other._palette;
		this->_paletteKey = other._paletteKey;
		this->texturePath = other.texturePath;
		this->soundPath = other.soundPath;
		this->hitSoundPath = other.hitSoundPath;
		this->textureHandle = other.textureHandle;
		this->soundHandle = other.soundHandle;
		this->hitSoundHandle = other.hitSoundHandle;
		this->offset = other.offset;
		this->size = other.size;
		this->textureBounds = other.textureBounds;
		this->rotation = other.rotation;
		this->hurtBoxes = other.hurtBoxes;
		this->hitBoxes = other.hitBoxes;
		this->duration = other.duration;
		this->specialMarker = other.specialMarker;
		this->dFlag = other.dFlag;
		this->oFlag = other.oFlag;
		this->blockStun = other.blockStun;
		this->hitStun = other.hitStun;
		this->untech = other.untech;
		this->guardDmg = other.guardDmg;
		this->prorate = other.prorate;
		this->minProrate = other.minProrate;
		this->neutralLimit = other.neutralLimit;
		this->voidLimit = other.voidLimit;
		this->spiritLimit = other.spiritLimit;
		this->matterLimit = other.matterLimit;
		this->pushBack = other.pushBack;
		this->pushBlock = other.pushBlock;
		this->subObjectSpawn = other.subObjectSpawn;
		this->manaGain = other.manaGain;
		this->manaCost = other.manaCost;
		this->hitPlayerHitStop = other.hitPlayerHitStop;
		this->hitOpponentHitStop = other.hitOpponentHitStop;
		this->blockPlayerHitStop = other.blockPlayerHitStop;
		this->blockOpponentHitStop = other.blockOpponentHitStop;
		this->damage = other.damage;
		this->chipDamage = other.chipDamage;
		this->priority = other.priority;
		this->speed = other.speed;
		this->hitSpeed = other.hitSpeed;
		this->counterHitSpeed = other.counterHitSpeed;
		this->gravity = other.gravity;
		this->snap = other.snap;
	}

	const PaletteKey &FrameData::_readyPalette() const
	{
		// Stands in for records that carry no prepared key; being static, it can be returned by
		// reference.
		static const PaletteKey none;

		return this->_paletteKey ? *this->_paletteKey : none;
	}

	unsigned FrameData::_lookUpTexture(Vector2u *size) const
	{
		// The folder itself is no image: loading it would only log its failure, on every restore too.
		if (this->texturePath.empty())
			return 0;
		return game->textureMgr.load(this->_folder + "/" + this->texturePath, this->_readyPalette(), size);
	}

	// Handle 0 holds nothing: a record without resources never needs the context.
	void FrameData::_takeReferences() const
	{
		if (this->textureHandle)
			game->textureMgr.addRef(this->textureHandle);
		if (this->soundHandle)
			game->soundMgr.addRef(this->soundHandle);
		if (this->hitSoundHandle)
			game->soundMgr.addRef(this->hitSoundHandle);
	}

	void FrameData::_releaseReferences() const
	{
		if (this->textureHandle)
			game->textureMgr.remove(this->textureHandle);
		if (this->soundHandle)
			game->soundMgr.remove(this->soundHandle);
		if (this->hitSoundHandle)
			game->soundMgr.remove(this->hitSoundHandle);
	}

	void FrameData::setSlave(bool slave)
	{
		if (slave == this->_slave)
			return;
		if (slave) {
			// The handle numbers stay set but are no longer counted, while the owned box is freed
			// because a slave would never delete it.
			this->_releaseReferences();
			delete this->collisionBox;
			this->collisionBox = nullptr;
		} else {
			this->_takeReferences();
			// A borrowed box is cloned, since the destructor of a master deletes collisionBox. A
			// restored box is already owned and simply changes hands: _restoredBox is cleared
			// without a delete, so it is not freed twice.
			if (this->collisionBox && this->collisionBox != this->_restoredBox)
				this->collisionBox = new Box(*this->collisionBox);
			if (this->collisionBox != this->_restoredBox)
				delete this->_restoredBox;
			this->_restoredBox = nullptr;
		}
		this->_slave = slave;
	}

	void FrameData::reloadTexture(const std::string &folder, const Palette &palette)
	{
		DEBUG_ASSERT(!this->_slave);
		game->textureMgr.remove(this->textureHandle);
		// Cleared before the load, so that if the load throws, the destructor does not release the
		// old handle a second time.
		this->textureHandle = 0;
		this->textureHandle = game->textureMgr.load(folder + "/" + this->texturePath, palette, nullptr);
	}

	void FrameData::reloadSound()
	{
		DEBUG_ASSERT(!this->_slave);
		game->soundMgr.remove(this->soundHandle);
		game->soundMgr.remove(this->hitSoundHandle);
		this->soundHandle = 0;
		this->hitSoundHandle = 0;
		// A leading 'a' selects loading by path; other non-empty text is read as a number, so "12"
		// means sound id 12.
		this->soundHandle = this->_loadSound(this->soundPath, !this->soundPath.empty() && this->soundPath[0] == 'a');
		this->hitSoundHandle = this->_loadSound(this->hitSoundPath, !this->hitSoundPath.empty() && this->hitSoundPath[0] == 'a');
	}

	unsigned FrameData::_loadSound(const std::string &path, bool isPath) const
	{
		if (path.empty())
			return 0;
		if (isPath)
			return game->soundMgr.load(path);

		// Read as a 32-bit stoul would: wider values are out of range, a minus sign wraps modulo 2^32.
		unsigned long value = std::stoul(path);
		// stoul has succeeded by now, so a non-blank character exists and first is a valid index.
		auto first = path.find_first_not_of(" \t\n\v\f\r");
		bool negative = path[first] == '-';
		// stoul negates in the width of unsigned long, so negating again recovers the written
		// digits: "-1" gives magnitude 1 and passes the range check.
		unsigned long magnitude = negative ? 0UL - value : value;

		if (magnitude > UINT_MAX)
			throw std::out_of_range("stoul");

		// "-1" ends up as 4294967295 and "12" as 12.
		auto id = static_cast<unsigned>(negative ? 0UL - magnitude : magnitude);

		// An id given as a number is counted here, to balance the remove made when the record lets
		// go of it.
		game->soundMgr.addRef(id);
		return id;
	}
}
