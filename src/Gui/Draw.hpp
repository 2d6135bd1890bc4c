#ifndef EMBERLATTICE_TGUI_DRAW_HPP
#define EMBERLATTICE_TGUI_DRAW_HPP

#include <vector>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/String.hpp>
#include "Gui/Borders.hpp"
#include "Gui/Color.hpp"
#include "Gui/Font.hpp"
#include "Gui/Texture.hpp"

/// Drawing primitives shared by the widgets
namespace tgui::Draw
{
	/// Any other drawable, in order with what the widgets draw through the functions below
	void drawable(sf::RenderTarget &target, const sf::Drawable &drawable, const sf::RenderStates &states);
	/// A filled rectangle; nothing for an unset or fully transparent colour
	void rect(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Color &color);
	/// The borders drawn inside the rectangle
	void borders(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Borders &borders, const Color &color);
	/// The texture stretched over the rectangle
	void texture(sf::RenderTarget &target, const sf::RenderStates &states, const sf::FloatRect &rect, const Texture &texture);
	/// One line of text whose top-left corner is at the position; nothing without a font
	void text(sf::RenderTarget &target, const sf::RenderStates &states, const sf::String &text, const Font &font, unsigned size, const Color &color, sf::Vector2f position);
	/// Text of several lines ('\n' separates them), the first one's top-left corner at the position
	void lines(sf::RenderTarget &target, const sf::RenderStates &states, const sf::String &text, const Font &font, unsigned size, const Color &color, sf::Vector2f position);
	/// Width of the text's first n characters (all by default)
	float textWidth(const sf::String &text, const Font &font, unsigned size, size_t count = sf::String::InvalidPos);
	/// Height of one line of text
	float lineHeight(const Font &font, unsigned size);
	/// The lines of a text ('\n' separates them)
	std::vector<sf::String> lines(const sf::String &text);
	/// The rectangle less the borders
	sf::FloatRect inner(const sf::FloatRect &rect, const Borders &borders);
}

#endif //EMBERLATTICE_TGUI_DRAW_HPP
