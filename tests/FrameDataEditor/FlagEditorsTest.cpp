/*
 * Tests the two flag words of a frame through the form's widgets, with the handlers connected to
 * their signals. Ticking a box changes one bit and rewrites the number; typing a number stores the
 * word and re-ticks the boxes. Each direction sets widgets that would trigger the other, so the
 * guard flag must be clear again after every edit. With the guard set from outside, the boxes
 * follow the frame and the frame is not written.
 */
#include <functional>
#include <string>
#include <vector>
#include "FrameDataEditor/FlagEditors.hpp"
#include "FrameDataEditor/EditorFormFixture.hpp"

using namespace Emberlattice;
namespace FL = Emberlattice::FlagEditors;

namespace
{
	/// The editor's form with its flag widgets wired as the panel wiring does.
	class FlagEditorsTest : public EditorFormTest {
	protected:
		tgui::EditBox::Ptr oFlags;
		tgui::EditBox::Ptr dFlags;
		// A box's position in its list is the number of the bit it stands for.
		FL::CheckBoxes offense;
		FL::CheckBoxes defense;

		void SetUp() override
		{
			EditorFormTest::SetUp();
			// When the base fixture skips the test there may be no form to take widgets from, so
			// the members stay null or empty.
			if (this->IsSkipped())
				return;
			this->oFlags = this->widget<tgui::EditBox>("oFlags");
			this->dFlags = this->widget<tgui::EditBox>("dFlags");
			// Both lists must be full before the text handlers are connected below, since these
			// are handed the list as it is at that moment.
			for (auto name : FL::offenseBoxNames)
				this->offense.push_back(this->widget<tgui::CheckBox>(name));
			for (auto name : FL::defenseBoxNames)
				this->defense.push_back(this->widget<tgui::CheckBox>(name));
			// The index is passed on as the bit number. The object goes in by reference, so the
			// handlers see the one the fixture holds when the signal fires.
			for (unsigned i = 0; i < this->offense.size(); i++)
				this->offense[i]->connect("Changed", FL::offenseBitChanged, i, this->oFlags, std::ref(this->object));
			this->oFlags->connect("TextChanged", FL::offenseTextChanged, this->offense, std::ref(this->object));
			for (unsigned i = 0; i < this->defense.size(); i++)
				this->defense[i]->connect("Changed", FL::defenseBitChanged, i, this->dFlags, std::ref(this->object));
			this->dFlags->connect("TextChanged", FL::defenseTextChanged, this->defense, std::ref(this->object));
		}

		void TearDown() override
		{
			// The text handlers hold the check boxes, whose handlers hold the text boxes: break the cycle.
			if (this->oFlags)
				this->oFlags->disconnectAll();
			// Null when SetUp stopped early for a skipped test.
			if (this->dFlags)
				this->dFlags->disconnectAll();
			EditorFormTest::TearDown();
		}

		/// The names of the ticked boxes.
		static std::string ticked(const FL::CheckBoxes &boxes)
		{
			// Names are joined in bit order with one space between them, so a whole set of boxes
			// can be compared as one string.
			std::string names;

			for (auto &box : boxes)
				if (box->isChecked())
					names += (names.empty() ? "" : " ") + box->getWidgetName();
			return names;
		}

		tgui::CheckBox::Ptr box(const std::string &name)
		{
			return this->widget<tgui::CheckBox>(name);
		}
	};
}

TEST_F(FlagEditorsTest, CheckBoxRewritesItsBitAndTheNumber)
{
	struct Case { std::string box; bool checked; uint64_t word; std::string text; };
	// The rows build on each other. WallSplatCH is bit 34, which needs a 64-bit word: 2^34 =
	// 17179869184. GroundSlam gives 2^31, Grab adds 1, and bit 24 adds 16777216, making
	// 2164260865. Clearing GroundSlam then leaves 16777217, so the other bits survive.
	std::vector<Case> cases = {
		{"WallSplatCH", true, 17179869184u, "17179869184"},
		{"WallSplatCH", false, 0, "0"},
		{"GroundSlam", true, 2147483648u, "2147483648"},
		{"Grab", true, 2147483649u, "2147483649"},
		// Bit 24 is spiritMana, whatever the box is called.
		{"MatterMana", true, 2147483649u | (1u << 24), "2164260865"},
		{"GroundSlam", false, 1u | (1u << 24), "16777217"},
	};

	for (auto &k : cases) {
		// Setting the state from code fires "Changed", so the handler runs as it would for a
		// click.
		this->box(k.box)->setChecked(k.checked);
		EXPECT_EQ(this->frame().oFlag.flags, k.word) << k.box;
		EXPECT_EQ(this->oFlags->getText(), k.text) << k.box;
		EXPECT_FALSE(*c) << k.box;
	}
	EXPECT_EQ(this->frame().dFlag.flags, 0u);
}

TEST_F(FlagEditorsTest, TypedNumberRewritesTheWordAndItsBoxes)
{
	// Gives the defense word a value of its own, bit 8 or 256, so that the last checks can tell
	// untouched from reset.
	this->box("Air")->setChecked(true);
	ASSERT_EQ(this->frame().dFlag.flags, 256u);

	struct Case { std::string text; uint64_t word; std::string boxes; };
	// 3 is bits 0 and 1, 12 is bits 2 and 3. Texts without a number, and 2^64, which does not fit,
	// keep the previous word and its boxes. For "-1" the list of names is left empty and not
	// compared; the loop further down checks those boxes.
	std::vector<Case> cases = {
		{"3", 3, "Grab AUB"},
		{"12abc", 12, "UB VoidElem"},
		{"", 12, "UB VoidElem"},
		{"abc", 12, "UB VoidElem"},
		{"17179869184", 17179869184u, "WallSplatCH"},
		{"18446744073709551616", 17179869184u, "WallSplatCH"},
		{"-1", UINT64_MAX, std::string()},
	};

	for (auto &k : cases) {
		this->oFlags->setText(k.text);
		EXPECT_EQ(this->frame().oFlag.flags, k.word) << '"' << k.text << '"';
		if (k.word != UINT64_MAX) {
			EXPECT_EQ(ticked(this->offense), k.boxes) << '"' << k.text << '"';
		}
		EXPECT_FALSE(*c) << '"' << k.text << '"';
	}
	for (auto &box : this->offense)
		EXPECT_TRUE(box->isChecked()) << box->getWidgetName();
	// The other word and its boxes are untouched.
	EXPECT_EQ(this->frame().dFlag.flags, 256u);
	EXPECT_EQ(ticked(this->defense), "Air");
}

TEST_F(FlagEditorsTest, DefenseWordKeepsItsUnnamedBits)
{
	this->box("Air")->setChecked(true);
	// This is 2^31 + 2^30, two bits that have no box: nothing is ticked, yet the word keeps them.
	// Ticking bit 0 below then adds 1 to the number.
	this->dFlags->setText("3221225472");
	EXPECT_EQ(this->frame().dFlag.flags, 3221225472u);
	EXPECT_EQ(ticked(this->defense), "");
	this->box("Invulnerable")->setChecked(true);
	EXPECT_EQ(this->dFlags->getText(), "3221225473");
	// 2^32 does not fit this word, which is 32 bits wide, so the old value stays. "-1" below wraps
	// to 4294967295 for the same reason, where the offense word gets all 64 bits.
	this->dFlags->setText("4294967296");
	EXPECT_EQ(this->frame().dFlag.flags, 3221225473u);
	EXPECT_EQ(ticked(this->defense), "Invulnerable");
	EXPECT_FALSE(*c);
	this->dFlags->setText("-1");
	EXPECT_EQ(this->frame().dFlag.flags, 4294967295u);
	for (auto &box : this->defense)
		EXPECT_TRUE(box->isChecked()) << box->getWidgetName();
	EXPECT_EQ(this->frame().oFlag.flags, 0u);
}

TEST_F(FlagEditorsTest, OffenseBitsAboveTheNamedOnesStay)
{
	// This is 2^40, a bit with no box. A handler that rebuilt the word from the boxes would lose
	// it; changing just the one bit keeps it.
	this->oFlags->setText("1099511627776");
	this->box("Grab")->setChecked(true);
	EXPECT_EQ(this->oFlags->getText(), "1099511627777");
	EXPECT_EQ(this->frame().oFlag.flags, 1099511627777u);
}

TEST_F(FlagEditorsTest, RefreshOnlyReticksTheBoxes)
{
	this->box("Jab")->setChecked(true);
	// Written straight into the frame, so at this point the boxes and the number still show the
	// earlier state.
	this->frame().oFlag.flags = 6;
	// A refresh writes the number under the guard: the boxes follow the frame, which is not written.
	*c = true;
	this->oFlags->setText("6");
	EXPECT_EQ(ticked(this->offense), "AUB UB");
	// 5 would be Grab and UB if the boxes were read from the text. They stay on 6, which shows
	// that under the guard they come from the frame.
	this->oFlags->setText("5");
	EXPECT_EQ(ticked(this->offense), "AUB UB");
	EXPECT_EQ(this->frame().oFlag.flags, 6u);
	// The handler leaves the guard as it found it; clearing it would end the refresh's protection
	// halfway.
	EXPECT_TRUE(*c);
	// A box checked under the guard changes nothing in the frame.
	this->box("Grab")->setChecked(true);
	EXPECT_EQ(this->frame().oFlag.flags, 6u);
	EXPECT_EQ(this->oFlags->getText(), "5");
	*c = false;
}

TEST_F(FlagEditorsTest, MissingActionThrowsWithTheGuardClear)
{
	// The object has no action 4, so both handlers fail when they look up the frame.
	this->object->_action = 4;
	EXPECT_THROW(FL::offenseBitChanged(0, this->oFlags, this->object, true), std::out_of_range);
	EXPECT_THROW(FL::defenseTextChanged(this->defense, this->object, "1"), std::out_of_range);
	// A guard left set by the exception would make later edits be ignored.
	EXPECT_FALSE(*c);
}
