#ifndef EMBERLATTICE_FILECHOOSER_HPP
#define EMBERLATTICE_FILECHOOSER_HPP

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <SFML/Graphics/RenderWindow.hpp>
#include "Gui/TGUI.hpp"
#include "LibCore/Dialogs/FileFilter.hpp"

namespace Emberlattice::Dialogs
{
	/// The modal open and save file chooser: lists the folders and the files of the current folder that
	/// match the chosen filter, enters a folder by a click, goes up, takes a typed name (a file, or a folder
	/// to enter), and asks before replacing an existing file when told to. It never changes the current
	/// directory. Return confirms, Escape cancels (or answers "No" to the replace question).
	class FileChooser {
	public:
		/// What the caller asks for.
		struct Request {
			std::string title;
			/// The folder to start in; a file path starts in its folder with its name typed in
			std::string startPath;
			std::vector<FileFilter> filters;
			bool askOverwrite = false;
			bool mustExist = false;
		};
		/// Answers a request in place of the window (tests).
		using Handler = std::function<std::filesystem::path (const Request &request)>;

		static constexpr unsigned width = 640;
		static constexpr unsigned height = 440;

		/// Shows the chooser in its own window (or asks the handler) and waits for the answer.
		/// \return the chosen file as an absolute path, empty when cancelled or when no window can be shown
		static std::filesystem::path show(const Request &request);
		/// Replaces the window by a handler; an empty handler brings the window back.
		static void setHandler(Handler handler);

		/// Builds the chooser's widgets into its Gui (of width x height) and lists the start folder.
		explicit FileChooser(Request request);

		/// Hands a window event to the chooser.
		void handleEvent(const sf::Event &event);
		/// Runs the chooser in its own window until it is answered.
		std::filesystem::path run();

		tgui::Gui &gui() { return this->_gui; }
		bool isDone() const { return this->_done; }
		/// The chosen file; empty while not chosen or after a cancel.
		const std::filesystem::path &result() const { return this->_result; }
		const std::filesystem::path &folder() const { return this->_folder; }
		/// The listed names, folders first with a trailing '/'.
		std::vector<std::string> entries() const;
		/// The line that tells why a name was refused; empty when none.
		std::string status() const;

	private:
		Request _request;
		tgui::Gui _gui;
		std::filesystem::path _folder;
		std::filesystem::path _result;
		std::filesystem::path _pending;
		size_t _filter = 0;
		bool _done = false;
		tgui::Label::Ptr _folderLabel;
		tgui::Label::Ptr _statusLabel;
		tgui::ScrollablePanel::Ptr _list;
		tgui::EditBox::Ptr _name;
		tgui::Button::Ptr _filterButton;
		tgui::ChildWindow::Ptr _question;

		static Handler &_handler();
		void _build();
		void _enter(const std::filesystem::path &folder);
		void _refresh();
		void _confirm();
		void _ask(const std::filesystem::path &path);
		void _answer(bool replace);
		void _finish(const std::filesystem::path &path);
		void _cancel();
	};
}

#endif //EMBERLATTICE_FILECHOOSER_HPP
