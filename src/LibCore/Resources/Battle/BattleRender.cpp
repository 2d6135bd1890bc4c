#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/BattleDrawing.hpp"
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Resources/Battle/HUDGeometry.hpp"
#include "LibCore/Resources/ScissorDraw.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	// Frame times kept for the frames-per-second readout.
	constexpr size_t keptFrameTimes = 60;
	// The area, in HUD pixels, one more copy of a HUD target is worth: below it, regions are copied
	// together with what lies between them. The driver spends as long on a draw call as on filling
	// about this much of the window.
	constexpr float copySlack = 20000;

	void BattleManager::render()
	{
		// Timed before drawing, so the frame readout always has an entry.
		while (this->_fpsTimes.size() >= keptFrameTimes)
			this->_fpsTimes.pop_front();
		this->_fpsTimes.push_back(static_cast<int32_t>(this->_fpsClock.restart().asMicroseconds()));

		// The records of a manager without fighters have nothing to show.
		bool hasHUD = this->_leftHUDData.chr && this->_rightHUDData.chr;

		// The HUD's targets are drawn before anything else: the driver finishes all the drawing queued
		// before a target's texture is used, and none of the window's drawing is queued yet.
		if (hasHUD)
			this->_drawHUDTargets();

		auto layers = BattleDrawing::layerMap(this->_stageObjects, this->_platforms, this->_objects);

		for (auto &step : BattleDrawing::drawSequence(layers, this->isLeftFirst())) {
			switch (step.kind) {
			case BattleDrawing::Step::OBJECT:
				step.object->render();
				break;
			case BattleDrawing::Step::STAGE:
				game->textureMgr.render(this->_stage);
				break;
			case BattleDrawing::Step::HUD:
				if (hasHUD)
					this->_drawHUD();
				break;
			case BattleDrawing::Step::READOUTS:
				this->_renderReadouts();
				break;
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

	void BattleManager::_renderReadouts() const
	{
		auto &screen = *game->screen;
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
	}

	void BattleManager::_drawHUDTargets()
	{
		HUDCanvas left(this->_hud, this->_leftHUDCells);
		HUDCanvas right(this->_rightHUD, this->_rightHUDCells);
		HUDCanvas hud(this->_hud, this->_hudCells);
		sf::Sprite rightHalf(this->_rightHUD.getTexture());
		// The left half's own view, on the pixels a target of its own would give it: each lands as there.
		sf::View leftView({0, 0, 550, 700});
		sf::VertexArray leftCover(sf::TriangleStrip, 4);

		this->_rightHUDData.render(right);
		right.flush();
		this->_rightHUD.display();
		// The driver waits for the right half at its first use: now, while nothing of the HUD is queued,
		// so that the HUD is drawn in one pass.
		ScissorDraw::prepare(this->_hud, rightHalf);
		hud.clear();
		leftView.setViewport({0, 0, 0.5f, 1});
		this->_hud.setView(leftView);
		this->_leftHUDData.render(left);
		left.flush();
		this->_hud.setView(this->_hud.getDefaultView());

		auto leftRegions = this->_leftHUDCells.regions(copySlack);
		auto rightRegions = this->_rightHUDCells.regions(copySlack);

		// Drawn on a cleared HUD, the left half leaves what a copy of it, drawn alone, would leave once
		// its colours are multiplied by their alpha.
		leftCover[1].position = {550, 0};
		leftCover[2].position = {0, 700};
		leftCover[3].position = {550, 700};
		ScissorDraw::draw(this->_hud, leftCover, leftRegions, sf::RenderStates(HUDGeometry::premultiply));
		// The right half is mirrored into the HUD's right half, and so are its regions. Only what was
		// drawn on the halves is copied: the rest of them is as clear as the HUD.
		rightHalf.setPosition(1100, 0);
		rightHalf.setScale(-1, 1);
		for (auto &region : rightRegions)
			region.left = 1100 - region.left - region.width;
		ScissorDraw::draw(this->_hud, rightHalf, rightRegions);
		for (auto *regions : {&leftRegions, &rightRegions})
			for (auto &region : *regions)
				this->_hudCells.mark(region, 0);
		this->_leftHUDData.renderNoReverse(hud);
		this->_rightHUDData.renderNoReverse(hud);
		hud.flush();
		this->_hud.display();
		// The window has nothing queued yet: the driver's wait for the HUD at its first use is short now,
		// while after the stage it would wait for the stage too.
		ScissorDraw::prepare(*game->screen, sf::Sprite(this->_hud.getTexture()));
	}

	void BattleManager::_drawHUD()
	{
		// The HUD lies at (-50, -600) of the battle; only its drawn cells are copied.
		constexpr float left = -50;
		constexpr float top = -600;
		auto regions = this->_hudCells.regions(copySlack);
		sf::Sprite hud(this->_hud.getTexture());

		for (auto &region : regions) {
			region.left += left;
			region.top += top;
		}
		hud.setPosition(left, top);
		ScissorDraw::draw(*game->screen, hud, regions);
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
