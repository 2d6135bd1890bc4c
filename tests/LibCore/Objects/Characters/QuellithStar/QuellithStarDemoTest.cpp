/*
 * Loads a character folder from disk and checks both outcomes. The first test pairs it with each
 * folder that has a chr.json, then checks the shadow textures and the objects made by init. The
 * second copies the folder, edits the parsed JSON of the copy, writes it back and expects the
 * constructor to throw with an exact message. A final untouched copy shows that copying alone
 * breaks nothing.
 */
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "QuellithStarFixture.hpp"

using namespace Emberlattice;

// Her demo folder in the real class: it loads against every roster folder, and each of the checks her
// rules need refuses a copy of it broken in one place.
namespace
{
	const std::string demo = "assets/characters/quellithstar";

	class QuellithStarDemo : public TestUtils::BattleFixture {
	protected:
		TestUtils::TempDir dir;

		std::unique_ptr<TestUtils::QuellithProbe> load(const std::string &folder, const std::string &opponent)
		{
			// No input is needed, since these tests load and initialise her but never tick her.
			return std::make_unique<TestUtils::QuellithProbe>(0, folder, TestUtils::Palettes{}, nullptr, opponent);
		}
	};

	nlohmann::json readJson(const std::string &path)
	{
		return nlohmann::json::parse(TestUtils::readFile(path));
	}

	/// The move of action in a move file's array.
	nlohmann::json &move(nlohmann::json &file, unsigned action)
	{
		// Returns a reference into file, so an edit through it changes the document that is
		// written back later. An unknown action throws instead of leaving the copy quietly
		// unbroken.
		for (auto &entry : file)
			if (entry.at("action").get<unsigned>() == action)
				return entry.at("framedata");
		throw std::out_of_range("no action " + std::to_string(action));
	}
}

TEST_F(QuellithStarDemo, LoadsAgainstEveryRosterFolder)
{
	unsigned folders = 0;

	for (auto &entry : std::filesystem::directory_iterator("assets/characters")) {
		if (!std::filesystem::exists(entry.path() / "chr.json"))
			continue;

		auto name = entry.path().filename().string();

		SCOPED_TRACE(name);
		folders++;

		auto q = this->load(demo, name);
		TestUtils::CharacterProbe opponent;

		EXPECT_EQ(q->getStacks(), 15U);
		// Fatal, because the loops below would check nothing on an empty list.
		ASSERT_FALSE(q->_tintedShadowData.empty());
		for (auto &block : q->_tintedShadowData)
			for (auto &frame : block) {
				// The shadow image is chosen by the opponent's folder name: against "sparring" it
				// is "shadow_sparring.png".
				EXPECT_EQ(frame.texturePath, "shadow_" + name + ".png");
				EXPECT_NE(frame.textureHandle, 0U);
			}
		q->setOpponent(&opponent);
		opponent.setOpponent(q.get());
		q->init(*this->battle, TestUtils::quellithInitData());
		EXPECT_EQ(this->battle->_objects.size(), 16U);
		// The battle outlives this iteration, so without clearing it the next folder would find 32
		// objects instead of 16. It also releases them while q still exists.
		this->battle->_objects.clear();
	}
	// Keeps the test from passing when the directory scan finds nothing to load.
	EXPECT_GE(folders, 2U);
}

TEST_F(QuellithStarDemo, EachCheckRefusesABrokenCopy)
{
	using Edit = std::function<void (nlohmann::json &moves, nlohmann::json &subMoves, nlohmann::json &table)>;
	// Each case makes one edit and names the file the message must blame. That is not always the
	// edited one: removing block 2 of action 5 from the sub-object moves is reported in
	// framedata.json, whose action 201 needs it.
	const struct {
		const char *name;
		Edit edit;
		const char *file;
		std::string problem;
	} cases[] = {
		{"two-block flower", [](auto &, auto &sub, auto &) { move(sub, 1).erase(2); }, "subobj_data.json", "action 1 (the flower) has 2 block(s), needs 3"},
		{"seven shadow blocks", [](auto &, auto &sub, auto &) { move(sub, 0).erase(7); }, "subobj_data.json", "action 0 (the shadows) has 7 block(s), needs 8"},
		{"dying backwards not reversed", [](auto &, auto &sub, auto &) { move(sub, 0)[3][0]["duration"] = 11; }, "subobj_data.json",
			"action 0 block 3 frame 0 lasts 11 ticks, block 2 frame 4 lasts 10 (it plays block 2 backwards)"},
		{"dying shorter than idle", [](auto &, auto &sub, auto &) {
			// Each erase(0) shifts the remaining frames down, so two of them drop the first two
			// frames: block 2 goes from 5 to 3, below the 4 of block 1. Block 3 is cut equally to
			// keep the two the same length, leaving block 1 as the one they fall short of.
			for (int block : {2, 3})
				move(sub, 0)[block].erase(0), move(sub, 0)[block].erase(0);
		}, "subobj_data.json", "action 0 block 2 has 3 frame(s), fewer than block 1 (4), in which a shadow can die"},
		{"twin orbit block longer", [](auto &, auto &sub, auto &) { move(sub, 5)[1].push_back(move(sub, 5)[1][0]); }, "subobj_data.json",
			"action 5 block 1 has 5 frame(s), action 4 block 1 has 4 (the twin shows its partner's frame)"},
		{"attack block 1", [](auto &moves, auto &, auto &) { move(moves, 201)[0][0]["block_player_hit_stop"] = 1; }, "framedata.json",
			"action 201 block 0 frame 0: the butterfly attack block 1 must be 2 or more"},
		{"twin without the attack block", [](auto &, auto &sub, auto &) { move(sub, 5).erase(2); }, "framedata.json",
			"action 201 block 0 frame 0: block 2 is missing in action 5 (a butterfly plays it)"},
		{"unknown shadow type", [](auto &, auto &, auto &table) { table[3]["shadow"] = "fire"; }, "subobjects.json",
			"sub-object 3: \"shadow\" must be one of matter, neutral, spirit, void"},
	};

	for (auto &c : cases) {
		SCOPED_TRACE(c.name);

		auto copy = this->dir.file(std::string("broken-") + c.name);

		// Clears leftovers first, as the recursive copy fails on files that already exist.
		std::filesystem::remove_all(copy);
		std::filesystem::copy(demo, copy, std::filesystem::copy_options::recursive);

		auto moves = readJson(copy + "/framedata.json");
		auto sub = readJson(copy + "/subobj_data.json");
		auto table = readJson(copy + "/subobjects.json");

		// Done outside the try, so an error in the edit itself can't be taken for a refusal.
		c.edit(moves, sub, table);
		TestUtils::writeFile(copy + "/framedata.json", moves.dump());
		TestUtils::writeFile(copy + "/subobj_data.json", sub.dump());
		TestUtils::writeFile(copy + "/subobjects.json", table.dump());
		try {
			this->load(copy, "sparring");
			ADD_FAILURE() << "accepted";
		} catch (std::invalid_argument &e) {
			// The whole text is compared, path included, so a refusal by a different check fails
			// the case. Other exception types are not caught and fail the test too.
			EXPECT_EQ(std::string(e.what()), copy + "/" + c.file + ": " + c.problem);
		}
	}
	// The unbroken copy loads.
	auto copy = this->dir.file("whole");

	std::filesystem::copy(demo, copy, std::filesystem::copy_options::recursive);
	EXPECT_NO_THROW(this->load(copy, "sparring"));
}
