/*
 * Runs the editor's box commands (new, remove, toggle collision, copy, flatten) against a real
 * TGUI widget tree. The tests mostly write boxes straight into the current frame, refresh the view
 * so that buttons exist, select one, run a command, then compare the frame, the widgets and the
 * selection. The globals selectedBox, boxButton and resizeButtons are shared between commands and
 * tests and have to agree once a command returns. A selection is a list and an index, so replacing
 * a list can leave it naming no box; the copy and flatten cases turn on that.
 */
#include <functional>
#include <string>
#include <vector>
#include "Gui/GuiTestUtils.hpp"
#include "LibCore/AssertionFailedException.hpp"
#include "FrameDataEditor/BoxCommands.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/MoveOperations.hpp"
#include "FrameDataEditor/EditorFixture.hpp"

using namespace Emberlattice;

namespace
{
	/// A "Boxes" panel with the resize handles, and a "Panel1" holding the "Collision" check box wired
	/// to its two handlers.
	class BoxCommandsTest : public EditorTest {
	protected:
		tgui::Gui gui;
		tgui::Panel::Ptr boxes = tgui::Panel::create({800, 1000});
		tgui::Panel::Ptr panel = tgui::Panel::create({200, 200});
		tgui::CheckBox::Ptr collision = tgui::CheckBox::create();

		void SetUp() override
		{
			EditorTest::SetUp();
			setGuiArea(this->gui, 800, 1000);
			this->gui.add(this->boxes, "Boxes");
			this->gui.add(this->panel, "Panel1");
			this->panel->add(this->collision, "Collision");
			createResizeButtons(this->gui);
			// The object goes in by std::ref because a unique_ptr cannot be copied into the
			// connection; the handlers therefore work on whatever the fixture's pointer holds when
			// the signal fires.
			this->collision->connect("Checked", onCollisionChecked, std::ref(this->object), this->boxes);
			this->collision->connect("Unchecked", onCollisionUnchecked, std::ref(this->object), this->boxes);
		}

		void TearDown() override
		{
			// The handlers hold the "Boxes" panel; the check box goes with the fixture.
			this->collision->disconnectAll();
			EditorTest::TearDown();
		}

		void refresh()
		{
			refreshBoxes(this->boxes, this->frame(), this->object);
		}

		/// Selects a box through its button, as a click does.
		void select(BoxRef box)
		{
			// Boxes written directly into the frame have no button until the view is rebuilt, so
			// the lookup by name below depends on this refresh.
			this->refresh();
			selectBox(this->boxes->get<tgui::Button>(boxButtonName(box)), box, this->object.get());
			// A fatal assertion in a helper leaves only the helper; the calling test carries on
			// after it.
			ASSERT_NE(boxButton, nullptr);
		}

		/// The selection names a box of the current frame and its button is in the "Boxes" panel, or
		/// there is none at all.
		void expectSelectionValid()
		{
			if (selectedBox.list == BoxRef::NONE) {
				EXPECT_EQ(boxButton, nullptr);
				return;
			}
			EXPECT_NE(selectedBox.in(this->frame()), nullptr);
			// Looking up a missing name gives null, so without this check a null boxButton would
			// compare equal to a missing widget and pass.
			ASSERT_NE(boxButton, nullptr);
			EXPECT_EQ(this->boxes->get<tgui::Button>(boxButtonName(selectedBox)), boxButton);
		}

		bool handlesShown() const
		{
			// The first handle stands for the whole set. The null test covers a call made before
			// the handles exist.
			return resizeButtons[0] && resizeButtons[0]->isVisible();
		}
	};

	// Builds frames whose box positions tell where they came from: hurt box j of frame i is at (i,
	// j) and the collision box of frame i at (0, i). With (3, 3), frame 1 has its last hurt box at
	// (1, 2) and its collision box at (0, 1). Hit boxes are left out, which one of the copy cases
	// relies on.
	std::vector<FrameData> boxedBlock(unsigned count, unsigned hurtBoxes)
	{
		std::vector<FrameData> block(count);

		for (unsigned i = 0; i < count; i++) {
			for (unsigned j = 0; j < hurtBoxes; j++)
				block[i].hurtBoxes.push_back({{static_cast<int>(i), static_cast<int>(j)}, {4, 4}});
			setCollisionBox(block[i], {{0, static_cast<int>(i)}, {8, 8}});
		}
		return block;
	}
}

TEST_F(BoxCommandsTest, NewBoxesAreSelectedWithTheirButtons)
{
	// Two boxes are already there, so the appended one must get index 2.
	this->frame().hurtBoxes = {{{0, 0}, {1, 1}}, {{5, 5}, {1, 1}}};
	this->refresh();
	newHurtBoxCallback(this->object, this->boxes);
	EXPECT_EQ(this->frame().hurtBoxes.size(), 3u);
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::HURT, 2}));
	EXPECT_EQ(boxButton, this->boxes->get<tgui::Button>("HurtBox2"));
	EXPECT_TRUE(this->handlesShown());

	// Indices count per list: the first hit box is number 0 although three hurt boxes exist.
	newHitBoxCallback(this->object, this->boxes);
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::HIT, 0}));
	EXPECT_EQ(boxButton, this->boxes->get<tgui::Button>("HitBox0"));
	this->expectSelectionValid();
}

TEST_F(BoxCommandsTest, CollisionCheckBoxAddsAndDeletesTheBox)
{
	// The odd width shows the rounding of the default box: 41 / 2 is 20, so it starts at x = -20
	// and spans the full 41 by 80.
	this->frame().size = {41, 80};
	this->collision->setChecked(true);
	ASSERT_NE(this->frame().collisionBox, nullptr);
	EXPECT_EQ(*this->frame().collisionBox, (Box{{-20, 0}, {41, 80}}));
	EXPECT_NE(this->boxes->get("CollisionBox"), nullptr);

	// Unchecking with another box selected keeps that selection.
	this->frame().hurtBoxes = {newHurtOrHitBox()};
	this->select({BoxRef::HURT, 0});
	this->collision->setChecked(false);
	EXPECT_EQ(this->frame().collisionBox, nullptr);
	EXPECT_EQ(this->boxes->get("CollisionBox"), nullptr);
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::HURT, 0}));
	this->expectSelectionValid();

	// An existing box stays as it is.
	setCollisionBox(this->frame(), {{1, 2}, {3, 4}});
	// Comparing the address as well as the contents shows that the box was left in place, not
	// replaced by an equal one.
	Box *existing = this->frame().collisionBox;

	this->collision->setChecked(true);
	EXPECT_EQ(this->frame().collisionBox, existing);
	EXPECT_EQ(*existing, (Box{{1, 2}, {3, 4}}));

	// This time the box being deleted is the selected one, so the selection and the handles must
	// go with it.
	this->select({BoxRef::COLLISION, 0});
	this->collision->setChecked(false);
	EXPECT_EQ(this->frame().collisionBox, nullptr);
	EXPECT_EQ(selectedBox, BoxRef{});
	EXPECT_FALSE(this->handlesShown());
}

TEST_F(BoxCommandsTest, CollisionHandlersDoNothingUnderTheGuard)
{
	*c = true;
	this->collision->setChecked(true);
	EXPECT_EQ(this->frame().collisionBox, nullptr);
	*c = false;
	setCollisionBox(this->frame(), {{1, 2}, {3, 4}});
	*c = true;
	// The check box itself did toggle under the guard above, so it is checked by now and this is a
	// real change of state. The box placed in between must survive it.
	this->collision->setChecked(false);
	EXPECT_NE(this->frame().collisionBox, nullptr);
}

TEST_F(BoxCommandsTest, RemoveBoxRemovesTheSelectionOnly)
{
	// The three differ in x alone, so the surviving list shows exactly which one was removed and
	// that the order held.
	Box a{{1, 0}, {2, 2}}, b{{2, 0}, {2, 2}}, d{{3, 0}, {2, 2}};

	this->frame().hitBoxes = {a, b, d};
	this->frame().hurtBoxes = {a};

	// Nothing selected, or only the sprite: nothing happens.
	this->refresh();
	removeBoxCallback(this->boxes, this->object, this->panel);
	selectSprite(this->boxes->get<tgui::Button>("SpriteBox"), this->object);
	removeBoxCallback(this->boxes, this->object, this->panel);
	EXPECT_EQ(this->frame().hitBoxes.size(), 3u);
	EXPECT_EQ(this->frame().hurtBoxes.size(), 1u);

	// Index 1 is valid in the hit list but not in the one-box hurt list, which must stay
	// untouched.
	this->select({BoxRef::HIT, 1});
	removeBoxCallback(this->boxes, this->object, this->panel);
	EXPECT_EQ(this->frame().hitBoxes, (std::vector<Box>{a, d}));
	EXPECT_EQ(this->frame().hurtBoxes, std::vector<Box>{a});
	EXPECT_EQ(selectedBox, BoxRef{});
	// Buttons are numbered by position: after the removal d has moved from index 2 to 1, so
	// HitBox1 exists and HitBox2 does not.
	EXPECT_EQ(this->boxes->get("HitBox2"), nullptr);
	EXPECT_NE(this->boxes->get("HitBox1"), nullptr);

	// Going through the check box creates the box and leaves the control checked, so the removal
	// has a state to reset.
	this->collision->setChecked(true);
	this->select({BoxRef::COLLISION, 0});
	removeBoxCallback(this->boxes, this->object, this->panel);
	EXPECT_FALSE(this->collision->isChecked());
	EXPECT_EQ(this->frame().collisionBox, nullptr);
	EXPECT_EQ(this->boxes->get("CollisionBox"), nullptr);
	EXPECT_EQ(selectedBox, BoxRef{});
	EXPECT_FALSE(this->handlesShown());

	// A selection the frame does not hold is a broken invariant.
	selectedBox = {BoxRef::HURT, 4};
	EXPECT_THROW(removeBoxCallback(this->boxes, this->object, this->panel), _AssertionFailedException);
	EXPECT_EQ(this->frame().hurtBoxes, std::vector<Box>{a});
}

TEST_F(BoxCommandsTest, CopyAndFlattenLeaveTheSelectionOnABoxOfTheFrame)
{
	// One row per command. sourceHurtBoxes is the length of the hurt list in the frames on both
	// sides of the current one; kept says whether the selection still names a box afterwards.
	struct Case {
		const char *name;
		std::function<void(std::unique_ptr<EditableObject> &, const tgui::Panel::Ptr &)> command;
		unsigned sourceHurtBoxes;
		BoxRef selection;
		bool kept;
	};
	// The current frame starts with three hurt boxes and one hit box. Hurt index 2 needs a source
	// of at least three, so lengths 1 and 2 lose it and 4 keeps it. The cast in the last row fixes
	// one exact signature, which std::function needs if a name is overloaded.
	const Case cases[] = {
		{"copy from last, index gone", copyBoxesFromLastFrame, 1, {BoxRef::HURT, 2}, false},
		{"copy from next, index gone", copyBoxesFromNextFrame, 2, {BoxRef::HURT, 2}, false},
		{"copy from last, index held", copyBoxesFromLastFrame, 4, {BoxRef::HURT, 2}, true},
		{"copy from next, hit list emptied", copyBoxesFromNextFrame, 3, {BoxRef::HIT, 0}, false},
		{"copy keeps a collision selection", copyBoxesFromLastFrame, 0, {BoxRef::COLLISION, 0}, true},
		{"flatten this move", flattenThisMoveCollisionBoxes, 3, {BoxRef::COLLISION, 0}, true},
		{"flatten all", static_cast<void (*)(std::unique_ptr<EditableObject> &, const tgui::Panel::Ptr &)>(flattenAllCollisionBoxes), 3, {BoxRef::COLLISION, 0}, true},
	};

	for (auto &test : cases) {
		auto &block = this->object->_moves[0][0];

		// A fresh block for each row keeps one command's changes out of the next.
		block = boxedBlock(3, 3);
		block[1].hitBoxes = {newHurtOrHitBox()};
		for (unsigned source : {0u, 2u})
			block[source].hurtBoxes.resize(test.sourceHurtBoxes, {{9, 9}, {1, 1}});
		// The middle frame is current, so both a last frame (0) and a next frame (2) exist to copy
		// from.
		this->object->_animation = 1;
		this->select(test.selection);

		// Holding the old button keeps its address from being reused, so a different pointer
		// afterwards proves that the view was rebuilt and the selection tied to the new button.
		auto oldButton = boxButton;

		test.command(this->object, this->boxes);
		if (test.kept) {
			EXPECT_EQ(selectedBox, test.selection) << test.name;
			EXPECT_NE(boxButton, oldButton) << test.name;
			EXPECT_TRUE(this->handlesShown()) << test.name;
		} else {
			EXPECT_EQ(selectedBox, BoxRef{}) << test.name;
			EXPECT_FALSE(this->handlesShown()) << test.name;
		}
		this->expectSelectionValid();
	}
}

TEST_F(BoxCommandsTest, FlattenAllCompletesWithoutABoxOnActionZerosFirstFrame)
{
	auto &moves = this->object->_moves;

	// Move 0 gets a single block of two frames, and its first frame then loses the collision box.
	moves[0] = {boxedBlock(2, 0)};
	deleteCollisionBox(moves[0][0][0]);
	moves[5] = {boxedBlock(3, 0)};
	// The other two frames have their boxes at (0, 1) and (0, 2), so finding (-7, 0) in all three
	// shows that the first frame's box was spread over them.
	moves[5][0][0].collisionBox->pos = {-7, 0};
	this->object->_action = 5;
	this->object->_animation = 2;
	this->select({BoxRef::COLLISION, 0});

	flattenAllCollisionBoxes(this->object, this->boxes);
	for (auto &frame : moves[5][0])
		EXPECT_EQ(*frame.collisionBox, (Box{{-7, 0}, {8, 8}}));
	// The frame without a box must not be given one.
	EXPECT_EQ(moves[0][0][0].collisionBox, nullptr);
	EXPECT_EQ(selectedBox, (BoxRef{BoxRef::COLLISION, 0}));
	this->expectSelectionValid();
}
