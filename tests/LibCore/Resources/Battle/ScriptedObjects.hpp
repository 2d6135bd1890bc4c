#ifndef EMBERLATTICE_TESTS_SCRIPTEDOBJECTS_HPP
#define EMBERLATTICE_TESTS_SCRIPTEDOBJECTS_HPP

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Object.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"

namespace TestUtils
{
	/// What the battle did to the scripted objects, in call order: "L.update", "L>R" (L tested whether
	/// it hits R), "R<L#11" (R got hit by L with a frame of damage 11), "L!R" (L's side of that hit),
	/// "L.post" (the fighter's post-update).
	using Events = std::vector<std::string>;

	/// The part every scripted battle object shares: a name, the log and the names it hits.
	struct Scripted {
		std::string tag;
		Events *events = nullptr;
		std::set<std::string> targets;
		/// Called at the end of each update.
		std::function<void()> onUpdate;

		static std::string nameOf(const Emberlattice::IObject &object)
		{
			auto scripted = dynamic_cast<const Scripted *>(&object);

			return scripted ? scripted->tag : "?";
		}

		virtual ~Scripted() = default;

		void log(const std::string &event) const
		{
			this->events->push_back(event);
		}

		bool testHit(const Emberlattice::IObject &other) const
		{
			this->log(this->tag + ">" + nameOf(other));
			return this->targets.count(nameOf(other)) != 0;
		}

		void logHit(const Emberlattice::IObject &attacker, const Emberlattice::FrameData *data) const
		{
			this->log(this->tag + "<" + nameOf(attacker) + "#" + std::to_string(data->damage));
		}

		void updated() const
		{
			this->log(this->tag + ".update");
			if (this->onUpdate)
				this->onUpdate();
		}
	};

	/// A frame whose damage tags it and whose flash flag is given.
	inline Emberlattice::FrameData taggedFrame(unsigned damage, bool flash = false)
	{
		Emberlattice::FrameData frame;

		frame.damage = damage;
		frame.duration = 1;
		frame.dFlag.flash = flash;
		return frame;
	}

	/// A fighter that plays a script instead of its inputs: each update steps to the next frame of
	/// action 0 (staying on the last) and may start an attack; hits follow the targets.
	/// Action 1 is its hurt action, 29 its ground hit, 41 its knock-down, each one frame of damage 99.
	class ScriptedFighter : public Emberlattice::Character, public Scripted {
	public:
		using Character::_hp;
		using Character::_baseHp;
		using Character::_action;
		using Character::_animation;
		using Character::_dead;
		using Character::_comboCtr;
		using Character::_atkDisabled;
		using Character::_inputDisabled;
		using Character::_input;
		using Character::_gravity;
		using Character::_baseGravity;
		using Character::_position;
		using Character::_opponent;

		/// Set: the next update starts an attack.
		bool startAttack = false;
		/// Set: a hit moves the fighter to its hurt action, as a real hit starts a new move.
		bool flinch = false;
		/// Set: hits take the frame's damage off the hit points, and the last one knocks the fighter down.
		bool takesDamage = false;
		unsigned matchEnds = 0;
		/// Updates for which matchEndUpdate answers true once the match ended.
		unsigned victoryFrames = 0;
		unsigned victoryUpdates = 0;

		ScriptedFighter(std::string name, Events &events, std::vector<Emberlattice::FrameData> frames = {taggedFrame(0)})
		{
			this->tag = std::move(name);
			this->events = &events;
			this->_moves[0] = {std::move(frames)};
			for (unsigned action : {1, 29, 41})
				this->_moves[action] = {{taggedFrame(99)}};
		}

		void update() override
		{
			auto last = this->_moves[this->_action][this->_actionBlock].size() - 1;

			this->_animation = static_cast<uint16_t>(std::min<size_t>(this->_animation + 1u, last));
			if (this->startAttack)
				this->_startedAttack = true;
			this->startAttack = false;
			this->updated();
		}

		bool hits(const Emberlattice::IObject &other) const override { return this->testHit(other); }
		void hit(Emberlattice::IObject &other, const Emberlattice::FrameData *) override { this->log(this->tag + "!" + nameOf(other)); }

		void getHit(Emberlattice::IObject &other, const Emberlattice::FrameData *data) override
		{
			this->logHit(other, data);
			if (this->flinch) {
				this->_action = 1;
				this->_animation = 0;
				this->fdCacheValid = false;
			}
			if (this->takesDamage) {
				this->_hp = this->_hp > data->damage ? static_cast<uint16_t>(this->_hp - data->damage) : 0;
				if (this->_hp == 0) {
					this->_action = 41;
					this->_animation = 0;
				}
			}
		}

		void postUpdate() override { this->log(this->tag + ".post"); }
		void onMatchEnd() override { this->matchEnds++; }

		bool matchEndUpdate() override
		{
			this->victoryUpdates++;
			return this->victoryUpdates <= this->victoryFrames;
		}
	};

	/// A plain object of one frame of the given damage.
	class ScriptedObject : public Emberlattice::Object, public Scripted {
	public:
		bool dead = false;

		ScriptedObject(std::string name, Events &events, unsigned damage = 0)
		{
			this->tag = std::move(name);
			this->events = &events;
			this->_moves[0] = {{taggedFrame(damage)}};
		}

		void update() override { this->updated(); }
		bool isDead() const override { return this->dead; }
		bool hits(const Emberlattice::IObject &other) const override { return this->testHit(other); }
		void hit(Emberlattice::IObject &other, const Emberlattice::FrameData *) override { this->log(this->tag + "!" + nameOf(other)); }
		void getHit(Emberlattice::IObject &other, const Emberlattice::FrameData *data) override { this->logHit(other, data); }
	};

	/// A platform of the given frame data file that logs as the other scripted objects do.
	class ScriptedPlatform : public Emberlattice::Platform, public Scripted {
	public:
		ScriptedPlatform(std::string name, Events &events, const std::string &framedata) :
			Platform(framedata, 200, 100, 60, {500, 200})
		{
			this->tag = std::move(name);
			this->events = &events;
		}

		void update() override { this->updated(); }
		bool hits(const Emberlattice::IObject &other) const override { return this->testHit(other); }
		void hit(Emberlattice::IObject &other, const Emberlattice::FrameData *) override { this->log(this->tag + "!" + nameOf(other)); }
		void getHit(Emberlattice::IObject &other, const Emberlattice::FrameData *data) override { this->logHit(other, data); }
	};
}

#endif //EMBERLATTICE_TESTS_SCRIPTEDOBJECTS_HPP
