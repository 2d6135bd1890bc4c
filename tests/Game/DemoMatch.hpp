#ifndef EMBERLATTICE_TESTS_DEMOMATCH_HPP
#define EMBERLATTICE_TESTS_DEMOMATCH_HPP

#include <memory>
#include <utility>
#include <vector>
#include "Game/CharacterSelect.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

// The busiest match of the demo roster, for the tests and benchmarks that draw it: the first two
// roster characters on the first stage and layout, built as the select scene builds them. The left
// fighter steps in and attacks; the right one, the star-robed fighter, leaves her shadows, throws her
// projectile and sends her butterflies, so that every kind of battle object is on screen.
namespace DemoMatch
{
	using namespace Emberlattice;

	/// Short steps in, each followed by two attacks, so that she never walks through her opponent.
	inline std::vector<ScriptedInput::Row> attacks()
	{
		std::vector<ScriptedInput::Row> rows;

		for (int i = 0; i < 100; i++)
			rows.insert(rows.end(), {{8, "6"}, {2, "5n"}, {20, "5"}, {2, "5m"}, {20, "5"}});
		return rows;
	}

	/// Facing left from the right side, forward is 4: 5S and 5V leave shadows, 236N throws the
	/// projectile, 6S sends the butterflies.
	inline std::vector<ScriptedInput::Row> summons()
	{
		std::vector<ScriptedInput::Row> rows{{10, "5"}};

		for (int i = 0; i < 30; i++)
			rows.insert(rows.end(), {{2, "5s"}, {30, "5"}, {2, "5v"}, {30, "5"}, {3, "2"}, {3, "1"}, {2, "4n"}, {40, "5"}, {2, "4s"}, {30, "2"}});
		return rows;
	}

	/// The pieces of the match, with the fighters on the devices given; needs the game context.
	struct Parts {
		std::vector<CharacterEntry> roster = loadRoster();
		std::vector<StageEntry> stages = loadStages();
		std::unique_ptr<Character> left;
		std::unique_ptr<Character> right;

		Parts(std::shared_ptr<IInput> leftInput, std::shared_ptr<IInput> rightInput)
		{
			// As the game's start-up leaves it: a generator never seeded cannot be wound back.
			game->battleRandom.seed(0);
			checkSelectable(this->roster, this->stages);
			this->left.reset(CharacterSelect::createCharacter(this->roster[0], this->roster[1], 0, 0, std::move(leftInput)));
			this->right.reset(CharacterSelect::createCharacter(this->roster[1], this->roster[0], 1, 0, std::move(rightInput)));
		}

	private:
		template<typename Make>
		auto _make(const Make &make)
		{
			auto &stage = this->stages.front();

			return make(
				stage.platforms.front(), stage, this->left.release(), this->right.release(),
				this->roster[0].icon.front().textureHandle, this->roster[1].icon.front().textureHandle,
				this->roster[0].entry, this->roster[1].entry
			);
		}

	public:
		/// The scene, taking the fighters: its leading arguments, then the platforms, the stage, the
		/// fighters, their icons and their chr.json.
		template<typename Scene, typename... Leading>
		Scene *build(Leading &&...leading)
		{
			return this->_make([&](auto &&...match) { return new Scene(std::forward<Leading>(leading)..., match...); });
		}

		/// The versus scene, whose constructor takes two more arguments.
		InGame *versus()
		{
			return this->_make([](auto &&...match) { return new InGame(InGame::GameParams{0, 0, 0}, match..., false, "idle"); });
		}
	};
}

#endif //EMBERLATTICE_TESTS_DEMOMATCH_HPP
