#ifndef EMBERLATTICE_PRACTICEBATTLEMANAGER_HPP
#define EMBERLATTICE_PRACTICEBATTLEMANAGER_HPP

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Vector2.hpp"

namespace Emberlattice
{
	/// The battle manager of training and replay playback: pause, single steps and a variable speed, a
	/// reset, a save state and its load, a hit-box switch, and for each player a live measurement of
	/// frame advantage and blockstring gaps drawn beside the floor.
	///
	/// Main thread only, like its base. The measurement lives outside the battle state image, so a
	/// load or a reset keeps the boxes shown.
	class PracticeBattleManager : public BattleManager {
	public:
		/// Ticks a published advantage or a recorded gap stays shown; the last half of them fades.
		static constexpr int32_t SHOW_TICKS = 240;
		/// A pause between two block stuns this long or longer is no blockstring and is not recorded.
		static constexpr uint32_t MAX_GAP_PAUSE = 19;

		/// One recorded gap: its age in ticks and the ticks the defender could have acted.
		struct Gap {
			int32_t age;
			int32_t gap;
		};

		/// The measurement of one player's offence against the other player.
		struct BlockingState {
			/// Ticks since the advantage was published, held at SHOW_TICKS; shown below it.
			int32_t advTimer = SHOW_TICKS;
			/// Positive: the attacker could act first.
			int32_t advantage = 0;
			/// Newest first.
			std::list<Gap> gaps;
			/// Ticks since the defender's last block stun in which the defender could act.
			uint32_t freeFrames = 0;
			int32_t advCounter = 0;
			bool wasAttacking = false;
			bool wasBlocking = false;
			bool stunContinues = false;
			bool sawBlock = false;
		};

		/// One box of the measurement as drawn: its rectangle and colour, and its text with its colour
		/// and position, all in battle coordinates.
		struct InfoBox {
			sf::IntRect rect;
			sf::Color boxColor;
			sf::Color textColor;
			std::string text;
			Vector2f textPosition;
		};

		/// The stage area the hit-box display outlines: x 0 to 1000, from the floor up to height 1000.
		static const sf::IntRect stageArea;

	protected:
		BlockingState _leftBlockingState;
		BlockingState _rightBlockingState;

	public:
		/// Whether the scenes' hit-box option is on: every object draws its boxes and the stage is outlined.
		bool _showBoxes = false;

	protected:
		/// Fraction of a tick carried between updates.
		float _speedAcc = 0;
		bool _paused = false;
		bool _step = false;
		/// The image right after construction, before the first tick.
		std::unique_ptr<char[]> _initialState;
		/// The image of the last save; null until the first.
		std::unique_ptr<char[]> _savedState;

	public:
		/// Set by the replay scene: the reset, save and load keys then do nothing.
		bool _replay = false;

	public:
		/// Builds the match as the base does, then keeps its image for the reset. Failures are the
		/// base's; whatever was built is given back.
		PracticeBattleManager(const StageParams &stage, const CharacterParams &leftCharacter, const CharacterParams &rightCharacter);
		~PracticeBattleManager() override;

		/// Runs _speed / 60 ticks on average, carrying the fraction; nothing while paused, unless a step
		/// was asked. False once the match is over.
		bool update() override;
		/// The base's drawing with every object's boxes as _showBoxes says, then the stage outline and
		/// the measurement boxes.
		void render() override;
		/// The base's handling, then F11 pause, F12 step, F9 slower, F10 faster (held within 0 to 255),
		/// and outside replays F6 reset, F7 save and F8 load (nothing without a save).
		void consumeEvent(const sf::Event &event) override;

		/// The boxes of a measurement drawn from position upwards: the advantage while shown, then every
		/// gap, newest first, each 25 pixels above the one before.
		static std::vector<InfoBox> infoBoxes(const BlockingState &state, Vector2f position);
		/// The box and text alphas of a box that is age ticks old: full for the first 120 ticks, then
		/// fading to 0 at SHOW_TICKS.
		static sf::Color boxColor(int32_t age);
		static sf::Color textColor(int32_t age);

		/// The training scenes' options reach the fighters' state through these, between ticks.
		/// Option states: mana 0 normal, 1 empty, 2 half, 3 full, 4 infinite; guard bar and
		/// overdrive 0 normal, 1 disabled, 2 instant regeneration.
		struct Refill {
			uint8_t mana;
			uint8_t guardBar;
			uint8_t overdrive;
		};

		/// Both rounds-won counts back to 0, so that the match never reaches its end.
		void resetScores();
		static uint32_t getBlockStun(const Character &chr);
		/// The fighter's mana at its maximum.
		static void fillMana(Character &chr);
		/// Mana as the state says, the base hit points, the ultimate back unless it is being
		/// performed, and the overdrive and guard bar as their states say.
		static void refill(Character &chr, const Refill &states);

	protected:
		/// The base's tick, then the measurement, also on the tick that ends the match.
		bool _updateLoop() override;

		/// The fighter is in an attack move.
		static bool _isAttacking(const Character &chr);
		/// The fighter is in block stun, or being hit, knocked down or teching.
		static bool _isBlocking(const Character &chr);
		/// False while the fighter stays held in a block or hit stun past this tick.
		static bool _canMashNextFrame(const Character &chr);
		/// One tick of a measurement of the attacker's offence against the defender.
		static void _updateGapState(BlockingState &state, const Character &attacker, const Character &defender);
		/// Draws the boxes of a measurement on the game's screen.
		static void _renderGapState(const BlockingState &state, Vector2f position);
		void _updateFrameStuff();
		void _displayFrameStuff() const;

	private:
		/// Writes the current battle state image into a new buffer.
		std::unique_ptr<char[]> _saveImage() const;
	};
}

#endif //EMBERLATTICE_PRACTICEBATTLEMANAGER_HPP
