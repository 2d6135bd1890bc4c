#include <cmath>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// Indexes of _roundTextures.
		enum RoundTexture : size_t {
			TEXTURE_KO,
			TEXTURE_START,
			TEXTURE_P1WIN,
			TEXTURE_P2WIN,
			TEXTURE_ID,
			TEXTURE_ROUND1,
		};
		// The fight starts this many frames into the round-start sequence.
		constexpr int32_t ROUND_BANNER_FRAMES = 120;
		constexpr int32_t ROUND_START_END = 140;
		// Frames between a KO and the next round start; the end-of-match sequence starts there too.
		constexpr int32_t PAUSE_FRAMES = 120;
		constexpr uint32_t ROUND_END_HOLD = 120;
		// Scores reach this to win the match.
		constexpr uint8_t WINNING_SCORE = 2;
	}

	void BattleManager::_setBanner(const sf::Texture &texture, float scale, sf::Uint8 alpha)
	{
		auto size = texture.getSize();

		this->_roundSprite.setTexture(texture, true);
		this->_roundSprite.setScale(scale, scale);
		this->_roundSprite.setColor(sf::Color(255, 255, 255, alpha));
		this->_roundSprite.setOrigin(static_cast<float>(size.x) * 0.5f, static_cast<float>(size.y) * 0.5f);
		this->_roundSprite.setPosition(500, -250);
	}

	void BattleManager::_updateRoundStartAnimation()
	{
		int32_t s = this->roundStartTimer;

		if (s < 0) {
			this->roundStartTimer = s + 1;
			return;
		}
		if (s == 0) {
			this->roundEndTimer = 0;
			this->_leftCharacter->reset();
			this->_rightCharacter->reset();
		}
		if (s == ROUND_BANNER_FRAMES) {
			this->_leftCharacter->setAttacksDisabled(false);
			this->_rightCharacter->setAttacksDisabled(false);
		}
		if (s < ROUND_BANNER_FRAMES) {
			size_t texture = this->currentRound <= 2 ? TEXTURE_ROUND1 + this->currentRound : TEXTURE_ID;
			auto alpha = static_cast<sf::Uint8>(s <= 17 ? 15 * s : 255);

			this->_setBanner(this->_roundTextures[texture], 1 + std::exp(static_cast<float>(-s) / 2), alpha);
		} else {
			float left = static_cast<float>(ROUND_START_END - s) / 20;

			this->_setBanner(this->_roundTextures[TEXTURE_START], std::exp(static_cast<float>(s - ROUND_BANNER_FRAMES) / 10), static_cast<sf::Uint8>(left * 255));
		}
		this->roundStartTimer = s + 1;
	}

	void BattleManager::_updateRoundEndAnimation()
	{
		uint32_t t = this->roundEndTimer;

		if (t == 0) {
			game->soundMgr.play(BASICSOUND_KNOCK_OUT);
			// A double KO scores for both, but at match point for both it decides nothing.
			if (this->_rightCharacter->_hp == 0)
				this->_leftHUDData.score++;
			if (this->_leftCharacter->_hp == 0)
				this->_rightHUDData.score++;
			this->currentRound++;
			if (this->_leftHUDData.score == WINNING_SCORE && this->_rightHUDData.score == WINNING_SCORE) {
				this->_leftHUDData.score = 1;
				this->_rightHUDData.score = 1;
			}
			this->_leftCharacter->setAttacksDisabled(true);
			this->_rightCharacter->setAttacksDisabled(true);
			this->roundStartTimer = -PAUSE_FRAMES;
		}
		if (t == ROUND_END_HOLD) {
			// Held until every fallen fighter lies on the ground.
			for (auto chr : {&*this->_leftCharacter, &*this->_rightCharacter})
				if (chr->_hp == 0 && chr->_action != ACTION_KNOCKED_DOWN)
					return;
			this->roundEndTimer = t + 1;
			return;
		}

		const auto &ko = this->_roundTextures[TEXTURE_KO];

		if (t <= 16)
			this->_setBanner(ko, static_cast<float>(t) / 17, static_cast<sf::Uint8>(15 * t));
		else if (t <= 102)
			this->_setBanner(ko, 1 + static_cast<float>(t - 17) / 206, 255);
		else
			this->_setBanner(ko, 1.5f + static_cast<float>(t - 103) / 8.5f, static_cast<sf::Uint8>(255 - (255 * t - 26265) / 17));
		this->roundEndTimer = t + 1;
	}

	bool BattleManager::_updateEndGameAnimation()
	{
		int32_t s = this->roundStartTimer;
		bool rightWins = this->_rightHUDData.score == WINNING_SCORE;
		Character &winner = rightWins ? *this->_rightCharacter : *this->_leftCharacter;

		if (s == -PAUSE_FRAMES) {
			this->_leftCharacter->disableInputs(true);
			this->_rightCharacter->disableInputs(true);
			// A winner knocked out too (a double KO at 1-0) stays down for good: waiting for it to stand
			// would hold the match for ever, so it ends without a victory animation.
			if (winner._hp == 0)
				this->ended = true;
			else {
				// The victory animation waits until the winner stands idle.
				if (winner._action != ACTION_IDLE)
					return true;
				winner.onMatchEnd();
			}
			this->roundStartTimer = -PAUSE_FRAMES + 1;
			if (!this->ended) {
				this->_roundSprite.setScale(0, 0);
				return true;
			}
		} else {
			this->ended = this->ended || !winner.matchEndUpdate();
			if (!this->ended) {
				this->_roundSprite.setScale(0, 0);
				return true;
			}
		}

		const auto &texture = this->_roundTextures[rightWins ? TEXTURE_P2WIN : TEXTURE_P1WIN];

		// Before the banner's full size it grows in as the KO banner does; it is hidden while the
		// counter is still negative.
		if (s < 0)
			this->_setBanner(texture, 0, 0);
		else if (s <= 16)
			this->_setBanner(texture, static_cast<float>(s) / 17, static_cast<sf::Uint8>(15 * s));
		else {
			int32_t fade = s < 120 ? 0 : 15 * (s - 120);

			this->_setBanner(texture, 1 + static_cast<float>(s - 17) / 206, static_cast<sf::Uint8>(fade > 254 ? 0 : 255 - fade));
		}
		this->roundStartTimer = s + 1;
		return this->roundStartTimer <= ROUND_START_END;
	}

	void BattleManager::_renderRoundStartAnimation() const
	{
		if (this->roundStartTimer >= 0)
			game->screen->draw(this->_roundSprite);
	}

	void BattleManager::_renderRoundEndAnimation() const
	{
		game->screen->draw(this->_roundSprite);
	}

	void BattleManager::_renderEndGameAnimation() const
	{
		game->screen->draw(this->_roundSprite);
	}
}
