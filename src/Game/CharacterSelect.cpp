/*
 * Runs a two-step match setup: the devices first move the character and palette cursors, then a
 * shared stage and layout cursor, and a confirm hands this scene to the in-game scene, whose
 * factory calls createParams. There _resolveChoices turns the cursors into one concrete match
 * before the fighters are built. Until then -1 stands for random, and the render methods show
 * throwaway picks without storing them. Palette cursors may be out of range in the meantime, so
 * they are wrapped before they index an icon.
 */
#include <filesystem>
#include <random>
#include <SFML/Graphics/View.hpp>
#include "Game/CharacterSelect.hpp"
#include "Game/Scenes/SelectLists.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		/// value modulo count in 0..count-1, also for a negative value; 0 for an empty count.
		int wrap(int value, size_t count)
		{
			// Avoids a division by zero; the 0 returned is still no valid index into an empty
			// list.
			if (count == 0)
				return 0;

			int n = static_cast<int>(count);

			// The remainder keeps the sign of value in C++, hence the added n: for n = 3, -1 gives
			// (-1 + 3) % 3 = 2, and 4 gives (1 + 3) % 3 = 1.
			return ((value % n) + n) % n;
		}

		/// One draw of a uniform integer in [min, max] on the non-deterministic generator.
		int draw(int min, int max)
		{
			// The distribution requires min <= max. Callers pass a count minus one as max, so they
			// depend on the lists being non-empty.
			return std::uniform_int_distribution<int>(min, max)(game->random);
		}

		/// The previous index of a cursor cycling through -1 (random), 0, ..., count-1.
		int previous(int cursor, size_t count)
		{
			// With count 3, 0 goes to -1 and -1 goes to 2, because the random entry is first
			// replaced by the count.
			return (cursor == -1 ? static_cast<int>(count) : cursor) - 1;
		}

		/// The next index of a cursor cycling through -1 (random), 0, ..., count-1.
		int next(int cursor, size_t count)
		{
			// With count 3, 2 goes to -1 and -1 goes to 0.
			return cursor + 1 == static_cast<int>(count) ? -1 : cursor + 1;
		}

		/// cursor when it is -1 or an index of a list of count elements, else 0.
		int inRange(int cursor, size_t count)
		{
			// The cast keeps the comparison signed. Against an unsigned count, -1 would convert to
			// a huge number and a random cursor would be reset to 0.
			return cursor >= -1 && cursor < static_cast<int>(count) ? cursor : 0;
		}

		/// Draws the sprite at pos, scaled to width x height (a negative width mirrors it).
		void drawScaled(Sprite sprite, sf::Vector2f pos, float width, float height)
		{
			auto size = game->textureMgr.getTextureSize(sprite.textureHandle);

			// A texture without a size would make the scale below divide by zero.
			if (size.x == 0 || size.y == 0)
				return;
			sprite.setPosition(pos);
			// The sprite is a copy, so the caller's position and scale stay untouched. A texture
			// 280 wide drawn at width -560 gets scale -2 and extends to the left of pos.
			sprite.setScale(width / static_cast<float>(size.x), height / static_cast<float>(size.y));
			game->textureMgr.render(sprite);
		}

		const sf::Color PANEL_GREY{160, 160, 160, 255};
		const sf::Color TITLE_GREY{176, 176, 176, 255};
	}

	IScene *CharacterSelect::create(SceneArguments *args)
	{
		if (args && args->reportProgressA)
			args->reportProgressA("Loading assets...");

		// The cast yields null both for missing arguments and for arguments of another scene, so
		// one check covers the two cases.
		auto *arguments = dynamic_cast<CharacterSelect::Arguments *>(args);

		if (!arguments)
			throw std::invalid_argument("char_select needs its CharacterSelect::Arguments");
		return new CharacterSelect(*arguments);
	}

	CharacterSelect::CharacterSelect(std::shared_ptr<IInput> leftInput, std::shared_ptr<IInput> rightInput, const std::string &inGameSceneName) :
		_leftInput(std::move(leftInput)),
		_rightInput(std::move(rightInput)),
		_inGameSceneName(inGameSceneName)
	{
		game->logger.info("CharacterSelect scene created");
		this->_entries = loadRoster();
		this->_stages = loadStages();
		// From here on the random draws and the list lookups can count on at least one character,
		// one stage and one layout per stage.
		checkSelectable(this->_entries, this->_stages);
		// Last: nothing throws after it, so the destructor always releases it.
		this->_randomSprite.textureHandle = game->textureMgr.load("assets/stages/random.png");
	}

	// Once the delegated constructor has returned, the object counts as constructed, so an
	// exception in this body would still run the destructor and release the random picture.
	CharacterSelect::CharacterSelect(
		std::shared_ptr<IInput> leftInput, std::shared_ptr<IInput> rightInput,
		int leftPos, int rightPos, int leftPalette, int rightPalette, int stage, int platformCfg,
		const std::string &inGameSceneName
	) :
		CharacterSelect(std::move(leftInput), std::move(rightInput), inGameSceneName)
	{
		// Cursors from an earlier scene may name more than these lists hold: never index past them.
		this->_leftPos = inRange(leftPos, this->_entries.size());
		this->_rightPos = inRange(rightPos, this->_entries.size());
		// Kept as given: the valid range depends on the character under the cursor, which can
		// still change.
		this->_leftPalette = leftPalette;
		this->_rightPalette = rightPalette;
		// Must be settled before the layout, whose check indexes _stages with it. A random stage
		// has no layout list to check against, so its layout cursor is stored unchecked and
		// replaced when the stage is drawn.
		this->_stage = inRange(stage, this->_stages.size());
		this->_platformCfg = this->_stage == -1 ? platformCfg : inRange(platformCfg, this->_stages[this->_stage].platforms.size());
	}

	CharacterSelect::CharacterSelect(const Arguments &args) :
		CharacterSelect(
			args.leftInput, args.rightInput,
			args.leftPos, args.rightPos, args.leftPalette, args.rightPalette, args.stage, args.platformCfg,
			args.inGameSceneName
		)
	{
	}

	CharacterSelect::~CharacterSelect()
	{
		game->textureMgr.remove(this->_randomSprite.textureHandle);
	}

	void CharacterSelect::consumeEvent(const sf::Event &event)
	{
		if (this->_leftInput)
			this->_leftInput->consumeEvent(event);
		if (this->_rightInput)
			this->_rightInput->consumeEvent(event);
		if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
			this->_quit = true;
	}

	void CharacterSelect::update()
	{
		// The devices are updated before the selection step reads them, so it works on this
		// frame's input.
		this->_leftInput->update();
		this->_rightInput->update();
		if (this->_quit) {
			game->sceneMgr.switchScene("title_screen");
			// Leaving here keeps a confirm made in the same frame from also launching a match.
			return;
		}
		this->_selectionStep();
	}

	void CharacterSelect::_selectionStep()
	{
		// One phase per update: the confirm that opens the stage step is not read again there as a
		// launch within the same update.
		if (this->_selectingStage)
			this->_selectStageUpdate();
		else
			this->_selectCharacterUpdate();
	}

	void CharacterSelect::_selectCharacterUpdate()
	{
		auto left = this->_leftInput->getInputs();
		auto right = this->_rightInput->getInputs();
		size_t n = this->_entries.size();
		// A character cursor moves on h; the palette cursors keep their values.
		auto moveCharacter = [n](const InputStruct &input, int &pos) {
			if (input.horizontalAxis != -1 && input.horizontalAxis != 1)
				return;
			pos = input.horizontalAxis == -1 ? previous(pos, n) : next(pos, n);
			game->soundMgr.play(BASICSOUND_MENU_MOVE);
		};
		// A palette cursor moves on v, skipping the palette the other player wears on the same character.
		auto movePalette = [this](const InputStruct &input, int pos, int &palette, int otherPalette) {
			// A random character has no palettes to step through. As with the character cursor,
			// only exactly 1 or -1 counts as a step.
			if (pos < 0 || (input.verticalAxis != -1 && input.verticalAxis != 1))
				return;

			// The pc > 1 condition below matters: with a single palette, both cursors on 0 would
			// repeat the skip forever. With three palettes and the other player on 1, going up
			// from 0 lands on 1, then on 2.
			int pc = static_cast<int>(this->_entries[pos].palettes.size());
			bool same = this->_leftPos == this->_rightPos;

			// Each step changes the cursor, so the skip ends after one repeat at most.
			if (input.verticalAxis == -1)
				do
					palette = (palette == 0 ? pc : palette) - 1;
				while (pc > 1 && same && palette == otherPalette);
			else
				do
					palette = palette + 1 == pc ? 0 : palette + 1;
				while (pc > 1 && same && palette == otherPalette);
			game->soundMgr.play(BASICSOUND_MENU_MOVE);
		};

		// Both characters move before either palette, so the clash check compares the new
		// positions. The right palette then sees the left one's new value: with three palettes,
		// cursors 0 and 1 and both players pressing up, left skips to 2 and right skips 2 to reach
		// 0. Moving a character onto the other's can still leave equal palettes; _resolveChoices
		// settles that.
		moveCharacter(left, this->_leftPos);
		moveCharacter(right, this->_rightPos);
		movePalette(left, this->_leftPos, this->_leftPalette, this->_rightPalette);
		movePalette(right, this->_rightPos, this->_rightPalette, this->_leftPalette);
		// Either player's confirm moves both on to the stage step.
		if (left.n == 1 || right.n == 1) {
			game->soundMgr.play(BASICSOUND_MENU_CONFIRM);
			this->_selectingStage = true;
			// The stage picture must be in place before the first stage render; a random stage
			// uses _randomSprite instead.
			if (this->_stage != -1)
				this->_stageSprite.textureHandle = this->_stages[this->_stage].image;
		}
	}

	void CharacterSelect::_selectStageUpdate()
	{
		auto left = this->_leftInput->getInputs();
		auto right = this->_rightInput->getInputs();
		size_t stages = this->_stages.size();

		// The layout moves before the stage, because a stage change below resets it. If the
		// players press opposite ways, the -1 direction wins.
		if (this->_stage != -1) {
			size_t layouts = this->_stages[this->_stage].platforms.size();

			if (left.horizontalAxis == -1 || right.horizontalAxis == -1) {
				this->_platformCfg = previous(this->_platformCfg, layouts);
				game->soundMgr.play(BASICSOUND_MENU_MOVE);
			} else if (left.horizontalAxis == 1 || right.horizontalAxis == 1) {
				this->_platformCfg = next(this->_platformCfg, layouts);
				game->soundMgr.play(BASICSOUND_MENU_MOVE);
			}
		}

		bool down = left.verticalAxis == -1 || right.verticalAxis == -1;

		if (down || left.verticalAxis == 1 || right.verticalAxis == 1) {
			// Down goes to the previous stage, up to the next; the random entry keeps the last picture.
			this->_stage = down ? previous(this->_stage, stages) : next(this->_stage, stages);
			if (this->_stage != -1)
				this->_stageSprite.textureHandle = this->_stages[this->_stage].image;
			// The old index belonged to another stage's layouts.
			this->_platformCfg = 0;
			game->soundMgr.play(BASICSOUND_MENU_MOVE);
		}
		// Checked after the moves, so a cursor step made in the same frame counts for the match.
		// The return gives a confirm priority over going back.
		if (left.n == 1 || right.n == 1) {
			this->_launchGame();
			return;
		}
		if (left.s == 1 || right.s == 1) {
			this->_selectingStage = false;
			game->soundMgr.play(BASICSOUND_MENU_CANCEL);
		}
	}

	void CharacterSelect::_launchGame()
	{
		game->soundMgr.play(BASICSOUND_GAME_LAUNCH);
		if (this->_inGameSceneName.empty())
			return;

		auto args = new InGame::Arguments();

		args->characterSelect = this;
		// The name this scene runs under, giving the match a scene to return to.
		args->returnScene = game->sceneMgr.getCurrentScene().first;
		args->saveReplay = true;
		game->sceneMgr.switchScene(this->_inGameSceneName, args);
	}

	void CharacterSelect::_resolveChoices()
	{
		int n = static_cast<int>(this->_entries.size());

		// The stage comes first, since its layout count bounds the layout draw. A random stage
		// forces a random layout, whatever the layout cursor held. The picks overwrite the
		// cursors, so a second call keeps them instead of drawing again.
		if (this->_stage == -1) {
			this->_platformCfg = -1;
			this->_stage = draw(0, static_cast<int>(this->_stages.size()) - 1);
		}

		auto &stage = this->_stages[this->_stage];

		if (this->_platformCfg == -1)
			this->_platformCfg = draw(0, static_cast<int>(stage.platforms.size()) - 1);
		// A cursor set by an earlier scene may name a layout this stage lacks.
		this->_platformCfg = wrap(this->_platformCfg, stage.platforms.size());
		// A randomly drawn character starts from palette 0, the one the select screen shows for
		// it. This branch also handles a random right side, because the else below runs only when
		// the left one is fixed.
		if (this->_leftPos < 0) {
			this->_leftPalette = 0;
			if (this->_rightPos < 0)
				this->_rightPalette = 0;
			this->_leftPos = draw(0, n - 1);
			if (this->_rightPos < 0)
				this->_rightPos = draw(0, n - 1);
		} else if (this->_rightPos < 0) {
			this->_rightPalette = 0;
			this->_rightPos = draw(0, n - 1);
		}

		auto &left = this->_entries[this->_leftPos];
		auto &right = this->_entries[this->_rightPos];

		// The palette as the screen showed it: the cursor modulo the icon count (0 without palettes).
		this->_leftPalette = wrap(this->_leftPalette, left.icon.size());
		this->_rightPalette = wrap(this->_rightPalette, right.icon.size());
		if (this->_leftPos == this->_rightPos) {
			int pc = static_cast<int>(left.palettes.size());

			// With nothing to tell them apart by, both fighters wear palette 0.
			if (pc <= 1) {
				this->_leftPalette = 0;
				this->_rightPalette = 0;
			} else if (this->_leftPalette == this->_rightPalette) {
				// Two palettes always end as left 0, right 1, even if both cursors were on 1. With
				// more, left keeps its choice and right takes the next: both on 2 of three gives
				// left 2, right 0.
				if (pc == 2) {
					this->_leftPalette = 0;
					this->_rightPalette = 1;
				} else
					this->_rightPalette = (this->_leftPalette + 1) % pc;
			}
		}
	}

	InGame::InitParams CharacterSelect::createParams(SceneArguments *args)
	{
		if (args && args->reportProgressA)
			args->reportProgressA("Generating data...");
		// Must precede every lookup below: the members may still hold -1 or a palette out of
		// range.
		this->_resolveChoices();

		auto &stage = this->_stages[this->_stage];
		auto &left = this->_entries[this->_leftPos];
		auto &right = this->_entries[this->_rightPos];
		InGame::InitParams params{};

		params.params.stage = static_cast<uint32_t>(this->_stage);
		params.params.music = 0;
		params.params.platforms = static_cast<uint32_t>(this->_platformCfg);
		params.platforms = &stage.platforms[this->_platformCfg];
		params.stage = &stage;
		params.leftIcon = left.icon[this->_leftPalette].textureHandle;
		params.rightIcon = right.icon[this->_rightPalette].textureHandle;
		params.leftJson = &left.entry;
		params.rightJson = &right.entry;
		if (args && args->reportProgressW)
			args->reportProgressW(L"Loading P1's character (" + left.name + L")");

		std::unique_ptr<Character> leftChr{createCharacter(left, right, this->_leftPos, this->_leftPalette, this->_leftInput)};

		if (args && args->reportProgressW)
			args->reportProgressW(L"Loading P2's character (" + right.name + L")");
		params.rightChr = createCharacter(right, left, this->_rightPos, this->_rightPalette, this->_rightInput);
		// The left fighter is released only once the right one exists; if creating the right one
		// throws, the unique_ptr frees the left.
		params.leftChr = leftChr.release();
		return params;
	}

	Character *CharacterSelect::createCharacter(const CharacterEntry &entry, const CharacterEntry &opponent, int pos, int palette, std::shared_ptr<IInput> input)
	{
		// Stays empty when there is nothing to recolour. An entry without palettes never reaches
		// at(), so it accepts any palette number.
		std::pair<std::vector<Color>, std::vector<Color>> pair;

		// at(): a palette from elsewhere (a peer, a replay) that the entry lacks throws instead of overrunning.
		if (!entry.palettes.empty() && palette != 0)
			pair = {entry.palettes[0], entry.palettes.at(static_cast<size_t>(palette))};

		// Position in the low 16 bits, palette above them: position 3 with palette 2 gives 131072
		// + 3 = 131075. A negative position or one above 65535 would spill into the palette bits.
		unsigned index = static_cast<unsigned>(pos) | static_cast<unsigned>(palette) << 16;
		std::unique_ptr<Character> result;

		switch (entry.classId) {
		case 1:
			result = std::make_unique<Zadoveva>(index, entry.folder, pair, std::move(input));
			break;
		case 2:
			// Her shadows look for an image named after the opponent's folder.
			result = std::make_unique<QuellithStar>(index, entry.folder, pair, std::move(input), std::filesystem::path(opponent.folder).filename().string());
			break;
		default:
			result = std::make_unique<Character>(index, entry.folder, pair, std::move(input));
			break;
		}
		// Held by the unique_ptr until the name is copied, so a failure there does not leak the
		// fighter.
		result->name = entry.name;
		return result.release();
	}

	Character *CharacterSelect::_createCharacter(int pos, int opponentPos, int palette, std::shared_ptr<IInput> input)
	{
		// A position of -1, a random cursor not yet resolved, converts to a huge index and throws
		// as well.
		return createCharacter(this->_entries.at(static_cast<size_t>(pos)), this->_entries.at(static_cast<size_t>(opponentPos)), pos, palette, std::move(input));
	}

	void CharacterSelect::render() const
	{
		// Set here on the main thread, not by the constructor: that runs on the loading thread while the
		// loading scene draws on the same window.
		game->screen->setView(sf::View(sf::FloatRect(0, 0, 1680, 960)));
		if (this->_selectingStage)
			this->_selectStageRender();
		else
			this->_selectCharacterRender();
	}

	void CharacterSelect::_selectCharacterRender() const
	{
		auto &screen = *game->screen;
		int n = static_cast<int>(this->_entries.size());
		// A random cursor shows a fresh pick every frame.
		int left = this->_leftPos == -1 ? draw(0, n - 1) : this->_leftPos;
		// The pick lives only for this frame; the cursor stays -1 and the character actually
		// played is drawn in _resolveChoices.
		int right = this->_rightPos == -1 ? draw(0, n - 1) : this->_rightPos;
		// Read for d only, which wraps at 256 per colour channel: 300 gives 44. Left feeds red,
		// right feeds green and half their sum feeds blue.
		auto leftInputs = this->_leftInput->getInputs();
		auto rightInputs = this->_rightInput->getInputs();

		screen.fillColor(sf::Color::Black);
		// Holding dash tints the background.
		screen.displayElement({0, 0, 1680, 960}, sf::Color(
			static_cast<sf::Uint8>(wrap(leftInputs.d, 256)),
			static_cast<sf::Uint8>(wrap(rightInputs.d, 256)),
			static_cast<sf::Uint8>(wrap((leftInputs.d + rightInputs.d) / 2, 256)),
			255
		));
		// The side panels cover x 0 to 560 and 1120 to 1680, so the tint stays visible only in the
		// middle column.
		screen.displayElement({0, 0, 560, 480}, PANEL_GREY);
		screen.displayElement({0, 480, 560, 480}, sf::Color::White);
		screen.displayElement({1120, 0, 560, 480}, PANEL_GREY);
		screen.displayElement({1120, 480, 560, 480}, sf::Color::White);

		auto &leftEntry = this->_entries[left];
		auto &rightEntry = this->_entries[right];

		// The random label replaces the name of the passing pick, although its icon is shown.
		screen.displayElement(this->_leftPos == -1 ? sf::String("Random select") : sf::String(leftEntry.name), {0, 480}, 560, Screen::ALIGN_CENTER);
		screen.displayElement(this->_rightPos == -1 ? sf::String("Random select") : sf::String(rightEntry.name), {1120, 480}, 560, Screen::ALIGN_CENTER);

		// The palette cursor may have left the range: the icon shown is the cursor modulo the icon count.
		auto &leftIcon = leftEntry.icon[wrap(this->_leftPos == -1 ? 0 : this->_leftPalette, leftEntry.icon.size())];
		auto &rightIcon = rightEntry.icon[wrap(this->_rightPos == -1 ? 0 : this->_rightPalette, rightEntry.icon.size())];

		drawScaled(leftIcon, {0, 0}, 560, 480);
		// Mirrored over the right panel.
		drawScaled(rightIcon, {1680, 0}, -560, 480);

		// Drawn last because it overlaps each side panel by 20 pixels.
		screen.displayElement({540, 0, 600, 40}, TITLE_GREY);
		screen.displayElement("Character select", {540, 0}, 600, Screen::ALIGN_CENTER);
	}

	void CharacterSelect::_selectStageRender() const
	{
		auto &screen = *game->screen;

		screen.fillColor(sf::Color::Black);
		drawScaled(this->_stage == -1 ? this->_randomSprite : this->_stageSprite, {0, 0}, 1680, 960);
		// After the background, which fills the screen, and before the texts, which must stay
		// readable over the platforms.
		this->_displayPlatformPreview();
		screen.displayElement({540, 0, 600, 40}, TITLE_GREY);
		screen.displayElement("Stage select", {540, 0}, 600, Screen::ALIGN_CENTER);

		screen.textSize(20);
		screen.displayElement({540, 250, 600, 50}, sf::Color(176, 176, 176, 160));
		screen.displayElement("^", {540, 250}, 600, Screen::ALIGN_CENTER);
		// Stage names are decoded as UTF-8 explicitly; a plain std::string would be converted by
		// the current locale.
		screen.displayElement(this->_stage == -1 ? sf::String("Random select") : sf::String::fromUtf8(this->_stages[this->_stage].name.begin(), this->_stages[this->_stage].name.end()), {540, 260}, 600, Screen::ALIGN_CENTER);
		screen.displayElement("v", {540, 280}, 600, Screen::ALIGN_CENTER);
		if (this->_stage != -1) {
			std::string credits = "Credits to " + this->_stages[this->_stage].credits;
			float width = screen.getTextSize(credits);

			// Right-aligned with a small margin: for a width of 200 the box runs from 1476 to 1680
			// and the text starts at 1478.
			screen.displayElement({static_cast<int>(1676 - width), 930, static_cast<int>(4 + width), 30}, TITLE_GREY);
			screen.displayElement(sf::String::fromUtf8(credits.begin(), credits.end()), {1678 - width, 932}, 0, Screen::ALIGN_LEFT);
		}
		// Restores the size for text drawn later, such as the titles, which do not set their own.
		screen.textSize(30);
	}

	void CharacterSelect::_displayPlatformPreview() const
	{
		// A random stage has no layout list to preview.
		if (this->_stage == -1)
			return;

		auto &layouts = this->_stages[this->_stage].platforms;
		// A random layout shows a fresh pick every frame.
		int layout = this->_platformCfg == -1 ? draw(0, static_cast<int>(layouts.size()) - 1) : wrap(this->_platformCfg, layouts.size());
		// From the battle view (-50, -600, 1100, 700) to the 1680 x 960 screen.
		sf::Vector2f k{1680.f / 1100.f, 960.f / 700.f};

		for (auto &platform : layouts[layout]) {
			auto &f = platform.preview;
			auto &tb = f.textureBounds;
			Sprite sprite;

			// Without a texture there is nothing to draw, and an empty texture rectangle would
			// make the scale below divide by zero.
			if (!f.textureHandle || tb.size.x == 0 || tb.size.y == 0)
				continue;
			sprite.textureHandle = f.textureHandle;
			sprite.setTextureRect(tb);
			// With the origin at the centre, the position below names the middle of the platform
			// picture.
			sprite.setOrigin(static_cast<float>(tb.size.x) / 2, static_cast<float>(tb.size.y) / 2);
			// World y grows upwards and screen y downwards, hence the negation; subtracting half
			// the height puts the picture's bottom edge at the platform's y. With no offset, a
			// platform at (500, 0) of height 100 is centred at x = 550 * 1680 / 1100 = 840 and y =
			// 550 * 960 / 700, about 754.
			sprite.setPosition(
				(static_cast<float>(f.offset.x) + platform.pos.x + 50) * k.x,
				(-(static_cast<float>(f.offset.y) + platform.pos.y) - static_cast<float>(f.size.y) / 2 + 600) * k.y
			);
			// First from texture pixels to world size, then to the screen: a 100 pixel wide
			// texture for a width of 200 is scaled by 2 * 1680 / 1100, about 3.05.
			sprite.setScale(
				static_cast<float>(f.size.x) / static_cast<float>(tb.size.x) * k.x,
				static_cast<float>(f.size.y) / static_cast<float>(tb.size.y) * k.y
			);
			game->textureMgr.render(sprite);
		}
	}
}
