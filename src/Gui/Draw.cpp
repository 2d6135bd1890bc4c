/*
 * Draws rectangles, textures and text for widgets, through the batch gathering for the target when
 * there is one and straight to the target otherwise. Plain rectangles and glyphs become quads when
 * the render states allow it; sprites and other drawables are handed to the batch whole. Borders
 * are built from rectangles and multi-line text from single lines, so both follow the same choice.
 * The glyph quads sit in one shared buffer that each text overwrites, so its contents must be used
 * before the next text is laid out.
 */
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include "Gui/Batch.hpp"
#include "Gui/Draw.hpp"

namespace tgui::Draw
{
	namespace
	{
		/// The batch that may take quads drawn with these states: only translated, default blending
		Batch *batchFor(sf::RenderTarget &target, const sf::RenderStates &states)
		{
			Batch *batch = Batch::current(target);

			// A quad carries only corners, texture coordinates and a colour, so a shader, a
			// texture or another blend mode in the states rules it out.
			if (!batch || states.shader || states.texture || !(states.blendMode == sf::BlendAlpha))
				return nullptr;
			return batch;
		}

		/// The local rectangle from (left, top) to (right, bottom) through the transform, as the target's
		/// vertex transform places it
		Batch::Quad quad(const sf::Transform &transform, float left, float top, float right, float bottom, sf::Color color)
		{
			// Two corners are enough because the transform only translates; a rotation would need
			// all four.
			sf::Vector2f topLeft = transform.transformPoint(left, top);
			sf::Vector2f bottomRight = transform.transformPoint(right, bottom);

			return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, 0, 0, 0, 0, color};
		}

		/// Reused from text to text
		std::vector<Batch::Quad> glyphQuads;

		/// Fills glyphQuads with the glyphs of a regular-style text at the position, laid out as the text
		/// drawable lays them out (kerning, one pixel of padding around each glyph); returns their count
		size_t glyphs(const sf::String &string, const sf::Font &font, unsigned size, sf::Color color, const sf::Transform &states, sf::Vector2f position)
		{
			constexpr float padding = 1;
			sf::Transform transform = states;
			float whitespace = font.getGlyph(U' ', size, false).advance;
			float lineSpacing = font.getLineSpacing(size);
			float x = 0;
			// y is the baseline, which starts one character size below the top; glyph bounds are
			// relative to it.
			float y = static_cast<float>(size);
			sf::Uint32 previous = 0;

			transform.translate(position);
			glyphQuads.clear();
			for (sf::Uint32 c : string) {
				// Skipped before previous is updated, so it does not affect kerning either.
				if (c == U'\r')
					continue;
				x += font.getKerning(previous, c, size);
				previous = c;
				if (c == U' ' || c == U'\t' || c == U'\n') {
					// Whitespace only moves the pen and makes no quad; a tab is as wide as four
					// spaces.
					if (c == U' ')
						x += whitespace;
					else if (c == U'\t')
						x += whitespace * 4;
					else {
						y += lineSpacing;
						x = 0;
					}
					continue;
				}

				const sf::Glyph &glyph = font.getGlyph(c, size, false);
				float left = glyph.bounds.left - padding;
				float top = glyph.bounds.top - padding;
				float right = glyph.bounds.left + glyph.bounds.width + padding;
				float bottom = glyph.bounds.top + glyph.bounds.height + padding;
				Batch::Quad q = quad(transform, x + left, y + top, x + right, y + bottom, color);

				// The texture area grows by the same pixel as the quad, so texels stay at their
				// size: an 8 by 10 glyph is drawn as 10 by 12 from a 10 by 12 area.
				q.u1 = static_cast<float>(glyph.textureRect.left) - padding;
				q.v1 = static_cast<float>(glyph.textureRect.top) - padding;
				q.u2 = static_cast<float>(glyph.textureRect.left + glyph.textureRect.width) + padding;
				q.v2 = static_cast<float>(glyph.textureRect.top + glyph.textureRect.height) + padding;
				glyphQuads.push_back(q);
				x += glyph.advance;
			}
			return glyphQuads.size();
		}
	}

	void drawable(sf::RenderTarget &target, const sf::Drawable &drawable, const sf::RenderStates &states)
	{
		if (Batch *batch = Batch::current(target))
			batch->draw(drawable, states);
		else
			target.draw(drawable, states);
	}

	void rect(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Color &color)
	{
		if (!color.isSet() || color.getAlpha() == 0 || rect.width <= 0 || rect.height <= 0)
			return;
		if (Batch *batch = batchFor(target, states)) {
			sf::Transform transform = states.transform;

			transform.translate(rect.left, rect.top);

			Batch::Quad q = quad(transform, 0, 0, rect.width, rect.height, color);

			// Without a texture, the zero texture coordinates left by quad have no effect.
			batch->add(nullptr, &q, 1);
			return;
		}

		sf::RectangleShape shape({rect.width, rect.height});

		shape.setPosition(rect.left, rect.top);
		shape.setFillColor(color);
		target.draw(shape, states);
	}

	void borders(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &r, const Borders &b, const Color &color)
	{
		// Top and bottom span the full width and the sides fit between them, so a translucent
		// colour is not blended twice in the corners. In a height of 50 with borders of 2, the
		// sides are 46 high.
		rect(target, states, {r.left, r.top, r.width, b.top}, color);
		rect(target, states, {r.left, r.top + r.height - b.bottom, r.width, b.bottom}, color);
		rect(target, states, {r.left, r.top + b.top, b.left, r.height - b.top - b.bottom}, color);
		rect(target, states, {r.left + r.width - b.right, r.top + b.top, b.right, r.height - b.top - b.bottom}, color);
	}

	void texture(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Texture &texture)
	{
		const sf::Texture *data = texture.getData();

		// A texture without size would make the scale below divide by zero.
		if (!data || data->getSize().x == 0 || data->getSize().y == 0)
			return;

		sf::Sprite sprite(*data);

		sprite.setPosition(rect.left, rect.top);
		// A texture 64 pixels wide over a rectangle of 128 gets a horizontal scale of 2.
		sprite.setScale(rect.width / data->getSize().x, rect.height / data->getSize().y);
		drawable(target, sprite, states);
	}

	void text(sf::RenderTarget &target, const sf::RenderStates &states, const sf::String &string, const Font &font, unsigned size, const Color &color, sf::Vector2f position)
	{
		if (!font || string.isEmpty())
			return;

		// Rounded so the glyphs stay sharp
		sf::Vector2f rounded{static_cast<float>(static_cast<int>(position.x + 0.5f)), static_cast<float>(static_cast<int>(position.y + 0.5f))};
		Batch *batch = batchFor(target, states);

		if (!batch) {
			sf::Text text(string, *font.getFont(), size);

			text.setFillColor(color);
			text.setPosition(rounded);
			target.draw(text, states);
			return;
		}
		size_t count = glyphs(string, *font.getFont(), size, color, states.transform, rounded);

		// The texture is requested after the layout, since looking up a glyph can add it to the
		// font's texture for this size.
		batch->add(&font.getFont()->getTexture(size), glyphQuads.data(), count);
	}

	void lines(sf::RenderTarget &target, const sf::RenderStates &states, const sf::String &string, const Font &font, unsigned size, const Color &color, sf::Vector2f position)
	{
		for (auto &line : lines(string)) {
			text(target, states, line, font, size, color, position);
			// The unrounded height is added and text rounds each line by itself, so errors do not
			// build up: a height of 18.4 puts lines at 0, 18 and 37.
			position.y += lineHeight(font, size);
		}
	}

	float textWidth(const sf::String &string, const Font &font, unsigned size, size_t count)
	{
		if (!font)
			return 0;

		sf::Text text(string, *font.getFont(), size);

		// The position of the character after the counted ones is their width, trailing spaces
		// included. The default count is cut to the text's length.
		return text.findCharacterPos(std::min(count, string.getSize())).x;
	}

	float lineHeight(const Font &font, unsigned size)
	{
		// Without a font, the character size stands in, so layouts still get a height.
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
		// The rest after the last separator is added even when empty: "a\n" gives "a" and "", and
		// an empty text gives one empty line.
		result.push_back(text.substring(start));
		return result;
	}

	sf::FloatRect inner(const sf::FloatRect &r, const Borders &b)
	{
		// Borders wider than the rectangle give a negative size, which rect draws as nothing.
		return {r.left + b.left, r.top + b.top, r.width - b.left - b.right, r.height - b.top - b.bottom};
	}
}
