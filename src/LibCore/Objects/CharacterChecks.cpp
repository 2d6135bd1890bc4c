/*
 * Cross-checks a loaded fighter's moves, sub-object frames and sub-object table, and throws
 * std::invalid_argument naming the file at the first problem found. _checkMoves tests the
 * fighter's own actions: some are always required, others only when another action or frame flag
 * makes them reachable. _checkSubObjects first matches spawn numbers from both frame tables
 * against the sub-object table, then passes each entry of it to _checkSubObjectEntry. The methods
 * only read, so the tables must be filled before they run.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/Projectile.hpp"

// A modder's folder must fail on the loading screen, not in the middle of a match: everything a rule
// may need later is checked here once.
namespace Emberlattice
{
	namespace
	{
		using FrameTest = std::function<bool(const FrameData &)>;

		// Being noreturn, it ends the check at the call, so callers go on to use an iterator or
		// value right after testing it.
		[[noreturn]] void fail(const std::string &path, const std::string &problem)
		{
			throw std::invalid_argument(path + ": " + problem);
		}

		std::string actionName(unsigned action)
		{
			return "action " + std::to_string(action) + " (" + Character::actionToString(static_cast<int>(action)) + ")";
		}

		std::string framePlace(unsigned action, size_t block, size_t frame)
		{
			return actionName(action) + " block " + std::to_string(block) + " frame " + std::to_string(frame);
		}

		bool anyFrame(const FrameData::ActionMap &moves, const FrameTest &test)
		{
			for (auto &[action, blocks] : moves)
				for (auto &block : blocks)
					for (auto &frame : block)
						if (test(frame))
							return true;
			return false;
		}

		// lower_bound finds the smallest action not below first, so one comparison with last
		// settles the range. With actions 5 and 20 and the range 10 to 15 it finds 20, which is
		// past 15, and the answer is false.
		bool anyAction(const FrameData::ActionMap &moves, unsigned first, unsigned last)
		{
			auto it = moves.lower_bound(first);

			return it != moves.end() && it->first <= last;
		}

		/// Each action of the list must exist with at least minBlocks blocks; why says which rule needs it.
		void require(const std::string &path, const FrameData::ActionMap &moves, std::initializer_list<unsigned> actions, size_t minBlocks, const char *why)
		{
			for (auto action : actions) {
				// The lookup must be tested against end() before the block count is read through
				// it.
				auto it = moves.find(action);

				if (it == moves.end())
					fail(path, actionName(action) + " is missing (" + why + ")");
				if (it->second.size() < minBlocks)
					fail(path, actionName(action) + " has " + std::to_string(it->second.size()) + " block(s), needs " + std::to_string(minBlocks) + " (" + why + ")");
			}
		}

		bool defends(const FrameData &frame)
		{
			auto &flag = frame.dFlag;

			return flag.canBlock || flag.highBlock || flag.lowBlock || flag.neutralBlock || flag.voidBlock || flag.spiritBlock || flag.matterBlock;
		}

		// Adding the flags counts them, so a parry frame with two guards can be told from one with
		// a single guard.
		unsigned elementGuards(const FrameData &frame)
		{
			auto &flag = frame.dFlag;

			return flag.neutralBlock + flag.voidBlock + flag.spiritBlock + flag.matterBlock;
		}

		/// A non-negative integer that fits the 32 bits the projectile stores it in.
		bool isCount(const nlohmann::json &value)
		{
			// The type test comes first: a negative number or a fraction such as 3.0 is not stored
			// as unsigned and is refused. 4294967295 passes and 4294967296 fails.
			return value.is_number_unsigned() && value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
		}

		bool isInt32(const nlohmann::json &value)
		{
			// Unsigned values are handled apart because is_number_integer is true for them too,
			// and reading 18446744073709551615 as int64_t would give -1 and pass the range test.
			if (value.is_number_unsigned())
				return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
			if (!value.is_number_integer())
				return false;

			auto number = value.get<int64_t>();

			return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
		}

		/// Every frame of moves that starts a spawn names an entry of the table.
		void checkSpawnIndices(const std::string &path, const FrameData::ActionMap &moves, const std::map<unsigned, Character::SubObjectData> &table)
		{
			for (auto &[action, blocks] : moves)
				for (size_t b = 0; b < blocks.size(); b++)
					for (size_t f = 0; f < blocks[b].size(); f++) {
						// Spawn numbers are one above the table index, so 3 looks up entry 2. Zero
						// or less names no entry and is skipped before the cast to unsigned, where
						// -1 would become a huge key.
						auto spawn = blocks[b][f].subObjectSpawn;

						if (spawn > 0 && !table.contains(static_cast<unsigned>(spawn - 1)))
							fail(path, framePlace(action, b, f) + " spawns sub-object " + std::to_string(spawn - 1) + ", which subobjects.json lacks");
					}
		}
	}

	void Character::_checkMoves() const
	{
		const auto path = this->_folder + "/framedata.json";
		const auto &moves = this->_moves.map();
		auto has = [&moves](unsigned action) { return moves.contains(action); };

		require(path, moves, {ACTION_IDLE, ACTION_FALLING, ACTION_LANDING, ACTION_BEING_KNOCKED_DOWN, ACTION_KNOCKED_DOWN}, 1, "every fighter can be put in it");
		// These actions need a block with index 1 besides their first one.
		require(path, moves, {
			ACTION_GROUND_HIGH_HIT, ACTION_GROUND_LOW_HIT, ACTION_AIR_HIT, ACTION_NEUTRAL_TECH,
			ACTION_FALLING_TECH, ACTION_GROUND_SLAM, ACTION_WALL_SLAM
		}, 2, "every fighter can be put in it");
		// One defending frame anywhere in the moves is enough to require all six block actions,
		// since the attack and the stance decide which is entered.
		if (anyFrame(moves, defends))
			require(path, moves, {
				ACTION_GROUND_HIGH_NEUTRAL_BLOCK, ACTION_GROUND_LOW_NEUTRAL_BLOCK, ACTION_AIR_NEUTRAL_BLOCK,
				ACTION_GROUND_HIGH_NEUTRAL_WRONG_BLOCK, ACTION_GROUND_LOW_NEUTRAL_WRONG_BLOCK, ACTION_AIR_NEUTRAL_WRONG_BLOCK
			}, 2, "a frame can block");
		if (has(ACTION_CROUCHING) || anyFrame(moves, [](const FrameData &frame) { return frame.dFlag.crouch; }))
			require(path, moves, {ACTION_CROUCH}, 1, "the fighter can crouch");
		// Any action number between the two constants counts, so this relies on the air dashes
		// being numbered in one run. The tech and parry tests below do the same.
		if (anyAction(moves, ACTION_UP_BACK_AIR_DASH, ACTION_DOWN_FORWARD_AIR_DASH))
			require(path, moves, {ACTION_HARD_LAND}, 1, "an air dash exists");
		if (anyAction(moves, ACTION_UP_AIR_TECH, ACTION_BACKWARD_AIR_TECH))
			require(path, moves, {ACTION_AIR_TECH_LANDING_LAG}, 1, "an air tech exists");
		if (anyAction(moves, ACTION_GROUND_HIGH_NEUTRAL_PARRY, ACTION_AIR_NEUTRAL_PARRY))
			require(path, moves, {ACTION_GROUND_HIGH_REVERSAL, ACTION_GROUND_LOW_REVERSAL, ACTION_AIR_REVERSAL}, 1, "a neutral parry exists");

		auto limited = [](const FrameData &frame) { return frame.neutralLimit != 0; };

		// Both tables are searched because a sub-object's hit can carry the limit as well. A total
		// above 99 makes _applyLimitEffects force a roman cancel on the victim's opponent, on the
		// ground or in the air, so both actions must exist.
		if (anyFrame(moves, limited) || anyFrame(this->_subObjectsData.map(), limited))
			require(path, moves, {ACTION_ROMAN_CANCEL, ACTION_AIR_ROMAN_CANCEL}, 1, "a frame has a neutral limit");

		// The loader refuses empty moves and empty blocks, so every block has a first frame.
		for (auto &[action, blocks] : moves) {
			if (isParryAction(action))
				for (size_t b = 0; b < blocks.size(); b++) {
					// Only the first frame of each block is tested; later frames may have other
					// guards.
					auto guards = elementGuards(blocks[b][0]);

					if (guards != 1)
						fail(path, framePlace(action, b, 0) + " of a parry has " + std::to_string(guards) + " element guards, needs exactly 1");
				}
			// Moving on from the last block would give an index equal to the block count, which
			// Character::hit asserts against. With three blocks, only the frames of block 2 are
			// tested here.
			for (size_t f = 0; f < blocks.back().size(); f++) {
				auto &flag = blocks.back()[f].oFlag;

				if (flag.nextBlockOnHit || flag.nextBlockOnBlock)
					fail(path, framePlace(action, blocks.size() - 1, f) + " goes to the next block on " + (flag.nextBlockOnHit ? "hit" : "block") + " from the last block");
			}
		}
	}

	void Character::_checkSubObjects() const
	{
		// Spawns can come from the fighter or from another sub-object, and both number into the
		// same table. The entries are then checked even if no frame spawns them.
		checkSpawnIndices(this->_folder + "/framedata.json", this->_moves.map(), this->_projectileData);
		checkSpawnIndices(this->_folder + "/subobj_data.json", this->_subObjectsData.map(), this->_projectileData);
		for (auto &[index, data] : this->_projectileData)
			this->_checkSubObjectEntry(index, data);
	}

	void Character::_checkSubObjectEntry(unsigned index, const SubObjectData &data) const
	{
		const auto path = this->_folder + "/subobjects.json";
		const auto where = "sub-object " + std::to_string(index) + ": ";
		const auto &json = data.json;
		auto action = this->_subObjectsData.find(data.action);

		// This comes first because the block count of the action bounds both end_block and
		// animation_data below.
		if (action == this->_subObjectsData.end())
			fail(path, where + "action " + std::to_string(data.action) + " is not in subobj_data.json");

		auto blocks = action->second.size();

		// contains must come before the index, since operator[] on a const json object has no
		// defined result for a missing key.
		for (auto key : {"hits", "end_block"})
			if (!json.contains(key) || !isCount(json[key]))
				fail(path, where + "\"" + key + "\" must be a non-negative integer");
		for (auto key : {"loop", "disable_on_hit"})
			if (!json.contains(key) || !json[key].is_boolean())
				fail(path, where + "\"" + key + "\" must be true or false");
		// Blocks count from 0, so an action with three blocks accepts 0 to 2.
		if (json["end_block"].get<uint64_t>() >= blocks)
			fail(path, where + "\"end_block\" " + std::to_string(json["end_block"].get<uint64_t>()) + " is past the last block of action " + std::to_string(data.action));

		// Stays in force when the entry names no animation, and then neither test of
		// animation_data below applies.
		auto animation = Projectile::ANIMATION_DISAPPEAR;

		if (json.contains("disable_animation")) {
			if (!json["disable_animation"].is_string())
				fail(path, where + "\"disable_animation\" must be a word");
			// Rethrows the message with the file and entry in front, so an unknown word can be
			// found.
			try {
				animation = Projectile::animationFromString(json["disable_animation"].get<std::string>());
			} catch (std::invalid_argument &e) {
				fail(path, where + e.what());
			}
		}

		// A missing key counts as 0, which a fade refuses and a block animation takes as its first
		// block.
		int64_t animationData = 0;

		if (json.contains("animation_data")) {
			if (!isInt32(json["animation_data"]))
				fail(path, where + "\"animation_data\" must be an integer");
			animationData = json["animation_data"].get<int64_t>();
		}
		if (animation == Projectile::ANIMATION_FADE && animationData <= 0)
			fail(path, where + "\"animation_data\" must be a positive fade length");
		// With three blocks, 0 to 2 pass while -1 and 3 fail.
		if (animation == Projectile::ANIMATION_BLOCK && (animationData < 0 || static_cast<uint64_t>(animationData) >= blocks))
			fail(path, where + "\"animation_data\" " + std::to_string(animationData) + " is not a block of action " + std::to_string(data.action));
	}
}
