/*
 * Exercises Utils::dispMsg along its three routes: a handler set by the test, no display at all,
 * and a real modal window. The window tests cannot act while dispMsg blocks, so a ModalScript set
 * up beforehand feeds it events and looks at it from inside the event loop. Standard error is
 * captured around the calls, because each route prints the message there too. The return value
 * tells the routes apart: 7 from the test's handler, 0 without a display and 1 from a closed
 * window.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include "LibCore/Os/Display.hpp"
#include "LibCore/Dialogs/MessageBox.hpp"
#include "LibCore/Dialogs/MessageBoxWindow.hpp"
#include "LibCore/Dialogs/ModalEvents.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Utils.hpp"
#include "TestUtils.hpp"
#include "ScopedEnv.hpp"
#include "LibCore/Dialogs/ModalScript.hpp"
#include "LibCore/ContextFixture.hpp"

using namespace Emberlattice;
using Dialogs::MessageBox;
using Dialogs::ModalEvents;

namespace
{
	struct Call {
		std::string title;
		std::string text;
		int style;
		sf::RenderWindow *owner;
	};

	// Builds a left-button event at a window position. The coordinates are cut to whole pixels, so
	// callers stay some pixels away from the edges they test.
	sf::Event mouse(sf::Event::EventType type, sf::Vector2f at)
	{
		sf::Event event{};

		event.type = type;
		event.mouseButton.button = sf::Mouse::Left;
		event.mouseButton.x = static_cast<int>(at.x);
		event.mouseButton.y = static_cast<int>(at.y);
		return event;
	}
}

TEST(MessageBox, HandlerSeamGetsCallAfterStderrAndLog)
{
	TestUtils::Context context;
	std::vector<Call> calls;
	struct Case { int style; std::string tag; };
	std::vector<Case> cases = {{16, "[ERROR]"}, {48, "[WARN]"}, {64, "[INFO]"}, {0, "[INFO]"}};

	{
		// 7 is neither of the values that the other routes return, so getting it back proves that
		// the handler's result is passed through.
		MessageBox::setHandler([&calls](auto &title, auto &text, int style, sf::RenderWindow *owner) {
			calls.push_back({title, text, style, owner});
			return 7;
		});
		for (auto &c : cases) {
			testing::internal::CaptureStderr();
			EXPECT_EQ(Utils::dispMsg("Fatal error", "Old settings or corrupted settings detected.", c.style, nullptr), 7);
			EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal error: Old settings or corrupted settings detected.\n");
		}
		// The handler refers to the local vector, so it must be gone before the test ends. Later
		// tests also need the real window instead of this handler.
		MessageBox::setHandler(nullptr);
	}
	std::vector<std::string> lines;

	for (auto &line : context.finish())
		if (line.find("Fatal error: ") != std::string::npos)
			lines.push_back(line);

	// These must be assertions that stop the test, since the loop below indexes both vectors by
	// case number.
	ASSERT_EQ(lines.size(), cases.size());
	ASSERT_EQ(calls.size(), cases.size());
	for (size_t i = 0; i < cases.size(); i++) {
		EXPECT_TRUE(TestUtils::endsWith(lines[i], cases[i].tag + ": Fatal error: Old settings or corrupted settings detected.")) << lines[i];
		EXPECT_EQ(calls[i].title, "Fatal error");
		EXPECT_EQ(calls[i].text, "Old settings or corrupted settings detected.");
		EXPECT_EQ(calls[i].style, cases[i].style);
		EXPECT_EQ(calls[i].owner, nullptr);
	}
}

TEST(MessageBox, WithoutDisplayReturnsZeroAtOnce)
{
	// The variable is unset only through this object, so it has to exist before dispMsg is called.
	ScopedEnv display("DISPLAY", std::nullopt);

	testing::internal::CaptureStderr();
	EXPECT_EQ(Utils::dispMsg("Saving failed", "Cannot open file", 16, nullptr), 0);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Saving failed: Cannot open file\n");
}

TEST(MessageBox, WindowClosesOnlyOnItsButtonOrKeys)
{
	if (!Os::hasDisplay())
		GTEST_SKIP() << "no display";

	sf::Vector2u size;
	sf::Color iconColor;
	sf::Color backgroundColor;
	// Each step runs when the window asks for an event and none is pending. The first returns
	// nothing, which lets a frame be drawn before the second step captures the picture. The third
	// is an empty frame again, reached only if the stray clicks and the letter key left the window
	// open. The last one presses and releases on the button.
	ModalScript script({
		[&](sf::RenderWindow &window) {
			size = window.getSize();
			return std::vector<sf::Event>{};
		},
		[&](sf::RenderWindow &window) {
			auto image = TestUtils::capture(window);

			// Four pixels inside the icon's left edge at half its height, so the sample lies on
			// the icon and not on the margin.
			iconColor = image.getPixel(Dialogs::MessageBoxWindow::margin + 4, Dialogs::MessageBoxWindow::margin + Dialogs::MessageBoxWindow::iconSize / 2);
			backgroundColor = image.getPixel(size.x - 2, 2);
			// A click beside the button and a press dragged off it close nothing.
			auto button = Dialogs::MessageBoxWindow::buttonArea(window.getSize());
			return std::vector<sf::Event>{
				mouse(sf::Event::MouseButtonPressed, {button.left - 5, button.top + 5}),
				mouse(sf::Event::MouseButtonReleased, {button.left - 5, button.top + 5}),
				mouse(sf::Event::MouseButtonPressed, {button.left + 5, button.top + 5}),
				mouse(sf::Event::MouseButtonReleased, {button.left - 5, button.top + 5}),
				ModalScript::key(sf::Keyboard::A),
			};
		},
		[&](sf::RenderWindow &) { return std::vector<sf::Event>{}; },
		[&](sf::RenderWindow &window) {
			auto button = Dialogs::MessageBoxWindow::buttonArea(window.getSize());
			sf::Vector2f centre{button.left + button.width / 2, button.top + button.height / 2};

			return std::vector<sf::Event>{mouse(sf::Event::MouseButtonPressed, centre), mouse(sf::Event::MouseButtonReleased, centre)};
		},
	});
	std::string text = "Debug Assertion game->font.loadFromFile(\"assets/fonts/game.ttf\") failed in src/Game/main.cpp at line 120 in void run()";

	TestUtils::keepGraphicsDriverLoaded();
	testing::internal::CaptureStderr();
	// The whole script runs inside this call, so the size and colours are filled in only once it
	// returns.
	EXPECT_EQ(Utils::dispMsg("Fatal error", text, 16, nullptr), 1);
	testing::internal::GetCapturedStderr();
	// A window that ignored the last click would have asked for events again and raised this
	// count.
	EXPECT_EQ(script.framesAfterScript, 0);
	// The long text wraps within the width limit.
	EXPECT_LE(size.x, Dialogs::MessageBoxWindow::maxTextWidth + 3 * Dialogs::MessageBoxWindow::margin + Dialogs::MessageBoxWindow::iconSize + 1);
	// The sum has room for one icon's height only, so a greater height means that the wrapped text
	// is taller than the icon.
	EXPECT_GT(size.y, 3 * Dialogs::MessageBoxWindow::margin + Dialogs::MessageBoxWindow::buttonHeight + Dialogs::MessageBoxWindow::iconSize);
	EXPECT_GT(iconColor.r, 150);
	EXPECT_LT(iconColor.g, 100);
	EXPECT_EQ(backgroundColor, sf::Color(240, 240, 240));
}

TEST(MessageBox, WindowClosesOnReturnEscapeAndCloseButton)
{
	if (!Os::hasDisplay())
		GTEST_SKIP() << "no display";

	TestUtils::keepGraphicsDriverLoaded();

	sf::Event closed{};

	// A close request carries no further data, so the type alone makes the event complete.
	closed.type = sf::Event::Closed;
	for (auto event : {ModalScript::key(sf::Keyboard::Return), ModalScript::key(sf::Keyboard::Escape), closed}) {
		// Owner and script are new in each round. The script is declared last and so destroyed
		// first, which removes the event source before the owner goes.
		sf::RenderWindow owner(sf::VideoMode(400, 300), "owner");
		ModalScript script({[event](sf::RenderWindow &) { return std::vector<sf::Event>{event}; }});

		testing::internal::CaptureStderr();
		EXPECT_EQ(Utils::dispMsg("Warning", "Old settings or corrupted settings detected.", 48, &owner), 1);
		testing::internal::GetCapturedStderr();
		EXPECT_EQ(script.framesAfterScript, 0);
	}
}
