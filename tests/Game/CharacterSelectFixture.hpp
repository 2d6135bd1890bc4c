#ifndef EMBERLATTICE_TESTS_CHARACTERSELECTFIXTURE_HPP
#define EMBERLATTICE_TESTS_CHARACTERSELECTFIXTURE_HPP

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/CharacterSelect.hpp"
#include "Game/Scenes/RecordFixture.hpp"
#include "LibCore/Inputs/IInput.hpp"

namespace SelectTest
{
	using namespace Emberlattice;

	/// A device whose presses last one update: the next update shows each pressed input with a hold count
	/// of exactly 1 (-1 for down and left), the one after it nothing.
	class PadInput : public IInput {
	public:
		/// Keys as a numpad digit (4 left, 6 right, 8 up, 2 down) and the letters n, s and d.
		void press(const std::string &keys)
		{
			for (char c : keys)
				switch (c) {
				case '4': this->_next.horizontalAxis = -1; break;
				case '6': this->_next.horizontalAxis = 1; break;
				case '2': this->_next.verticalAxis = -1; break;
				case '8': this->_next.verticalAxis = 1; break;
				case 'n': this->_next.n = 1; break;
				case 's': this->_next.s = 1; break;
				default: FAIL() << "unknown key " << c;
				}
		}
		/// Dash held for that many updates, as the next update reports it.
		void holdDash(int count) { this->_next.d = count; }

		bool isPressed(InputEnum) const override { return false; }
		InputStruct getInputs() const override { return this->_current; }
		void update() override
		{
			this->_current = this->_next;
			this->_next = {};
		}
		void consumeEvent(const sf::Event &) override { this->events++; }
		std::string getName() const override { return "Pad"; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }

		int events = 0;

	private:
		InputStruct _next{};
		InputStruct _current{};
	};

	/// The select scene with its protected state in reach.
	class SelectProbe : public CharacterSelect {
	public:
		using CharacterSelect::CharacterSelect;
		using CharacterSelect::_entries;
		using CharacterSelect::_stages;
		using CharacterSelect::_leftPos;
		using CharacterSelect::_rightPos;
		using CharacterSelect::_leftPalette;
		using CharacterSelect::_rightPalette;
		using CharacterSelect::_stage;
		using CharacterSelect::_platformCfg;
		using CharacterSelect::_selectingStage;
		using CharacterSelect::_stageSprite;
		using CharacterSelect::_randomSprite;
		using CharacterSelect::_quit;
		using CharacterSelect::_createCharacter;
	};

	/// The protected members of any select scene, reached through pointers to members.
	struct SelectMembers : CharacterSelect {
		static constexpr auto leftPos = &SelectMembers::_leftPos;
		static constexpr auto rightPos = &SelectMembers::_rightPos;
		static constexpr auto leftPalette = &SelectMembers::_leftPalette;
		static constexpr auto rightPalette = &SelectMembers::_rightPalette;
		static constexpr auto stage = &SelectMembers::_stage;
		static constexpr auto inGameSceneName = &SelectMembers::_inGameSceneName;
		static constexpr auto entries = &SelectMembers::_entries;
		static constexpr auto stages = &SelectMembers::_stages;
		static constexpr auto randomSprite = &SelectMembers::_randomSprite;
	};

	/// A generator that gives its value once, then 0.
	struct Once {
		using result_type = uint32_t;
		uint32_t value;
		int calls = 0;
		static constexpr uint32_t min() { return 0; }
		static constexpr uint32_t max() { return UINT32_MAX; }
		uint32_t operator()() { return this->calls++ ? 0 : this->value; }
	};

	/// A queued value of the non-deterministic generator that makes one uniform draw over [0, count - 1]
	/// give index, found with the standard library's own distribution (so the test holds whatever its
	/// algorithm); each candidate is tried on a generator that would fail a second draw.
	inline uint32_t drawGiving(int index, int count)
	{
		uint64_t base = (static_cast<uint64_t>(index) << 32) / static_cast<uint64_t>(count);

		for (uint64_t offset = 0; offset < 1000; offset++) {
			Once once{static_cast<uint32_t>(base + offset)};

			if (std::uniform_int_distribution<int>(0, count - 1)(once) == index && once.calls == 1)
				return once.value;
		}
		ADD_FAILURE() << "no draw gives " << index << " of " << count;
		return 0;
	}

	/// Character folders, stages and platform files of the test in a temporary folder that is the
	/// working directory for the test's whole life, with a select scene driven by two pads.
	class SelectFixture : public RecordTest {
	protected:
		/// The repository's folders, taken before the working directory moves.
		std::filesystem::path repository = std::filesystem::current_path();
		std::optional<WorkingDirectory> workingDirectory;
		std::shared_ptr<PadInput> left = std::make_shared<PadInput>();
		std::shared_ptr<PadInput> right = std::make_shared<PadInput>();
		std::unique_ptr<SelectProbe> scene;

		void SetUp() override
		{
			RecordTest::SetUp();
			this->workingDirectory.emplace(this->root);
			writeImage("assets/stages/random.png", {{200, 0, 200}});
			// The fighters load the game's hit effects by relative path.
			std::filesystem::create_symlink(this->repository / "assets" / "effects", "assets/effects");
		}

		void TearDown() override
		{
			this->scene.reset();
			this->workingDirectory.reset();
		}

		static Color colour(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }
		static nlohmann::json colourJson(Color c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}}; }
		/// Palettes of one colour each.
		static nlohmann::json palettes(const std::vector<Color> &colours)
		{
			auto result = nlohmann::json::array();

			for (auto &c : colours)
				result.push_back({colourJson(c)});
			return result;
		}

		/// A fighter folder its class can build: a character folder holding the files of the demo fighter
		/// of that class (the sparring fighter's for the plain class), named by name, with palettes of one
		/// colour each (the icon is drawn in the first) and the class given.
		std::string makeFighter(const std::string &folder, int pos, const std::string &name, const std::vector<Color> &colours, unsigned classId = 0)
		{
			auto json = chr(pos, palettes(colours));

			json["name"] = name;
			json["class"] = classId;

			auto path = this->makeCharacter(folder, json, {colours.empty() ? colour(1, 2, 3) : colours[0]});

			// Each class checks its own moves and sub-objects: take them from the demo fighter of the class.
			auto source = this->repository / "assets" / "characters" / (classId == 1 ? "zadoveva" : classId == 2 ? "quellithstar" : "sparring");

			for (auto &file : std::filesystem::directory_iterator(source)) {
				auto name = file.path().filename();

				if (name != "chr.json" && name != "charSelect.json" && name != "icon.png")
					std::filesystem::copy(file.path(), std::filesystem::path(path) / name, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
			}
			return path;
		}

		/// Fighters "F0", "F1", ... at positions 0, 1, ..., each with that many one-colour palettes.
		void makeRoster(const std::vector<int> &paletteCounts)
		{
			for (size_t i = 0; i < paletteCounts.size(); i++) {
				std::vector<Color> colours;

				for (int k = 0; k < paletteCounts[i]; k++)
					colours.push_back(colour(static_cast<uint8_t>(10 * i + k + 1), 0, 0));
				this->makeFighter("f" + std::to_string(i), static_cast<int>(i), "F" + std::to_string(i), colours);
			}
		}

		/// A stage of one-pixel background in the colour, with layouts of platforms at the x positions.
		nlohmann::json stage(const std::string &name, Color background, const std::vector<std::vector<float>> &layouts)
		{
			auto image = "assets/stages/" + name + ".png";
			auto platforms = nlohmann::json::array();

			writeImage(image, {background});
			for (auto &layout : layouts) {
				auto list = nlohmann::json::array();

				for (float x : layout)
					list.push_back({{"framedata", "assets/stages/platforms/slab.json"}, {"class", 1}, {"width", 200}, {"hp", 800}, {"cd", 60}, {"pos", {{"x", x}, {"y", 200}}}});
				platforms.push_back(list);
			}
			return {{"name", name}, {"credits", "the test"}, {"image", image}, {"platforms", platforms}};
		}

		/// Writes the stage list and the platform file its stages share (a 200 x 20 slab sprite).
		void writeStages(const nlohmann::json &stages)
		{
			sf::Image slab;

			std::filesystem::create_directories("assets/stages/platforms");
			slab.create(20, 2, sf::Color(0, 220, 0));
			ASSERT_TRUE(slab.saveToFile("assets/stages/platforms/slab.png"));
			writeJson("assets/stages/platforms/slab.json", nlohmann::json::parse(R"([{"action": 0, "framedata": [[
				{"sprite": "slab.png", "size": {"x": 200, "y": 20}, "offset": {"x": -100, "y": 0}, "duration": 1}
			]]}])"));
			writeJson("assets/stages/list.json", stages);
		}

		/// Two stages: "Yard" with two layouts, "Pier" with one empty layout.
		void writeTwoStages()
		{
			this->writeStages({
				this->stage("Yard", colour(10, 20, 30), {{250, 750}, {500}}),
				this->stage("Pier", colour(30, 20, 10), {{}}),
			});
		}

		void build(int leftPos = 0, int rightPos = 0, int leftPalette = 0, int rightPalette = 1, const std::string &inGame = "")
		{
			this->scene = std::make_unique<SelectProbe>(this->left, this->right, leftPos, rightPos, leftPalette, rightPalette, 0, 0, inGame);
		}

		/// One update with these presses of the left and the right pad.
		void step(const std::string &leftKeys, const std::string &rightKeys = "")
		{
			this->left->press(leftKeys);
			this->right->press(rightKeys);
			this->scene->update();
		}
	};
}

#endif //EMBERLATTICE_TESTS_CHARACTERSELECTFIXTURE_HPP
