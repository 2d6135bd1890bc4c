#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Inputs/ScriptedInput.hpp"
#include "LibCore/Objects/Characters/Zadoveva.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#if __has_include("LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp")
#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"
#define ZADOVEVA_TEST_HAS_QUELLITHSTAR 1
#endif

using namespace Emberlattice;

// The demo folder of the staff fighter: it loads in her class, its images carry palette 0's colours,
// and she plays whole matches against every demo character, taking her power-up on the way.
namespace
{
	const std::string folder = "assets/characters/zadoveva";

	using Palettes = std::pair<std::vector<Color>, std::vector<Color>>;

	class FolderProbe : public Zadoveva {
	public:
		using Zadoveva::Zadoveva;
		using Zadoveva::_buffTimer;
		using Character::_mana;
		using Character::_moves;
		using Character::_action;
		using Character::_actionBlock;
		using Character::_fdCache;
	};

	// Hit points of any fighter.
	struct HpAccess : Character {
		static unsigned hp(const Character &c) { return c.*(&HpAccess::_hp); }
		static unsigned baseHp(const Character &c) { return c.*(&HpAccess::_baseHp); }
	};

	nlohmann::json chrJson(const std::string &path)
	{
		return nlohmann::json::parse(TestUtils::readFile(path + "/chr.json"));
	}

	std::vector<Color> palette(const nlohmann::json &chr, size_t index)
	{
		std::vector<Color> colors;

		for (auto &c : chr["palettes"][index])
			colors.push_back({c["r"].get<uint8_t>(), c["g"].get<uint8_t>(), c["b"].get<uint8_t>(), 255});
		return colors;
	}

	/// Every folder of assets/characters holding a chr.json, in path order.
	std::vector<std::string> demoFolders()
	{
		std::vector<std::string> result;

		for (auto &entry : std::filesystem::directory_iterator("assets/characters"))
			if (std::filesystem::exists(entry.path() / "chr.json"))
				result.push_back(entry.path().generic_string());
		std::sort(result.begin(), result.end());
		return result;
	}

	/// The fighter of a folder by its "class", as the character select makes it.
	Character *makeFighter(const std::string &path, unsigned index, const std::string &opponentFolder, std::shared_ptr<IInput> input)
	{
		auto classId = chrJson(path).value("class", 0U);

		if (classId == 1)
			return new FolderProbe(index, path, {}, std::move(input));
#ifdef ZADOVEVA_TEST_HAS_QUELLITHSTAR
		if (classId == 2)
			return new QuellithStar(index, path, {}, std::move(input), std::filesystem::path(opponentFolder).filename().string());
#else
		(void)opponentFolder;
#endif
		return new Character(index, path, {}, std::move(input));
	}

	/// The keys of a script for the other side of the screen: left and right exchanged.
	std::vector<ScriptedInput::Row> mirrored(std::vector<ScriptedInput::Row> rows)
	{
		for (auto &row : rows)
			for (char &c : row.keys)
				switch (c) {
				case '1': c = '3'; break;
				case '3': c = '1'; break;
				case '4': c = '6'; break;
				case '6': c = '4'; break;
				case '7': c = '9'; break;
				case '9': c = '7'; break;
				default: break;
				}
		return rows;
	}

	/// Walks in and jabs, with now and then the long staff sweep and, during it, the power-up
	/// (down + ascend); written for the left side.
	std::vector<ScriptedInput::Row> attackerScript()
	{
		std::vector<ScriptedInput::Row> rows{{60, "6"}};

		for (int i = 0; i < 400; i++) {
			rows.insert(rows.end(), {{2, "6n"}, {24, "6"}});
			if (i % 6 == 5)
				rows.insert(rows.end(), {{4, "5"}, {2, "m"}, {14, "5"}, {3, "2a"}, {30, "5"}});
		}
		return rows;
	}

	/// Stands and jabs now and then.
	std::vector<ScriptedInput::Row> standerScript()
	{
		std::vector<ScriptedInput::Row> rows;

		for (int i = 0; i < 400; i++)
			rows.insert(rows.end(), {{88, "5"}, {2, "n"}});
		return rows;
	}

	class ZadovevaFolderTest : public TestUtils::MatchFixture {};
}

TEST_F(ZadovevaFolderTest, LoadsInHerClassInEveryPaletteWithEverySprite)
{
	auto chr = chrJson(folder);

	EXPECT_EQ(chr["class"], 1);
	ASSERT_GE(chr["palettes"].size(), 3U);
	for (size_t k = 0; k < chr["palettes"].size(); k++) {
		SCOPED_TRACE(k);
		Palettes pair;

		if (k)
			pair = {palette(chr, 0), palette(chr, k)};

		FolderProbe z(static_cast<unsigned>(k << 16), folder, pair, nullptr);

		EXPECT_EQ(z.getClassId(), 3U);
		for (auto &[action, move] : z._moves)
			for (auto &block : move)
				for (auto &frame : block) {
					EXPECT_NE(frame.textureHandle, 0U) << action << " " << frame.texturePath;
					EXPECT_FALSE(frame.hurtBoxes.empty()) << action;
				}
	}
}

TEST_F(ZadovevaFolderTest, HerMovesHoldWhatHerRulesPlay)
{
	FolderProbe z(0, folder, {}, nullptr);
	auto &moves = z._moves;
	auto ticks = [](const std::vector<FrameData> &block) {
		unsigned total = 0;

		for (auto &frame : block)
			total += frame.duration;
		return total;
	};
	unsigned attacks = 0;
	unsigned longest = 0;
	bool overdrive = false;

	for (auto &[action, move] : moves) {
		if (action < 100 || action >= 400)
			continue;
		attacks++;
		overdrive = overdrive || Character::isOverdriveAction(action);
		if (!Character::isOverdriveAction(action))
			longest = std::max(longest, ticks(move[0]));
	}
	EXPECT_GE(attacks, 10U);
	EXPECT_TRUE(overdrive);
	// Time to see the attack start and then press down + ascend within the input buffer.
	EXPECT_GE(longest, 40U);

	// Win poses: block 0 walks forward with no push box, so she can get within reach of a fallen
	// opponent; 401 has its looping block 2.
	for (unsigned action = 400; action <= 403; action++) {
		SCOPED_TRACE(action);
		ASSERT_TRUE(moves.contains(action));
		EXPECT_GE(moves.at(action).size(), action == 401 ? 3U : 2U);
		for (auto &frame : moves.at(action)[0]) {
			EXPECT_GT(frame.speed.x, 0);
			EXPECT_EQ(frame.collisionBox, nullptr);
			EXPECT_TRUE(frame.oFlag.turnAround);
		}
	}
	// A knock-out falls into 40 and lies in 41.
	EXPECT_TRUE(moves.contains(40));
	EXPECT_TRUE(moves.contains(41));
	for (unsigned action : {0U, 1U, 2U, 3U, 4U, 5U, 15U})
		for (auto &block : moves.at(action))
			for (auto &frame : block)
				EXPECT_TRUE(frame.oFlag.turnAround) << action;
}

TEST_F(ZadovevaFolderTest, TheIconAndSpritesAreDrawnInPaletteZero)
{
	auto chr = chrJson(folder);
	auto colors = palette(chr, 0);
	auto rgb = [](sf::Color c) { return std::make_tuple(c.r, c.g, c.b); };
	std::set<std::tuple<uint8_t, uint8_t, uint8_t>> wanted;

	for (size_t k = 1; k < chr["palettes"].size(); k++)
		EXPECT_EQ(palette(chr, k).size(), colors.size()) << k;
	for (auto &c : colors)
		wanted.insert(rgb(c));
	ASSERT_EQ(wanted.size(), colors.size()) << "palette 0 repeats a colour";

	for (auto name : {"icon.png", "idle.png", "attack.png"}) {
		SCOPED_TRACE(name);
		sf::Image image;
		std::set<std::tuple<uint8_t, uint8_t, uint8_t>> seen;
		bool iconOnly = std::string(name) == "icon.png";

		ASSERT_TRUE(image.loadFromFile(folder + "/" + name));
		for (unsigned y = 0; y < image.getSize().y; y++)
			for (unsigned x = 0; x < image.getSize().x; x++) {
				auto pixel = image.getPixel(x, y);

				if (!pixel.a)
					continue;
				seen.insert(rgb(pixel));
				if (iconOnly) {
					ASSERT_TRUE(wanted.contains(rgb(pixel))) << x << "," << y;
				}
			}
		for (auto &c : wanted)
			EXPECT_TRUE(seen.contains(c)) << +std::get<0>(c) << " " << +std::get<1>(c) << " " << +std::get<2>(c);
	}
}

TEST_F(ZadovevaFolderTest, BeatsEveryDemoCharacterFromEitherSideTakingHerPowerUp)
{
	auto folders = demoFolders();

	ASSERT_NE(std::find(folders.begin(), folders.end(), "assets/characters/sparring"), folders.end());
	for (auto &opponentFolder : folders)
		for (bool left : {true, false}) {
			SCOPED_TRACE(opponentFolder + (left ? ", Zadoveva left" : ", Zadoveva right"));

			auto attacker = std::make_shared<ScriptedInput>(left ? attackerScript() : mirrored(attackerScript()));
			auto stander = std::make_shared<ScriptedInput>(standerScript());
			auto z = new FolderProbe(left ? 0 : 1, folder, {}, attacker);
			auto opponent = makeFighter(opponentFolder, left ? 1 : 0, folder, stander);
			auto zParams = TestUtils::folderParams(z, left ? this->leftIcon : this->rightIcon, folder);
			auto oParams = TestUtils::folderParams(opponent, left ? this->rightIcon : this->leftIcon, opponentFolder);
			auto &battle = left ? this->startMatch(this->emptyStage(), zParams, oParams) : this->startMatch(this->emptyStage(), oParams, zParams);
			auto &zHud = left ? battle._leftHUDData : battle._rightHUDData;
			auto &oHud = left ? battle._rightHUDData : battle._leftHUDData;
			unsigned frames = 0;
			unsigned powerUps = 0;
			unsigned lowestOpponentHp = HpAccess::hp(*opponent);
			unsigned lowestHp = HpAccess::hp(*z);
			bool posed = false;

			while (true) {
				float mana = z->_mana;
				unsigned timer = z->_buffTimer;

				if (!battle.update())
					break;
				ASSERT_LT(++frames, 40000U) << "score " << +zHud.score << "-" << +oHud.score;
				lowestOpponentHp = std::min(lowestOpponentHp, HpAccess::hp(*opponent));
				lowestHp = std::min(lowestHp, HpAccess::hp(*z));
				if (z->_buffTimer == Zadoveva::BUFF_TIME && timer != Zadoveva::BUFF_TIME) {
					powerUps++;
					// 200 spent, a few ticks of regeneration back.
					EXPECT_LE(z->_mana - mana, -190.f);
					EXPECT_EQ(z->_fdCache.oFlag.flags & 0x38, 0x38U);
				}
				if (z->_action >= 400 && z->_action <= 403 && z->_actionBlock >= 1)
					posed = true;
			}
			// A round closes only once the fallen fighter lies in action 41, so two won rounds against
			// her own folder show her knock-out reaching it too.
			EXPECT_TRUE(battle.ended);
			EXPECT_EQ(zHud.score, 2);
			EXPECT_EQ(oHud.score, 0);
			// Both sides landed hits.
			EXPECT_LT(lowestOpponentHp, HpAccess::baseHp(*opponent));
			EXPECT_LT(lowestHp, HpAccess::baseHp(*z));
			EXPECT_GT(powerUps, 0U);
			// Her win pose walked up to the fallen opponent and went on to its pose.
			EXPECT_TRUE(posed);
			game->battleMgr.reset();
		}
}
