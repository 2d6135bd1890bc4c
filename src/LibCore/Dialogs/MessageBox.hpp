#ifndef EMBERLATTICE_MESSAGEBOX_HPP
#define EMBERLATTICE_MESSAGEBOX_HPP

#include <functional>
#include <string>

namespace sf
{
	class RenderWindow;
}

namespace Emberlattice::Dialogs
{
	/// Message box styles: the icon shown and the log level of the text.
	enum MessageBoxStyle {
		MB_ICONERROR = 16,
		MB_ICONWARNING = 48,
		MB_ICONINFORMATION = 64,
	};

	/// The blocking message box: the text goes to standard error and to the log at the level of the style
	/// (error for an error icon, warning for a warning icon, info otherwise); when a display exists a small
	/// modal window shows the title, the text and an OK button until the user closes it.
	class MessageBox {
	public:
		/// Answers a box in place of the window (tests); gets the arguments of show and returns its result.
		using Handler = std::function<int (const std::string &title, const std::string &text, int style, sf::RenderWindow *owner)>;

		/// Shows the box over the owner window (or none) and returns when it is closed.
		/// \return 1 (OK) once the box was closed, 0 when no box could be shown
		static int show(const std::string &title, const std::string &text, int style, sf::RenderWindow *owner);
		/// Replaces the window by a handler; an empty handler brings the window back.
		static void setHandler(Handler handler);

	private:
		static Handler &_handler();
	};
}

#endif //EMBERLATTICE_MESSAGEBOX_HPP
