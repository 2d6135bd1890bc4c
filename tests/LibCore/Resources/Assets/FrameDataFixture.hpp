#ifndef EMBERLATTICE_TESTS_FRAMEDATAFIXTURE_HPP
#define EMBERLATTICE_TESTS_FRAMEDATAFIXTURE_HPP

#include <stdexcept>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Image.hpp>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/ContextFixture.hpp"

/// A context logging into a temporary folder that holds a 64 x 32 sprite "sprite.png" and two sounds.
/// Reference counts are read by releasing a handle until its resource is gone, so they end a test's use of it.
class FrameDataTest : public testing::Test {
protected:
	TestUtils::Context context;
	const TestUtils::TempDir &dir = context.dir;
	std::string folder = dir.path().string();
	std::string hitSound = dir.file("hit.wav");
	Emberlattice::FrameData::Palette noPalette;

	void SetUp() override
	{
		sf::Image image;
		sf::SoundBuffer sound;
		std::vector<sf::Int16> samples(441, 1000);

		TestUtils::keepGraphicsDriverLoaded();
		image.create(64, 32, sf::Color::Red);
		ASSERT_TRUE(image.saveToFile(dir.file("sprite.png")));
		ASSERT_TRUE(sound.loadFromSamples(samples.data(), samples.size(), 1, 44100));
		ASSERT_TRUE(sound.saveToFile(this->hitSound));
		ASSERT_TRUE(sound.saveToFile(dir.file("probe.wav")));
	}

	/// Closes the context and returns the messages logged after the last mark, each with its level tag.
	std::vector<std::string> logSinceMark()
	{
		return TestUtils::messagesSinceMark(this->context.finish());
	}

	void mark()
	{
		TestUtils::markLog();
	}

	Emberlattice::FrameData frame(const std::string &json)
	{
		return Emberlattice::FrameData(nlohmann::json::parse(json), this->folder, this->noPalette);
	}

public:
	/// A frame object naming the 64 x 32 sprite, with the given members after it.
	static std::string sprite(const std::string &members = "")
	{
		return R"({"sprite": "sprite.png")" + (members.empty() ? "" : ", " + members) + "}";
	}

protected:
	unsigned spriteHandle()
	{
		return Emberlattice::game->textureMgr.load(this->folder + "/sprite.png", this->noPalette, nullptr);
	}

	static bool textureAlive(unsigned handle)
	{
		try {
			Emberlattice::game->textureMgr.getTextureSize(handle);
			return true;
		} catch (std::out_of_range &) {
			return false;
		}
	}

	/// Releases the texture until it is destroyed; returns how many references it had.
	static unsigned textureRefs(unsigned handle)
	{
		unsigned count = 0;

		for (; count < 100 && handle && textureAlive(handle); count++)
			Emberlattice::game->textureMgr.remove(handle);
		return count;
	}

	/// A freed sound id is the next one a load takes, so loading a probe tells whether id is gone.
	bool soundFreed(unsigned id)
	{
		auto probe = Emberlattice::game->soundMgr.load(dir.file("probe.wav"));

		Emberlattice::game->soundMgr.remove(probe);
		return probe == id;
	}

	/// Releases the sound until it is destroyed; returns how many references it had.
	unsigned soundRefs(unsigned id)
	{
		unsigned count = 0;

		while (count < 100 && id && !this->soundFreed(id)) {
			Emberlattice::game->soundMgr.remove(id);
			count++;
		}
		return count;
	}

	/// Makes a record release nothing when destroyed, once its references were counted away.
	static void forget(Emberlattice::FrameData &frame)
	{
		frame.textureHandle = 0;
		frame.soundHandle = 0;
		frame.hitSoundHandle = 0;
	}

	/// The text of the exception fn throws, or "no exception".
	template<typename F>
	static std::string thrown(F &&fn)
	{
		try {
			fn();
		} catch (std::exception &e) {
			return e.what();
		}
		return "no exception";
	}
};

#endif //EMBERLATTICE_TESTS_FRAMEDATAFIXTURE_HPP
