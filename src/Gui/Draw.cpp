#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include "Gui/Draw.hpp"

namespace tgui::Draw
{
	void rect(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Color &color)
	{
		if (!color.isSet() || color.getAlpha() == 0 || rect.width <= 0 || rect.height <= 0)
			return;

		sf::RectangleShape shape({rect.width, rect.height});

		shape.setPosition(rect.left, rect.top);
		shape.setFillColor(color);
		target.draw(shape, states);
	}

	void borders(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &r, const Borders &b, const Color &color)
	{
		rect(target, states, {r.left, r.top, r.width, b.top}, color);
		rect(target, states, {r.left, r.top + r.height - b.bottom, r.width, b.bottom}, color);
		rect(target, states, {r.left, r.top + b.top, b.left, r.height - b.top - b.bottom}, color);
		rect(target, states, {r.left + r.width - b.right, r.top + b.top, b.right, r.height - b.top - b.bottom}, color);
	}

	void texture(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Texture &texture)
	{
		const sf::Texture *data = texture.getData();

		if (!data || data->getSize().x == 0 || data->getSize().y == 0)
			return;

		sf::Sprite sprite(*data);

		sprite.setPosition(rect.left, rect.top);
		sprite.setScale(rect.width / data->getSize().x, rect.height / data->getSize().y);
		target.draw(sprite, states);
	}

	void text(sf::RenderTarget &target, const sf::RenderStates &states, const sf::String &string, const Font &font, unsigned size, const Color &color, sf::Vector2f position)
	{
		if (!font || string.isEmpty())
			return;

		sf::Text text(string, *font.getFont(), size);

		text.setFillColor(color);
		// Rounded so the glyphs stay sharp
		text.setPosition(static_cast<float>(static_cast<int>(position.x + 0.5f)), static_cast<float>(static_cast<int>(position.y + 0.5f)));
		target.draw(text, states);
	}

	void lines(sf::RenderTarget &target, const sf::RenderStates &states, const sf::String &string, const Font &font, unsigned size, const Color &color, sf::Vector2f position)
	{
		for (auto &line : lines(string)) {
			text(target, states, line, font, size, color, position);
			position.y += lineHeight(font, size);
		}
	}

	float textWidth(const sf::String &string, const Font &font, unsigned size, size_t count)
	{
		if (!font)
			return 0;

		sf::Text text(string, *font.getFont(), size);

		return text.findCharacterPos(std::min(count, string.getSize())).x;
	}

	float lineHeight(const Font &font, unsigned size)
	{
		return font ? font.getFont()->getLineSpacing(size) : static_cast<float>(size);
	}

	std::vector<sf::String> lines(const sf::String &text)
	{
		std::vector<sf::String> result;
		size_t start = 0;

		for (size_t end = text.find("\n"); end != sf::String::InvalidPos; end = text.find("\n", start)) {
			result.push_back(text.substring(start, end - start));
			start = end + 1;
		}
		result.push_back(text.substring(start));
		return result;
	}

	sf::FloatRect inner(const sf::FloatRect &r, const Borders &b)
	{
		return {r.left + b.left, r.top + b.top, r.width - b.left - b.right, r.height - b.top - b.bottom};
	}
}
