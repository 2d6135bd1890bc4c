#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Objects/RosterFactory.hpp"
#include "LibCore/Resources/Network/ChaosChecks.hpp"
#include "LibCore/Resources/Network/OnlineFixture.hpp"

using namespace NetTest;
using namespace Emberlattice;
namespace Roster = TestUtils::Roster;

// Demo fighters of their own classes in a chaos match: QuellithStar against Zadoveva over the lossy
// relay, both peers in this process.
namespace
{
	const std::string quellith = "assets/characters/quellithstar";
	const std::string zadoveva = "assets/characters/zadoveva";

	/// A blow of hers takes 400, one of Zadoveva's up to 800. The sides' scripts start out of step by the
	/// select frames each played, so the fight differs from run to run: at this life a round is enough
	/// exchanges that both sides are hit whoever wins the first ones (at 1,200 a side went untouched in
	/// about one seeded match in ten), and the match still ends by knock-outs, in about 2,000 frames.
	constexpr uint16_t ROSTER_HP = 3000;

	/// Her side, "6" standing for toward the opponent: the opening trade of fightRows, then seeded pieces
	/// of her own play between short walks in or crouches (a flower): a shadow left by 5S or 5V and set
	/// off by 5A close to the opponent, the butterflies sent by 6S, the orb by 236N, and jabs.
	std::vector<ScriptedInput::Row> quellithRows(uint32_t seed, size_t frames)
	{
		static const std::vector<std::vector<ScriptedInput::Row>> pieces = {
			{{2, "s"}, {10, "6"}, {2, "a"}},
			{{2, "v"}, {10, "6"}, {2, "a"}},
			{{2, "6s"}},
			{{2, "2"}, {2, "3"}, {3, "6n"}},
			{{2, "6n"}},
			{{2, "m"}},
		};
		std::mt19937 generator{seed};
		std::vector<ScriptedInput::Row> rows{{125, "6"}, {2, "6n"}, {20, "6"}};

		for (size_t total = 147; total < frames;) {
			for (auto &row : pieces[generator() % pieces.size()]) {
				rows.push_back(row);
				total += row.frames;
			}

			size_t walk = 6 + generator() % 18;

			rows.push_back({walk, generator() % 5 == 0 ? "2" : "6"});
			total += walk;
		}
		return rows;
	}

	/// Hit points of each side at the start of each frame, as the frame's last simulation found them
	/// (a re-simulation overwrites a predicted one), and what they add up to as drops.
	struct HpTrace {
		std::map<unsigned, std::pair<uint16_t, uint16_t>> atFrame;

		void record(CountingBattle &battle)
		{
			this->atFrame[battle.getCurrentFrame()] = {FighterAccess::hp(*battle.getLeftCharacter()), FighterAccess::hp(*battle.getRightCharacter())};
		}

		/// Drops only: a new round refills the bars.
		std::pair<unsigned, unsigned> lost(unsigned endFrame) const
		{
			std::pair<unsigned, unsigned> result{0, 0};
			const std::pair<uint16_t, uint16_t> *last = nullptr;

			for (auto &[frame, hp] : this->atFrame) {
				if (frame > endFrame)
					break;
				if (last) {
					result.first += hp.first < last->first ? last->first - hp.first : 0;
					result.second += hp.second < last->second ? last->second - hp.second : 0;
				}
				last = &hp;
			}
			return result;
		}
	};

	/// The row's parameter: she plays the host's left side, or the client's right one.
	class ChaosRosterMatch : public OnlineFixture, public testing::WithParamInterface<bool> {
	protected:
		/// A side whose fighters are her and Zadoveva from their folders, at ROSTER_HP; the side playing
		/// her follows her script, the other fightRows.
		SideConfig rosterConfig(bool left, uint32_t seed, unsigned delay, bool herLeft)
		{
			auto config = this->config(left, seed, delay);
			auto leftFolder = herLeft ? quellith : zadoveva;
			auto rightFolder = herLeft ? zadoveva : quellith;

			config.device = std::make_shared<TowardOpponentInput>(left == herLeft ? quellithRows(seed, 8000) : fightRows(seed, 8000), left);
			config.fighters = [leftFolder, rightFolder](std::shared_ptr<IInput> leftInput, std::shared_ptr<IInput> rightInput) {
				return std::pair{
					Roster::makeFighter(0, leftFolder, rightFolder, std::move(leftInput)).release(),
					Roster::makeFighter(1, rightFolder, leftFolder, std::move(rightInput)).release(),
				};
			};
			config.params = [this, leftFolder, rightFolder](Character *chr, bool isLeft) {
				return Roster::params(isLeft ? leftFolder : rightFolder, chr, isLeft ? this->leftIcon : this->rightIcon, ROSTER_HP);
			};
			return config;
		}
	};

	std::string rowName(const testing::TestParamInfo<bool> &info)
	{
		return info.param ? "QuellithStarLeft" : "QuellithStarRight";
	}
}

// Her script is worth a chaos match only if it lands hits: checked first without a network, from her
// side of the row, on the same scripts the peers play.
TEST_P(ChaosRosterMatch, HerScriptHurtsZadovevaInALocalBattle)
{
	bool herLeft = this->GetParam();
	auto leftConfig = this->rosterConfig(true, 31, 0, herLeft);
	auto rightConfig = this->rosterConfig(false, 32, 0, herLeft);
	auto [left, right] = leftConfig.fighters(leftConfig.device, rightConfig.device);
	auto &battle = this->startMatch(emptyStage(), leftConfig.params(left, true), rightConfig.params(right, false));
	uint16_t last[2] = {FighterAccess::hp(*left), FighterAccess::hp(*right)};
	unsigned lost[2] = {0, 0};
	unsigned frames = 0;

	game->battleRandom.seed(4242);
	while (battle.update()) {
		uint16_t hp[2] = {FighterAccess::hp(*left), FighterAccess::hp(*right)};

		ASSERT_LT(++frames, 4000U) << "the match never ended";
		for (int side = 0; side < 2; side++) {
			lost[side] += hp[side] < last[side] ? last[side] - hp[side] : 0;
			last[side] = hp[side];
		}
	}
	std::cout << "[ figures  ] local battle: " << frames << " frames, hit points lost " << lost[0] << " / " << lost[1] << std::endl;
	// Ended by knock-outs: one side won its two rounds; and both sides were hit on the way.
	EXPECT_EQ(std::max(battle._leftHUDData.score, battle._rightHUDData.score), 2);
	EXPECT_GT(lost[0], 0U);
	EXPECT_GT(lost[1], 0U);
}

TEST_P(ChaosRosterMatch, QuellithStarAndZadovevaEndTheMatchOnTheSameFrameWithEqualImages)
{
	bool herLeft = this->GetParam();
	ChaosRow row{herLeft ? "QuellithStarLeft" : "QuellithStarRight", Chaos{0.3, 0.1, 0.1, sf::milliseconds(100), sf::milliseconds(40)}, 2};
	auto hostConfig = this->rosterConfig(true, 31, row.delay, herLeft);
	auto clientConfig = this->rosterConfig(false, 32, 0, herLeft);
	HpTrace hostHp;
	HpTrace clientHp;

	hostConfig.nudge = [&hostHp](CountingBattle &battle) { hostHp.record(battle); };
	clientConfig.nudge = [&clientHp](CountingBattle &battle) { clientHp.record(battle); };

	auto host = OnlineSide::makeHost(std::move(hostConfig));

	ASSERT_FALSE(host->connection().isTerminated());

	// A match here takes up to about 3,200 rounds.
	constexpr unsigned rounds = 8400;
	ChaosRelay relay{sf::IpAddress::LocalHost, host->port(), *row.chaos, *row.chaos, 2024, hangTime(rounds)};
	auto client = OnlineSide::makeClient(std::move(clientConfig), relay.port());

	ASSERT_TRUE(playUntil({host.get(), client.get()}, [&] { return host->backInSelect() && client->backInSelect(); }, rounds, true))
		<< "not back in the select within " << rounds << " rounds: host built " << host->record.built.size() << ", client built " << client->record.built.size() << ", host frame "
		<< host->record.endFrame << ", client frame " << client->record.endFrame;
	relay.stop();
	checkChaosMatch(row, host->record, client->record, &relay);

	auto hostLost = hostHp.lost(host->record.endFrame);
	auto clientLost = clientHp.lost(client->record.endFrame);

	std::cout << "[ figures  ] hit points lost, left / right: host " << hostLost.first << " / " << hostLost.second << ", client "
		<< clientLost.first << " / " << clientLost.second << std::endl;
	// The confirmed frames are the same on both peers: so are the blows.
	EXPECT_EQ(hostLost, clientLost);
	EXPECT_GT(hostLost.first, 0U);
	EXPECT_GT(hostLost.second, 0U);
}

INSTANTIATE_TEST_SUITE_P(LossDelayJitter, ChaosRosterMatch, testing::Values(true, false), rowName);
