/*
 * Runs a modal open or save dialog as a small state machine over widgets. A request goes to the
 * installed handler if there is one, otherwise to a chooser whose loop feeds window events to
 * handleEvent until _done is set. Entering a folder or changing the filter rebuilds the entry
 * list; confirming a name enters a folder, refuses, asks or finishes. The replace question is
 * answered by a later event, so the path waits in _pending meanwhile. Filters must be filled and
 * widgets built before the first folder is entered.
 */
#include <algorithm>
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Dialogs/FallbackFonts.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/Dialogs/ModalEvents.hpp"
#include "LibCore/GuiHelpers/ModalWindow.hpp"

namespace fs = std::filesystem;

namespace Emberlattice::Dialogs
{
	namespace
	{
		// Decodes explicitly, because sf::String built straight from a std::string would read the
		// bytes in the current locale.
		sf::String toText(const std::string &utf8)
		{
			return sf::String::fromUtf8(utf8.begin(), utf8.end());
		}

		std::string toUtf8(const sf::String &text)
		{
			auto bytes = text.toUtf8();

			return std::string(bytes.begin(), bytes.end());
		}

		// Serves only as a sort key. It works byte by byte, and the unsigned char parameter
		// matters because std::tolower is undefined for negative values.
		std::string lower(std::string text)
		{
			std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
			return text;
		}

		// Gives a button that belongs to no container yet; the caller must add it.
		tgui::Button::Ptr button(const sf::String &text, float x, float y, float w, float h)
		{
			auto result = tgui::Button::create(text);

			result->setPosition(x, y);
			result->setSize(w, h);
			return result;
		}

		tgui::Label::Ptr label(float x, float y)
		{
			auto result = tgui::Label::create();

			result->setPosition(x, y);
			result->getRenderer()->setTextColor(tgui::Color(220, 220, 220));
			return result;
		}
	}

	FileChooser::Handler &FileChooser::_handler()
	{
		// Created on the first call, so a handler can be set at any time, even during static
		// initialisation.
		static Handler handler;

		return handler;
	}

	void FileChooser::setHandler(Handler handler)
	{
		_handler() = std::move(handler);
	}

	fs::path FileChooser::show(const Request &request)
	{
		// The working directory is put back afterwards, so a handler that changes it does not
		// affect the caller's relative paths.
		auto saved = fs::current_path();
		fs::path result;

		if (_handler())
			result = _handler()(request);
		else if (Os::hasDisplay())
			result = FileChooser(request).run();
		fs::current_path(saved);
		return result;
	}

	FileChooser::FileChooser(Request request) :
		_request(std::move(request))
	{
		// _refresh indexes this list and the filter button takes a remainder by its size, so it
		// must never be empty. An empty request gets the single "All Files" entry.
		if (this->_request.filters.empty())
			this->_request.filters = FileFilter::fromList({});
		this->_gui.setView(sf::View(sf::FloatRect(0, 0, width, height)));
		// Like the message box, the chooser shows its text even when the program gave the widgets no font.
		if (!tgui::getGlobalFont()) {
			sf::Font font;

			if (loadFallbackFont(font))
				this->_gui.setFont(tgui::Font(font));
		}
		this->_build();

		std::error_code ec;
		fs::path start = this->_request.startPath == "." || this->_request.startPath.empty() ? fs::current_path() : fs::path(this->_request.startPath);

		start = fs::absolute(start, ec).lexically_normal();
		// A start path that is no folder is split: "/data/save.json" enters "/data" and types
		// "save.json". If the parent is no folder either, the current directory is used and the
		// name is still typed.
		if (fs::is_directory(start, ec))
			this->_enter(start);
		else {
			this->_enter(fs::is_directory(start.parent_path(), ec) ? start.parent_path() : fs::current_path());
			this->_name->setText(toText(start.filename().string()));
		}
	}

	// Lays out fixed rows for a 640 x 440 view: the list covers y 44 to 354, the name row starts
	// at 367 and the buttons at 406. The handlers capture this, so the chooser must stay at its
	// address while its widgets live.
	void FileChooser::_build()
	{
		auto background = tgui::Panel::create({"100%", "100%"});
		auto up = button("Up", 10, 10, 50, 24);
		auto confirm = button(this->_request.mustExist ? "Open" : "Save", width - 200, height - 34, 90, 26);
		auto cancel = button("Cancel", width - 100, height - 34, 90, 26);
		auto nameLabel = label(10, height - 70);

		background->getRenderer()->setBackgroundColor(tgui::Color(43, 43, 43));
		this->_gui.add(background);
		this->_folderLabel = label(70, 14);
		this->_gui.add(this->_folderLabel, "Folder");
		this->_gui.add(up, "Up");
		this->_list = tgui::ScrollablePanel::create({width - 20, height - 130});
		this->_list->setPosition(10, 44);
		this->_list->getRenderer()->setBackgroundColor(tgui::Color(30, 30, 30));
		this->_gui.add(this->_list, "Entries");
		nameLabel->setText("Name");
		this->_gui.add(nameLabel);
		this->_name = tgui::EditBox::create();
		this->_name->setPosition(60, height - 73);
		this->_name->setSize(width - 280, 24);
		this->_gui.add(this->_name, "Name");
		this->_filterButton = button("", width - 210, height - 73, 200, 24);
		this->_gui.add(this->_filterButton, "Filter");
		this->_statusLabel = label(10, height - 30);
		this->_gui.add(this->_statusLabel, "Status");
		this->_gui.add(confirm, "Confirm");
		this->_gui.add(cancel, "Cancel");

		// The parent of a root folder is the root itself, so Up there just lists it again.
		up->connect("Clicked", [this] { this->_enter(this->_folder.parent_path()); });
		confirm->connect("Clicked", [this] { this->_confirm(); });
		cancel->connect("Clicked", [this] { this->_cancel(); });
		this->_name->connect("ReturnKeyPressed", [this] { this->_confirm(); });
		this->_filterButton->connect("Clicked", [this] {
			// Steps through the filters and wraps around: with three of them the index runs 0, 1,
			// 2, 0.
			this->_filter = (this->_filter + 1) % this->_request.filters.size();
			this->_refresh();
		});
		this->_name->setFocused(true);
	}

	void FileChooser::_enter(const fs::path &folder)
	{
		std::error_code ec;
		// Opening the folder is the test. On failure the old folder and list stay in place and
		// only the status line changes.
		fs::directory_iterator probe(folder, ec);

		if (ec) {
			this->_statusLabel->setText(toText("Cannot open " + folder.string() + ": " + ec.message()));
			return;
		}
		this->_folder = folder;
		this->_statusLabel->setText("");
		this->_refresh();
	}

	void FileChooser::_refresh()
	{
		auto &filter = this->_request.filters[this->_filter];
		std::vector<std::string> folders;
		std::vector<std::string> files;
		std::error_code ec;

		this->_folderLabel->setText(toText(this->_folder.string()));
		this->_filterButton->setText(toText(filter.description + " (" + filter.wildcard + ")"));
		for (fs::directory_iterator it(this->_folder, ec), end; !ec && it != end; it.increment(ec)) {
			auto name = it->path().filename().string();

			// Hidden entries are left out of the list, but their names can still be typed.
			if (name.empty() || name[0] == '.')
				continue;
			// Folders skip the filter, so the user can reach matching files below them.
			if (it->is_directory(ec))
				folders.push_back(name);
			else if (filter.matches(name))
				files.push_back(name);
		}

		// Ignores case, so "apple" comes before "Banana"; plain byte order would put capitals
		// first.
		auto byName = [](const std::string &a, const std::string &b) { return lower(a) < lower(b); };

		std::sort(folders.begin(), folders.end(), byName);
		std::sort(files.begin(), files.end(), byName);
		this->_list->removeAllWidgets();
		this->_list->setVerticalScrollbarValue(0);

		// Rows are 22 high with a gap of 2, so the third entry sits at 2 + 2 * 24 = 50. Files
		// continue below the folders with the same y.
		float y = 2;

		for (auto &name : folders) {
			auto entry = button(toText(name + "/"), 2, y, width - 60, 22);

			// The joined path is a temporary made before the call, because _refresh then removes
			// this very button from the list.
			entry->connect("Clicked", [this, name] { this->_enter(this->_folder / name); });
			this->_list->add(entry);
			y += 24;
		}
		for (auto &name : files) {
			auto entry = button(toText(name), 2, y, width - 60, 22);

			// A click only types the name; the checks wait for _confirm.
			entry->connect("Clicked", [this, name] { this->_name->setText(toText(name)); });
			this->_list->add(entry);
			y += 24;
		}
	}

	// Reads the names back from the list's buttons, so the result is what the last _refresh
	// showed.
	std::vector<std::string> FileChooser::entries() const
	{
		std::vector<std::string> result;

		for (auto &widget : this->_list->getWidgets())
			if (auto entry = std::dynamic_pointer_cast<tgui::Button>(widget))
				result.push_back(toUtf8(entry->getText()));
		return result;
	}

	std::string FileChooser::status() const
	{
		return toUtf8(this->_statusLabel->getText());
	}

	// Checks in order: a folder is entered, a missing parent or a missing required file is refused
	// with a status line, and an existing file may need the replace question. Each refusal leaves
	// the chooser open.
	void FileChooser::_confirm()
	{
		auto name = toUtf8(this->_name->getText());
		std::error_code ec;

		if (name.empty())
			return;

		// An absolute name replaces the folder, and dots are resolved: in "/data/maps",
		// "../a.json" becomes "/data/a.json".
		fs::path path = (this->_folder / fs::path(name)).lexically_normal();

		if (fs::is_directory(path, ec)) {
			this->_name->setText("");
			this->_enter(path);
			return;
		}
		if (!fs::is_directory(path.parent_path(), ec)) {
			this->_statusLabel->setText(toText("Folder not found: " + path.parent_path().string()));
			return;
		}
		if (this->_request.mustExist && !fs::exists(path, ec)) {
			this->_statusLabel->setText(toText("File not found: " + name));
			return;
		}
		// The question applies only to saving; with mustExist set, an existing file is just what
		// was wanted.
		if (this->_request.askOverwrite && !this->_request.mustExist && fs::exists(path, ec)) {
			this->_ask(path);
			return;
		}
		this->_finish(path);
	}

	void FileChooser::_ask(const fs::path &path)
	{
		this->_pending = path;
		this->_question = Utils::openWindowWithFocus(this->_gui, 360, 90, "Replace");

		auto text = label(10, 10);
		auto yes = button("Yes", 160, 54, 90, 26);
		auto no = button("No", 260, 54, 90, 26);

		this->_question->setTitle(toText(this->_request.title));
		text->setText(toText(path.filename().string() + " already exists.\nDo you want to replace it?"));
		this->_question->add(text);
		this->_question->add(yes, "Yes");
		this->_question->add(no, "No");
		yes->connect("Clicked", [this] { this->_answer(true); });
		no->connect("Clicked", [this] { this->_answer(false); });
	}

	void FileChooser::_answer(bool replace)
	{
		// Moving the pointer out empties _question before the window closes, so later key presses
		// reach the chooser again.
		if (auto question = std::move(this->_question))
			question->close();
		if (replace)
			this->_finish(this->_pending);
		else
			this->_name->setFocused(true);
	}

	// Only records the answer; the loop in run sees _done and ends.
	void FileChooser::_finish(const fs::path &path)
	{
		this->_result = path;
		this->_done = true;
	}

	void FileChooser::_cancel()
	{
		this->_result.clear();
		this->_done = true;
	}

	void FileChooser::handleEvent(const sf::Event &event)
	{
		// The question's own close button detaches it from its parent without calling _answer.
		// Dropping the pointer here keeps it from swallowing keys afterwards.
		if (this->_question && !this->_question->getParent())
			this->_question.reset();
		if (event.type == sf::Event::Closed) {
			this->_cancel();
			return;
		}
		// While the question is open, key presses stop here, so Return cannot also confirm the
		// name box below. Mouse events still go to the widgets.
		if (event.type == sf::Event::KeyPressed && this->_question) {
			if (event.key.code == sf::Keyboard::Return)
				this->_answer(true);
			else if (event.key.code == sf::Keyboard::Escape)
				this->_answer(false);
			return;
		}
		if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape) {
			this->_cancel();
			return;
		}
		this->_gui.handleEvent(event);
	}

	fs::path FileChooser::run()
	{
		sf::RenderWindow window(sf::VideoMode(width, height), toText(this->_request.title), sf::Style::Titlebar | sf::Style::Close);
		auto desktop = sf::VideoMode::getDesktopMode();

		// Centres the window: on a 1920 x 1080 desktop it lands at (640, 320). The casts to int
		// let a desktop smaller than the window give a negative offset instead of wrapping around.
		window.setPosition({(static_cast<int>(desktop.width) - static_cast<int>(width)) / 2, (static_cast<int>(desktop.height) - static_cast<int>(height)) / 2});
		window.setFramerateLimit(30);
		this->_gui.setTarget(window);
		this->_gui.setView(sf::View(sf::FloatRect(0, 0, width, height)));
		while (!this->_done && window.isOpen()) {
			sf::Event event;

			// Testing _done here too stops delivery right after the answer, so events still queued
			// cannot change the result.
			while (!this->_done && ModalEvents::poll(window, event))
				this->handleEvent(event);
			window.clear(sf::Color(43, 43, 43));
			this->_gui.draw();
			window.display();
		}
		window.close();
		return this->_result;
	}
}
