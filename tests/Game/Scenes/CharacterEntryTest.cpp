/*
 * Builds CharacterEntry objects from parsed JSON and a character folder, and checks the faults
 * they report, the values they keep and the texture references they hold. The fixture writes one
 * folder per test, then each test passes its own JSON to the constructor while the select frames
 * and the icon come from that folder. Expected faults are compared as exception text through
 * missingText. The last tests follow the texture manager's counts through a failed construction,
 * copies, assignments and sorts.
 */
#include <algorithm>
#include <stdexcept>
#include "Game/Scenes/CharacterEntry.hpp"
#include "LibCore/AssertionText.hpp"
#include "RecordFixture.hpp"

using Emberlattice::CharacterEntry;
using Emberlattice::Color;
using nlohmann::json;

namespace
{
	const Color C1{200, 10, 10};
	const Color C2{10, 200, 10};
	const Color C3{10, 10, 200};
	/// An icon pixel no palette touches.
	const Color OTHER{90, 90, 90};

	json color(Color c)
	{
		return {{"r", c.r}, {"g", c.g}, {"b", c.b}};
	}

	/// The required keys in the order they are checked.
	const std::vector<std::string> REQUIRED = {
		"pos", "name", "ground_drag", "air_drag", "hp", "guard_bar", "guard_break_cooldown", "overdrive_cooldown",
		"gravity", "jump_count", "air_dash_count", "air_movements", "mana_max", "mana_start", "mana_regen", "palettes",
	};

	class CharacterEntryTest : public RecordTest {
	protected:
		std::string folder;

		void SetUp() override
		{
			RecordTest::SetUp();
			// The icon is one pixel of a palette colour and one that no palette holds, so a test
			// can tell recoloured pixels from kept ones.
			this->folder = this->makeCharacter("fighter", chr(0), {C1, OTHER});
		}

		// Only std::invalid_argument is turned into text. A json::type_error is not derived from
		// it, so it escapes and fails the test instead of passing for a missing key.
		std::string missingText(const json &value)
		{
			try {
				CharacterEntry entry(value, this->folder);
			} catch (std::invalid_argument &e) {
				return e.what();
			}
			return "nothing thrown";
		}
	};
}

TEST_F(CharacterEntryTest, EachMissingKeyIsReportedInCheckOrder)
{
	// With every key from the i-th on removed, the i-th is the one reported.
	for (size_t i = 0; i < REQUIRED.size(); i++) {
		json value = chr(0);

		// For i = 14 this erases mana_regen and palettes, and mana_regen must be named. A list
		// order that differs from the constructor's checks would fail here.
		for (size_t j = i; j < REQUIRED.size(); j++)
			value.erase(REQUIRED[j]);
		EXPECT_EQ(this->missingText(value), REQUIRED[i] + " is missing");
	}
}

TEST_F(CharacterEntryTest, MalformedValuesTable)
{
	struct Case {
		const char *what;
		json value;
		std::string expected;
	};
	// Changes one key of an otherwise complete record, so the reported fault can only come from
	// that key.
	auto with = [](const std::string &key, json value) { return withKey(chr(0), key, std::move(value)); };
	json noAirDragNorHp = chr(0);

	noAirDragNorHp.erase("air_drag");
	noAirDragNorHp.erase("hp");

	std::vector<Case> cases = {
		{"air_drag and hp missing", noAirDragNorHp, "air_drag is missing"},
		{"air_drag a number", with("air_drag", 5), "air_drag.x is missing"},
		{"air_drag without y", with("air_drag", {{"x", 1}}), "air_drag.y is missing"},
		{"gravity without x", with("gravity", {{"y", 1}}), "gravity.x is missing"},
		{"gravity null", with("gravity", nullptr), "gravity.x is missing"},
		{"not an object", json(5), "pos is missing"},
		{"an array", json::array({1, 2}), "pos is missing"},
		{"colour without r", with("palettes", json::parse(R"([[{"g": 1, "b": 1}]])")), "c.r is missing"},
		{"colour without g", with("palettes", json::parse(R"([[{"r": 1, "b": 1}]])")), "c.g is missing"},
		{"colour without b", with("palettes", json::parse(R"([[{"r": 1, "g": 1}]])")), "c.b is missing"},
		{"colour a number", with("palettes", json::parse("[[7]]")), "c.r is missing"},
		{"palette a string", with("palettes", json::parse(R"(["abc"])")), "c.r is missing"},
	};

	for (auto &c : cases)
		EXPECT_EQ(this->missingText(c.value), c.expected) << c.what;
}

TEST_F(CharacterEntryTest, WrongTypesRaiseTheJsonTypeError)
{
	// "class" is not in REQUIRED and chr() leaves it out, but once present it must have the right
	// type.
	for (auto &[key, value] : std::vector<std::pair<std::string, json>>{{"pos", "first"}, {"name", 3}, {"class", "two"}}) {
		json bad = chr(0);

		bad[key] = value;
		EXPECT_THROW(CharacterEntry(bad, this->folder), json::type_error) << key;
	}
}

TEST_F(CharacterEntryTest, PalettesOfDifferentSizesFailTheAssertion)
{
	// The palettes hold two colours and one colour. The assertion compares the last palette with
	// the one before it, here 1 against 2.
	json bad = chr(0, {{color(C1), color(C2)}, {color(C3)}});
	auto text = TestUtils::thrownText([&] { CharacterEntry entry(bad, this->folder); });
	// The message quotes the asserted expression, so this must match the constructor's source
	// character for character.
	std::string expression = "this->palettes.size() == 1 || this->palettes[this->palettes.size() - 2].size() == this->palettes.back().size()";
	std::string source = std::string(EMBER_SOURCE_DIR) + "/src/Game/Scenes/CharacterEntry.cpp";

	EXPECT_EQ(text.rfind("Debug Assertion " + expression + " failed in ", 0), 0U) << text;
	// The line number is looked up by the assertion's text, so moving the assertion within its
	// file does not break the test.
	EXPECT_NE(text.find("CharacterEntry.cpp at line " + TestUtils::sourceLine(source, "DEBUG_ASSERT(this->palettes") +
		" in Emberlattice::CharacterEntry::CharacterEntry("), std::string::npos) << text;
}

TEST_F(CharacterEntryTest, FieldsAndRecolouredIcons)
{
	json value = chr(7, {{color(C1)}, {color(C2)}, {color(C3)}});

	// The two bytes C3 8F are UTF-8 for the single character 0xCF, so five bytes must become four
	// wide characters.
	value["name"] = "\xC3\x8Fris";
	value["class"] = 2;
	// A key the constructor does not know is no error and must survive in entry.entry.
	value["extra"] = "kept";

	CharacterEntry entry(value, this->folder);

	EXPECT_EQ(entry.entry, value);
	EXPECT_EQ(entry.pos, 7);
	EXPECT_EQ(entry.classId, 2U);
	EXPECT_EQ(entry.name, (std::wstring{0xCF, L'r', L'i', L's'}));
	EXPECT_EQ(entry.folder, this->folder);
	EXPECT_EQ(entry.palettes, (std::vector<std::vector<Color>>{{C1}, {C2}, {C3}}));
	ASSERT_EQ(entry.framedata.count(0), 1U);
	// The 4 comes from the charSelect.json that makeCharacter writes: action 0, first block, first
	// frame.
	EXPECT_EQ(entry.framedata[0][0][0].duration, 4U);
	// Palette 0 recolours to itself; every other palette replaces its colours, alpha and others kept.
	ASSERT_EQ(entry.icon.size(), 3U);
	EXPECT_EQ(pixelsOf(entry.icon[0]), (std::vector<Color>{C1, OTHER}));
	EXPECT_EQ(pixelsOf(entry.icon[1]), (std::vector<Color>{C2, OTHER}));
	EXPECT_EQ(pixelsOf(entry.icon[2]), (std::vector<Color>{C3, OTHER}));
	for (auto &icon : entry.icon) {
		EXPECT_EQ(refs(icon.textureHandle), 1U);
		EXPECT_EQ(icon.getTextureRect(), sf::IntRect(0, 0, 2, 1));
	}
}

TEST_F(CharacterEntryTest, PalettelessAndEmptyPaletteIcons)
{
	CharacterEntry plain(chr(0), this->folder);
	// A null palette counts as one palette without colours. Like no palette at all, it still gives
	// one icon, with its pixels unchanged.
	CharacterEntry empty(chr(0, json::parse("[null]")), this->folder);

	EXPECT_EQ(plain.classId, 0U);
	EXPECT_TRUE(plain.palettes.empty());
	ASSERT_EQ(plain.icon.size(), 1U);
	EXPECT_EQ(pixelsOf(plain.icon[0]), (std::vector<Color>{C1, OTHER}));
	ASSERT_EQ(empty.palettes.size(), 1U);
	EXPECT_TRUE(empty.palettes[0].empty());
	ASSERT_EQ(empty.icon.size(), 1U);
	EXPECT_EQ(pixelsOf(empty.icon[0]), (std::vector<Color>{C1, OTHER}));
}

TEST_F(CharacterEntryTest, MissingCharSelectPropagatesAndHoldsNothing)
{
	std::filesystem::remove(std::filesystem::path(this->folder) / "charSelect.json");
	EXPECT_ANY_THROW(CharacterEntry(chr(0), this->folder));

	// The icon was never taken: a fresh load is its only reference.
	unsigned handle = Emberlattice::game->textureMgr.load(this->folder + "/icon.png");

	EXPECT_EQ(refs(handle), 1U);
	Emberlattice::game->textureMgr.remove(handle);
}

TEST_F(CharacterEntryTest, EveryLiveEntryHoldsOneReferencePerIcon)
{
	auto other = this->makeCharacter("other", chr(1), {C2});
	std::vector<CharacterEntry> entries;
	unsigned mine;
	unsigned theirs;

	entries.emplace_back(chr(3, {{color(C1)}, {color(C2)}}), this->folder);
	entries.emplace_back(chr(1), other);
	// Handles are plain numbers that hold no reference, so they can still be queried after the
	// entries have been copied, sorted or destroyed.
	mine = entries[0].icon[1].textureHandle;
	theirs = entries[1].icon[0].textureHandle;
	{
		CharacterEntry copy = entries[0];

		EXPECT_EQ(refs(mine), 2U);
		// Assignment must give back the old icons and take the new ones: mine falls from 2 to 1
		// while theirs rises from 1 to 2.
		copy = entries[1];
		EXPECT_EQ(refs(mine), 1U);
		EXPECT_EQ(refs(theirs), 2U);
		// Self-assignment must leave the count at 2. Releasing the old icons without taking them
		// again would lose a reference.
		copy = copy;
		EXPECT_EQ(refs(theirs), 2U);
		entries.push_back(copy);
		EXPECT_EQ(refs(theirs), 3U);
	}
	EXPECT_EQ(refs(theirs), 2U);
	// The positions are 3, 1, 1 here, then 1, 1, 3, then 3, 1, 1 again. Both sorts shift entries
	// through temporaries, which must leave no reference behind and drop none.
	std::stable_sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.pos < b.pos; });
	std::sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.pos > b.pos; });
	EXPECT_EQ(entries[0].pos, 3);
	EXPECT_EQ(refs(mine), 1U);
	EXPECT_EQ(refs(entries[0].icon[0].textureHandle), 1U);
	EXPECT_EQ(refs(theirs), 2U);
	entries.clear();
	EXPECT_EQ(refs(mine), 0U);
	EXPECT_EQ(refs(theirs), 0U);
}
