#include <string>
#include <vector>
#include "Gui/GuiTestUtils.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FieldEditors.hpp"
#include "FrameDataEditor/EditorFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// A Gui of 800 x 1000 whose "Boxes" panel covers it, with the resize handles and the "Offset" and
	/// "Size" edit boxes wired to their field editors. Box (x, y) is at window (100 + x, 800 + y).
	class BoxViewTest : public EditorTest {
	protected:
		tgui::Gui gui;
		tgui::Panel::Ptr boxes = tgui::Panel::create({800, 1000});

		void SetUp() override
		{
			EditorTest::SetUp();
			setGuiArea(this->gui, 800, 1000);
			this->gui.add(this->boxes, "Boxes");
			this->boxes->connect("Clicked", onBoxesClicked);
			createResizeButtons(this->gui);

			for (auto name : {"Offset", "Size"}) {
				auto edit = tgui::EditBox::create();

				this->gui.add(edit, name);
			}
			this->gui.get("Offset")->connect("TextChanged", FieldEditors::offset, std::ref(this->object), this->boxes);
			this->gui.get("Size")->connect("TextChanged", FieldEditors::size, std::ref(this->object), this->boxes);
		}

		void refresh()
		{
			refreshBoxes(this->boxes, this->frame(), this->object);
		}

		tgui::Button::Ptr button(const std::string &name)
		{
			auto found = this->boxes->get<tgui::Button>(name);

			EXPECT_NE(found, nullptr) << name;
			return found;
		}

		/// A left press at the window point as the main loop sees it: the GUI first, then the loop.
		void press(sf::Vector2i p)
		{
			this->gui.handleEvent(GuiEvents::mouse(sf::Event::MouseMoved, p.x, p.y));
			this->gui.handleEvent(GuiEvents::mouse(sf::Event::MouseButtonPressed, p.x, p.y));
			dragStart = false;
			mouseStart = lastMouse = p;
		}

		/// The release: the GUI, then the loop clearing the drag flags with the button up.
		void release(sf::Vector2i p)
		{
			this->gui.handleEvent(GuiEvents::mouse(sf::Event::MouseButtonReleased, p.x, p.y));
			canDrag = dragUp = dragDown = dragLeft = dragRight = false;
		}

		void drag(sf::Vector2i p)
		{
			if (canDrag)
				handleDrag(this->gui, this->object, p.x, p.y);
		}

		static sf::Vector2i window(int x, int y)
		{
			return {100 + x, 1000 / 2 + 300 + y};
		}

		static std::string layout(const tgui::Widget::Ptr &widget)
		{
			return widget->getPositionLayout().x.toString() + " | " + widget->getPositionLayout().y.toString();
		}
	};
}

TEST_F(BoxViewTest, ButtonsInOrderWithTheirLayoutsAndLooks)
{
	auto &frame = this->frame();

	frame.offset = {10, 20};
	frame.size = {100, 200};
	frame.hurtBoxes = {{{-10, -10}, {20, 20}}, {{0, 0}, {5, 6}}};
	frame.hitBoxes = {{{30, -40}, {8, 9}}};
	frame.collisionBox = new Box{{-5, -50}, {10, 50}};
	this->refresh();

	std::vector<std::string> names;

	for (auto &name : this->boxes->getWidgetNames())
		names.push_back(name.toAnsiString());
	EXPECT_EQ(names, (std::vector<std::string>{"SpriteBox", "HurtBox0", "HurtBox1", "HitBox0", "CollisionBox"}));

	auto hurt = this->button("HurtBox0");

	EXPECT_EQ(layout(hurt), "100 + -10 | &.h / 2 + 290");
	EXPECT_EQ(hurt->getPosition(), sf::Vector2f(90, 790));
	EXPECT_EQ(hurt->getSize(), sf::Vector2f(20, 20));
	EXPECT_EQ(layout(this->button("SpriteBox")), "100 + -40 | &.h / 2 + 80");
	EXPECT_EQ(this->button("SpriteBox")->getSize(), sf::Vector2f(100, 200));
	EXPECT_EQ(layout(this->button("CollisionBox")), "100 + -5 | &.h / 2 + 250");

	struct Look { std::string name; tgui::Color colour; unsigned background; };
	std::vector<Look> looks = {
		{"SpriteBox", {255, 255, 255}, 0}, {"HurtBox1", {0, 255, 0}, 76}, {"HitBox0", {255, 0, 0}, 76}, {"CollisionBox", {255, 255, 0}, 76},
	};

	for (auto &look : looks) {
		auto r = this->button(look.name)->getRenderer();
		auto with = [&look](unsigned alpha) { return tgui::Color(look.colour.getRed(), look.colour.getGreen(), look.colour.getBlue(), alpha); };

		EXPECT_EQ(r->getBackgroundColor(), with(look.background)) << look.name;
		EXPECT_EQ(r->getBackgroundColorDown(), with(160)) << look.name;
		EXPECT_EQ(r->getBackgroundColorHover(), with(128)) << look.name;
		EXPECT_EQ(r->getBackgroundColorDisabled(), with(76)) << look.name;
		EXPECT_EQ(r->getBackgroundColorFocused(), with(160)) << look.name;
		for (auto border : {r->getBorderColor(), r->getBorderColorDown(), r->getBorderColorHover(), r->getBorderColorDisabled(), r->getBorderColorFocused()})
			EXPECT_EQ(border, with(255)) << look.name;
		EXPECT_EQ(r->getBorders(), tgui::Borders(1)) << look.name;
	}

	frame.offset = {0, 0};
	frame.size = {60, 400};
	this->refresh();
	EXPECT_EQ(layout(this->button("SpriteBox")), "100 + -30 | &.h / 2 + -100");
	EXPECT_EQ(this->button("SpriteBox")->getPosition(), sf::Vector2f(70, 400));
}

TEST_F(BoxViewTest, SelectedSpriteIsFramedByTheHandles)
{
	this->frame().offset = {10, 20};
	this->frame().size = {100, 200};
	this->refresh();
	this->press(window(10, -100));
	EXPECT_TRUE(spriteSelected);
	EXPECT_TRUE(canDrag);
	EXPECT_EQ(boxButton, this->button("SpriteBox"));

	std::vector<std::string> layouts;

	for (auto &handle : resizeButtons) {
		EXPECT_TRUE(handle->isVisible());
		layouts.push_back(layout(handle));
	}
	EXPECT_EQ(layouts, (std::vector<std::string>{
		"100 + -48 | boxes.h / 2 + 72", "100 + 6 | boxes.h / 2 + 72", "100 + 60 | boxes.h / 2 + 72",
		"100 + -48 | boxes.h / 2 + 176", "100 + 60 | boxes.h / 2 + 176",
		"100 + -48 | boxes.h / 2 + 280", "100 + 6 | boxes.h / 2 + 280", "100 + 60 | boxes.h / 2 + 280",
	}));
	EXPECT_EQ(resizeButtons[0]->getPosition(), sf::Vector2f(52, 572));
	EXPECT_EQ(this->button("SpriteBox")->getRenderer()->getBackgroundColor(), tgui::Color(255, 255, 255, 160));
}

TEST_F(BoxViewTest, NothingMovesWithinTenPixelsThenTheWholeOffsetApplies)
{
	this->frame().hurtBoxes = {{{0, 0}, {20, 20}}};
	this->refresh();

	auto start = window(5, 5);

	this->press(start);
	ASSERT_EQ(selectedBox, (BoxRef{BoxRef::HURT, 0}));
	this->drag(start + sf::Vector2i(6, 8));
	EXPECT_EQ(this->frame().hurtBoxes[0], (Box{{0, 0}, {20, 20}}));
	EXPECT_FALSE(dragStart);
	this->drag(start + sf::Vector2i(7, 8));
	EXPECT_EQ(this->frame().hurtBoxes[0], (Box{{7, 8}, {20, 20}}));
	EXPECT_EQ(layout(this->button("HurtBox0")), "100 + 7 | &.h / 2 + 308");
	// Back inside the circle, every step still counts.
	this->drag(start + sf::Vector2i(1, 1));
	EXPECT_EQ(this->frame().hurtBoxes[0], (Box{{1, 1}, {20, 20}}));
	EXPECT_EQ(layout(resizeButtons[0]), "100 + -7 | boxes.h / 2 + 293");
}

TEST_F(BoxViewTest, HandlesMoveTheirEdges)
{
	struct Case { unsigned handle; sf::Vector2i move; Box after; int lastX; };
	// Box (0, 0, 20, 20); the press on the handle at window (0, 0) after the box was selected.
	std::vector<Case> cases = {
		{4, {-15, 0}, {{0, 0}, {10, 20}}, -10},
		{0, {-12, -5}, {{-12, -5}, {32, 25}}, -12},
		{5, {-12, 30}, {{-12, 0}, {32, 50}}, -12},
		{7, {11, 11}, {{0, 0}, {31, 31}}, 11},
		{1, {0, 25}, {{0, 10}, {20, 10}}, 0},
	};

	for (auto &c : cases) {
		this->frame().hurtBoxes = {{{0, 0}, {20, 20}}};
		this->refresh();
		this->press(window(5, 5));
		this->release(window(5, 5));
		pressResizeHandle(c.handle);
		dragStart = false;
		mouseStart = lastMouse = {0, 0};
		this->drag(c.move);
		EXPECT_EQ(this->frame().hurtBoxes[0], c.after) << "handle " << c.handle;
		EXPECT_EQ(lastMouse.x, c.lastX) << "handle " << c.handle;
		EXPECT_EQ(this->button("HurtBox0")->getSize(), sf::Vector2f(c.after.size.x, c.after.size.y)) << "handle " << c.handle;
		this->release(c.move);
	}
}

TEST_F(BoxViewTest, DraggedSpriteWritesOffsetAndSizeThroughTheirFields)
{
	this->frame().offset = {0, 0};
	this->frame().size = {20, 30};
	this->refresh();
	this->press(window(0, -10));
	ASSERT_TRUE(spriteSelected);
	this->release(window(0, -10));

	// Moving it.
	this->press(window(0, -10));
	this->drag(window(12, -10));
	EXPECT_EQ(this->frame().offset, Vector2i(12, 0));
	EXPECT_EQ(this->gui.get<tgui::EditBox>("Offset")->getText(), "(12,0)");
	EXPECT_EQ(this->gui.get<tgui::EditBox>("Size")->getText(), "");
	this->release(window(12, -10));

	// The bottom handle pulled 14 down: taller, the top kept, so the offset goes down.
	pressResizeHandle(6);
	mouseStart = lastMouse = {0, 0};
	dragStart = false;
	this->drag({0, 14});
	EXPECT_EQ(this->frame().size, Vector2u(20, 44));
	EXPECT_EQ(this->frame().offset, Vector2i(12, -14));
	EXPECT_EQ(this->gui.get<tgui::EditBox>("Size")->getText(), "(20,44)");
	EXPECT_EQ(this->gui.get<tgui::EditBox>("Offset")->getText(), "(12,-14)");
	// The field handlers rebuilt the view; the handles follow the new rectangle (2, -30, 20, 44).
	EXPECT_EQ(this->button("SpriteBox")->getSize(), sf::Vector2f(20, 44));
	EXPECT_EQ(layout(this->button("SpriteBox")), "100 + 2 | &.h / 2 + 270");
	EXPECT_EQ(layout(resizeButtons[7]), "100 + 22 | boxes.h / 2 + 314");
}

TEST_F(BoxViewTest, ClicksKeepOrClearTheSelection)
{
	this->frame().hurtBoxes = {{{0, 0}, {20, 20}}};
	this->refresh();

	auto hurt = this->button("HurtBox0");

	this->press(window(5, 5));
	this->release(window(5, 5));
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::HURT, 0}));
	EXPECT_EQ(hurt->getRenderer()->getBackgroundColor(), tgui::Color(0, 255, 0, 160));
	EXPECT_TRUE(resizeButtons[3]->isVisible());

	// A plain click on empty space deselects.
	this->press(window(200, 100));
	this->release(window(200, 100));
	EXPECT_EQ(selectedBox, BoxRef{});
	EXPECT_EQ(boxButton, nullptr);
	EXPECT_EQ(hurt->getRenderer()->getBackgroundColor(), tgui::Color(0, 255, 0, 76));
	for (auto &handle : resizeButtons)
		EXPECT_FALSE(handle->isVisible());

	// The end of a drag over empty space keeps the selection.
	this->press(window(5, 5));
	this->drag(window(205, 5));
	this->gui.handleEvent(GuiEvents::mouse(sf::Event::MouseButtonReleased, 305, 805));
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::HURT, 0}));
	EXPECT_EQ(this->frame().hurtBoxes[0].pos, Vector2i(200, 0));
}

TEST_F(BoxViewTest, CollisionBoxOnTopTakesThePress)
{
	this->frame().hurtBoxes = {{{0, 0}, {20, 20}}};
	this->frame().collisionBox = new Box{{10, 10}, {20, 20}};
	this->frame().size = {40, 40};
	this->refresh();
	this->press(window(15, 15));
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::COLLISION, 0}));
	EXPECT_EQ(boxButton, this->button("CollisionBox"));
	this->release(window(15, 15));

	// Selecting the sprite afterwards ends the box's highlight and selection.
	this->press(window(0, -5));
	EXPECT_TRUE(spriteSelected);
	EXPECT_EQ(selectedBox, BoxRef{});
	EXPECT_EQ(this->button("CollisionBox")->getRenderer()->getBackgroundColor(), tgui::Color(255, 255, 0, 76));
}

TEST_F(BoxViewTest, ReplacedBoxListsLeaveNoDanglingSelection)
{
	this->frame().hurtBoxes = {{{0, 0}, {20, 20}}, {{40, 0}, {20, 20}}};
	this->refresh();

	auto stale = this->button("HurtBox1");

	this->press(window(45, 5));
	ASSERT_EQ(selectedBox, (BoxRef{BoxRef::HURT, 1}));
	// The lists are replaced behind the view's back: the selection names a box that is gone.
	this->frame().hurtBoxes = {{{0, 0}, {20, 20}}};
	this->frame().hurtBoxes.shrink_to_fit();
	this->drag(window(45, 50));
	EXPECT_EQ(this->frame().hurtBoxes[0], (Box{{0, 0}, {20, 20}}));
	this->release(window(45, 50));

	// A press on the stale button and on a handle, then a drag: still nothing to act on.
	stale->onMousePress.emit(stale.get(), {1, 1});
	EXPECT_FALSE(resizeButtons[0]->isVisible());
	pressResizeHandle(7);
	mouseStart = lastMouse = {0, 0};
	this->drag({30, 30});
	EXPECT_EQ(this->frame().hurtBoxes[0], (Box{{0, 0}, {20, 20}}));

	// Once the list holds a box at that index again, the same reference reaches the new storage; the
	// steps that found nothing left lastMouse at the press point.
	this->frame().hurtBoxes = {{{0, 0}, {20, 20}}, {{-40, 0}, {20, 20}}};
	this->drag({50, 30});
	EXPECT_EQ(this->frame().hurtBoxes[1], (Box{{-40, 0}, {70, 50}}));
}
