#ifndef EMBERLATTICE_TESTS_CHARACTERFOLDER_HPP
#define EMBERLATTICE_TESTS_CHARACTERFOLDER_HPP

#include <filesystem>
#include <string>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "TestBattleManager.hpp"
#include "TestUtils.hpp"

namespace TestUtils
{
	/// A Character whose members and spawn helpers tests reach directly.
	class CharacterProbe : public Emberlattice::Character {
	public:
		using Character::Character;
		using Character::_replayData;
		using Character::_lastInputs;
		using Character::_limit;
		using Character::_guardBar;
		using Character::_maxGuardBar;
		using Character::_prorate;
		using Character::_mana;
		using Character::_maxMana;
		using Character::_regen;
		using Character::_maxJumps;
		using Character::_maxAirDash;
		using Character::_maxAirMovement;
		using Character::_maxGuardCooldown;
		using Character::_maxOdCooldown;
		using Character::_atkDisabled;
		using Character::_inputDisabled;
		using Character::_opponent;
		using Character::_input;
		using Character::_neutralEffect;
		using Character::_matterEffect;
		using Character::_spiritEffect;
		using Character::_voidEffect;
		using Character::_subObjectsData;
		using Character::_projectileData;
		using Character::_subobjects;
		using Character::_position;
		using Character::_direction;
		using Character::_dir;
		using Character::_team;
		using Character::_hp;
		using Character::_baseHp;
		using Character::_gravity;
		using Character::_baseGravity;
		using Character::_groundDrag;
		using Character::_airDrag;
		using Character::_action;
		using Character::_forceStartMove;
		using Character::_hitStop;
		using Character::_hasHit;
		using Character::_removeSubobjects;
		using Character::_spawnSubObject;
		using Character::_moves;
		using Character::_loadProjectileData;
		using Character::_getAnchoredPos;
		using Character::_calcProjectilePosition;
		using Character::_getProjectileDirection;

		/// Faces right (true) or left (false), setting both facing members.
		void face(bool right)
		{
			this->_direction = right;
			this->_dir = right ? 1 : -1;
		}
	};

	/// A fighter and its opponent, linked both ways, in a running test battle.
	class DuelFixture : public BattleFixture {
	protected:
		CharacterProbe owner;
		CharacterProbe opponent;

		void SetUp() override
		{
			BattleFixture::SetUp();
			this->owner.setOpponent(&this->opponent);
			this->opponent.setOpponent(&this->owner);
		}
	};

	/// The four hit-effect strips, in the order the fighter loads them.
	inline const char *const effectPaths[] = {
		"assets/effects/neutralHit.png",
		"assets/effects/matterHit.png",
		"assets/effects/spiritHit.png",
		"assets/effects/voidHit.png",
	};

	/// A fighter folder inside dir with one-move frame data files and a one-entry spawn table; the
	/// effect strips are redirected to small images of dir, so no test depends on generated assets.
	struct CharacterFolder {
		std::string path;

		explicit CharacterFolder(const TempDir &dir, const std::string &name = "fighter") :
			path(dir.file(name))
		{
			std::filesystem::create_directories(this->path);

			sf::Image image;

			image.create(80, 40, sf::Color::Red);
			for (auto effect : effectPaths) {
				auto file = dir.file(std::filesystem::path(effect).filename().string());

				EXPECT_TRUE(image.saveToFile(file));
				Emberlattice::game->textureMgr.addOverride(effect, file);
			}
			this->writeMoves(R"({"action": 0, "framedata": [[{"sprite": "idle.png"}]]}, {"action": 1, "framedata": [[{"sprite": "idle.png"}, {"sprite": "idle.png"}]]})");
			this->write("subobj_data.json", R"([{"action": 7, "framedata": [[{"sprite": "ball.png"}], [{"sprite": "ball.png"}], [{"sprite": "ball.png"}]]}])");
			this->write("subobjects.json", R"([{
				"index": 0, "action": 7, "dir": "front",
				"spawn_offset": {"x": 10, "y": 20, "anchorX": "owner", "anchorY": "owner"},
				"hits": 1, "end_block": 2, "loop": false, "disable_on_hit": false
			}])");
		}

		void write(const std::string &name, const std::string &content) const
		{
			writeFile(this->path + "/" + name, content);
		}

		/// Writes "framedata.json" with the moves (JSON array elements) followed by forcedMoves.
		void writeMoves(const std::string &moves) const
		{
			this->write("framedata.json", "[" + moves + ", " + forcedMoves() + "]");
		}

		/// The moves the play constructor requires of every fighter whose frames cannot block, each
		/// with the blocks the rules need, as JSON array elements: actions 2, 14, 15, 40 and 41 with
		/// one block, 29, 34, 39, 42, 45, 52 and 53 with two. Idle (0) is left to the caller.
		static std::string forcedMoves()
		{
			std::string result;

			for (unsigned action : {2, 14, 15, 40, 41, 29, 34, 39, 42, 45, 52, 53}) {
				bool twoBlocks = action >= 29;

				result += (result.empty() ? "" : ", ") + std::string(R"({"action": )") + std::to_string(action) +
					R"(, "framedata": [[{"sprite": "idle.png"}])" + (twoBlocks ? R"(, [{"sprite": "idle.png"}])" : "") + "]}";
			}
			return result;
		}
	};
}

#endif //EMBERLATTICE_TESTS_CHARACTERFOLDER_HPP
