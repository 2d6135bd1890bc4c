#ifndef EMBERLATTICE_SCREEN_HPP
#define EMBERLATTICE_SCREEN_HPP

#include <string>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

namespace Emberlattice
{
	/// The application window, with one-call drawing of rectangles, aligned text, sprites and textures.
	/// Rectangles and texts share a persistent style (fill, outline, character size, font) set beforehand.
	/// Used by the main thread only.
	class Screen : public sf::RenderWindow {
	public:
		/// Where a line of text sits in its box.
		enum TextAlign {
			ALIGN_LEFT,
			ALIGN_CENTER,
			ALIGN_RIGHT
		};

	private:
		sf::RectangleShape _rect;
		sf::Text _text;
		std::string _title;

	public:
		/// Opens a window of the desktop's size less 40 pixels of height, at (0, 0).
		explicit Screen(const std::string &title);
		/// Opens a second window of the other's size, title and position.
		Screen(const Screen &other);
		~Screen() override;

		/// Draws a rectangle filled with the colour, outlined as borderColor set.
		void displayElement(sf::IntRect rect, sf::Color color);
		/// Draws one line of text aligned in a box of the given width starting at pos.
		void displayElement(const sf::String &text, sf::Vector2f pos, float boxSize, TextAlign align);
		/// Moves the sprite to pos, then draws it.
		void displayElement(sf::Sprite &sprite, sf::Vector2f pos);
		/// Draws the sprite as it is.
		void displayElement(const sf::Sprite &sprite);
		/// Draws the whole texture with its top-left corner at pos.
		void displayElement(const sf::Texture &texture, sf::Vector2f pos);

		/// Sets the fill colour of rectangles and texts (rectangles override it with their own colour).
		void fillColor(const sf::Color &color);
		/// Sets the outline of rectangles and texts.
		void borderColor(float thickness, const sf::Color &color);
		/// Sets the character size of texts.
		void textSize(const size_t &size);
		/// Sets the font of texts; it must outlive its use.
		void setFont(const sf::Font &font);
		/// The width of a line of text in the current font and size; 0 without a font.
		float getTextSize(const std::string &txt) const;
		const std::string &getTitle() const;
		/// Stores the title and gives it to the window.
		void setTitle(const std::string &title);
		/// Takes every pending event, closing the window on a close request.
		void handleEvents();

		/// The width of a line of text: the sum of each byte's glyph advance, no kerning; 0 without a font.
		static float measureText(const sf::Font *font, unsigned characterSize, const std::string &txt);
		/// The x at which text measuring textWidth starts in a box of boxWidth starting at x.
		static float alignedX(float x, float boxWidth, float textWidth, TextAlign align);
	};
}

#endif //EMBERLATTICE_SCREEN_HPP
