#ifndef EMBERLATTICE_MESSAGEBOXWINDOW_HPP
#define EMBERLATTICE_MESSAGEBOXWINDOW_HPP

#include <string>
#include <vector>
#include <SFML/Graphics.hpp>

namespace Emberlattice::Dialogs
{
	/// The window of a message box: an icon for the style, the text wrapped to lines and an OK button.
	/// Return, Space, Escape, the OK button and the window's close button close it.
	class MessageBoxWindow {
	public:
		/// Pixel sizes of the layout.
		static constexpr unsigned margin = 16;
		static constexpr unsigned iconSize = 32;
		static constexpr unsigned characterSize = 15;
		static constexpr unsigned maxTextWidth = 560;
		static constexpr unsigned buttonWidth = 90;
		static constexpr unsigned buttonHeight = 28;

		MessageBoxWindow(const std::string &title, const std::string &text, int style);

		/// Opens the window, waits until it is closed, then closes it.
		/// \return 1 once closed, 0 when the window could not be made (no font)
		int run(sf::RenderWindow *owner);
		/// The OK button's rectangle in a window of that size (at its bottom right).
		static sf::FloatRect buttonArea(sf::Vector2u windowSize);

	private:
		sf::String _title;
		sf::String _text;
		int _style;
		sf::Font _font;
		std::vector<sf::String> _lines;
		bool _hover = false;
		bool _pressed = false;
		bool _done = false;

		bool _loadFont();
		void _wrapText();
		sf::Vector2u _windowSize() const;
		void _handleEvent(sf::RenderWindow &window, const sf::Event &event);
		void _draw(sf::RenderWindow &window);
	};
}

#endif //EMBERLATTICE_MESSAGEBOXWINDOW_HPP
