#ifndef EMBERLATTICE_TESTS_RECORDFIXTURE_HPP
#define EMBERLATTICE_TESTS_RECORDFIXTURE_HPP

#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Assets/TextureManagerProbe.hpp"
#include "LibCore/Resources/Game.hpp"

/// A context whose temporary folder holds the test's character folders, stages and platform files.
class RecordTest : public testing::Test {
protected:
	TestUtils::Context context;
	std::filesystem::path root = context.dir.path();

	void SetUp() override
	{
		TestUtils::keepGraphicsDriverLoaded();
	}

	/// Makes the current directory root for the scope, so the lists read root's assets.
	using WorkingDirectory = TestUtils::WorkingDirectory;

	/// A one-row PNG of the pixels.
	static void writeImage(const std::string &path, const std::vector<Emberlattice::Color> &pixels)
	{
		sf::Image image;

		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		image.create(static_cast<unsigned>(pixels.size()), 1);
		for (unsigned x = 0; x < pixels.size(); x++)
			image.setPixel(x, 0, pixels[x]);
		ASSERT_TRUE(image.saveToFile(path));
	}

	static void writeJson(const std::filesystem::path &path, const nlohmann::json &json)
	{
		std::filesystem::create_directories(path.parent_path());
		TestUtils::writeFile(path.string(), json.dump());
	}

	static nlohmann::json withKey(nlohmann::json value, const std::string &key, nlohmann::json member)
	{
		value[key] = std::move(member);
		return value;
	}

	/// A chr.json with every required key.
	static nlohmann::json chr(int pos, nlohmann::json palettes = nlohmann::json::array())
	{
		return {
			{"pos", pos}, {"name", "Fighter"}, {"ground_drag", 0.5}, {"air_drag", {{"x", 0.9}, {"y", 0.95}}},
			{"hp", 9000}, {"guard_bar", 3000}, {"guard_break_cooldown", 600}, {"overdrive_cooldown", 1200},
			{"gravity", {{"x", 0}, {"y", -1}}}, {"jump_count", 1}, {"air_dash_count", 1}, {"air_movements", 2},
			{"mana_max", 10000}, {"mana_start", 5000}, {"mana_regen", 0.001}, {"palettes", palettes},
		};
	}

	/// Writes root/assets/characters/name with its chr.json, a charSelect.json and the icon; returns
	/// the folder as the context lists it.
	std::string makeCharacter(const std::string &name, const nlohmann::json &json, const std::vector<Emberlattice::Color> &icon = {{1, 2, 3}})
	{
		auto folder = this->root / "assets" / "characters" / name;

		writeJson(folder / "chr.json", json);
		writeJson(folder / "charSelect.json", nlohmann::json::parse(R"([{"action": 0, "framedata": [[{"sprite": "select.png", "duration": 4}]]}])"));
		writeImage((folder / "icon.png").string(), icon);
		writeImage((folder / "select.png").string(), {{9, 9, 9}});
		return folder.string();
	}

	static unsigned refs(unsigned handle)
	{
		return Emberlattice::TextureManagerProbe::refs(Emberlattice::game->textureMgr, handle);
	}

	/// The pixels of a sprite's texture, read back from the graphics card.
	static std::vector<Emberlattice::Color> pixelsOf(Emberlattice::Sprite sprite)
	{
		sf::Image image = Emberlattice::game->textureMgr.setTexture(sprite)->copyToImage();
		std::vector<Emberlattice::Color> result;

		for (unsigned x = 0; x < image.getSize().x; x++)
			result.emplace_back(image.getPixel(x, 0));
		return result;
	}
};

#endif //EMBERLATTICE_TESTS_RECORDFIXTURE_HPP
