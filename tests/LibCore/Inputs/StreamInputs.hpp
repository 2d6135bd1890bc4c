#ifndef EMBERLATTICE_TESTS_STREAMINPUTS_HPP
#define EMBERLATTICE_TESTS_STREAMINPUTS_HPP

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>
#include "LibCore/Inputs/ScriptedInput.hpp"

namespace Emberlattice
{
	/// Rows of varied play from a seed: directions, jumps, dashes and attacks held a few frames each,
	/// the same rows for the same seed on every machine.
	inline std::vector<ScriptedInput::Row> seededRows(uint32_t seed, size_t frames)
	{
		static const char *const keys[] = {
			"5", "5", "6", "4", "2", "3", "1", "8", "9", "7", "6n", "2n", "5m", "3m", "5s", "2s", "5v", "6v", "4d", "5a", "2a", "66", "44",
		};
		// A fixed generator and arithmetic, not the distributions, whose results differ between libraries.
		std::mt19937 generator{seed};
		std::vector<ScriptedInput::Row> rows;

		for (size_t total = 0; total < frames;) {
			size_t length = 1 + generator() % 12;
			std::string cell = keys[generator() % std::size(keys)];

			// "66" and "44": a tap, a release and a tap, for the dash motions.
			if (cell.size() == 2 && cell[0] == cell[1]) {
				rows.push_back({2, cell.substr(0, 1)});
				rows.push_back({2, "5"});
				cell = cell.substr(0, 1);
				total += 4;
			}
			rows.push_back({length, cell});
			total += length;
		}
		return rows;
	}

	/// A device whose frames are handed out only up to a limit the test moves, as the remote input of an
	/// online match gets its frames late: hasInputs is false once every released frame was played.
	class WithheldInput : public IInput {
	public:
		explicit WithheldInput(std::shared_ptr<IInput> inner, size_t released = std::numeric_limits<size_t>::max()) :
			_inner(std::move(inner)),
			_released(released)
		{
		}

		/// Frames 0 to count - 1 may be played.
		void release(size_t count) { this->_released = count; }
		size_t played() const { return this->_played; }

		bool hasInputs() override { return this->_played < this->_released; }
		bool isPressed(InputEnum input) const override { return this->_inner->isPressed(input); }
		InputStruct getInputs() const override { return this->_inner->getInputs(); }
		void update() override
		{
			this->_inner->update();
			this->_played++;
		}
		void consumeEvent(const sf::Event &event) override { this->_inner->consumeEvent(event); }
		std::string getName() const override { return "Withheld " + this->_inner->getName(); }
		std::vector<std::string> getKeyNames() const override { return this->_inner->getKeyNames(); }

	private:
		std::shared_ptr<IInput> _inner;
		size_t _released;
		size_t _played = 0;
	};
}

#endif //EMBERLATTICE_TESTS_STREAMINPUTS_HPP
