#include <stdexcept>
#include <string>
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"

// Her rules read sub-object blocks, frames and spawn-table keys during the match: a folder that would
// make them read past what it holds fails here, on the loading screen, naming what is missing.
namespace Emberlattice
{
	namespace
	{
		using Blocks = std::vector<std::vector<FrameData>>;

		/// The shadow move's blocks: appear, idle, dying, dying backwards, then the four activations.
		constexpr size_t SHADOW_BLOCKS = 8;
		constexpr size_t SHADOW_DYING = 2;
		constexpr size_t SHADOW_DYING_BACKWARDS = 3;
		/// The flower blooms, stays in bloom, withers.
		constexpr size_t FLOWER_BLOCKS = 3;
		/// The butterflies' own blocks (orbit and wander); attack blocks come after them.
		constexpr size_t BUTTERFLY_BLOCKS = 2;
		constexpr unsigned BUTTERFLY_MARKER = 15;

		[[noreturn]] void fail(const std::string &path, const std::string &problem)
		{
			throw std::invalid_argument(path + ": " + problem);
		}

		std::string blockName(unsigned action, size_t block)
		{
			return "action " + std::to_string(action) + " block " + std::to_string(block);
		}

		const Blocks &requireBlocks(const std::string &path, const FrameData::ActionMap &moves, unsigned action, size_t count, const char *what)
		{
			auto it = moves.find(action);

			if (it == moves.end())
				fail(path, "action " + std::to_string(action) + " (" + what + ") is missing");
			if (it->second.size() < count)
				fail(path, "action " + std::to_string(action) + " (" + what + ") has " + std::to_string(it->second.size()) + " block(s), needs " + std::to_string(count));
			return it->second;
		}

		void checkShadowMove(const std::string &path, const Blocks &blocks)
		{
			auto &dying = blocks[SHADOW_DYING];
			auto &backwards = blocks[SHADOW_DYING_BACKWARDS];

			if (backwards.size() != dying.size())
				fail(path, blockName(ACTION_SHADOW, SHADOW_DYING_BACKWARDS) + " has " + std::to_string(backwards.size()) + " frame(s), block 2 has " + std::to_string(dying.size()) + " (it plays block 2 backwards)");
			for (size_t f = 0; f < dying.size(); f++)
				if (backwards[f].duration != dying[dying.size() - 1 - f].duration)
					fail(path, blockName(ACTION_SHADOW, SHADOW_DYING_BACKWARDS) + " frame " + std::to_string(f) + " lasts " + std::to_string(backwards[f].duration) +
						" ticks, block 2 frame " + std::to_string(dying.size() - 1 - f) + " lasts " + std::to_string(dying[dying.size() - 1 - f].duration) + " (it plays block 2 backwards)");
			// Dying keeps the frame index of the block the shadow dies in.
			for (size_t b = 0; b < blocks.size(); b++)
				if (b != SHADOW_DYING && blocks[b].size() > dying.size())
					fail(path, blockName(ACTION_SHADOW, SHADOW_DYING) + " has " + std::to_string(dying.size()) + " frame(s), fewer than block " + std::to_string(b) + " (" +
						std::to_string(blocks[b].size()) + "), in which a shadow can die");
		}

		/// A twin plays its partner's block and frame index in its own move.
		void checkTwinBlock(const std::string &path, const std::string &where, const Blocks &happy, const Blocks &weird, size_t block, bool sameLength)
		{
			if (block >= happy.size() || block >= weird.size())
				fail(path, where + "block " + std::to_string(block) + " is missing in action " + std::to_string(block >= happy.size() ? ACTION_HAPPY_BUTTERFLY : ACTION_WEIRD_BUTTERFLY) + " (a butterfly plays it)");

			auto a = happy[block].size();
			auto b = weird[block].size();

			if (sameLength ? a != b : b < a)
				fail(path, where + blockName(ACTION_WEIRD_BUTTERFLY, block) + " has " + std::to_string(b) + " frame(s), " + blockName(ACTION_HAPPY_BUTTERFLY, block) + " has " +
					std::to_string(a) + " (the twin shows its partner's frame)");
		}
	}

	void QuellithStar::_checkOwnData() const
	{
		const auto objects = this->_folder + "/subobj_data.json";
		const auto moves = this->_folder + "/framedata.json";

		requireBlocks(objects, this->_subObjectsData.map(), FLOWER_ACTION, FLOWER_BLOCKS, "the flower");
		checkShadowMove(objects, requireBlocks(objects, this->_subObjectsData.map(), ACTION_SHADOW, SHADOW_BLOCKS, "the shadows"));

		auto &happy = this->_subObjectsData.at(ACTION_HAPPY_BUTTERFLY);
		auto &weird = this->_subObjectsData.at(ACTION_WEIRD_BUTTERFLY);

		for (size_t block = 0; block < BUTTERFLY_BLOCKS; block++)
			checkTwinBlock(objects, "", happy, weird, block, true);
		for (auto &[action, blocks] : this->_moves)
			for (size_t b = 0; b < blocks.size(); b++)
				for (size_t f = 0; f < blocks[b].size(); f++) {
					auto &frame = blocks[b][f];

					if (frame.specialMarker != BUTTERFLY_MARKER)
						continue;

					auto where = blockName(action, b) + " frame " + std::to_string(f) + ": ";

					// Blocks 0 and 1 are no attack: a butterfly sent to them would never end its attack.
					if (frame.blockPlayerHitStop < BUTTERFLY_BLOCKS)
						fail(moves, where + "the butterfly attack block " + std::to_string(frame.blockPlayerHitStop) + " must be 2 or more");
					checkTwinBlock(moves, where, happy, weird, frame.blockPlayerHitStop, false);
				}
	}

	void QuellithStar::_checkSubObjectEntry(unsigned index, const SubObjectData &data) const
	{
		// Her own kinds take these ids: such an entry is never read.
		if (index >= HAPPY_BUTTERFLY_ID && index <= FLOWER_ID)
			return;

		const auto &json = data.json;

		if (!json.is_object() || !json.contains("shadow")) {
			this->Character::_checkSubObjectEntry(index, data);
			return;
		}

		const auto where = this->_folder + "/subobjects.json: sub-object " + std::to_string(index) + ": ";

		if (!json["shadow"].is_string() || !isShadowType(json["shadow"].get<std::string>()))
			throw std::invalid_argument(where + "\"shadow\" must be one of matter, neutral, spirit, void");
		for (auto key : {"tint", "hp"})
			if (!json.contains(key) || !json[key].is_number_unsigned())
				throw std::invalid_argument(where + "\"" + key + "\" must be a non-negative integer");
	}
}
