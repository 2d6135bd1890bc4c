/*
 * Drives a battle at a chosen speed and measures how each player's attacks leave the other. Key
 * events only set flags, change the speed or restore an image; the next update turns the speed
 * into whole ticks. After each base tick both fighters are read twice with their roles swapped,
 * once per BlockingState, so the two measurements stay independent. Rendering only reads those
 * states, turning them into boxes whose alpha depends on their age in ticks, so the boxes stop
 * fading while the battle is paused.
 */
#include <cstdint>
#include <utility>
#include <SFML/Window/Event.hpp>
#include "LibCore/Resources/Battle/PracticeBattleManager.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Screen.hpp"

namespace Emberlattice
{
	namespace
	{
		// Boxes keep their full colour for this many ticks, then fade out until SHOW_TICKS.
		constexpr int32_t FADE_START = 120;
		constexpr uint8_t BOX_ALPHA = 160;
		constexpr uint8_t TEXT_ALPHA = 255;
		constexpr int BOX_WIDTH = 100;
		constexpr int BOX_HEIGHT = 20;
		constexpr float BOX_SPACING = 25;
		constexpr float TEXT_MARGIN = 2;
		constexpr unsigned INFO_TEXT_SIZE = 15;
		constexpr unsigned DEFAULT_TEXT_SIZE = 30;
		constexpr float OUTLINE_THICKNESS = 2;
		// Where each player's boxes start, just below the floor line.
		constexpr Vector2f LEFT_INFO_POSITION{150, 0};
		constexpr Vector2f RIGHT_INFO_POSITION{750, 0};

		// Actions between these are being hit in the air, knocked down, teching or landing from a tech.
		constexpr unsigned FIRST_DOWN_ACTION = 39;
		constexpr unsigned LAST_DOWN_ACTION = 50;
		constexpr unsigned FIRST_ATTACK_ACTION = 100;
		// The block and hit stun actions in which the fighter cannot act until its stun's last tick:
		// ground high block and hit, ground low block and hit, air block and air hit.
		constexpr unsigned STUN_ACTIONS[] = {25, 29, 30, 34, 35, 39};

		// The fade lasts SHOW_TICKS - FADE_START = 120 ticks, the same as the divisor, so the
		// factor starts at exactly 1 and there is no jump at age 120. At age 180 it is 60 / 120 =
		// 0.5: a box alpha of 160 becomes 80 and a text alpha of 255 becomes 127.
		uint8_t fade(int32_t age, uint8_t full)
		{
			if (age < FADE_START)
				return full;

			float f = static_cast<float>(PracticeBattleManager::SHOW_TICKS - age) / FADE_START;

			// Truncated as the value is; an age past the end shows nothing rather than wrapping.
			return f <= 0 ? 0 : static_cast<uint8_t>(full * f);
		}

		PracticeBattleManager::InfoBox infoBox(int32_t age, std::string text, Vector2f position)
		{
			return {
				{static_cast<int>(position.x), static_cast<int>(position.y), BOX_WIDTH, BOX_HEIGHT},
				PracticeBattleManager::boxColor(age),
				PracticeBattleManager::textColor(age),
				std::move(text),
				{position.x + TEXT_MARGIN, position.y + TEXT_MARGIN},
			};
		}
	}

	// The height is negative because y decreases upwards: the rectangle runs from the floor at y 0
	// to y -1000.
	const sf::IntRect PracticeBattleManager::stageArea{0, 0, 1000, -1000};

	PracticeBattleManager::PracticeBattleManager(const StageParams &stage, const CharacterParams &leftCharacter, const CharacterParams &rightCharacter) :
		BattleManager(stage, leftCharacter, rightCharacter),
		_initialState(this->_saveImage())
	{
	}

	PracticeBattleManager::~PracticeBattleManager() = default;

	std::unique_ptr<char[]> PracticeBattleManager::_saveImage() const
	{
		auto image = std::make_unique<char[]>(this->getBufferSize());

		this->copyToBuffer(image.get());
		return image;
	}

	// At speed 60 each update adds exactly 1 and runs one tick. At 90 it adds 1.5, so updates run
	// one tick, then two, in turn. A step adds the same amount as a normal update, so at speed 30
	// it takes two steps to advance one tick.
	bool PracticeBattleManager::update()
	{
		if (this->_paused && !this->_step)
			return true;
		// Cleared while running too, so a step asked for outside a pause is used up here and does
		// not fire after a later pause.
		this->_step = false;
		this->_speedAcc += this->_speed / 60.f;
		while (this->_speedAcc >= 1) {
			this->_speedAcc -= 1;
			// The end of the match stops the loop at once, even if the speed had more ticks due in
			// this update.
			if (!this->_updateLoop())
				return false;
		}
		return true;
	}

	bool PracticeBattleManager::_updateLoop()
	{
		bool result = BattleManager::_updateLoop();

		// Runs after the base's tick, so the measurement sees the actions and stuns that this tick
		// produced.
		this->_updateFrameStuff();
		return result;
	}

	void PracticeBattleManager::consumeEvent(const sf::Event &event)
	{
		BattleManager::consumeEvent(event);
		if (event.type != sf::Event::KeyPressed)
			return;
		switch (event.key.code) {
		case sf::Keyboard::F11:
			this->_paused = !this->_paused;
			return;
		case sf::Keyboard::F12:
			this->_step = true;
			return;
		case sf::Keyboard::F9:
			// Held at 0: wrapping would jump from a stopped battle to over four ticks per update.
			if (this->_speed > 0)
				this->_speed--;
			return;
		case sf::Keyboard::F10:
			if (this->_speed < UINT8_MAX)
				this->_speed++;
			return;
		// The keys above have returned by now and so work in replays too; only the state keys go
		// on past this switch.
		default:
			break;
		}
		// A replay plays its recorded match: its state keys stay locked.
		if (this->_replay)
			return;
		if (event.key.code == sf::Keyboard::F8) {
			if (this->_savedState)
				this->restoreFromBuffer(this->_savedState.get());
		} else if (event.key.code == sf::Keyboard::F7) {
			// The old image is freed first, so two saves are not held at once.
			this->_savedState.reset();
			this->_savedState = this->_saveImage();
		} else if (event.key.code == sf::Keyboard::F6)
			this->restoreFromBuffer(this->_initialState.get());
	}

	void PracticeBattleManager::render()
	{
		// The flags are written again on every draw, so objects that joined the battle since the
		// last one follow the switch as well.
		this->_leftCharacter->showBoxes = this->_showBoxes;
		this->_rightCharacter->showBoxes = this->_showBoxes;
		for (auto &platform : this->_platforms)
			platform->showBoxes = this->_showBoxes;
		for (auto &[id, object] : this->_objects)
			object->showBoxes = this->_showBoxes;
		for (auto &object : this->_stageObjects)
			object->showBoxes = this->_showBoxes;

		BattleManager::render();
		if (this->_showBoxes) {
			// The outline is a border around a transparent fill. The border is set back to 0
			// afterwards, or the measurement boxes drawn next would get one too.
			game->screen->borderColor(OUTLINE_THICKNESS, sf::Color::White);
			game->screen->displayElement(stageArea, sf::Color::Transparent);
			game->screen->borderColor(0, sf::Color::Transparent);
		}
		this->_displayFrameStuff();
	}

	bool PracticeBattleManager::_isAttacking(const Character &chr)
	{
		return chr._action >= FIRST_ATTACK_ACTION;
	}

	bool PracticeBattleManager::_isBlocking(const Character &chr)
	{
		return chr._blockStun != 0 || (chr._action >= FIRST_DOWN_ACTION && chr._action <= LAST_DOWN_ACTION);
	}

	// With action 30 a stun of 5 gives false and a stun of 1 gives true, so the last stun tick
	// already counts as free. Actions outside the list give true even when _isBlocking holds, as
	// for a knocked-down fighter in action 45.
	bool PracticeBattleManager::_canMashNextFrame(const Character &chr)
	{
		for (unsigned action : STUN_ACTIONS)
			if (chr._action == action)
				return chr._blockStun == 1;
		return true;
	}

	// The advantage counts the ticks between the two fighters becoming free. If the attacker
	// recovers 5 ticks before the defender, the counter climbs to 5 and +5 is published; if the
	// defender is free 3 ticks earlier, it falls from 0 to -3. Publishing waits for the first tick
	// on which neither attacks nor blocks.
	void PracticeBattleManager::_updateGapState(BlockingState &state, const Character &attacker, const Character &defender)
	{
		bool attacking = _isAttacking(attacker);
		bool blocking = _isBlocking(defender);

		// Ageing comes before anything new is recorded, so a fresh advantage or gap leaves this
		// tick with age 0.
		if (state.advTimer < SHOW_TICKS)
			state.advTimer++;
		for (auto &entry : state.gaps)
			entry.age++;
		// New gaps enter at the front, so the oldest is at the back and checking that end is
		// enough.
		while (!state.gaps.empty() && state.gaps.back().age >= SHOW_TICKS)
			state.gaps.pop_back();

		if (!_canMashNextFrame(defender)) {
			// A new block stun begins: the ticks the defender was free since the last one are the gap.
			if (!state.stunContinues && blocking) {
				// One is subtracted because the last stun tick was counted as free. A stun ending
				// at 1, three free ticks and a new stun give freeFrames 4 and a gap of 3; a new
				// stun right after the last tick gives a gap of 0.
				if (state.freeFrames >= 1 && state.freeFrames <= MAX_GAP_PAUSE)
					state.gaps.push_front({0, static_cast<int32_t>(state.freeFrames) - 1});
				state.freeFrames = 0;
			}
		} else
			state.freeFrames++;

		if (blocking) {
			// Zero while the attack is still going on, which also discards the negative count
			// built up before it connected.
			state.advCounter = attacking ? 0 : state.advCounter + 1;
			state.wasAttacking = attacking;
			state.wasBlocking = true;
			state.sawBlock = true;
			// On the last stun tick this turns false, so stun on the next tick counts as a new
			// block. A hit landing earlier merely extends the stun and records no gap.
			state.stunContinues = defender._blockStun != 1;
		} else if (attacking) {
			state.advCounter--;
			state.wasAttacking = true;
			state.wasBlocking = false;
			state.stunContinues = false;
		} else {
			if (state.wasAttacking || state.wasBlocking) {
				// An attack that met no block or hit publishes nothing, and the previous advantage
				// keeps its own timer.
				if (state.sawBlock) {
					state.advantage = state.advCounter;
					state.advTimer = 0;
				}
				state.advCounter = 0;
			}
			state.wasAttacking = false;
			state.wasBlocking = false;
			state.stunContinues = false;
			state.sawBlock = false;
		}
	}

	void PracticeBattleManager::_updateFrameStuff()
	{
		_updateGapState(this->_leftBlockingState, *this->_leftCharacter, *this->_rightCharacter);
		_updateGapState(this->_rightBlockingState, *this->_rightCharacter, *this->_leftCharacter);
	}

	sf::Color PracticeBattleManager::boxColor(int32_t age)
	{
		return {160, 160, 160, fade(age, BOX_ALPHA)};
	}

	sf::Color PracticeBattleManager::textColor(int32_t age)
	{
		return {255, 255, 255, fade(age, TEXT_ALPHA)};
	}

	std::vector<PracticeBattleManager::InfoBox> PracticeBattleManager::infoBoxes(const BlockingState &state, Vector2f position)
	{
		std::vector<InfoBox> boxes;

		if (state.advTimer < SHOW_TICKS) {
			// A negative advantage brings its own sign.
			auto sign = state.advantage >= 0 ? "Adv: +" : "Adv: ";

			// An advantage of 0 reads "Adv: +0F" and one of -3 reads "Adv: -3F".
			boxes.push_back(infoBox(state.advTimer, sign + std::to_string(state.advantage) + "F", position));
			position.y -= BOX_SPACING;
		}
		// Once the advantage has expired, the newest gap takes the start position and the others
		// move down with it.
		for (auto &entry : state.gaps) {
			boxes.push_back(infoBox(entry.age, "Gap: " + std::to_string(entry.gap) + "F", position));
			position.y -= BOX_SPACING;
		}
		return boxes;
	}

	void PracticeBattleManager::_renderGapState(const BlockingState &state, Vector2f position)
	{
		auto &screen = *game->screen;

		screen.textSize(INFO_TEXT_SIZE);
		for (auto &box : infoBoxes(state, position)) {
			screen.displayElement(box.rect, box.boxColor);
			screen.fillColor(box.textColor);
			screen.displayElement(box.text, box.textPosition, 0, Screen::ALIGN_LEFT);
		}
		// The screen keeps its text size and fill colour between draws, so both are put back for
		// whatever is drawn next.
		screen.fillColor(sf::Color::White);
		screen.textSize(DEFAULT_TEXT_SIZE);
	}

	void PracticeBattleManager::_displayFrameStuff() const
	{
		_renderGapState(this->_leftBlockingState, LEFT_INFO_POSITION);
		_renderGapState(this->_rightBlockingState, RIGHT_INFO_POSITION);
	}

	void PracticeBattleManager::resetScores()
	{
		this->_leftHUDData.score = 0;
		this->_rightHUDData.score = 0;
	}

	uint32_t PracticeBattleManager::getBlockStun(const Character &chr)
	{
		return chr._blockStun;
	}

	void PracticeBattleManager::fillMana(Character &chr)
	{
		chr._mana = static_cast<float>(chr._maxMana);
	}

	// State 0 leaves a gauge as it is, and so does mana state 4 here. The hit points are restored
	// on every call, whatever the states are.
	void PracticeBattleManager::refill(Character &chr, const Refill &states)
	{
		switch (states.mana) {
		case 1:
			chr._mana = 0;
			break;
		case 2:
			chr._mana = static_cast<float>(chr._maxMana) * 0.5f;
			break;
		case 3:
			fillMana(chr);
			break;
		default:
			break;
		}
		chr._hp = chr._baseHp;

		auto *data = chr.getCurrentFrameData();

		// The flag survives only while the current frame belongs to an ultimate; a null frame
		// clears it.
		chr._ultimateUsed = chr._ultimateUsed && data && data->oFlag.ultimate;
		if (states.overdrive == 1) {
			chr._odCooldown = chr._maxOdCooldown;
			chr._odCooldownTotal = chr._maxOdCooldown;
		} else if (states.overdrive == 2)
			chr._odCooldown = 0;
		if (states.guardBar == 1)
			chr._guardCooldown = chr._maxGuardCooldown;
		else if (states.guardBar == 2) {
			// The cooldown goes along with the refill; state 1 sets only the cooldown and leaves
			// the bar's value alone.
			chr._guardCooldown = 0;
			chr._guardBar = chr._maxGuardBar;
		}
	}
}
