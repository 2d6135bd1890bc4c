#ifndef EMBERLATTICE_TESTS_ONLINEFIXTURE_HPP
#define EMBERLATTICE_TESTS_ONLINEFIXTURE_HPP

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/Inputs/HoldCounts.hpp"
#include "LibCore/Resources/Battle/BattleFixture.hpp"
#include "LibCore/Resources/Network/OnlineMatchDriver.hpp"

namespace NetTest
{
	/// Hit points of the online test fighters: a few clean hits end a round.
	inline constexpr uint16_t FIGHTER_HP = 500;

	/// An aggressive script from a seed, "6" standing for toward the opponent: attacks (n, m or s) pressed
	/// between short walks in or crouches. No jumps. Both sides open alike, walking in through the round
	/// start and jabbing as it ends, so that the first exchange is a trade and both fighters take a hit.
	inline std::vector<Emberlattice::ScriptedInput::Row> fightRows(uint32_t seed, size_t frames)
	{
		std::string forward = "6";
		std::mt19937 generator{seed};
		std::vector<Emberlattice::ScriptedInput::Row> rows{{125, forward}, {2, "6n"}, {20, forward}};
		static const char *const attacks[] = {"n", "n", "m", "s", "n", "m"};

		for (size_t total = 147; total < frames;) {
			size_t walk = 6 + generator() % 18;

			rows.push_back({2, forward + attacks[generator() % std::size(attacks)]});
			rows.push_back({walk, generator() % 5 == 0 ? "2" : forward});
			total += 2 + walk;
		}
		return rows;
	}

	/// A player following a script whose right means toward the opponent: right and left are swapped
	/// while its fighter stands right of the other one in the side's running battle (walking through each
	/// other at a round start would otherwise leave both walking into the walls).
	class TowardOpponentInput : public Emberlattice::IInput {
	public:
		TowardOpponentInput(std::vector<Emberlattice::ScriptedInput::Row> rows, bool left) :
			_script(std::move(rows)),
			_left(left)
		{
		}

		bool isPressed(Emberlattice::InputEnum input) const override { return Emberlattice::HoldCounts::isPressed(this->_counts, this->_states, input); }
		Emberlattice::InputStruct getInputs() const override { return Emberlattice::InputStruct::fromHoldCounts(this->_counts); }
		void update() override
		{
			using namespace Emberlattice;

			this->_script.update();
			for (unsigned i = 0; i < 10; i++)
				this->_states[i] = this->_script.isPressed(static_cast<InputEnum>(i));
			if (this->_flipped()) {
				bool right = this->_states[INPUT_RIGHT];

				this->_states[INPUT_RIGHT] = this->_states[INPUT_LEFT];
				this->_states[INPUT_LEFT] = right;
			}
			HoldCounts::advance(this->_counts, this->_states);
		}
		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return "Toward opponent"; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(Emberlattice::INPUT_NUMBER); }

	private:
		Emberlattice::ScriptedInput _script;
		bool _left;
		std::bitset<10> _states;
		std::array<int, Emberlattice::INPUT_NUMBER> _counts{};

		bool _flipped() const
		{
			auto &battle = Emberlattice::game->battleMgr;

			if (!battle)
				return false;

			auto self = this->_left ? battle->getLeftCharacter() : battle->getRightCharacter();
			auto other = this->_left ? battle->getRightCharacter() : battle->getLeftCharacter();

			return FighterAccess::position(*self).x > FighterAccess::position(*other).x;
		}
	};

	/// Sides of online matches on the test fighters, on the empty stage, with the fixture's context.
	class OnlineFixture : public TestUtils::MatchFixture {
	protected:
		SideConfig config(bool left, uint32_t seed, unsigned delay = 0)
		{
			SideConfig config;

			config.device = std::make_shared<TowardOpponentInput>(fightRows(seed, 8000), left);
			config.stage = [] { return emptyStage(); };
			config.params = [this](Emberlattice::Character *chr, bool isLeft) {
				auto params = TestUtils::sparringParams(chr, isLeft ? this->leftIcon : this->rightIcon);

				params.hp = FIGHTER_HP;
				return params;
			};
			config.delay = delay;
			return config;
		}
	};
}

#endif //EMBERLATTICE_TESTS_ONLINEFIXTURE_HPP
