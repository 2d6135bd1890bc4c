/*
 * Drives a SoundManager through loading, reference counting, playing, muting and volume changes,
 * and checks the outcome through the ids that load() returns, the voice ring as the probe reads
 * it, and the log lines of the context. Every test starts with a fresh manager and four sound
 * files copied into the context's directory. A play that is muted or finds no sound shows as a
 * next-voice index that has not moved. Tests that count log lines call finish() after their last
 * call on the manager.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "LibCore/Resources/Assets/SoundManager.hpp"
#include "LibCore/Resources/Assets/SoundManagerProbe.hpp"

using Emberlattice::SoundManager;
using Emberlattice::SoundManagerProbe;

namespace
{
	/// Copies of generated sounds, apart from the basic sounds of the context.
	class SoundManagerTest : public testing::Test {
	protected:
		// Must stay the first member: the strings below are initialised in declaration order
		// through copy(), which reads context.dir.
		TestUtils::Context context;
		SoundManager sounds;
		std::string blip = this->copy("039.ogg");
		std::string thud = this->copy("022.ogg");
		std::string ping = this->copy("054.ogg");
		std::string hum = this->copy("020.ogg");

		std::string copy(const std::string &name)
		{
			auto path = this->context.dir.file(name);

			// The source path is relative, so the tests need a working directory that holds
			// assets. copy_file throws when the source is missing or the target already exists.
			std::filesystem::copy_file("assets/sfxs/se/" + name, path);
			return path;
		}
	};
}

TEST_F(SoundManagerTest, IdsInLoadOrderAndSharedPaths)
{
	std::string backslashed = this->blip;

	std::replace(backslashed.begin(), backslashed.end(), '/', '\\');

	EXPECT_EQ(this->sounds.load(this->blip), 1U);
	EXPECT_EQ(this->sounds.load(this->thud), 2U);
	// The other spelling of the path finds the loaded sound: id 1 comes back with a second
	// reference and no id is used up, so ping gets 3.
	EXPECT_EQ(this->sounds.load(backslashed), 1U);
	EXPECT_EQ(this->sounds.load(this->ping), 3U);
	// Two references to 1: the first remove keeps it playable, the second frees it.
	this->sounds.remove(1);
	this->sounds.play(1);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);
	this->sounds.remove(1);
	// With the last reference gone this play takes no voice, and the index stays at 1 from the
	// first play.
	this->sounds.play(1);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);
	this->sounds.remove(1);

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file " + this->blip), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Destroying sound " + this->blip), 1);
	// The play of the freed sound writes this line too, so the log alone cannot tell whether a
	// voice was used.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Playing sound 1"), 2);
	EXPECT_EQ(TestUtils::countLines(lines, "[WARN]: Trying to remove invalid index 1"), 1);
}

// Released ids form a stack: after remove(1) and remove(3) the loads get 3, then 1, and only then
// the fresh id 4.
TEST_F(SoundManagerTest, FreedIdsReusedLastInFirstOut)
{

	ASSERT_EQ(this->sounds.load(this->blip), 1U);
	ASSERT_EQ(this->sounds.load(this->thud), 2U);
	ASSERT_EQ(this->sounds.load(this->ping), 3U);
	this->sounds.remove(1);
	this->sounds.remove(3);
	// The path's stale entry does not bring its old id back: the file is read again.
	EXPECT_EQ(this->sounds.load(this->blip), 3U);
	EXPECT_EQ(this->sounds.load(this->ping), 1U);
	EXPECT_EQ(this->sounds.load(this->hum), 4U);

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file " + this->blip), 2);
}

TEST_F(SoundManagerTest, FailedLoadsGiveTheirIdBack)
{
	auto missing = this->context.dir.file("missing.ogg");
	auto folder = this->context.dir.file("folder.ogg");
	auto notSound = this->context.dir.file("text.ogg");

	// The folder exists under a sound's name, so its failure differs from that of the missing
	// file.
	std::filesystem::create_directory(folder);
	TestUtils::writeFile(notSound, "not a sound at all");
	ASSERT_EQ(this->sounds.load(this->blip), 1U);
	EXPECT_EQ(this->sounds.load(missing), 0U);
	EXPECT_EQ(this->sounds.load(folder), 0U);
	EXPECT_EQ(this->sounds.load(notSound), 0U);
	// Three failures in a row have used up no id: 2 is still the next one.
	EXPECT_EQ(this->sounds.load(this->thud), 2U);
	// The failed decode returned id 3 to the free list, which the next load takes.
	EXPECT_EQ(this->sounds.load(notSound), 0U);
	EXPECT_EQ(this->sounds.load(this->ping), 3U);
	this->sounds.play(3);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[ERROR]: " + missing + ": No such file or directory"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[ERROR]: " + folder + ": Is a directory"), 1);
	// Both attempts read the file, so a failure is not remembered for its path.
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Loading file " + notSound), 2);
}

TEST_F(SoundManagerTest, RingOfVoicesWrapsAfter64Plays)
{
	unsigned blip = this->sounds.load(this->blip);
	unsigned thud = this->sounds.load(this->thud);

	// The plays fill voices 0 to 63, and the index after voice 63 is 0 again.
	for (unsigned i = 0; i < SoundManager::VOICE_COUNT; i++)
		this->sounds.play(blip);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 0U);

	auto blipBuffer = SoundManagerProbe::voiceBuffer(sounds, 0);

	ASSERT_NE(blipBuffer, nullptr);
	EXPECT_EQ(SoundManagerProbe::voiceBuffer(sounds, 63), blipBuffer);
	// Takes over voice 0, the one used longest ago, while voice 1 keeps the first sound.
	this->sounds.play(thud);
	EXPECT_NE(SoundManagerProbe::voiceBuffer(sounds, 0), blipBuffer);
	EXPECT_EQ(SoundManagerProbe::voiceBuffer(sounds, 1), blipBuffer);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);
	// Destroying a buffer detaches the voices that held it.
	this->sounds.remove(blip);
	EXPECT_EQ(SoundManagerProbe::voiceBuffer(sounds, 1), nullptr);
	this->sounds.setVolume(50);
	// A voice that lost its buffer still has its turn in the ring: the index goes from 1 to 2.
	this->sounds.play(thud);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 2U);
}

TEST_F(SoundManagerTest, MuteScopesNestAndSilenceEveryPlay)
{
	unsigned blip = this->sounds.load(this->blip);

	ASSERT_NE(blip, 0U);
	{
		// Muting lasts as long as the Mute object, so the braces decide where silence ends. Were
		// it a plain flag, the end of the inner scope would let the third play through.
		SoundManager::Mute outer{this->sounds};

		this->sounds.play(blip);
		{
			SoundManager::Mute inner{this->sounds};

			this->sounds.play(blip);
		}
		// The outer scope still holds.
		this->sounds.play(blip);
		EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 0U);
		EXPECT_EQ(SoundManagerProbe::voiceBuffer(sounds, 0), nullptr);
	}
	this->sounds.play(blip);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);
	EXPECT_NE(SoundManagerProbe::voiceBuffer(sounds, 0), nullptr);
}

TEST_F(SoundManagerTest, VolumeReachesEveryVoice)
{
	unsigned blip = this->sounds.load(this->blip);

	ASSERT_NE(blip, 0U);
	for (float volume : {35.f, 80.f, 0.f}) {
		this->sounds.setVolume(volume);
		// Voices played after the change and voices that played before it alike.
		this->sounds.play(blip);
		// The three passes play on voices 0, 1 and 2 only, so the loop also covers voices that
		// have never played.
		for (unsigned voice = 0; voice < SoundManager::VOICE_COUNT; voice++)
			ASSERT_FLOAT_EQ(SoundManagerProbe::voiceVolume(this->sounds, voice), volume) << "voice " << voice;
	}
}

TEST_F(SoundManagerTest, IdZeroAndUnknownIds)
{

	// A failed load returns 0, so 0 can reach these calls as an ordinary value; play and remove
	// accept it without a log line.
	this->sounds.play(0);
	this->sounds.addRef(0);
	this->sounds.remove(0);
	this->sounds.play(42);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 0U);
	// Different ids tie each warning below to one call.
	this->sounds.addRef(77);
	this->sounds.remove(78);

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Playing sound 0"), 0);
	EXPECT_EQ(TestUtils::countLines(lines, "[DBUG]: Playing sound 42"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[WARN]: Cannot add ref to unknown sound 77"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[WARN]: Trying to remove invalid index 78"), 1);
	EXPECT_EQ(TestUtils::countLines(lines, "[WARN]: Trying to remove invalid index 0"), 0);
}

TEST_F(SoundManagerTest, AddRefKeepsTheSoundUntilEveryReferenceIsGone)
{
	unsigned id = this->sounds.load(this->blip);

	// The count goes from 1 to 2, back to 1 where the sound still plays, then to 0 where it does
	// not.
	this->sounds.addRef(id);
	this->sounds.remove(id);
	this->sounds.play(id);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);
	this->sounds.remove(id);
	this->sounds.play(id);
	EXPECT_EQ(SoundManagerProbe::nextVoice(sounds), 1U);
	// A reference cannot revive a freed sound; the call only warns.
	this->sounds.addRef(id);

	auto lines = this->context.finish();

	EXPECT_EQ(TestUtils::countLines(lines, "[WARN]: Cannot add ref to unknown sound 1"), 1);
}
