#ifndef EMBERLATTICE_TESTS_QUELLITHSTARFIXTURE_HPP
#define EMBERLATTICE_TESTS_QUELLITHSTARFIXTURE_HPP

#include <map>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/CharacterFolder.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Butterfly.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Flower.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Objects/TestBattleManager.hpp"

namespace TestUtils
{
	/// A QuellithStar whose members and rules tests reach directly.
	class QuellithProbe : public Emberlattice::QuellithStar {
	public:
		using QuellithStar::QuellithStar;
		using QuellithStar::_hitShadow;
		using QuellithStar::_stacks;
		using QuellithStar::_shadows;
		using QuellithStar::_flower;
		using QuellithStar::_blockedObject;
		using QuellithStar::_gaugeEmpty;
		using QuellithStar::_gaugeFull;
		using QuellithStar::_gaugePartial;
		using QuellithStar::_tintedShadowData;
		using QuellithStar::_happyButterflies;
		using QuellithStar::_weirdButterflies;
		using QuellithStar::_spawnSubObject;
		using QuellithStar::_startMove;
		using QuellithStar::_canStartMove;
		using QuellithStar::_forceStartMove;
		using QuellithStar::_applyNewAnimFlags;
		using QuellithStar::_tickMove;
		using QuellithStar::_canCancel;
		using QuellithStar::_blockMove;
		using Character::_subObjectsData;
		using Character::_projectileData;
		using Character::_moves;
		using Character::_position;
		using Character::_speed;
		using Character::_direction;
		using Character::_dir;
		using Character::_team;
		using Character::_action;
		using Character::_actionBlock;
		using Character::_animation;
		using Character::_animationCtr;
		using Character::_newAnim;
		using Character::_hasHit;
		using Character::_fdCache;
		using Character::_opponent;

		void face(bool right)
		{
			this->_direction = right;
			this->_dir = right ? 1 : -1;
		}

		/// Stands on frame 0 of action's block 0 as a frame that has just started.
		void enter(unsigned action, unsigned block = 0)
		{
			this->_action = action;
			this->_actionBlock = block;
			this->_animation = 0;
			this->_animationCtr = 0;
			this->_newAnim = true;
			this->fdCacheValid = false;
		}
	};

	/// Reads and writes the protected members of any battle object, whatever its class.
	class ObjectView : public Emberlattice::Object {
	public:
		ObjectView() = delete;

		static unsigned block(const Object &object) { return object.*(&ObjectView::_actionBlock); }
		static Emberlattice::Vector2f position(const Object &object) { return object.*(&ObjectView::_position); }
		static void kill(Object &object) { object.*(&ObjectView::_dead) = true; }
	};

	/// Reads a butterfly's own members.
	class ButterflyView : public Emberlattice::Butterfly {
	public:
		ButterflyView() = delete;

		static uint8_t defenseCtr(const Butterfly &b) { return b.*(&ButterflyView::_defenseCtr); }
		static uint32_t attackId(const Butterfly &b) { return b.*(&ButterflyView::_attackId); }
		static Emberlattice::Vector2f attackPos(const Butterfly &b) { return b.*(&ButterflyView::_attackPos); }
		static uint8_t attackFadeTime(const Butterfly &b) { return b.*(&ButterflyView::_attackFadeTime); }
		static uint8_t attackAttackCtr(const Butterfly &b) { return b.*(&ButterflyView::_attackAttackCtr); }
		static uint8_t attackTravelCtr(const Butterfly &b) { return b.*(&ButterflyView::_attackTravelCtr); }
	};

	/// Frame JSON of duration ticks with a hurt box, plus extra keys (a JSON object body, may be empty).
	inline std::string quellithFrame(unsigned duration = 1, const std::string &extra = "")
	{
		return R"({"sprite": "idle.png", "duration": )" + std::to_string(duration) +
			R"(, "size": {"x": 20, "y": 40}, "hurt_boxes": [{"left": -10, "top": -40, "width": 20, "height": 40}])" +
			(extra.empty() ? "" : ", " + extra) + "}";
	}

	/// A move of blocks, each the given number of frames, as one JSON array element.
	inline std::string quellithMove(unsigned action, const std::vector<size_t> &frames, unsigned duration = 1)
	{
		std::string blocks;

		for (auto count : frames) {
			std::string block;

			for (size_t f = 0; f < count; f++)
				block += (f ? ", " : "") + quellithFrame(duration);
			blocks += (blocks.empty() ? "[" : ", [") + block + "]";
		}
		return R"({"action": )" + std::to_string(action) + R"(, "framedata": [)" + blocks + "]}";
	}

	/// The sub-object moves of her folder: the shadow (8 blocks of 3 frames), the flower (3 blocks) and
	/// both butterflies (blocks 0 and 1 of 2 frames, attack block 2 of 2 frames) and a projectile (action 7).
	inline std::map<unsigned, std::string> quellithSubMoves()
	{
		return {
			{0, quellithMove(0, {3, 3, 3, 3, 3, 3, 3, 3})},
			{1, quellithMove(1, {2, 1, 2}, 2)},
			{4, quellithMove(4, {2, 2, 2})},
			{5, quellithMove(5, {2, 2, 2})},
			{7, quellithMove(7, {1})},
		};
	}

	/// Her moves besides the forced ones: idle, crouching, dashes, the corner dash, 5A and j5A (frame 1
	/// activates), 6S (frame 1 sends the butterflies to block 2) and 214S with a next block on hit.
	inline std::map<unsigned, std::string> quellithMoves()
	{
		const std::string activation = quellithFrame(1, R"("marker": 1)");
		const std::string attack = quellithFrame(1, R"("marker": 15, "block_player_hit_stop": 2, "block_opponent_hit_stop": 4, "hit_opponent_hit_stop": 6, "hit_player_hit_stop": 5)");

		return {
			{0, quellithMove(0, {1}, 10)},
			{1, quellithMove(1, {2}, 10)},
			{6, quellithMove(6, {2})},
			{7, quellithMove(7, {2})},
			{368, quellithMove(368, {2})},
			{300, R"({"action": 300, "framedata": [[)" + quellithFrame() + ", " + activation + ", " + quellithFrame() + "]]}"},
			{312, R"({"action": 312, "framedata": [[)" + quellithFrame() + ", " + activation + "]]}"},
			{201, R"({"action": 201, "framedata": [[)" + quellithFrame() + ", " + attack + "]]}"},
			{255, R"({"action": 255, "framedata": [[)" + quellithFrame(5, R"("offense_flag": )" + std::to_string(1u << 28)) + "], [" + quellithFrame() + "]]}"},
		};
	}

	/// Her spawn table: 0 a tinted neutral shadow, 1 an untinted matter one, 2 a projectile of action 7.
	inline std::string quellithSpawnTable()
	{
		return R"([
			{"index": 0, "action": 0, "dir": "front", "spawn_offset": {"x": 50, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": "neutral", "tint": 2, "hp": 30},
			{"index": 1, "action": 0, "dir": "front", "spawn_offset": {"x": 80, "y": 0, "anchorX": "owner", "anchorY": "owner"}, "shadow": "matter", "tint": 0, "hp": 40},
			{"index": 2, "action": 7, "dir": "front", "spawn_offset": {"x": 10, "y": 20, "anchorX": "owner", "anchorY": "owner"},
			 "hits": 1, "end_block": 0, "loop": false, "disable_on_hit": false}
		])";
	}

	/// A QuellithStar folder in dir: moves, sub-object moves and spawn table as given (defaults above),
	/// a 80 x 40 "hud.png" of four colours (empty red, full green, filling blue, unused white) and the
	/// shadow image for the opponent "rival"; every other frame shows "idle.png".
	struct QuellithFolder : CharacterFolder {
		std::map<unsigned, std::string> moves = quellithMoves();
		std::map<unsigned, std::string> subMoves = quellithSubMoves();
		std::string spawnTable = quellithSpawnTable();

		explicit QuellithFolder(const TempDir &dir, const std::string &name = "quellith") :
			CharacterFolder(dir, name)
		{
			sf::Image hud;

			hud.create(80, 40, sf::Color::White);
			for (unsigned y = 0; y < 40; y++)
				for (unsigned x = 0; x < 80; x++)
					if (y < 20)
						hud.setPixel(x, y, x < 40 ? sf::Color::Red : sf::Color::Green);
					else if (x < 40)
						hud.setPixel(x, y, sf::Color::Blue);
			EXPECT_TRUE(hud.saveToFile(this->path + "/hud.png"));

			sf::Image shadow;

			shadow.create(8, 8, sf::Color::Magenta);
			EXPECT_TRUE(shadow.saveToFile(this->path + "/shadow_rival.png"));
			shadow.create(8, 8, sf::Color::Yellow);
			EXPECT_TRUE(shadow.saveToFile(this->path + "/idle.png"));
		}

		/// Writes the three files from the members.
		void commit() const
		{
			std::string moveList;
			std::string subList;

			for (auto &[action, move] : this->moves)
				moveList += (moveList.empty() ? "" : ", ") + move;
			for (auto &[action, move] : this->subMoves)
				subList += (subList.empty() ? "" : ", ") + move;
			this->writeMoves(moveList);
			this->write("subobj_data.json", "[" + subList + "]");
			this->write("subobjects.json", this->spawnTable);
		}
	};

	using Palettes = std::pair<std::vector<Emberlattice::Color>, std::vector<Emberlattice::Color>>;

	inline std::unique_ptr<QuellithProbe> makeQuellith(const QuellithFolder &folder, const std::string &opponent = "rival", unsigned index = 0)
	{
		folder.commit();
		return std::make_unique<QuellithProbe>(index, folder.path, Palettes{}, std::make_shared<Emberlattice::ScriptedInput>(std::vector<Emberlattice::ScriptedInput::Row>{}), opponent);
	}

	/// A running test battle with QuellithStar on the left (linked both ways to a scratch opponent on
	/// the right), her butterflies made by init.
	class QuellithFixture : public testing::Test {
	protected:
		Context context;
		TestBattleManager *battle = nullptr;
		std::unique_ptr<QuellithFolder> folder;
		std::unique_ptr<QuellithProbe> quellith;
		// Released in TearDown, which a test may run early to read the whole log.
		std::unique_ptr<CharacterProbe> opponentHolder = std::make_unique<CharacterProbe>();
		CharacterProbe &opponent = *this->opponentHolder;

		void SetUp() override
		{
			auto manager = std::make_unique<TestBattleManager>();

			this->battle = manager.get();
			Emberlattice::game->battleMgr = std::move(manager);
			this->folder = std::make_unique<QuellithFolder>(this->context.dir);
			this->quellith = makeQuellith(*this->folder);
			this->quellith->setOpponent(&this->opponent);
			this->opponent.setOpponent(this->quellith.get());
			this->opponent._team = 1;
			this->opponent._position = {800, 0};
			this->opponent._moves[0] = {{Emberlattice::FrameData{}}};
			this->quellith->init(*this->battle, initData());
		}

		void TearDown() override
		{
			if (Emberlattice::game)
				Emberlattice::game->battleMgr.reset();
			this->quellith.reset();
			this->opponentHolder.reset();
		}

		static Emberlattice::Character::InitData initData()
		{
			Emberlattice::Character::InitData data{};

			data.side = true;
			data.hp = 1000;
			data.maxMana = 1000;
			data.startMana = 500;
			data.maxGuardBar = 100;
			data.maxGuardCooldown = 100;
			data.maxOdCooldown = 100;
			data.groundDrag = 1;
			data.airDrag = {1, 1};
			data.gravity = {0, -1};
			return data;
		}

		/// Spawns her spawn-table entry id, registered.
		std::shared_ptr<Emberlattice::IObject> spawn(unsigned id)
		{
			return this->quellith->_spawnSubObject(*this->battle, id, true).second;
		}
	};
}

#endif //EMBERLATTICE_TESTS_QUELLITHSTARFIXTURE_HPP
