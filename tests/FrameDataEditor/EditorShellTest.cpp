/*
 * Tests what moves the editor along between drawn frames: the preview's timer, the world view,
 * dragging a box with the mouse, and the question asked on quitting. Much of that state is global
 * (timer, updateTimer, updateAnyway, canDrag, quitRequest, loadedPath), so a test sets what it
 * needs before the call, and the timer tests put their values back to 0. The quit tests raise the
 * request, let the handler open its question and then click a button by emitting its signal.
 */
#include <cmath>
#include <limits>
#include <SFML/Graphics/RenderWindow.hpp>
#include "Gui/Widgets/Button.hpp"
#include "Gui/Widgets/ChildWindow.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorShell.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "Gui/GuiTestUtils.hpp"
#include "FrameDataEditor/ShellFixture.hpp"

using namespace Emberlattice;

namespace
{
	using EditorShellTest = ShellTest;
	using PlaybackTest = EditorTest;

	using GuiEvents::mouse;

	/// Where a view puts a world point in a window of that size.
	sf::Vector2f toPixel(const sf::View &view, sf::Vector2f point, sf::Vector2u size)
	{
		// The transform gives coordinates from -1 to 1 with y pointing up, hence the flip of y
		// below. In a 1280 x 984 window, (0, 0) becomes pixel (640, 492).
		auto ndc = view.getTransform().transformPoint(point);

		return {(ndc.x + 1) / 2 * size.x, (1 - ndc.y) / 2 * size.y};
	}
}

TEST_F(PlaybackTest, ThePreviewAdvancesOncePerFrameAtMostAndAtSlowSpeedsLess)
{
	struct Case {
		float speed;
		const char *changes;
	};
	// One character per displayed frame: whether the preview moved on.
	const Case cases[] = {{0.5f, "-x-x-x-x"}, {0.25f, "---x---x"}, {1, "xxxxxxxx"}, {2, "xxxxxxxx"}, {10, "xxxxxxxx"}};

	for (auto &test : cases) {
		// Frames of duration 1 make each update change the frame, and with 20 of them eight
		// updates cannot wrap around.
		this->setBlock(std::vector<unsigned>(20, 1));
		timer = 0;
		// The number of displayed frames per update: 2 at speed 0.5 and 4 at 0.25. Speed 10 gives
		// 0.1, yet the preview still moves once per displayed frame.
		updateTimer = 1 / test.speed;

		tgui::Slider progress(0, 19);
		std::string seen;

		for (int i = 0; i < 8; i++) {
			auto before = this->object->_animation;

			advancePreview(*this->object, progress);
			seen += this->object->_animation != before ? 'x' : '-';
			// Holds on the frames without an update too.
			EXPECT_EQ(progress.getValue(), static_cast<float>(this->object->_animation));
		}
		EXPECT_EQ(seen, test.changes) << test.speed;
	}
	// The fixture's reset does not cover these globals, so they would carry over into the next
	// test.
	timer = updateTimer = 0;
}

TEST_F(PlaybackTest, AStepWhilePausedUpdatesOnce)
{
	this->setBlock({1, 1, 1});
	timer = 0;
	// What 1 / speed gives at speed 0: the timer can never reach it.
	updateTimer = std::numeric_limits<float>::infinity();

	tgui::Slider progress(0, 2);

	for (int i = 0; i < 5; i++)
		EXPECT_FALSE(advancePreview(*this->object, progress));
	// Requests a single update past the timer. The call that honours it clears it, so the calls
	// after it stand still again.
	updateAnyway = true;
	EXPECT_TRUE(advancePreview(*this->object, progress));
	EXPECT_FALSE(updateAnyway);
	EXPECT_EQ(this->object->_animation, 1u);
	EXPECT_EQ(progress.getValue(), 1);
	for (int i = 0; i < 5; i++)
		EXPECT_FALSE(advancePreview(*this->object, progress));
	EXPECT_EQ(this->object->_animation, 1u);
	timer = updateTimer = 0;
}

TEST(EditorWorldViewTest, TheOriginStays100PixelsFromTheLeftAnd300BelowTheMiddle)
{
	for (sf::Vector2u size : {sf::Vector2u{1280, 984}, sf::Vector2u{800, 600}, sf::Vector2u{1001, 777}}) {
		auto origin = toPixel(editorWorldView(size.x, size.y), {0, 0}, size);

		// An odd width halves in whole numbers, which puts the origin half a pixel further right.
		EXPECT_NEAR(origin.x, 100 + (size.x % 2) / 2.f, 1e-3) << size.x;
		// Height is not halved in whole numbers: for 777 the origin is expected at 688.5.
		EXPECT_NEAR(origin.y, size.y / 2.f + 300, 1e-3) << size.y;
	}
}

TEST_F(PlaybackTest, OnlyAPressThatCanDragReachesTheDragAndAReleaseOutsideEndsIt)
{
	tgui::Gui gui;
	// The reference stays valid as long as no further hurt box is added to the frame.
	auto &box = this->frame().hurtBoxes.emplace_back(Box{{0, 0}, {20, 20}});
	// Owned by the caller and updated through the handler, so it must last from one event to the
	// next.
	bool held = false;

	selectBox(nullptr, {BoxRef::HURT, 0}, this->object.get());

	// A press on empty space: the GUI set no canDrag, so moving drags nothing.
	handleMouseEvent(mouse(sf::Event::MouseButtonPressed, 100, 100), held, true, gui, this->object);
	EXPECT_TRUE(held);
	handleMouseEvent(mouse(sf::Event::MouseMoved, 150, 150), held, true, gui, this->object);
	EXPECT_EQ(box.pos, Vector2i(0, 0));

	// A press the box's button took moves the box.
	canDrag = true;
	handleMouseEvent(mouse(sf::Event::MouseButtonPressed, 100, 100), held, true, gui, this->object);
	handleMouseEvent(mouse(sf::Event::MouseMoved, 150, 130), held, true, gui, this->object);
	// The box moves by the mouse's way since the press: (150 - 100, 130 - 100).
	EXPECT_EQ(box.pos, Vector2i(50, 30));

	// The button came up outside the window: the next event ends the drag.
	handleMouseEvent(mouse(sf::Event::MouseMoved, 170, 130), held, false, gui, this->object);
	EXPECT_FALSE(held);
	EXPECT_FALSE(canDrag);
	// The event that ends the drag must not move the box as well; its 20 pixels to the right are
	// dropped.
	EXPECT_EQ(box.pos, Vector2i(50, 30));
}

class QuitTest : public ShellTest {
protected:
	sf::RenderWindow window;

	void SetUp() override
	{
		ShellTest::SetUp();
		// A skip in the base SetUp returns from that function alone, so it has to be asked for
		// before a window is created.
		if (this->IsSkipped())
			return;
		this->window.create(sf::VideoMode(320, 240), "quit test");
	}

	size_t confirmWindows()
	{
		size_t count = 0;

		for (auto &widget : this->gui.getWidgets())
			count += widget->getWidgetName() == "QuitConfirm";
		return count;
	}

	void press(const std::string &name)
	{
		// These local pointers keep the question and its button alive while the click handler may
		// be removing them from the Gui.
		auto confirm = this->gui.get<tgui::ChildWindow>("QuitConfirm");

		ASSERT_NE(confirm, nullptr);

		auto button = confirm->get<tgui::Button>(name);

		ASSERT_NE(button, nullptr) << name;
		button->onClick.emit(button.get(), sf::Vector2f{});
	}

	void ask()
	{
		quitRequest = true;
		handleQuitRequest(this->gui, this->object, this->window);
	}
};

TEST_F(QuitTest, WithoutAFileTheEditorClosesAtOnce)
{
	this->ask();
	EXPECT_FALSE(this->window.isOpen());
	EXPECT_EQ(this->confirmWindows(), 0u);
}

TEST_F(QuitTest, WithAFileOneQuestionOpensAndCancelKeepsTheEditor)
{
	newFileCallback(this->object, this->bar, this->gui);
	this->ask();
	EXPECT_TRUE(this->window.isOpen());
	EXPECT_FALSE(quitRequest);
	EXPECT_EQ(this->confirmWindows(), 1u);

	// Counts every top-level widget, so a second dimming panel would be noticed even if the
	// question itself stayed single.
	auto widgets = this->gui.getWidgets().size();

	this->ask();
	EXPECT_EQ(this->confirmWindows(), 1u);
	EXPECT_EQ(this->gui.getWidgets().size(), widgets) << "no second dimming panel either";
	this->press("Cancel");
	EXPECT_EQ(this->confirmWindows(), 0u);
	EXPECT_TRUE(this->window.isOpen());
}

TEST_F(QuitTest, YesOnANewFileAsksForAPathAndACancelClosesOnlyTheQuestion)
{
	newFileCallback(this->object, this->bar, this->gui);
	this->ask();
	// A new file has no path and no answer is queued, so the save dialog counts as cancelled.
	this->press("Yes");
	ASSERT_EQ(this->dialogs.size(), 1u);
	EXPECT_EQ(this->dialogs[0].title, "Save framedata");
	EXPECT_EQ(this->confirmWindows(), 0u);
	EXPECT_TRUE(this->window.isOpen());

	auto path = this->dir.file("quit.json");

	this->ask();
	// Queued before the click, because the dialog is answered while the click is being handled.
	this->answers.push_back(path);
	this->press("Yes");
	EXPECT_FALSE(this->window.isOpen());
	EXPECT_EQ(loadedPath, path);
	EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(QuitTest, YesWithAPathThatCannotBeWrittenKeepsTheQuestion)
{
	newFileCallback(this->object, this->bar, this->gui);
	// The path is set, so no dialog opens, but its folder does not exist and the write fails.
	loadedPath = this->dir.file("missing/quit.json");
	this->ask();
	this->press("Yes");
	ASSERT_EQ(this->boxesShown.size(), 1u);
	EXPECT_EQ(this->boxesShown[0].title, "Saving failed");
	EXPECT_EQ(this->confirmWindows(), 1u);
	EXPECT_TRUE(this->window.isOpen());
}

TEST_F(QuitTest, NoClosesWithoutSavingAndYesWithoutAFileAnyMoreCloses)
{
	newFileCallback(this->object, this->bar, this->gui);
	// With a path set, saving would need no dialog, so the absent file shows that No skipped it.
	loadedPath = this->dir.file("never.json");
	this->ask();
	this->press("No");
	EXPECT_FALSE(this->window.isOpen());
	EXPECT_FALSE(std::filesystem::exists(loadedPath));

	this->window.create(sf::VideoMode(320, 240), "quit test");
	// An old question still in the Gui would keep ask() from opening a new one.
	this->gui.remove(this->gui.get("QuitConfirm"));
	this->ask();
	// The file goes away while the question is open. Yes then has nothing to save and must close
	// without a dialog.
	this->object.reset();
	this->press("Yes");
	EXPECT_FALSE(this->window.isOpen());
	EXPECT_TRUE(this->dialogs.empty());
}
