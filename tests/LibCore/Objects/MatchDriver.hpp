#ifndef EMBERLATTICE_TESTS_MATCHDRIVER_HPP
#define EMBERLATTICE_TESTS_MATCHDRIVER_HPP

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/SubObject.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/RandomWrapper.hpp"

namespace TestUtils
{
	namespace MatchDriverAccess
	{
		using Objects = std::vector<std::pair<uint32_t, std::shared_ptr<Emberlattice::IObject>>>;
		using Platforms = std::vector<std::shared_ptr<Emberlattice::Platform>>;

		// Protected members of the battle manager and the fighter, named through a derived class.
		struct Access : Emberlattice::BattleManager, Emberlattice::Character {
			static Platforms &platforms(Emberlattice::BattleManager &b) { return b.*(&Access::_platforms); }
			static Objects &objects(Emberlattice::BattleManager &b) { return b.*(&Access::_objects); }
			static uint32_t &lastId(Emberlattice::BattleManager &b) { return b.*(&Access::lastObjectId); }
			static void removeSubobjects(Emberlattice::Character &c) { (c.*(&Access::_removeSubobjects))(); }
			static std::pair<unsigned, std::shared_ptr<Emberlattice::IObject>> spawn(Emberlattice::Character &c, Emberlattice::BattleManager &b, unsigned id)
			{
				return (c.*(&Access::_spawnSubObject))(b, id, false);
			}
		};
	}

	/// Two fighters run tick by tick in the battle manager's order, with the battle image's framing,
	/// for tests and benchmarks (it needs no test framework).
	///
	/// The driver owns nothing: the fighters, the battle (whose registry and platform list it fills and
	/// reads) and the game context belong to the caller and outlive it. Spawned sub-objects register
	/// in game->battleMgr, so battle should be that manager. Game::battleRandom must be seeded, as the
	/// match scenes do, for restore to wind it back. One thread only.
	class MatchDriver {
		using Access = MatchDriverAccess::Access;

	public:
		/// One saved moment: the battle image and the battle random generator's {seed, count}.
		struct Snapshot {
			Emberlattice::RandomWrapper::SerializedWrapper random;
			std::vector<uint8_t> image;
		};

		/// The match parameters of a "chr.json" as the versus scene fills them; throws what the
		/// JSON library throws on a missing file or key.
		static Emberlattice::Character::InitData initData(const std::string &chrJson, bool side)
		{
			std::ifstream stream{chrJson};
			auto json = nlohmann::json::parse(stream);
			Emberlattice::Character::InitData data{};

			data.side = side;
			data.hp = json.at("hp").get<uint16_t>();
			data.maxJumps = json.at("jump_count").get<uint8_t>();
			data.maxAirDash = json.at("air_dash_count").get<uint8_t>();
			data.maxAirMovement = json.at("air_movements").get<uint8_t>();
			data.maxMana = json.at("mana_max").get<uint32_t>();
			data.startMana = json.at("mana_start").get<uint32_t>();
			data.manaRegen = json.at("mana_regen").get<float>();
			data.maxGuardBar = json.at("guard_bar").get<uint32_t>();
			data.maxGuardCooldown = json.at("guard_break_cooldown").get<uint32_t>();
			data.maxOdCooldown = json.at("overdrive_cooldown").get<uint32_t>();
			data.groundDrag = json.at("ground_drag").get<float>();
			data.airDrag = {json.at("air_drag").at("x").get<float>(), json.at("air_drag").at("y").get<float>()};
			data.gravity = {json.at("gravity").at("x").get<float>(), json.at("gravity").at("y").get<float>()};
			return data;
		}

		/// Links and initialises the fighters as the battle manager's constructor does: opponents both
		/// ways, init left (side true) then right (side false), attacks disabled on both.
		MatchDriver(Emberlattice::BattleManager &battle, Emberlattice::Character &left, Emberlattice::Character &right, Emberlattice::Character::InitData leftData, Emberlattice::Character::InitData rightData) :
			battle(battle),
			left(left),
			right(right)
		{
			leftData.side = true;
			rightData.side = false;
			left.setOpponent(&right);
			right.setOpponent(&left);
			left.init(battle, leftData);
			right.init(battle, rightData);
			left.setAttacksDisabled(true);
			right.setAttacksDisabled(true);
		}

		/// What the round-start animation does at its end: attacks enabled on both fighters.
		void startRound()
		{
			this->left.setAttacksDisabled(false);
			this->right.setAttacksDisabled(false);
		}

		std::vector<std::shared_ptr<Emberlattice::Platform>> &platforms() { return Access::platforms(this->battle); }
		std::vector<std::pair<uint32_t, std::shared_ptr<Emberlattice::IObject>>> &objects() { return Access::objects(this->battle); }

		/// One simulation step of the battle manager (stage decorations aside, since the driver has none).
		void tick()
		{
			bool leftFlash = this->left.Object::getCurrentFrameData()->dFlag.flash;
			bool rightFlash = this->right.Object::getCurrentFrameData()->dFlag.flash;

			for (auto &platform : this->platforms())
				step(*platform);
			if (!rightFlash || leftFlash)
				step(this->left);
			if (!leftFlash)
				step(this->right);
			if (!this->left.Object::getCurrentFrameData()->dFlag.flash && !this->right.Object::getCurrentFrameData()->dFlag.flash) {
				// Objects registered during these updates wait for the next step.
				size_t count = this->objects().size();

				for (size_t i = 0; i < count; i++)
					step(*this->objects()[i].second);
				this->_resolve(this->_collect());
			}
			DEBUG_ASSERT(!this->left.isDead());
			DEBUG_ASSERT(!this->right.isDead());
			std::erase_if(this->objects(), [](auto &entry) { return entry.second->isDead(); });
			if (this->left.collides(this->right))
				this->left.collide(this->right);
			for (auto &[id, object] : this->objects()) {
				if (this->left.collides(*object))
					this->left.collide(*object);
				if (this->right.collides(*object))
					this->right.collide(*object);
			}
			this->left.postUpdate();
			this->right.postUpdate();
			if (this->left._startedAttack)
				this->leftFirst = false;
			else if (this->right._startedAttack)
				this->leftFirst = true;
			this->left._startedAttack = false;
			this->right._startedAttack = false;
		}

		/// The image: {u32 last object id, u32 object count}, both fighters, each registered object
		/// ({u32 id, u8 class}, for class 2 {u8 owner, u32 spawn index}, its image), the platforms.
		Snapshot save() const
		{
			auto &objects = Access::objects(this->battle);
			size_t size = 8 + this->left.getBufferSize() + this->right.getBufferSize();

			for (auto &[id, object] : objects)
				size += 5 + (object->getClassId() == 2 ? 5 : 0) + object->getBufferSize();
			for (auto &platform : Access::platforms(this->battle))
				size += platform->getBufferSize();

			Snapshot snapshot{Emberlattice::game->battleRandom.serialize(), std::vector<uint8_t>(size)};
			uint8_t *ptr = snapshot.image.data();

			put(ptr, Access::lastId(this->battle));
			put(ptr, static_cast<uint32_t>(objects.size()));
			ptr = saveInto(this->left, ptr);
			ptr = saveInto(this->right, ptr);
			for (auto &[id, object] : objects) {
				auto classId = static_cast<uint8_t>(object->getClassId());

				put(ptr, id);
				put(ptr, classId);
				if (classId == 2) {
					auto sub = dynamic_cast<const Emberlattice::SubObject *>(&*object);

					DEBUG_ASSERT(sub);
					put(ptr, static_cast<uint8_t>(sub->getOwner()));
					put(ptr, static_cast<uint32_t>(sub->getId()));
				}
				ptr = saveInto(*object, ptr);
			}
			for (auto &platform : Access::platforms(this->battle))
				ptr = saveInto(*platform, ptr);
			return snapshot;
		}

		/// Puts the generator, the fighters, the registered objects and the platforms back as saved,
		/// in the battle manager's restore order. Only class 2 objects can be re-created.
		void restore(const Snapshot &snapshot)
		{
			auto &random = Emberlattice::game->battleRandom;
			auto now = random.serialize();

			if (now.seed != snapshot.random.seed)
				random = Emberlattice::RandomWrapper(snapshot.random);
			else if (now.count != snapshot.random.count)
				random.rollback(snapshot.random.count);

			// The fighters' restore reads the bytes in place, so it gets a private copy.
			std::vector<uint8_t> image = snapshot.image;
			uint8_t *ptr = image.data();
			uint32_t count = 0;

			get(ptr, Access::lastId(this->battle));
			get(ptr, count);
			Access::removeSubobjects(this->left);
			Access::removeSubobjects(this->right);
			ptr = restoreFrom(this->left, ptr);
			ptr = restoreFrom(this->right, ptr);

			auto &objects = this->objects();

			objects.clear();
			objects.reserve(count);
			for (uint32_t i = 0; i < count; i++) {
				uint32_t id = 0;
				uint8_t classId = 0;
				uint8_t owner = 0;
				uint32_t index = 0;

				get(ptr, id);
				get(ptr, classId);
				DEBUG_ASSERT(classId == 2);
				get(ptr, owner);
				get(ptr, index);

				auto object = Access::spawn(owner ? this->right : this->left, this->battle, index).second;

				ptr = restoreFrom(*object, ptr);
				objects.emplace_back(id, std::move(object));
			}
			for (auto &platform : this->platforms())
				ptr = restoreFrom(*platform, ptr);
			this->left.resolveSubObjects(this->battle);
			this->right.resolveSubObjects(this->battle);
		}

		Emberlattice::BattleManager &battle;
		Emberlattice::Character &left;
		Emberlattice::Character &right;
		/// The draw order the battle manager would choose: false draws the left fighter on top.
		bool leftFirst = false;

	private:
		using Hit = std::tuple<Emberlattice::IObject *, Emberlattice::IObject *, const Emberlattice::FrameData *>;

		static void step(Emberlattice::IObject &object)
		{
			object.fdCacheValid = false;
			object.update();
			object._computeFrameDataCache();
		}

		template<typename T>
		static void put(uint8_t *&ptr, const T &value)
		{
			std::memcpy(ptr, &value, sizeof(value));
			ptr += sizeof(value);
		}

		template<typename T>
		static void get(uint8_t *&ptr, T &value)
		{
			std::memcpy(&value, ptr, sizeof(value));
			ptr += sizeof(value);
		}

		static uint8_t *saveInto(const Emberlattice::IObject &object, uint8_t *ptr)
		{
			object.copyToBuffer(ptr);
			return ptr + object.getBufferSize();
		}

		// Sizes depend on what the image holds, so the size is taken after the restore.
		static uint8_t *restoreFrom(Emberlattice::IObject &object, uint8_t *ptr)
		{
			object.restoreFromBuffer(ptr);
			return ptr + object.getBufferSize();
		}

		// The fighters' frames through Object's operation, every other object's through its own.
		static const Emberlattice::FrameData *frameOf(Emberlattice::IObject &object)
		{
			if (auto chr = dynamic_cast<Emberlattice::Character *>(&object))
				return chr->Object::getCurrentFrameData();
			return object.getCurrentFrameData();
		}

		static void test(std::vector<Hit> &hits, Emberlattice::IObject &attacker, Emberlattice::IObject &victim)
		{
			if (attacker.hits(victim))
				hits.emplace_back(&attacker, &victim, frameOf(attacker));
		}

		std::vector<Hit> _collect()
		{
			std::vector<Hit> hits;

			test(hits, this->left, this->right);
			test(hits, this->right, this->left);
			for (auto &platform : this->platforms()) {
				if (!this->right.getComboCtr()) {
					test(hits, this->left, *platform);
					test(hits, *platform, this->left);
				}
				if (!this->left.getComboCtr()) {
					test(hits, this->right, *platform);
					test(hits, *platform, this->right);
				}
			}
			for (auto &[id, object] : this->objects()) {
				test(hits, this->left, *object);
				test(hits, *object, this->left);
				test(hits, this->right, *object);
				test(hits, *object, this->right);
				for (auto &[otherId, other] : this->objects())
					if (other != object)
						test(hits, *object, *other);
			}
			return hits;
		}

		static void _resolve(const std::vector<Hit> &hits)
		{
			for (auto [attacker, victim, frame] : hits) {
				if (attacker->isDisabled(*victim))
					continue;
				victim->getHit(*attacker, frame);
				attacker->hit(*victim, frame);
			}
		}
	};
}

#endif //EMBERLATTICE_TESTS_MATCHDRIVER_HPP
