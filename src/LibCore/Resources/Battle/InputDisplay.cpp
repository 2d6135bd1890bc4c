#include <algorithm>
#include <optional>
#include <utility>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include "LibCore/Resources/Battle/InputDisplay.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/SpriteBatch.hpp"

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

	// An icon scaled to 20 x 20 at the position; none for an image that failed to load (handle 0).
	static std::optional<Sprite> iconSprite(unsigned handle, Vector2f position)
	{
		if (handle == 0)
			return std::nullopt;

		Sprite sprite;
		sprite.textureHandle = handle;

		Vector2u size = game->textureMgr.getTextureSize(handle);

		game->textureMgr.setTexture(sprite);
		sprite.setTextureRect({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
		sprite.setScale(iconSize / static_cast<float>(size.x), iconSize / static_cast<float>(size.y));
		sprite.setPosition(position);
		return sprite;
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
		float h = side ? 0 : 126;
		auto rows = InputDisplay::rows(data, side);
		// The icons of every row, in the order rows draw them: the direction, then the buttons.
		std::vector<std::pair<unsigned, Vector2f>> icons;

		for (size_t r = 0; r < rows.size(); r++) {
			auto &row = rows[r];
			float top = position.y + rowHeight * static_cast<float>(r) + 2;

			if (row.direction != 5)
				icons.emplace_back(InputDisplay::directionSprite(row.direction), Vector2f{position.x + h + 2, top});
			for (auto &button : row.buttons)
				icons.emplace_back(button.sprite, Vector2f{position.x + button.offset + 6, top});
		}
		// Icons of one image are drawn in one call. Only a row's element icons overlap, each later one
		// over the one before in the order of their images, which sorting by image keeps; the rows lie
		// apart, so the strips, then the icons, then the counts is the picture of row after row.
		std::stable_sort(icons.begin(), icons.end(), [](auto &a, auto &b) { return a.first < b.first; });
		{
			SpriteBatch batch(screen);

			if (!side)
				strip.setScale(-1, 1);
			for (unsigned i = 0; i < InputDisplay::maxRows; i++) {
				strip.setPosition(position.x + s, position.y + rowHeight * static_cast<float>(i));
				batch.add(strip);
			}
			for (auto &[sprite, at] : icons)
				if (sprite < this->_moveSprites.size())
					if (auto icon = iconSprite(this->_moveSprites[sprite], at))
						batch.add(*icon);
		}
		screen.setFont(this->_font);
		screen.textSize(12);
		for (size_t r = 0; r < rows.size(); r++)
			screen.displayElement(std::to_string(rows[r].frames), {position.x + 2, position.y + rowHeight * static_cast<float>(r) + 5}, 146,
				side ? Screen::ALIGN_RIGHT : Screen::ALIGN_LEFT);
		screen.setFont(game->font);
		screen.textSize(30);
	}

}
