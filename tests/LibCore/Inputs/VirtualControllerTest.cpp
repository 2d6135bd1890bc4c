#include <cmath>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Resources/Screen.hpp"

using namespace Emberlattice;

namespace
{
	/// A context with a window and the pad, fed with events at canvas points.
	/// The generated stick images are 32 x 32 pixels and the buttons 48 wide (hit radius 72).
	class VirtualControllerTest : public testing::Test {
	protected:
		TestUtils::Context context;
		std::unique_ptr<VirtualController> pad;

		void SetUp() override
		{
			TestUtils::keepGraphicsDriverLoaded();
			testing::internal::CaptureStdout();
			game->screen = std::make_unique<Screen>("Virtual controller test");
			this->pad = std::make_unique<VirtualController>();
		}

		void TearDown() override
		{
			// The mouse state is shared by every pad: leave it released.
			this->mouse(sf::Event::MouseButtonReleased, {0, 0});
			this->pad.reset();
			this->context.finish();
			testing::internal::GetCapturedStdout();
		}

		/// The window pixel nearest to a canvas point.
		static sf::Vector2i pixel(Vector2f canvas)
		{
			auto size = game->screen->getSize();

			return {
				static_cast<int>(std::lround(canvas.x * size.x / 1680)),
				static_cast<int>(std::lround(canvas.y * size.y / 960))
			};
		}

		static Vector2f buttonCentre(unsigned i)
		{
			return VirtualControllerLayout::buttonPosition(i) + 72.f;
		}

		void mouse(sf::Event::EventType type, Vector2f canvas, sf::Mouse::Button button = sf::Mouse::Left)
		{
			sf::Event event;
			auto p = pixel(canvas);

			event.type = type;
			if (type == sf::Event::MouseMoved)
				event.mouseMove = {p.x, p.y};
			else
				event.mouseButton = {button, p.x, p.y};
			this->pad->consumeEvent(event);
		}

		void touch(sf::Event::EventType type, unsigned finger, Vector2f canvas)
		{
			sf::Event event;
			auto p = pixel(canvas);

			event.type = type;
			event.touch = {finger, p.x, p.y};
			this->pad->consumeEvent(event);
		}

		InputStruct step()
		{
			this->pad->onFrameStart();
			this->pad->update();
			return this->pad->getInputs();
		}
	};
}

TEST_F(VirtualControllerTest, ButtonCountsOncePerFrame)
{
	this->mouse(sf::Event::MouseButtonPressed, buttonCentre(0));
	EXPECT_TRUE(this->pad->isPressed(INPUT_N));
	EXPECT_EQ(this->step().n, 1);
	// Whoever else updates the device during the step changes nothing.
	this->pad->update();
	this->pad->update();
	EXPECT_EQ(this->pad->getInputs().n, 1);
	EXPECT_EQ(this->step().n, 2);
	this->mouse(sf::Event::MouseButtonReleased, buttonCentre(0));
	EXPECT_FALSE(this->pad->isPressed(INPUT_N));
	EXPECT_EQ(this->step().n, 0);
	EXPECT_EQ(this->pad->getName(), "Virtual Controller");
	EXPECT_EQ(this->pad->getKeyNames(), std::vector<std::string>(11));
}

TEST_F(VirtualControllerTest, PauseHasItsOwnCounter)
{
	this->touch(sf::Event::TouchBegan, 0, buttonCentre(6));
	EXPECT_TRUE(this->pad->isPressed(INPUT_PAUSE));
	for (int i = 1; i <= 3; i++)
		EXPECT_EQ(this->step().pause, i);
	// Like the other counters, it advances once per frame whoever else updates the device.
	this->pad->update();
	this->pad->update();
	EXPECT_EQ(this->pad->getInputs().pause, 3);
	EXPECT_EQ(this->step().pause, 4);
	this->touch(sf::Event::TouchEnded, 0, buttonCentre(6));
	EXPECT_FALSE(this->pad->isPressed(INPUT_PAUSE));
	EXPECT_EQ(this->step().pause, 0);
}

TEST_F(VirtualControllerTest, StickDirectionsFollowTheFinger)
{
	struct Case {
		Vector2f to;
		int horizontal;
		int vertical;
	};
	// Stick centre (116, 844); the knob's rest is the press point.
	std::vector<Case> cases = {
		{{116, 844}, 0, 0},
		{{200, 844}, 1, 0},
		{{30, 844}, -1, 0},
		{{116, 760}, 0, 1},
		{{116, 930}, 0, -1},
		{{190, 770}, 1, 1},
	};

	for (auto &c : cases) {
		this->touch(sf::Event::TouchBegan, 0, {116, 844});
		this->touch(sf::Event::TouchMoved, 0, c.to);

		auto inputs = this->step();

		EXPECT_EQ(inputs.horizontalAxis, c.horizontal) << c.to.x << "," << c.to.y;
		EXPECT_EQ(inputs.verticalAxis, c.vertical) << c.to.x << "," << c.to.y;
		this->touch(sf::Event::TouchEnded, 0, c.to);
		EXPECT_EQ(this->step(), InputStruct{}) << c.to.x << "," << c.to.y;
	}
}

TEST_F(VirtualControllerTest, FingersHoldTheirOwnParts)
{
	// Finger 0 holds the stick to the right while finger 1 presses and releases spirit.
	this->touch(sf::Event::TouchBegan, 0, {116, 844});
	this->touch(sf::Event::TouchMoved, 0, {250, 844});
	this->touch(sf::Event::TouchBegan, 1, buttonCentre(1));
	EXPECT_TRUE(this->pad->isPressed(INPUT_S));
	this->touch(sf::Event::TouchEnded, 1, buttonCentre(1));
	EXPECT_FALSE(this->pad->isPressed(INPUT_S));
	EXPECT_EQ(this->step().horizontalAxis, 1);
	EXPECT_TRUE(this->pad->isPressed(INPUT_RIGHT));
	// Finger 1 dragging over the stick does not move it.
	this->touch(sf::Event::TouchBegan, 1, buttonCentre(3));
	this->touch(sf::Event::TouchMoved, 1, {30, 844});
	EXPECT_EQ(this->step().horizontalAxis, 2);
}

TEST_F(VirtualControllerTest, DraggingOffAndBackOn)
{
	this->mouse(sf::Event::MouseButtonPressed, buttonCentre(0));
	this->mouse(sf::Event::MouseMoved, buttonCentre(0) + Vector2f{100, 0});
	EXPECT_FALSE(this->pad->isPressed(INPUT_N));
	this->mouse(sf::Event::MouseMoved, buttonCentre(0));
	EXPECT_TRUE(this->pad->isPressed(INPUT_N));
	// Sliding onto another button never presses it.
	this->mouse(sf::Event::MouseMoved, buttonCentre(2));
	EXPECT_FALSE(this->pad->isPressed(INPUT_N));
	EXPECT_FALSE(this->pad->isPressed(INPUT_M));
	// A second mouse button while one is held drags; releasing any button releases everything.
	this->mouse(sf::Event::MouseButtonPressed, buttonCentre(0), sf::Mouse::Right);
	EXPECT_TRUE(this->pad->isPressed(INPUT_N));
	this->mouse(sf::Event::MouseButtonPressed, buttonCentre(3), sf::Mouse::Middle);
	EXPECT_FALSE(this->pad->isPressed(INPUT_V));
	this->mouse(sf::Event::MouseButtonPressed, buttonCentre(0), sf::Mouse::Middle);
	this->mouse(sf::Event::MouseButtonReleased, buttonCentre(0), sf::Mouse::Right);
	EXPECT_FALSE(this->pad->isPressed(INPUT_N));
	// With no button held a move changes nothing.
	this->mouse(sf::Event::MouseMoved, buttonCentre(0));
	EXPECT_FALSE(this->pad->isPressed(INPUT_N));
	this->mouse(sf::Event::MouseMoved, {116, 844});
	EXPECT_EQ(this->step(), InputStruct{});
}

TEST_F(VirtualControllerTest, DrawsOnlyPressedPartsOverTheView)
{
	auto &window = *game->screen;
	auto size = window.getSize();
	auto at = [&size](sf::Image &image, Vector2f canvas) {
		return image.getPixel(
			static_cast<unsigned>(canvas.x * size.x / 1680),
			static_cast<unsigned>(canvas.y * size.y / 960)
		);
	};

	window.setView(sf::View(sf::FloatRect(0, 0, size.x, size.y)));
	this->mouse(sf::Event::MouseButtonPressed, buttonCentre(4));
	window.clear(sf::Color::Black);
	this->pad->render();

	auto image = TestUtils::capture(window);
	auto pressed = at(image, buttonCentre(4));

	// Half transparent over black: some colour, darker than the image itself.
	EXPECT_GT(pressed.r + pressed.g + pressed.b, 0);
	EXPECT_EQ(at(image, buttonCentre(5)), sf::Color::Black);
	EXPECT_EQ(at(image, {116, 844}), sf::Color::Black);

	// A pressed stick shows; the released button vanishes.
	this->mouse(sf::Event::MouseButtonReleased, buttonCentre(4));
	this->touch(sf::Event::TouchBegan, 0, {116, 844});
	window.clear(sf::Color::Black);
	this->pad->render();
	image = TestUtils::capture(window);
	EXPECT_EQ(at(image, buttonCentre(4)), sf::Color::Black);
	EXPECT_NE(at(image, {116, 844}), sf::Color::Black);
}

TEST(VirtualControllerLoading, MissingImageStopsTheConstructionAndReleasesTheOthers)
{
	TestUtils::keepGraphicsDriverLoaded();

	TestUtils::Context context;
	std::string text;

	testing::internal::CaptureStdout();
	game->textureMgr.addOverride("assets/icons/inputs/matter.png", context.dir.file("missing.png"));
	text = TestUtils::thrownText([] { VirtualController pad; });

	auto lines = context.finish();

	testing::internal::GetCapturedStdout();
	EXPECT_EQ(text.rfind("Debug Assertion this->_buttons[i].textureHandle = game->textureMgr.load(buttonAssets[i]) failed in ", 0), 0U) << text;
	EXPECT_NE(text.find("src/LibCore/Inputs/VirtualController.cpp at line "), std::string::npos) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, " in Emberlattice::VirtualController::VirtualController()")) << text;
	// Loaded in order: the two stick images and buttons 0 and 1, all given back; nothing after matter.
	EXPECT_EQ(TestUtils::countLines(lines, "Destroying texture assets/icons/inputs/stick_back.png"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "Destroying texture assets/icons/inputs/spirit.png"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "Loading file assets/icons/inputs/void.png (assets/icons/inputs/void.png)"), 0);
}

TEST(VirtualControllerStartUp, BuiltBeforeTheWindowDrawsOnIt)
{
	// The game builds the pad before it opens its window.
	TestUtils::keepGraphicsDriverLoaded();

	TestUtils::Context context;

	testing::internal::CaptureStdout();
	{
		auto pad = std::make_unique<VirtualController>();

		game->screen = std::make_unique<Screen>("Virtual controller start-up test");

		auto &window = *game->screen;
		auto size = window.getSize();
		auto centre = VirtualControllerLayout::buttonPosition(4) + 72.f;
		sf::Event touch;

		window.setView(sf::View(sf::FloatRect(0, 0, size.x, size.y)));
		touch.type = sf::Event::TouchBegan;
		touch.touch = {0, static_cast<int>(centre.x * size.x / 1680), static_cast<int>(centre.y * size.y / 960)};
		pad->consumeEvent(touch);
		EXPECT_TRUE(pad->isPressed(INPUT_A));
		window.clear(sf::Color::Black);
		pad->render();

		auto image = TestUtils::capture(window);
		auto pixel = image.getPixel(touch.touch.x, touch.touch.y);

		EXPECT_GT(pixel.r + pixel.g + pixel.b, 0);
		pad.reset();
		game->screen.reset();
	}
	context.finish();
	testing::internal::GetCapturedStdout();
}
