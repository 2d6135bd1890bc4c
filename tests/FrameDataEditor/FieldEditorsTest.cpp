/*
 * Calls the FieldEditors handlers directly with the texts a user could type, and checks what they
 * leave in the fixture's current frame. Some handlers take the object and the text, others also
 * the box panel; two wrappers bring both shapes to one callable, so a table can mix them. The rows
 * of a table run in order on one frame, so a refused text is checked against the value an earlier
 * row stored. Where the panel matters, its widgets tell whether the box view was rebuilt.
 */
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "Gui/Widgets/Button.hpp"
#include "FrameDataEditor/BoxView.hpp"
#include "FrameDataEditor/FieldEditors.hpp"
#include "FrameDataEditor/EditorFixture.hpp"

using namespace Emberlattice;
namespace FE = Emberlattice::FieldEditors;

namespace
{
	class FieldEditorsTest : public EditorTest {
	protected:
		// Starts empty and belongs to no gui, so a widget found in it was put there by the code
		// under test.
		tgui::Panel::Ptr boxes = tgui::Panel::create({800, 1000});

		using Text = std::function<void(const std::string &)>;

		// The object is looked up when the wrapper runs, not when it is made, so a table built
		// early still edits whatever object the fixture holds then. The wrapper keeps a pointer to
		// the fixture and must not outlive it.
		Text plain(void (*handler)(FE::Object &, const std::string &))
		{
			return [this, handler](const std::string &text) { handler(this->object, text); };
		}

		// Same as plain(), with the fixture's panel added for the handlers that redraw the box
		// view.
		Text withBoxes(void (*handler)(FE::Object &, const FE::Boxes &, const std::string &))
		{
			return [this, handler](const std::string &text) { handler(this->object, this->boxes, text); };
		}

		/// Every text handler with its widget's name.
		std::vector<std::pair<std::string, Text>> allTextHandlers()
		{
			// The name is used just to label a failed check. FE::rotation is not in the list
			// because it takes a number instead of a text.
			return {
				{"Priority", plain(FE::priority)}, {"ChipDmg", plain(FE::chipDamage)}, {"Sprite", plain(FE::sprite)},
				{"HitSFX", plain(FE::hitSfx)}, {"SFX", plain(FE::sfx)}, {"MoveSpeed", withBoxes(FE::moveSpeed)},
				{"Offset", withBoxes(FE::offset)}, {"HitSpeed", withBoxes(FE::hitSpeed)}, {"CHSpeed", withBoxes(FE::counterHitSpeed)},
				{"Size", withBoxes(FE::size)}, {"Gravity", plain(FE::gravity)}, {"Snap", plain(FE::snap)},
				{"Bounds", plain(FE::bounds)}, {"Duration", plain(FE::duration)}, {"Damage", plain(FE::damage)},
				{"Marker", plain(FE::marker)}, {"ManaGain", plain(FE::manaGain)}, {"ManaCost", plain(FE::manaCost)},
				{"HPHitStop", plain(FE::hitPlayerHitStop)}, {"HOHitStop", plain(FE::hitOpponentHitStop)},
				{"BPHitStop", plain(FE::blockPlayerHitStop)}, {"BOHitStop", plain(FE::blockOpponentHitStop)},
				{"SubObj", plain(FE::subObject)}, {"PushBack", plain(FE::pushBack)}, {"PushBlock", plain(FE::pushBlock)},
				{"BlockStun", plain(FE::blockStun)}, {"HitStun", plain(FE::hitStun)}, {"Untech", plain(FE::untech)},
				{"GuardDMG", plain(FE::guardDamage)}, {"NLimit", plain(FE::neutralLimit)}, {"SpiritLimit", plain(FE::spiritLimit)},
				{"VoidLimit", plain(FE::voidLimit)}, {"MatterLimit", plain(FE::matterLimit)}, {"MinRate", plain(FE::minRate)},
				{"Rate", plain(FE::rate)},
			};
		}

		// The whole frame as one string, so a single comparison covers every field that toJson()
		// writes.
		std::string frameJson()
		{
			return this->frame().toJson().dump();
		}
	};
}

TEST_F(FieldEditorsTest, GuardStopsEveryHandler)
{
	auto handlers = this->allTextHandlers();
	auto before = this->frameJson();

	// A handler dropped from the list would otherwise go untested without notice. Change the
	// number together with the list.
	ASSERT_EQ(handlers.size(), 35u);
	*c = true;
	for (auto &[name, handler] : handlers) {
		// The texts offer a pair, four numbers, a single number, a file name and an empty field,
		// so that different input formats are tried on every handler.
		for (auto text : {"", "(3,4)", "(1,2,3,4)", "7", "a.wav", "s"})
			handler(text);
		EXPECT_EQ(this->frameJson(), before) << name;
	}
	FE::rotation(this->object, 90);
	EXPECT_EQ(this->frameJson(), before) << "Rotation";
	// Five of the handlers were given this panel. It is still empty, so the guard stops the
	// rebuild of the box view as well as the write.
	EXPECT_EQ(this->boxes->getWidgets().size(), 0u);
}

TEST_F(FieldEditorsTest, EachNumberReachesItsField)
{
	// Reading back as double lets unsigned, int and float fields share one table. A double holds
	// every 32-bit integer and every float exactly, so the values can be compared with EXPECT_EQ.
	struct Case { Text edit; std::function<double(FrameData &)> read; std::string text; double value; };
	// These three turn a pointer to member into a reader, one for each field type.
	auto u = [](unsigned FrameData::*field) { return [field](FrameData &f) { return static_cast<double>(f.*field); }; };
	auto s = [](int FrameData::*field) { return [field](FrameData &f) { return static_cast<double>(f.*field); }; };
	auto fl = [](float FrameData::*field) { return [field](FrameData &f) { return static_cast<double>(f.*field); }; };
	// Each of the first rows uses its own number, so a handler that wrote to a neighbouring field
	// would leave its own without the expected value. The last rows reuse fields set above:
	// "2147483648" does not fit an int and keeps -30, an empty duration keeps 12, "abc" keeps 13,
	// and "1e39" is too large for a float and keeps 0.8. Reordering the rows breaks these
	// expectations.
	std::vector<Case> cases = {
		{plain(FE::chipDamage), u(&FrameData::chipDamage), "11", 11},
		{plain(FE::duration), u(&FrameData::duration), "12", 12},
		{plain(FE::damage), u(&FrameData::damage), "13", 13},
		{plain(FE::marker), u(&FrameData::specialMarker), "14", 14},
		{plain(FE::manaGain), u(&FrameData::manaGain), "15", 15},
		{plain(FE::manaCost), u(&FrameData::manaCost), "16", 16},
		{plain(FE::hitPlayerHitStop), u(&FrameData::hitPlayerHitStop), "17", 17},
		{plain(FE::hitOpponentHitStop), u(&FrameData::hitOpponentHitStop), "18", 18},
		{plain(FE::blockPlayerHitStop), u(&FrameData::blockPlayerHitStop), "19", 19},
		{plain(FE::blockOpponentHitStop), u(&FrameData::blockOpponentHitStop), "20", 20},
		{plain(FE::blockStun), u(&FrameData::blockStun), "21", 21},
		{plain(FE::hitStun), u(&FrameData::hitStun), "22", 22},
		{plain(FE::untech), u(&FrameData::untech), "23", 23},
		{plain(FE::guardDamage), u(&FrameData::guardDmg), "24", 24},
		{plain(FE::neutralLimit), u(&FrameData::neutralLimit), "25", 25},
		{plain(FE::spiritLimit), u(&FrameData::spiritLimit), "26", 26},
		{plain(FE::voidLimit), u(&FrameData::voidLimit), "27", 27},
		{plain(FE::matterLimit), u(&FrameData::matterLimit), "28", 28},
		{plain(FE::subObject), s(&FrameData::subObjectSpawn), "-29", -29},
		{plain(FE::pushBack), s(&FrameData::pushBack), "-30", -30},
		{plain(FE::pushBlock), s(&FrameData::pushBlock), "31", 31},
		{plain(FE::minRate), fl(&FrameData::minProrate), "0.25", 0.25},
		{plain(FE::rate), fl(&FrameData::prorate), "0.8x", 0.8f},
		{plain(FE::pushBack), s(&FrameData::pushBack), "2147483648", -30},
		{plain(FE::duration), u(&FrameData::duration), "", 12},
		{plain(FE::duration), u(&FrameData::duration), "0", 0},
		{plain(FE::duration), u(&FrameData::duration), "-1", 4294967295.0},
		{plain(FE::damage), u(&FrameData::damage), "abc", 13},
		{plain(FE::rate), fl(&FrameData::prorate), "1e39", 0.8f},
		{plain(FE::rate), fl(&FrameData::prorate), "", 0.8f},
	};

	// "-1" in an unsigned field wraps to 4294967295 and is not refused. "0.8x" stores 0.8 and
	// drops the tail; the expected value is written 0.8f because the float widened to double
	// differs from the double 0.8.
	for (auto &c : cases) {
		// Inside the loop c is the table row and hides the guard flag of the same name.
		c.edit(c.text);
		EXPECT_EQ(c.read(this->frame()), c.value) << '"' << c.text << '"';
	}
}

TEST_F(FieldEditorsTest, PairsAreStoredWholeAndRebuildTheBoxView)
{
	// The flag rebuilt says whether the edit should have put a sprite box into the emptied panel.
	struct Case { Text edit; std::function<Vector2i(FrameData &)> read; std::string text; Vector2i value; bool rebuilt; };
	auto field = [](Vector2i FrameData::*member) { return [member](FrameData &f) { return f.*member; }; };
	// The size is stored unsigned; converting it lets it share the table with the signed pairs.
	auto size = [](FrameData &f) { return Vector2i(f.size); };
	// The first character is skipped unread. "5,3" therefore leaves ",3", which has no x and is
	// refused, while "15,3" leaves "5,3" and is stored. A pair with one bad half changes neither
	// half: "(x,4)" keeps {5, 3}. 4294967296 is one more than an unsigned can hold, so the last
	// row keeps {4, 6}.
	std::vector<Case> cases = {
		{withBoxes(FE::offset), field(&FrameData::offset), "(5,-3)", {5, -3}, true},
		{withBoxes(FE::offset), field(&FrameData::offset), "5,3", {5, -3}, false},
		{withBoxes(FE::offset), field(&FrameData::offset), "15,3", {5, 3}, true},
		{withBoxes(FE::offset), field(&FrameData::offset), "(5)", {5, 3}, false},
		{withBoxes(FE::offset), field(&FrameData::offset), "", {5, 3}, false},
		{withBoxes(FE::offset), field(&FrameData::offset), "(x,4)", {5, 3}, false},
		{withBoxes(FE::moveSpeed), field(&FrameData::speed), "(1,2)", {1, 2}, true},
		{withBoxes(FE::hitSpeed), field(&FrameData::hitSpeed), "(3,-4)", {3, -4}, true},
		{withBoxes(FE::counterHitSpeed), field(&FrameData::counterHitSpeed), "(-5,6)", {-5, 6}, true},
		{withBoxes(FE::size), size, "(4,6)", {4, 6}, true},
		{withBoxes(FE::size), size, "(4294967296,6)", {4, 6}, false},
	};

	for (auto &c : cases) {
		// Without this, a sprite box left by an earlier row would pass for a rebuild by this one.
		this->boxes->removeAllWidgets();
		c.edit(c.text);
		EXPECT_EQ(c.read(this->frame()), c.value) << '"' << c.text << '"';
		EXPECT_EQ(this->boxes->get("SpriteBox") != nullptr, c.rebuilt) << '"' << c.text << '"';
	}
	// Sizes under the drag's minimum are allowed here.
	EXPECT_EQ(this->boxes->get("SpriteBox"), nullptr);
	// The frame already holds (4,6) from the table, so this also shows that typing the stored
	// value again still builds the view.
	FE::size(this->object, this->boxes, "(4,6)");
	EXPECT_EQ(this->boxes->get("SpriteBox")->getSize(), sf::Vector2f(4, 6));
}

TEST_F(FieldEditorsTest, TypingStoresEveryTextThatParses)
{
	std::vector<std::string> offsets;

	// One field typed character by character. "(12," still lacks a y, so the offset stays 0,0;
	// "(12,3" is already enough, and the frame holds 12,3 before the user has finished typing 34.
	for (auto text : {"(", "(1", "(12", "(12,", "(12,3", "(12,34", "(12,34)"}) {
		FE::offset(this->object, this->boxes, text);
		offsets.push_back(std::to_string(this->frame().offset.x) + "," + std::to_string(this->frame().offset.y));
	}
	EXPECT_EQ(offsets, (std::vector<std::string>{"0,0", "0,0", "0,0", "0,0", "12,3", "12,34", "12,34"}));
}

TEST_F(FieldEditorsTest, SelectedSpriteKeepsItsHandlesOnTheNewRectangle)
{
	tgui::Gui gui;

	// The order matters: the handles are created first, refreshBoxes then makes the sprite button,
	// and selectSprite needs that button. The edit comes last, so the handles have an old place to
	// move from.
	createResizeButtons(gui);
	this->frame().size = {20, 20};
	refreshBoxes(this->boxes, this->frame(), this->object);
	selectSprite(this->boxes->get<tgui::Button>("SpriteBox"), this->object);
	FE::offset(this->object, this->boxes, "(30,0)");
	// The rectangle is (20, -20, 20, 20): the top-left handle at (12, -28).
	EXPECT_EQ(resizeButtons[0]->getPositionLayout().x.toString(), "100 + 12");
	// The handle sits 8 left of and 8 above the corner: 20 - 8 = 12 and -20 - 8 = -28. The layout
	// expressions are compared instead of pixels, so the check does not depend on the panel's
	// height.
	EXPECT_EQ(resizeButtons[0]->getPositionLayout().y.toString(), "boxes.h / 2 + 272");
}

TEST_F(FieldEditorsTest, OptionalValues)
{
	// Gives the value as text with the six decimals of std::to_string, and "absent" for an empty
	// optional, so a missing pair cannot be mistaken for (0,0).
	auto pair = [](std::optional<Vector2f> FrameData::*member) {
		return [member](FrameData &f) {
			auto &value = f.*member;

			return value ? "(" + std::to_string(value->x) + "," + std::to_string(value->y) + ")" : std::string("absent");
		};
	};
	auto priority = [](FrameData &f) { return f.priority ? std::to_string(*f.priority) : std::string("absent"); };
	struct Case { Text edit; std::function<std::string(FrameData &)> read; std::string text; std::string value; };
	// For gravity and snap a malformed text clears the value, so a good pair is stored before each
	// bad one to make the clearing visible. Priority behaves differently: "abc" keeps the 3, an
	// empty text clears it, and "-1" wraps to 4294967295.
	std::vector<Case> cases = {
		{plain(FE::gravity), pair(&FrameData::gravity), "(0,-0.5)", "(0.000000,-0.500000)"},
		{plain(FE::gravity), pair(&FrameData::gravity), "(0;1)", "absent"},
		{plain(FE::gravity), pair(&FrameData::gravity), "(1,1)", "(1.000000,1.000000)"},
		{plain(FE::gravity), pair(&FrameData::gravity), "(x,1)", "absent"},
		{plain(FE::gravity), pair(&FrameData::gravity), "(2,2)", "(2.000000,2.000000)"},
		{plain(FE::gravity), pair(&FrameData::gravity), "", "absent"},
		{plain(FE::snap), pair(&FrameData::snap), "(3,-4)", "(3.000000,-4.000000)"},
		{plain(FE::snap), pair(&FrameData::snap), "(3,-4", "absent"},
		{plain(FE::priority), priority, "3", "3"},
		{plain(FE::priority), priority, "abc", "3"},
		{plain(FE::priority), priority, "", "absent"},
		{plain(FE::priority), priority, "-1", "4294967295"},
	};

	for (auto &c : cases) {
		c.edit(c.text);
		EXPECT_EQ(c.read(this->frame()), c.value) << '"' << c.text << '"';
	}
}

TEST_F(FieldEditorsTest, BoundsNeedAllFourNumbers)
{
	struct Case { std::string text; Box value; };
	// A text with too few numbers keeps the whole old box: "(1,2,3)" and the empty text both leave
	// what the first row stored. The last row shows that negative positions are accepted.
	std::vector<Case> cases = {
		{"(1,2,3,4)", {{1, 2}, {3, 4}}},
		{"(1,2,3)", {{1, 2}, {3, 4}}},
		{"", {{1, 2}, {3, 4}}},
		{"(-8,-16,32,32)", {{-8, -16}, {32, 32}}},
	};

	for (auto &c : cases) {
		FE::bounds(this->object, c.text);
		EXPECT_EQ(this->frame().textureBounds, c.value) << '"' << c.text << '"';
	}
	EXPECT_EQ(this->boxes->getWidgets().size(), 0u);
}

TEST_F(FieldEditorsTest, RotationIsStoredInSinglePrecisionRadians)
{
	// Degrees go in and radians are stored: 90 becomes pi / 2, rounded to the nearest float. The
	// comparison is exact, so a field holding a double would fail it.
	FE::rotation(this->object, 90);
	EXPECT_EQ(this->frame().rotation, 1.5707964f);
	// A negative angle keeps its sign and is not turned into the matching positive one.
	FE::rotation(this->object, -180);
	EXPECT_EQ(this->frame().rotation, -3.1415927f);
}

TEST_F(FieldEditorsTest, SpriteIsLoadedFromTheFolder)
{
	sf::Image image;

	image.create(4, 4, sf::Color::Green);
	ASSERT_TRUE(image.saveToFile(this->context.dir.file("p.png")));
	// The sprite name is relative, so the object's folder must point at the directory where the
	// image was just saved.
	this->object->_folder = this->context.dir.path().string();
	// Chosen unlike the 4 by 4 image, so that a size or bounds taken over from the texture would
	// show in the last checks.
	this->frame().size = {30, 40};
	this->frame().textureBounds = {{1, 2}, {3, 4}};
	FE::sprite(this->object, "p.png");
	EXPECT_EQ(this->frame().texturePath, "p.png");
	EXPECT_NE(this->frame().textureHandle, 0u);
	// Reading the size back through the handle shows that it stands for the image just written and
	// not for some other texture.
	EXPECT_EQ(game->textureMgr.getTextureSize(this->frame().textureHandle), Vector2u(4, 4));
	// A sprite that does not load leaves no texture, and the size and bounds as they were.
	FE::sprite(this->object, "p.pn");
	// The path is stored as typed even when nothing loads, so the text on the way to "p.png" is
	// kept.
	EXPECT_EQ(this->frame().texturePath, "p.pn");
	EXPECT_EQ(this->frame().textureHandle, 0u);
	EXPECT_EQ(this->frame().size, Vector2u(30, 40));
	EXPECT_EQ(this->frame().textureBounds, (Box{{1, 2}, {3, 4}}));
}

TEST_F(FieldEditorsTest, SoundTextsOutsideTheFormatAreRefused)
{
	auto &frame = this->frame();

	// Sets both sounds to known, different numbers; the refusals below are measured against them.
	FE::sfx(this->object, "3");
	FE::hitSfx(this->object, "2");
	ASSERT_EQ(frame.soundHandle, 3u);
	ASSERT_EQ(frame.hitSoundHandle, 2u);

	// Each row states both sounds, so a handler that touched the other one's path or handle would
	// be caught.
	struct Case { Text edit; std::string text; std::string sound, hitSound; unsigned soundHandle, hitSoundHandle; };
	// A refused text such as "s" or "-" changes neither path nor handle, and so does a number too
	// large for 32 bits. "12abc" is accepted: the path keeps the whole text while the handle takes
	// the leading 12. An empty text gives handle 0, as does a path that loads no sound.
	std::vector<Case> cases = {
		{plain(FE::sfx), "s", "3", "2", 3, 2},
		{plain(FE::hitSfx), "-", "3", "2", 3, 2},
		{plain(FE::sfx), "4294967296", "3", "2", 3, 2},
		{plain(FE::sfx), "1", "1", "2", 1, 2},
		{plain(FE::hitSfx), "12abc", "1", "12abc", 1, 12},
		{plain(FE::hitSfx), "", "1", "", 1, 0},
		{plain(FE::sfx), "assets/none.wav", "assets/none.wav", "", 0, 0},
	};

	for (auto &c : cases) {
		c.edit(c.text);
		EXPECT_EQ(frame.soundPath, c.sound) << '"' << c.text << '"';
		EXPECT_EQ(frame.hitSoundPath, c.hitSound) << '"' << c.text << '"';
		EXPECT_EQ(frame.soundHandle, c.soundHandle) << '"' << c.text << '"';
		EXPECT_EQ(frame.hitSoundHandle, c.hitSoundHandle) << '"' << c.text << '"';
	}
}

TEST_F(FieldEditorsTest, MissingActionThrowsBeforeAnyChange)
{
	// The object has no action 9, so finding the frame to edit throws before anything can be
	// written.
	this->object->_action = 9;
	EXPECT_THROW(FE::duration(this->object, "5"), std::out_of_range);
	EXPECT_THROW(FE::offset(this->object, this->boxes, "(1,1)"), std::out_of_range);
	// Back to the existing action, so that frame() reaches the frame whose duration must still be
	// 1.
	this->object->_action = 0;
	EXPECT_EQ(this->frame().duration, 1u);
}
