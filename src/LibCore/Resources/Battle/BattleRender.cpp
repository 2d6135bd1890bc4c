#include <SFML/Graphics/Sprite.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/BattleDrawing.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	// Frame times kept for the frames-per-second readout.
	constexpr size_t keptFrameTimes = 60;

	void BattleManager::render()
	{
		// Timed before drawing, so the frame readout always has an entry.
		while (this->_fpsTimes.size() >= keptFrameTimes)
			this->_fpsTimes.pop_front();
		this->_fpsTimes.push_back(static_cast<int32_t>(this->_fpsClock.restart().asMicroseconds()));

		auto &screen = *game->screen;
		auto layers = BattleDrawing::layerMap(this->_stageObjects, this->_platforms, this->_objects);

		for (auto &step : BattleDrawing::drawSequence(layers, this->isLeftFirst())) {
			switch (step.kind) {
			case BattleDrawing::Step::OBJECT:
				step.object->render();
				break;
			case BattleDrawing::Step::STAGE:
				game->textureMgr.render(this->_stage);
				break;
			case BattleDrawing::Step::HUD: {
				// The records of a manager without fighters have nothing to show.
				if (!this->_leftHUDData.chr || !this->_rightHUDData.chr)
					break;
				this->_leftHUDData.render(this->_leftHUD);
				this->_leftHUD.display();
				this->_rightHUDData.render(this->_rightHUD);
				this->_rightHUD.display();
				this->_hud.clear(sf::Color::Transparent);

				sf::Sprite left(this->_leftHUD.getTexture());
				sf::Sprite right(this->_rightHUD.getTexture());

				right.setPosition(1100, 0);
				right.setScale(-1, 1);
				this->_hud.draw(left);
				this->_hud.draw(right);
				this->_leftHUDData.renderNoReverse(this->_hud);
				this->_rightHUDData.renderNoReverse(this->_hud);
				this->_hud.display();

				sf::Sprite hud(this->_hud.getTexture());

				hud.setPosition(-50, -600);
				screen.draw(hud);
				break;
			}
			case BattleDrawing::Step::READOUTS: {
				auto tps = BattleDrawing::speedReadout(this->_tpsTimes, "TPS");
				auto fps = BattleDrawing::speedReadout(this->_fpsTimes, "FPS");

				screen.borderColor(2, sf::Color::Black);
				screen.fillColor(sf::Color::White);
				screen.textSize(20);
				if (tps)
					screen.displayElement(*tps, {900, 75}, 145, Screen::ALIGN_RIGHT);
				if (fps)
					screen.displayElement(*fps, {900, 50}, 145, Screen::ALIGN_RIGHT);
				screen.textSize(30);
				screen.borderColor(0, sf::Color::Transparent);
				break;
			}
			case BattleDrawing::Step::LEFT_FIGHTER:
				if (this->_leftCharacter)
					this->_renderCharacter(*this->_leftCharacter);
				break;
			case BattleDrawing::Step::RIGHT_FIGHTER:
				if (this->_rightCharacter)
					this->_renderCharacter(*this->_rightCharacter);
				break;
			}
		}

		bool aFighterIsDown = (this->_leftCharacter && this->_leftCharacter->_hp == 0) || (this->_rightCharacter && this->_rightCharacter->_hp == 0);
		bool aSideWon = this->_leftHUDData.score == 2 || this->_rightHUDData.score == 2;

		switch (BattleDrawing::bannerChoice(this->roundEndTimer, aFighterIsDown, aSideWon, this->roundStartTimer)) {
		case BattleDrawing::Banner::ROUND_END:
			this->_renderRoundEndAnimation();
			break;
		case BattleDrawing::Banner::END_GAME:
			this->_renderEndGameAnimation();
			break;
		case BattleDrawing::Banner::ROUND_START:
			this->_renderRoundStartAnimation();
			break;
		case BattleDrawing::Banner::NONE:
			break;
		}
	}

	void BattleManager::_renderCharacter(const Character &character)
	{
		for (unsigned i = 0; i < this->_limitSprites.size(); i++)
			this->_limitSprites[i].setRotation(BattleDrawing::limitRingRotation(i, this->_limitAnimTimer));

		auto rings = BattleDrawing::limitRings(character._limitEffects);
		auto drawRing = [&](unsigned index) {
			auto &sprite = this->_limitSprites[index];

			sprite.setPosition(BattleDrawing::limitRingPosition(character._position, game->textureMgr.getTextureSize(sprite.textureHandle).y));
			game->textureMgr.render(sprite);
		};

		for (auto index : rings)
			drawRing(index);
		character.render();
		for (auto index : rings)
			drawRing(index + 1);
	}
}
