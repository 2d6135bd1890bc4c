/*
 * Redraws a battle frame, its practice additions, the input lists and the on-screen pad by a plain
 * route, and compares two images pixel by pixel. It reads the manager's own state through member
 * pointers, so drawing starts from the live match rather than from a copy. battle() takes the
 * order of the layers and the choice of banner from BattleDrawing and the rest of the frame hangs
 * on it: practice() sets the box flags, calls battle() and then draws its extras on top. The HUD,
 * input rows and pad are composed in off-screen textures that are kept between calls, then drawn
 * on the game's screen. The effect counters can be read and written back, so that two drawings can
 * start from the same animation state.
 */
#include <sstream>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include "ReferenceDrawing.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Battle/BattleDrawing.hpp"
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Resources/Battle/InputDisplay.hpp"

namespace Emberlattice
{
	// The pad's parts.
	struct VirtualControllerProbe {
		static void draw(VirtualController &pad, sf::RenderTexture &canvas)
		{
			// White with zero alpha, not transparent black: a half-transparent edge blended onto
			// the canvas mixes its colour with white, so black would darken it.
			canvas.clear(sf::Color(255, 255, 255, 0));
			for (auto &button : pad._buttons)
				canvas.draw(button);
			// Without blending the stick's back replaces the pixels under it, alpha included, so
			// buttons drawn earlier don't show through its transparent parts. The top is then
			// blended over it as usual.
			canvas.draw(pad._stickBack, sf::RenderStates(sf::BlendNone));
			canvas.draw(pad._stickTop);
			canvas.display();
		}
	};
}

namespace ReferenceDrawing
{
	namespace
	{
		// The manager's protected state, through member pointers formed in a derived class.
		struct Reach : BattleManager {
			// Naming the member through Reach satisfies the protected access check, yet the
			// pointer's type is that of the base which declares the member. It can therefore be
			// applied to a manager that is not a Reach, and no cast is needed.
			static constexpr auto stage = &Reach::_stage;
			static constexpr auto stageObjects = &Reach::_stageObjects;
			static constexpr auto platforms = &Reach::_platforms;
			static constexpr auto objects = &Reach::_objects;
			static constexpr auto leftHUD = &Reach::_leftHUDData;
			static constexpr auto rightHUD = &Reach::_rightHUDData;
			static constexpr auto tpsTimes = &Reach::_tpsTimes;
			static constexpr auto fpsTimes = &Reach::_fpsTimes;
			static constexpr auto fpsClock = &Reach::_fpsClock;
			static constexpr auto leftCharacter = &Reach::_leftCharacter;
			static constexpr auto rightCharacter = &Reach::_rightCharacter;
			static constexpr auto renderCharacter = &Reach::_renderCharacter;
			static constexpr auto readouts = &Reach::_renderReadouts;
			static constexpr auto roundEndTimer = &Reach::roundEndTimer;
			static constexpr auto roundStartTimer = &Reach::roundStartTimer;
			static constexpr auto roundEnd = &Reach::_renderRoundEndAnimation;
			static constexpr auto endGame = &Reach::_renderEndGameAnimation;
			static constexpr auto roundStart = &Reach::_renderRoundStartAnimation;
			static constexpr auto moveSprites = &Reach::_moveSprites;
			static constexpr auto font = &Reach::_font;
		};

		struct PracticeReach : PracticeBattleManager {
			static constexpr auto frameStuff = &PracticeReach::_displayFrameStuff;
		};

		struct FighterReach : Character {
			static constexpr auto hp = &FighterReach::_hp;
			static constexpr auto effectCounter = &FighterReach::_effectAnimCtr;
		};

		// The HUD's targets, made once.
		struct Targets {
			sf::RenderTexture left;
			sf::RenderTexture right;
			sf::RenderTexture hud;

			Targets()
			{
				(void)this->left.create(550, 700);
				(void)this->right.create(550, 700);
				(void)this->hud.create(1100, 700);
			}
		};

		// The halves drawn whole and copied whole, then the unmirrored elements, then the HUD on the window.
		void drawHUD(BattleManager &manager)
		{
			static Targets targets;
			auto &leftData = manager.*Reach::leftHUD;
			auto &rightData = manager.*Reach::rightHUD;
			// Every cell marked: each clear is a whole one.
			DrawnCells leftCells({550, 700}, 25, true);
			DrawnCells rightCells({550, 700}, 25, true);
			DrawnCells hudCells({1100, 700}, 25, true);
			HUDCanvas left(targets.left, leftCells, false);
			HUDCanvas right(targets.right, rightCells, false);
			HUDCanvas hud(targets.hud, hudCells, false);

			leftData.render(left);
			targets.left.display();
			rightData.render(right);
			targets.right.display();
			targets.hud.clear(sf::Color::Transparent);

			sf::Sprite leftHalf(targets.left.getTexture());
			sf::Sprite rightHalf(targets.right.getTexture());

			rightHalf.setPosition(1100, 0);
			// The negative scale mirrors around the sprite's own left edge, so that edge has to
			// stand at 1100: texture column 0 lands at 1100 and column 550 at 550, which fills the
			// right half exactly.
			rightHalf.setScale(-1, 1);
			targets.hud.draw(leftHalf);
			targets.hud.draw(rightHalf);
			leftData.renderNoReverse(hud);
			rightData.renderNoReverse(hud);
			targets.hud.display();

			sf::Sprite whole(targets.hud.getTexture());

			// In view coordinates the 1100 by 700 picture then spans x from -50 to 1050 and y from
			// -600 to 100.
			whole.setPosition(-50, -600);
			game->screen->draw(whole);
		}

		void drawIcon(unsigned handle, Vector2f position)
		{
			if (handle == 0)
				return;

			Sprite sprite;

			sprite.textureHandle = handle;

			Vector2u size = game->textureMgr.getTextureSize(handle);

			game->textureMgr.setTexture(sprite);
			sprite.setTextureRect({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
			// Each axis is scaled on its own, so an icon fills 20 by 20 whatever its texture's
			// proportions: a 40 by 80 texture gets 0.5 and 0.25.
			sprite.setScale(20 / static_cast<float>(size.x), 20 / static_cast<float>(size.y));
			game->screen->displayElement(sprite, position);
		}

		void drawInputs(BattleManager &manager, const std::vector<ReplayData> &data, Vector2f position, bool side)
		{
			static sf::RenderTexture strip;
			auto &moveSprites = manager.*Reach::moveSprites;
			auto &screen = *game->screen;

			if (strip.getSize() != sf::Vector2u(150, 24))
				(void)strip.create(150, 24);
			strip.clear(sf::Color::Transparent);

			sf::RectangleShape dark({24, 24});
			sf::RectangleShape light({126, 24});

			dark.setFillColor({0, 0, 0, 160});
			light.setFillColor({160, 160, 160, 160});
			light.setPosition(24, 0);
			strip.draw(dark);
			strip.draw(light);
			strip.display();

			sf::Sprite row(strip.getTexture());
			// Flipping the row makes it extend to the left of its position, so it is moved right
			// by its width of 150 to cover the same area. The dark cell, at 0 to 24 in the strip,
			// then lies at 126 to 150, which is why the direction icon's offset is 126 on that
			// side.
			float s = side ? 0 : 150;

			if (!side)
				row.setScale(-1, 1);
			// The backgrounds are drawn for the full number of rows, even when there are few
			// inputs or none. A step of 28 for a height of 24 leaves a gap of 4 between rows.
			for (unsigned i = 0; i < InputDisplay::maxRows; i++) {
				row.setPosition(position.x + s, position.y + 28 * static_cast<float>(i));
				screen.draw(row);
			}

			float h = side ? 0 : 126;
			auto rows = InputDisplay::rows(data, side);

			for (size_t r = 0; r < rows.size(); r++) {
				float top = position.y + 28 * static_cast<float>(r);

				// Direction 5 gets no icon, but its row still shows its buttons and frame count.
				if (rows[r].direction != 5)
					drawIcon(moveSprites[InputDisplay::directionSprite(rows[r].direction)], {position.x + h + 2, top + 2});
				// A button whose sprite index is beyond the loaded move sprites is skipped, not
				// looked up.
				for (auto &button : rows[r].buttons)
					if (button.sprite < moveSprites.size())
						drawIcon(moveSprites[button.sprite], {position.x + button.offset + 6, top + 2});
				screen.setFont(manager.*Reach::font);
				screen.textSize(12);
				screen.displayElement(std::to_string(rows[r].frames), {position.x + 2, top + 5}, 146, side ? Screen::ALIGN_RIGHT : Screen::ALIGN_LEFT);
				// Font and text size are state of the shared screen, so they are set back for
				// whatever writes text next.
				screen.setFont(game->font);
				screen.textSize(30);
			}
		}
	}

	void battle(BattleManager &manager)
	{
		auto &fpsTimes = manager.*Reach::fpsTimes;

		// Trimming to 59 before the push keeps at most 60 frame times. This comes before the
		// drawing steps, so the readouts already count the current frame.
		while (fpsTimes.size() >= 60)
			fpsTimes.pop_front();
		fpsTimes.push_back(static_cast<int32_t>((manager.*Reach::fpsClock).restart().asMicroseconds()));

		auto &left = manager.*Reach::leftCharacter;
		auto &right = manager.*Reach::rightCharacter;
		auto layers = BattleDrawing::layerMap(manager.*Reach::stageObjects, manager.*Reach::platforms, manager.*Reach::objects);

		for (auto &step : BattleDrawing::drawSequence(layers, manager.isLeftFirst())) {
			switch (step.kind) {
			case BattleDrawing::Step::OBJECT:
				step.object->render();
				break;
			case BattleDrawing::Step::STAGE:
				game->textureMgr.render(manager.*Reach::stage);
				break;
			case BattleDrawing::Step::HUD:
				// Both sides need a character before either half is drawn, because drawHUD()
				// renders the two together.
				if ((manager.*Reach::leftHUD).chr && (manager.*Reach::rightHUD).chr)
					drawHUD(manager);
				break;
			case BattleDrawing::Step::READOUTS:
				(manager.*Reach::readouts)();
				break;
			case BattleDrawing::Step::LEFT_FIGHTER:
				if (left)
					(manager.*Reach::renderCharacter)(*left);
				break;
			case BattleDrawing::Step::RIGHT_FIGHTER:
				if (right)
					(manager.*Reach::renderCharacter)(*right);
				break;
			}
		}

		// An absent fighter doesn't count as down. The get() is needed because standard smart
		// pointers have no ->* operator.
		bool down = (left && left.get()->*FighterReach::hp == 0) || (right && right.get()->*FighterReach::hp == 0);
		bool won = (manager.*Reach::leftHUD).score == 2 || (manager.*Reach::rightHUD).score == 2;

		switch (BattleDrawing::bannerChoice(manager.*Reach::roundEndTimer, down, won, manager.*Reach::roundStartTimer)) {
		case BattleDrawing::Banner::ROUND_END:
			(manager.*Reach::roundEnd)();
			break;
		case BattleDrawing::Banner::END_GAME:
			(manager.*Reach::endGame)();
			break;
		case BattleDrawing::Banner::ROUND_START:
			(manager.*Reach::roundStart)();
			break;
		case BattleDrawing::Banner::NONE:
			break;
		}
	}

	void practice(PracticeBattleManager &manager)
	{
		// The flag is copied to every object on each call, so switching it off also hides boxes
		// shown earlier. It has to happen before battle(), which renders those objects. Both
		// fighters must exist here, unlike in inputs().
		bool boxes = manager._showBoxes;

		manager.getLeftCharacter()->showBoxes = boxes;
		manager.getRightCharacter()->showBoxes = boxes;
		for (auto &platform : manager.*Reach::platforms)
			platform->showBoxes = boxes;
		for (auto &[id, object] : manager.*Reach::objects)
			object->showBoxes = boxes;
		for (auto &object : manager.*Reach::stageObjects)
			object->showBoxes = boxes;
		battle(manager);
		if (boxes) {
			auto area = PracticeBattleManager::stageArea;
			sf::RectangleShape frame({static_cast<float>(area.width), static_cast<float>(area.height)});

			frame.setPosition(static_cast<float>(area.left), static_cast<float>(area.top));
			frame.setFillColor(sf::Color::Transparent);
			// A positive thickness grows outwards, so the inner edge of the frame marks the stage
			// area exactly.
			frame.setOutlineThickness(2);
			frame.setOutlineColor(sf::Color::White);
			game->screen->draw(frame);
		}
		(manager.*PracticeReach::frameStuff)();
	}

	void inputs(BattleManager &manager, bool left, bool right)
	{
		// The lists are 150 wide, so they cover -50 to 100 and 900 to 1050, flush with the outer
		// edges of the HUD.
		if (left && manager.getLeftCharacter())
			drawInputs(manager, manager.getLeftCharacter()->getReplayData(), {-50, -495}, false);
		if (right && manager.getRightCharacter())
			drawInputs(manager, manager.getRightCharacter()->getReplayData(), {900, -495}, true);
	}

	void pad(VirtualController &pad)
	{
		static sf::RenderTexture canvas;

		if (canvas.getSize() != sf::Vector2u(1680, 960))
			(void)canvas.create(1680, 960);
		VirtualControllerProbe::draw(pad, canvas);

		auto &view = game->screen->getView();
		sf::Sprite whole(canvas.getTexture());

		// The canvas is placed and scaled by the current view, so it covers the view wherever that
		// is centred: a view 840 wide gives a horizontal scale of 0.5.
		whole.setPosition(view.getCenter() - view.getSize() / 2.f);
		whole.setScale(view.getSize().x / 1680, view.getSize().y / 960);
		game->screen->draw(whole);
	}

	// Only 59 frame times are filled in because battle() adds one itself, making 60; it adds
	// nothing to the tick times, which get all 60.
	void freezeReadouts(BattleManager &manager)
	{
		// A mean of about two thousand seconds: one more time of any realistic size reads 0.00 too.
		(manager.*Reach::fpsTimes).assign(59, 2000000000);
		(manager.*Reach::tpsTimes).assign(60, 2000000000);
	}

	// Both fighters must exist, here and in setEffectCounters().
	EffectCounters effectCounters(const BattleManager &manager)
	{
		return {manager.getLeftCharacter()->*FighterReach::effectCounter, manager.getRightCharacter()->*FighterReach::effectCounter};
	}

	void setEffectCounters(BattleManager &manager, EffectCounters counters)
	{
		manager.getLeftCharacter()->*FighterReach::effectCounter = counters.left;
		manager.getRightCharacter()->*FighterReach::effectCounter = counters.right;
	}

	Difference compare(const sf::Image &drawn, const sf::Image &reference)
	{
		Difference difference;

		// The bounds come from the drawn image alone and getPixel() doesn't check coordinates, so
		// the reference must be at least as large.
		for (unsigned y = 0; y < drawn.getSize().y; y++)
			for (unsigned x = 0; x < drawn.getSize().x; x++) {
				sf::Color a = drawn.getPixel(x, y);
				sf::Color b = reference.getPixel(x, y);

				if (a == b)
					continue;
				// The count is tested before it is raised, so only the first difference, by rows
				// from the top and then from the left, is described; later ones are just counted.
				if (difference.pixels++ == 0) {
					std::ostringstream text;

					// The unary plus turns the 8-bit channels into integers; without it a value of
					// 65 would be printed as the letter A.
					text << x << ", " << y << ": (" << +a.r << ", " << +a.g << ", " << +a.b << ", " << +a.a << ") vs ("
						<< +b.r << ", " << +b.g << ", " << +b.b << ", " << +b.a << ")";
					difference.first = text.str();
				}
			}
		return difference;
	}
}
