#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include "LibCore/Resources/Battle/InputDisplay.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// Records of one run: everything but the run length is equal.
		bool sameInput(const ReplayData &a, const ReplayData &b)
		{
			return a.n == b.n && a.m == b.m && a.v == b.v && a.s == b.s && a.a == b.a && a.d == b.d &&
				a.horizontalAxis == b.horizontalAxis && a.verticalAxis == b.verticalAxis;
		}

		constexpr Vector2u stripSize{150, 24};
		constexpr float rowHeight = 28;
		constexpr float iconSize = 20;
	}

	unsigned InputDisplay::directionSprite(int direction)
	{
		return static_cast<unsigned>(direction < 5 ? direction - 1 : direction - 2);
	}

	std::vector<InputDisplay::Row> InputDisplay::rows(const std::vector<ReplayData> &records, bool rightLayout)
	{
		float step = rightLayout ? 27 : -21;
		float near = rightLayout ? 9.6f : -9.6f;
		float tail = rightLayout ? 17.4f : -11.4f;
		std::vector<Row> result;
		unsigned frames = 0;

		for (size_t i = records.size(); i-- > 0 && result.size() < maxRows;) {
			const ReplayData &record = records[i];

			frames += record.time + 1;
			if (i > 0 && sameInput(record, records[i - 1]))
				continue;

			Row row{frames, 5 + record.horizontalAxis + 3 * record.verticalAxis, {}};
			float c = rightLayout ? 20 : 98;

			// Each pressed button takes its place and moves the next one on; the element group ends in a tail.
			struct Press {
				bool pressed;
				bool drawn;
				unsigned sprite;
				float advance;
			};
			bool element = record.m || record.s || record.v;

			for (auto press : {Press{record.n, true, SPRITE_NEUTRAL, step}, Press{record.m, true, SPRITE_MATTER, near},
				Press{record.s, true, SPRITE_SPIRIT, near}, Press{record.v, true, SPRITE_VOID, near}, Press{element, false, 0, tail},
				Press{record.a, true, SPRITE_ASCEND, step}}) {
				if (!press.pressed)
					continue;
				if (press.drawn)
					row.buttons.push_back({press.sprite, c});
				c += press.advance;
			}
			if (record.d)
				row.buttons.push_back({SPRITE_DASH, c});
			result.push_back(std::move(row));
			frames = 0;
		}
		return result;
	}

	void BattleManager::renderInputs()
	{
		this->renderLeftInputs();
		this->renderRightInputs();
	}

	void BattleManager::renderLeftInputs()
	{
		if (this->_leftCharacter)
			this->_renderInputs(this->_leftCharacter->getReplayData(), {-50, -495}, false);
	}

	void BattleManager::renderRightInputs()
	{
		if (this->_rightCharacter)
			this->_renderInputs(this->_rightCharacter->getReplayData(), {900, -495}, true);
	}

	// Draws an icon scaled to 20 x 20; an icon whose image failed to load (handle 0) is left out.
	static void drawIcon(unsigned handle, Vector2f position)
	{
		if (handle == 0)
			return;

		Sprite sprite;
		sprite.textureHandle = handle;

		Vector2u size = game->textureMgr.getTextureSize(handle);

		game->textureMgr.setTexture(sprite);
		sprite.setTextureRect({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
		sprite.setScale(iconSize / static_cast<float>(size.x), iconSize / static_cast<float>(size.y));
		game->screen->displayElement(sprite, position);
	}

	void BattleManager::_renderInputs(const std::vector<ReplayData> &data, Vector2f position, bool side)
	{
		// The strip never changes: it is drawn once, then kept as a plain texture. The software driver
		// finishes the window's drawing so far whenever a render texture's texture is drawn with, which
		// a texture made from its pixels never makes it do.
		if (this->_inputStrip.getSize() != sf::Vector2u(stripSize)) {
			sf::RenderTexture strip;
			sf::RectangleShape dark({24, 24});
			sf::RectangleShape light({126, 24});

			if (strip.create(stripSize.x, stripSize.y)) {
				strip.clear(sf::Color::Transparent);
				dark.setFillColor({0, 0, 0, 160});
				light.setFillColor({160, 160, 160, 160});
				light.setPosition(24, 0);
				strip.draw(dark);
				strip.draw(light);
				strip.display();
				(void)this->_inputStrip.loadFromImage(strip.getTexture().copyToImage());
			}
		}

		auto &screen = *game->screen;
		sf::Sprite strip(this->_inputStrip);
		float s = side ? 0 : 150;

		if (!side)
			strip.setScale(-1, 1);
		for (unsigned i = 0; i < InputDisplay::maxRows; i++) {
			strip.setPosition(position.x + s, position.y + rowHeight * static_cast<float>(i));
			screen.draw(strip);
		}

		float h = side ? 0 : 126;
		auto rows = InputDisplay::rows(data, side);

		for (size_t r = 0; r < rows.size(); r++) {
			auto &row = rows[r];
			int index = static_cast<int>(r);

			if (row.direction != 5)
				drawIcon(this->_moveSprites[InputDisplay::directionSprite(row.direction)],
					{position.x + h + 2, position.y + rowHeight * static_cast<float>(r) + 2});
			for (auto &button : row.buttons)
				this->_renderButton(button.sprite, button.offset, index, position);
			screen.setFont(this->_font);
			screen.textSize(12);
			screen.displayElement(std::to_string(row.frames), {position.x + 2, position.y + rowHeight * static_cast<float>(r) + 5}, 146,
				side ? Screen::ALIGN_RIGHT : Screen::ALIGN_LEFT);
			screen.setFont(game->font);
			screen.textSize(30);
		}
	}

	void BattleManager::_renderButton(unsigned spriteId, float offset, int index, Vector2f position)
	{
		if (spriteId >= this->_moveSprites.size())
			return;
		drawIcon(this->_moveSprites[spriteId], {position.x + offset + 6, position.y + rowHeight * static_cast<float>(index) + 2});
	}
}
