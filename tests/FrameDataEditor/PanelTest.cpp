/*
 * Runs the real form against an object and checks that the widgets and the data agree after
 * navigation, playback, refreshes and structure commands. A change to one widget goes through its
 * signal into the object's current action, block or frame and back out to the other widgets;
 * expectShown then compares both sides. A test that fills _moves does so before calling open(),
 * because the refresh takes the ranges and texts from the data. The playback timers are globals,
 * so SetUp resets them.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>
#include "LibCore/Objects/CharacterActions.hpp"
#include "FrameDataEditor/BoxCommands.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FieldEditors.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/MoveOperations.hpp"
#include "FrameDataEditor/Navigation.hpp"
#include "FrameDataEditor/PanelRefresh.hpp"
#include "FrameDataEditor/StructureCommands.hpp"
#include "FrameDataEditor/EditorFormFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// The real form with the navigation, playback, "Rate" and "Collision" handlers connected, and
	/// counters of how often "Progress" and "Frame" reach their handlers.
	class PanelTest : public EditorFormTest {
	protected:
		tgui::EditBox::Ptr action;
		tgui::SpinButton::Ptr block;
		tgui::Slider::Ptr progress;
		tgui::SpinButton::Ptr frameSpin;
		tgui::SpinButton::Ptr speed;
		unsigned progressRuns = 0;
		unsigned frameRuns = 0;

		void SetUp() override
		{
			EditorFormTest::SetUp();
			// A skip in the base SetUp only returns from that function, so it has to be checked
			// here before the widgets are looked up.
			if (this->IsSkipped())
				return;
			this->action = this->widget<tgui::EditBox>("Action");
			this->block = this->widget<tgui::SpinButton>("Block");
			this->progress = this->widget<tgui::Slider>("Progress");
			this->frameSpin = this->widget<tgui::SpinButton>("Frame");
			this->speed = this->widget<tgui::SpinButton>("Speed");

			auto label1 = this->widget<tgui::Label>("Label1");
			auto label2 = this->widget<tgui::Label>("Label2");
			// The handlers are stored in widgets inside this panel. A shared pointer would make
			// the panel keep itself alive, so they get a weak one.
			std::weak_ptr<tgui::Panel> weak = this->panel1;

			// The object is passed by reference because its unique pointer cannot be copied.
			this->action->connect("ReturnKeyPressed", onActionEntered, std::ref(this->object), this->block);
			this->block->connect("ValueChanged", onBlockChanged, std::ref(this->object), label1, this->progress, this->frameSpin);
			this->progress->connect("ValueChanged", onProgressChanged, std::ref(this->object), label2, this->frameSpin, weak, this->boxes);
			this->frameSpin->connect("ValueChanged", onFrameChanged, std::ref(this->object), label2, this->progress, weak, this->boxes);
			// Connected as separate handlers on the same signals, so they count the emissions that
			// get through and stay still while a signal is disabled.
			this->progress->connect("ValueChanged", [this] { this->progressRuns++; });
			this->frameSpin->connect("ValueChanged", [this] { this->frameRuns++; });
			this->widget<tgui::Button>("Play")->connect("Clicked", onPlay, this->speed);
			this->widget<tgui::Button>("Step")->connect("Clicked", onStep, this->speed);
			this->speed->connect("ValueChanged", onSpeedChanged, this->widget<tgui::Label>("SpeedLabel"), this->widget<tgui::Panel>("AnimPanel"));
			this->widget<tgui::EditBox>("Rate")->connect("TextChanged", FieldEditors::rate, std::ref(this->object));
			this->widget<tgui::CheckBox>("Collision")->connect("Checked", onCollisionChecked, std::ref(this->object), this->boxes);
			this->widget<tgui::CheckBox>("Collision")->connect("Unchecked", onCollisionUnchecked, std::ref(this->object), this->boxes);
			timer = 0;
			updateTimer = 0;
			updateAnyway = false;
		}

		void TearDown() override
		{
			// The handlers hold each other's widgets: break the cycles.
			for (tgui::Widget *widget : {static_cast<tgui::Widget *>(this->action.get()), static_cast<tgui::Widget *>(this->block.get()), static_cast<tgui::Widget *>(this->progress.get()), static_cast<tgui::Widget *>(this->frameSpin.get()), static_cast<tgui::Widget *>(this->speed.get())})
				if (widget)
					widget->disconnectAll();
			// TearDown also runs after a skipped SetUp, when the panel may still be null. The
			// lookup by name is checked too, as a test may have removed a widget.
			if (this->panel1)
				for (auto name : {"Play", "Step", "Rate", "Collision"})
					if (auto found = this->panel1->get(name))
						found->disconnectAll();
			EditorFormTest::TearDown();
		}

		void enter(const std::string &text)
		{
			this->action->setText(text);
			// Emitted directly, so the field needs neither focus nor a key event.
			this->action->onReturnKeyPress.emit(this->action.get(), text);
		}

		std::string text(const std::string &name)
		{
			return this->widget<tgui::EditBox>(name)->getText().toAnsiString();
		}

		std::string label(const std::string &name)
		{
			return this->widget<tgui::Label>(name)->getText().toAnsiString();
		}

		// Compares the object's three indices with the widgets that mirror them. The maximum of
		// "Progress" is the last frame index, so adding 1 gives the number of frames in the block.
		void expectShown(unsigned action, unsigned block, unsigned frame, const std::string &name = "")
		{
			EXPECT_EQ(this->object->_action, action) << name;
			EXPECT_EQ(this->object->_actionBlock, block) << name;
			EXPECT_EQ(this->object->_animation, frame) << name;
			EXPECT_EQ(this->block->getValue(), static_cast<float>(block)) << name;
			EXPECT_EQ(this->progress->getValue(), static_cast<float>(frame)) << name;
			EXPECT_EQ(this->frameSpin->getValue(), static_cast<float>(frame)) << name;
			EXPECT_EQ(this->label("Label1"), "Block " + std::to_string(block)) << name;
			EXPECT_EQ(this->label("Label2"), "Frame " + std::to_string(frame)) << name;
			EXPECT_EQ(this->text("Duration"), std::to_string(this->frame().duration)) << name;
			EXPECT_EQ(this->progress->getMaximum() + 1, static_cast<float>(this->object->_moves.at(action)[block].size())) << name;
			EXPECT_EQ(this->frameSpin->getMaximum(), this->progress->getMaximum()) << name;
		}

		/// Blocks whose frames carry 100 * block + frame + 1 as duration.
		static std::vector<std::vector<FrameData>> blocks(const std::vector<unsigned> &sizes, unsigned base = 0)
		{
			std::vector<std::vector<FrameData>> result;

			for (unsigned b = 0; b < sizes.size(); b++) {
				result.emplace_back(sizes[b]);
				// The base keeps actions apart: frame 1 of block 1 gets 102 with base 0 and 1102
				// with base 1000.
				for (unsigned f = 0; f < sizes[b]; f++)
					result[b][f].duration = base + 100 * b + f + 1;
			}
			return result;
		}

		/// Opens the file as the shell does: the hard refresh back to action 0.
		void open()
		{
			refreshRightPanel(this->gui, this->object, true);
		}
	};
}

TEST_F(PanelTest, ActionTextSelectsOrCreatesTheAction)
{
	struct Case {
		const char *text;
		bool changes;
		unsigned id;
	};
	// For texts that are refused the id is not used; the panel must stay on the frame it showed.
	const Case cases[] = {
		{"12abc", true, 12},
		{"  7", true, 7},
		{"", false, 0},
		{"-1", true, 4294967295u},
		{"abc", false, 0},
		{"4294967296", false, 0},
	};

	for (auto &test : cases) {
		auto &moves = this->object->_moves;

		moves.clear();
		moves[0] = blocks({3, 2});
		moves[12] = blocks({1, 4}, 1000);
		moves[7] = blocks({2}, 2000);
		this->open();
		// Starting on block 1, frame 1 makes both outcomes visible: a refused text stays there and
		// an accepted one goes to block 0, frame 0.
		this->block->setValue(1);
		this->progress->setValue(1);
		this->expectShown(0, 1, 1, test.text);

		this->enter(test.text);
		// Actions 0, 7 and 12 exist already, so only an id above 12 adds a fourth.
		EXPECT_EQ(moves.size(), test.changes && test.id > 12 ? 4u : 3u) << test.text;
		if (!test.changes) {
			this->expectShown(0, 1, 1, test.text);
			continue;
		}
		this->expectShown(test.id, 0, 0, test.text);
		if (test.id > 12) {
			// A copy of the action shown before.
			ASSERT_EQ(moves[test.id].size(), 2u);
			EXPECT_EQ(moves[test.id][1][1].duration, 102u);
		}
	}
}

TEST_F(PanelTest, BlocklessAndCurrentActionsAndEmptyBlocks)
{
	auto &moves = this->object->_moves;

	moves[0] = blocks({3, 2});
	moves[40] = {};
	this->open();
	this->progress->setValue(2);
	this->enter("40");
	// Entering an action without blocks fills it with a copy of the shown one, here the two blocks
	// of action 0.
	ASSERT_EQ(moves[40].size(), 2u);
	EXPECT_EQ(moves[40][0][2].duration, 3u);
	this->expectShown(40, 0, 0);

	// The current id again: block 0, frame 0, no copy.
	this->block->setValue(1);
	this->progress->setValue(1);
	// A mark that another copy from action 0 would overwrite with 102.
	moves[40][1][1].duration = 77;
	this->enter("40");
	this->expectShown(40, 0, 0);
	EXPECT_EQ(moves[40][1][1].duration, 77u);
	EXPECT_EQ(moves.size(), 2u);

	// An empty block gains one default frame.
	moves[40][1].clear();
	this->block->setValue(1);
	ASSERT_EQ(moves[40][1].size(), 1u);
	EXPECT_EQ(moves[40][1][0].duration, 1u);
	this->expectShown(40, 1, 0);

	// With "Progress" at 0 another block still runs the frame handler.
	this->progressRuns = 0;
	this->block->setValue(0);
	// "Progress" already stands at 0, and setting a slider to its own value emits nothing, so the
	// block handler has to cause this run itself. Exactly one run also rules out a double refresh.
	EXPECT_EQ(this->progressRuns, 1u);
	this->expectShown(40, 0, 0);
}

TEST_F(PanelTest, ProgressAndFrameMirrorEachOtherWithOneRefreshEach)
{
	this->object->_moves[0] = blocks({5});
	this->open();
	// Opening the file may move the widgets too, so counting starts after it.
	this->progressRuns = this->frameRuns = 0;
	this->progress->setValue(3);
	EXPECT_EQ(this->progressRuns, 1u);
	// "Frame" follows to 3 with its signal off; otherwise its handler would run as well and
	// refresh the panel a second time.
	EXPECT_EQ(this->frameRuns, 0u);
	this->expectShown(0, 0, 3);

	this->progressRuns = 0;
	this->frameSpin->setValue(1);
	EXPECT_EQ(this->progressRuns, 0u);
	EXPECT_EQ(this->frameRuns, 1u);
	this->expectShown(0, 0, 1);
	// Both signals are live again.
	EXPECT_TRUE(this->progress->getSignal("ValueChanged").isEnabled());
	EXPECT_TRUE(this->frameSpin->getSignal("ValueChanged").isEnabled());
}

TEST_F(PanelTest, PlayStepAndSpeed)
{
	auto animPanel = this->widget<tgui::Panel>("AnimPanel");

	this->open();
	EXPECT_EQ(this->label("SpeedLabel"), "Paused");
	// The update period is one divided by the speed: 0 gives infinity, 1 gives 1 and 0.5 gives 2.
	EXPECT_EQ(updateTimer, std::numeric_limits<float>::infinity());

	this->widget<tgui::Button>("Play")->onClick.emit(nullptr, {});
	EXPECT_EQ(this->label("SpeedLabel"), "x1.000000");
	EXPECT_EQ(updateTimer, 1.f);
	EXPECT_FALSE(animPanel->isEnabled());

	// Time gathered at the old speed must be dropped when the speed changes.
	timer = 12;
	this->speed->setValue(0.5);
	EXPECT_EQ(this->label("SpeedLabel"), "x0.500000");
	EXPECT_EQ(updateTimer, 2.f);
	EXPECT_EQ(timer, 0.f);

	this->widget<tgui::Button>("Step")->onClick.emit(nullptr, {});
	// Step pauses playback, which makes the period infinite, so this flag is what still asks for
	// an update.
	EXPECT_TRUE(updateAnyway);
	EXPECT_EQ(this->label("SpeedLabel"), "Paused");
	EXPECT_EQ(updateTimer, std::numeric_limits<float>::infinity());
	EXPECT_TRUE(animPanel->isEnabled());
}

TEST_F(PanelTest, SoftRefreshWritesTheFrameWithoutStoringIt)
{
	auto &moves = this->object->_moves;

	moves[0] = blocks({1});
	moves[1000] = blocks({1});

	auto &frame = moves[1000][0][0];

	frame.offset = {-12, 40};
	frame.textureBounds = {{0, 0}, {64, 96}};
	frame.gravity = Vector2f{0, -0.5f};
	// The value lies exactly between two texts and is shown as 0.12. A refresh that stored the
	// text back would change the frame, which the check for 0.125 below would catch.
	frame.prorate = 0.125f;
	frame.minProrate = 0.8f;
	frame.rotation = static_cast<float>(std::numbers::pi / 2);
	frame.size = {41, 80};
	frame.pushBack = -3;
	// The top bit is set in both flag fields, so the texts come out right only if the values are
	// printed as unsigned numbers.
	frame.oFlag.flags = 0x8000000000000001ull;
	frame.dFlag.flags = 0x80000000u;
	setCollisionBox(frame, {{1, 1}, {2, 2}});
	this->open();
	// Stops the test before the at() below could throw. Action 0 is expected to show this name.
	ASSERT_NE(actionNames.find(ACTION_IDLE), actionNames.end());
	EXPECT_EQ(this->widget<tgui::Button>("ActionName")->getText().toAnsiString(), actionNames.at(ACTION_IDLE));
	// Values that are not set appear as empty text, not as 0.
	EXPECT_EQ(this->text("Priority"), "");
	EXPECT_EQ(this->text("Gravity"), "");
	EXPECT_EQ(this->text("Snap"), "");
	// Unchecked here, so the refresh for action 1000 has to tick it while its handlers are
	// connected; the stored box must come through unchanged.
	EXPECT_FALSE(this->widget<tgui::CheckBox>("Collision")->isChecked());

	// Set beforehand so that the loss of the selection on changing action can be seen.
	selectedBox = {BoxRef::COLLISION, 0};
	this->enter("1000");
	EXPECT_EQ(this->widget<tgui::Button>("ActionName")->getText().toAnsiString(), "Action #1000");

	struct Expected {
		const char *widget;
		const char *text;
	};
	const Expected texts[] = {
		{"Offset", "(-12,40)"}, {"Bounds", "(0,0,64,96)"}, {"Gravity", "(0.00,-0.50)"}, {"Snap", ""},
		{"Rate", "0.12"}, {"MinRate", "0.80"}, {"Size", "(41,80)"}, {"PushBack", "-3"},
		{"oFlags", "9223372036854775809"}, {"dFlags", "2147483648"}, {"Duration", "1"}, {"Priority", ""},
	};

	for (auto &expected : texts)
		EXPECT_EQ(this->text(expected.widget), expected.text) << expected.widget;
	EXPECT_EQ(this->widget<tgui::Slider>("Rotation")->getValue(), 90.f);
	EXPECT_TRUE(this->widget<tgui::CheckBox>("Collision")->isChecked());
	// With a single frame, both ends of the range are 0.
	EXPECT_EQ(this->progress->getMinimum(), 0.f);
	EXPECT_EQ(this->progress->getMaximum(), 0.f);
	EXPECT_EQ(this->frameSpin->getMaximum(), 0.f);
	// Nothing was stored back, and the selection is gone.
	EXPECT_EQ(frame.prorate, 0.125f);
	ASSERT_NE(frame.collisionBox, nullptr);
	EXPECT_EQ(*frame.collisionBox, (Box{{1, 1}, {2, 2}}));
	EXPECT_EQ(selectedBox, BoxRef{});
	EXPECT_FALSE(*c);
	EXPECT_NE(this->boxes->get("CollisionBox"), nullptr);

	// The same fields that were empty above now hold values, and the refresh has to fill them in.
	frame.priority = 5;
	frame.snap = Vector2f{1.5f, 2};
	refreshFrameDataPanel(this->panel1, this->boxes, this->object);
	EXPECT_EQ(this->text("Priority"), "5");
	EXPECT_EQ(this->text("Snap"), "(1.50,2.00)");
}

TEST(FloatTextTest, TwoDecimals)
{
	EXPECT_EQ(floatToString(0.8f), "0.80");
	EXPECT_EQ(floatToString(-0.5f), "-0.50");
	EXPECT_EQ(floatToString(0), "0.00");
	// The largest float has 39 digits before the point; the point and two decimals make 42.
	EXPECT_EQ(floatToString(std::numeric_limits<float>::max()).size(), 42u);
}

TEST_F(PanelTest, HardRefreshWithoutObjectOrActionZero)
{
	// Opened first, so that the panel is enabled and has boxes for the refresh without an object
	// to take away.
	this->open();
	ASSERT_TRUE(this->panel1->isEnabled());
	ASSERT_FALSE(this->boxes->getWidgets().empty());

	std::unique_ptr<EditableObject> none;

	refreshRightPanel(this->gui, none, true);
	EXPECT_FALSE(this->panel1->isEnabled());
	EXPECT_TRUE(this->boxes->getWidgets().empty());

	// Without an action 0 the hard refresh has to create one, with one block of one frame, and
	// leave action 3.
	this->object->_moves.clear();
	this->object->_moves[3] = blocks({2});
	this->object->_action = 3;
	this->object->_animation = 1;
	this->speed->setValue(1);
	this->open();
	EXPECT_TRUE(this->panel1->isEnabled());
	// Counted before moves[0] is used, since that lookup would create the action itself.
	ASSERT_EQ(this->object->_moves.count(0), 1u);
	ASSERT_EQ(this->object->_moves[0].size(), 1u);
	ASSERT_EQ(this->object->_moves[0][0].size(), 1u);
	this->expectShown(0, 0, 0);
	EXPECT_EQ(this->speed->getValue(), 0.f);
	EXPECT_EQ(this->label("SpeedLabel"), "Paused");
}

TEST_F(PanelTest, AFormWithoutAWidgetNamesIt)
{
	// The member still holds the widget, so only the lookup by name in the panel fails.
	this->panel1->remove(this->frameSpin);
	try {
		this->open();
		FAIL() << "no error";
	} catch (const std::runtime_error &e) {
		// The message must contain the name in quotes, so that a broken form can be traced to its
		// widget.
		EXPECT_NE(std::string(e.what()).find("\"Frame\""), std::string::npos) << e.what();
	}
}

TEST_F(PanelTest, StructureCommandsShowTheirFrame)
{
	struct Case {
		const char *name;
		std::function<void()> command;
		std::vector<unsigned> sizes;
		unsigned block;
		unsigned frame;
		std::vector<unsigned> after;
		unsigned shownBlock;
		unsigned shownFrame;
		unsigned shownDuration;
	};
	// The callbacks take different arguments; wrapping them gives the table a single call form.
	auto newFrame = [this] { newFrameCallback(this->gui, this->object, this->panel1); };
	auto newEnd = [this] { newEndFrameCallback(this->gui, this->object, this->panel1); };
	auto newBlock = [this] { newAnimBlockCallback(this->gui, this->object, this->panel1); };
	auto removeFrame = [this] { removeFrameCallback(this->object, this->boxes, this->panel1); };
	auto removeBlock = [this] { removeAnimationBlockCallback(this->object, this->panel1); };
	// Unlike the plain insert operations, the callbacks move to what they made: a new frame on 2
	// of 4 shows frame 3 with the copied duration 3. After removing block 1 of 3 the old block 2
	// takes its place, hence 201. Removing the only frame of block 1 turns 101 into the default 1.
	const Case cases[] = {
		{"new frame on 2 of 4", newFrame, {4}, 0, 2, {5}, 0, 3, 3},
		{"new end frame on 1 of 3", newEnd, {3}, 0, 1, {4}, 0, 3, 2},
		{"new block on 0 of 2", newBlock, {1, 2}, 0, 0, {1, 2, 1}, 2, 0, 1},
		{"remove frame 4 of 5", removeFrame, {5}, 0, 4, {4}, 0, 3, 4},
		{"remove frame 1 of 5", removeFrame, {5}, 0, 1, {4}, 0, 1, 3},
		{"remove the only frame", removeFrame, {2, 1}, 1, 0, {2, 1}, 1, 0, 1},
		{"remove block 1 of 3", removeBlock, {1, 2, 3}, 1, 1, {1, 3}, 1, 0, 201},
		{"remove the last block", removeBlock, {1, 2, 3}, 2, 2, {1, 2}, 1, 0, 101},
		{"remove the only block", removeBlock, {3}, 0, 2, {1}, 0, 0, 1},
	};

	for (auto &test : cases) {
		this->object->_moves.clear();
		this->object->_moves[0] = blocks(test.sizes);
		this->open();
		// The block is set before the frame, because the range of "Progress" depends on the block
		// shown and a larger value would be cut to its maximum.
		this->block->setValue(static_cast<float>(test.block));
		this->progress->setValue(static_cast<float>(test.frame));
		this->expectShown(0, test.block, test.frame, test.name);
		this->speed->setValue(1);

		test.command();

		std::vector<unsigned> sizes;

		for (auto &frames : this->object->_moves[0])
			sizes.push_back(static_cast<unsigned>(frames.size()));
		EXPECT_EQ(sizes, test.after) << test.name;
		this->expectShown(0, test.shownBlock, test.shownFrame, test.name);
		EXPECT_EQ(this->frame().duration, test.shownDuration) << test.name;
		// "Block" also ends at the last index, so its range must follow when a block is added or
		// removed.
		EXPECT_EQ(this->block->getMaximum() + 1, static_cast<float>(sizes.size())) << test.name;
		EXPECT_EQ(selectedBox, BoxRef{}) << test.name;
	}
}

TEST_F(PanelTest, RemoveActionReturnsToActionZero)
{
	this->object->_moves[0] = blocks({2});
	this->object->_moves[200] = blocks({1, 3}, 500);
	this->open();
	this->enter("200");
	this->block->setValue(1);
	// The last frame of block 1, a position that does not exist in action 0 with its single block
	// of two frames.
	this->progress->setValue(2);
	this->speed->setValue(1);

	removeActionCallback(this->gui, this->object);
	EXPECT_EQ(this->object->_moves.count(200), 0u);
	this->expectShown(0, 0, 0);
	EXPECT_EQ(this->label("SpeedLabel"), "Paused");

	// Away from frame 0, so that a refused removal that still reset the position would be noticed.
	this->progress->setValue(1);
	removeActionCallback(this->gui, this->object);
	EXPECT_EQ(this->object->_moves.size(), 1u);
	this->expectShown(0, 0, 1);
}
