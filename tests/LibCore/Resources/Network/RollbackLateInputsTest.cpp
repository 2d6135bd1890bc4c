#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/StreamInputs.hpp"
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/RollbackMachine.hpp"
#include "LibCore/Resources/Network/RollbackMachineProbe.hpp"

using namespace Emberlattice;
namespace Roster = TestUtils::Roster;

// A whole match of each pairing of the demo fighters at their busiest, run by the rollback machine with
// the right side's inputs always 8 frames late, as a remote peer's come: most late inputs differ from
// their prediction, so most ticks restore the image of 8 frames back and simulate those frames again.
// Every image the machine holds of known inputs is the one of the match run without prediction, and
// once the last inputs are in the match stands where that one does.
namespace
{
	// A few seconds a pairing under the sanitizers too.
	constexpr unsigned FRAMES = 3000;
	constexpr unsigned LATE = RollbackMachine::MAX_SAVED_FRAMES;

	std::string pairName(const testing::TestParamInfo<std::pair<std::string, std::string>> &info)
	{
		return Roster::folderName(info.param.first) + "_vs_" + Roster::folderName(info.param.second);
	}

	/// Every ordered pairing, both ways round.
	std::vector<std::pair<std::string, std::string>> orderedPairs()
	{
		std::vector<std::pair<std::string, std::string>> result;

		for (auto &left : Roster::demoRoster())
			for (auto &right : Roster::demoRoster())
				result.emplace_back(left, right);
		return result;
	}

	struct FighterAccess : Character {
		static constexpr auto hp = &FighterAccess::_hp;
	};

	class CountingBattle : public TestUtils::BattleProbe {
	public:
		unsigned steps = 0;

		using BattleProbe::BattleProbe;

		bool update() override
		{
			this->steps++;
			return BattleProbe::update();
		}
	};

	class RollbackLateInputs : public TestUtils::MatchFixture, public testing::WithParamInterface<std::pair<std::string, std::string>> {
	protected:
		std::shared_ptr<WithheldInput> right;
		std::unique_ptr<RollbackMachine> machine;
		CountingBattle *battle = nullptr;

		void TearDown() override
		{
			this->machine.reset();
			MatchFixture::TearDown();
		}

		void start()
		{
			auto [leftFolder, rightFolder] = GetParam();

			this->machine.reset();
			game->battleRandom.seed(17);
			this->right = std::make_shared<WithheldInput>(std::make_shared<ScriptedInput>(Roster::busyRows(rightFolder, 52, FRAMES + 100, false)));

			auto leftFighter = Roster::makeFighter(0, leftFolder, rightFolder, std::make_shared<ScriptedInput>(Roster::busyRows(leftFolder, 51, FRAMES + 100, true)));
			auto rightFighter = Roster::makeFighter(1, rightFolder, leftFolder, this->right);
			auto leftPtr = leftFighter.get();
			auto rightPtr = rightFighter.get();
			auto manager = std::make_unique<CountingBattle>(this->fullStage(), Roster::params(leftFolder, leftFighter.release(), this->leftIcon),
				Roster::params(rightFolder, rightFighter.release(), this->rightIcon));

			this->battle = manager.get();
			game->battleMgr = std::move(manager);
			this->machine = std::make_unique<RollbackMachine>(leftPtr, rightPtr);
		}

		bool tick()
		{
			RollbackMachineProbe::timer(*this->machine) = 0;
			this->battle->steps = 0;
			return this->machine->update(true, true) == RollbackMachine::NORMAL;
		}

		std::vector<char> image() const
		{
			std::vector<char> bytes(this->battle->getBufferSize());

			this->battle->copyToBuffer(bytes.data());
			return bytes;
		}
	};

	size_t digest(const char *data, size_t size)
	{
		return std::hash<std::string_view>{}(std::string_view(data, size));
	}
}

TEST_P(RollbackLateInputs, TheMatchGoesOnAsWithoutPredictionAndEndsOnItsImage)
{
	// The match without prediction: the digest of its image after each frame, and its last image.
	std::vector<size_t> digests;
	std::vector<char> last;

	this->start();
	for (unsigned frame = 0; frame <= FRAMES; frame++) {
		auto now = this->image();

		digests.push_back(digest(now.data(), now.size()));
		ASSERT_TRUE(this->tick()) << frame;
	}
	last = this->image();

	// The same match with the right side's input of each frame coming 8 frames after it.
	unsigned rollbacks = 0;
	unsigned framesWithObjects = 0;
	uint16_t hp[2] = {*this->battle->_leftCharacter.*FighterAccess::hp, *this->battle->_rightCharacter.*FighterAccess::hp};
	bool hit[2] = {false, false};

	this->start();

	auto &saved = RollbackMachineProbe::savedData(*this->machine);

	for (unsigned frame = 0; frame <= FRAMES; frame++) {
		this->right->release(frame == FRAMES ? std::numeric_limits<size_t>::max() : frame < LATE ? 0 : frame - LATE + 1);
		ASSERT_TRUE(this->tick()) << frame;
		rollbacks += this->battle->steps == LATE + 1;
		framesWithObjects += !this->battle->_objects.empty();
		for (int side = 0; side < 2; side++) {
			auto now = *(side ? this->battle->_rightCharacter : this->battle->_leftCharacter).*FighterAccess::hp;

			hit[side] = hit[side] || now < hp[side];
			hp[side] = now;
		}

		// The oldest frame kept has every input before it known.
		auto &oldest = saved.front();
		auto known = BattleManager::getFrame(oldest.data);

		ASSERT_LT(known, digests.size());
		ASSERT_EQ(digest(oldest.data, oldest.dataSize), digests[known]) << "the image of frame " << known << ", kept on frame " << frame;
	}
	EXPECT_EQ(this->image(), last);
	// Predictions failed on most changes of the right side's keys, and the fight was real.
	EXPECT_GT(rollbacks, FRAMES / 20);
	EXPECT_TRUE(hit[0] || hit[1]);
	if (Roster::chrJson(GetParam().first).value("class", 0) == 2 || Roster::chrJson(GetParam().second).value("class", 0) == 2) {
		EXPECT_GT(framesWithObjects, FRAMES / 2);
	}
}

INSTANTIATE_TEST_SUITE_P(DemoRoster, RollbackLateInputs, testing::ValuesIn(orderedPairs()), pairName);
