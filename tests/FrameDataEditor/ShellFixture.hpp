/*
 * Lets tests drive the editor's menus and shortcuts without a person answering dialogs. SetUp
 * builds on the base form, empties the shared shell state and the object, installs the dialog
 * handlers and places the hooks last; TearDown undoes the shared parts before the base class
 * cleans up. A test queues paths in answers, triggers an action and then inspects dialogs and
 * boxesShown.
 */
#ifndef EMBERLATTICE_TESTS_SHELLFIXTURE_HPP
#define EMBERLATTICE_TESTS_SHELLFIXTURE_HPP

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "FrameDataEditor/EditorFormFixture.hpp"
#include "FrameDataEditor/MenuHooks.hpp"
#include "FrameDataEditor/ShellState.hpp"
#include "TestUtils.hpp"

/// The editor's form with every hook placed and no file open; file dialogs take the queued answers
/// (cancelled when none is left) and message boxes are recorded instead of shown.
class ShellTest : public EditorFormTest {
protected:
	struct Box {
		std::string title;
		std::string text;
	};

	TestUtils::TempDir dir;
	std::deque<std::filesystem::path> answers;
	std::vector<Emberlattice::Dialogs::FileChooser::Request> dialogs;
	std::vector<Box> boxesShown;
	tgui::MenuBar::Ptr bar;

	void SetUp() override
	{
		using namespace Emberlattice;

		EditorFormTest::SetUp();
		// A skip in the base SetUp only returns from that function, so it has to be checked again
		// here before the form is used.
		if (this->IsSkipped())
			return;
		loadedPath.clear();
		quitRequest = false;
		this->object.reset();
		Dialogs::FileChooser::setHandler([this](const Dialogs::FileChooser::Request &request) {
			this->dialogs.push_back(request);
			if (this->answers.empty())
				return std::filesystem::path();

			// Copied, not referenced, because pop_front destroys the front element.
			auto answer = this->answers.front();

			this->answers.pop_front();
			return answer;
		});
		Dialogs::MessageBox::setHandler([this](const std::string &title, const std::string &text, int, sf::RenderWindow *) {
			this->boxesShown.push_back({title, text});
			// Each box is answered with 1 at once, whatever it asks.
			return 1;
		});
		placeGuiHooks(this->gui, this->object);
		this->bar = this->gui.get<tgui::MenuBar>("main_bar");
		ASSERT_NE(this->bar, nullptr);
	}

	void TearDown() override
	{
		using namespace Emberlattice;

		// The handlers capture this fixture, so they must be replaced before it is destroyed.
		Dialogs::FileChooser::setHandler({});
		Dialogs::MessageBox::setHandler({});
		loadedPath.clear();
		quitRequest = false;
		EditorFormTest::TearDown();
	}

	static void writeText(const std::string &path, const std::string &text)
	{
		// Binary mode writes line endings exactly as given, and the file is closed when the
		// function returns.
		std::ofstream stream(path, std::ios::binary);

		stream << text;
	}

	/// A key press with these modifiers.
	static sf::Event::KeyEvent key(sf::Keyboard::Key code, bool ctrl = false, bool shift = false)
	{
		// Value initialisation clears the modifiers that are not parameters, such as alt.
		sf::Event::KeyEvent event{};

		event.code = code;
		event.control = ctrl;
		event.shift = shift;
		return event;
	}
};

#endif //EMBERLATTICE_TESTS_SHELLFIXTURE_HPP
