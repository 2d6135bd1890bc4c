#ifndef EMBERLATTICE_TESTS_SCRIPTEDINPUT_HPP
#define EMBERLATTICE_TESTS_SCRIPTEDINPUT_HPP

#include <array>
#include <bitset>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>
#include "LibCore/Inputs/HoldCounts.hpp"
#include "LibCore/Inputs/IInput.hpp"

namespace Emberlattice
{
	/// A device that plays key states from a table, one frame per update, deriving hold counts as a
	/// live device does; it can go back to any frame so a test can rewind it with a restored image.
	/// A row holds its keys for a number of frames; keys are a screen numpad digit (6 right, 4 left,
	/// 8 up, 2 down, 5 none) followed by any of the letters n m s v a d. After the table, nothing is held.
	class ScriptedInput : public IInput {
	public:
		struct Row {
			size_t frames;
			std::string keys;
		};

		explicit ScriptedInput(std::vector<Row> rows)
		{
			for (auto &row : rows) {
				std::bitset<10> states = parse(row.keys);

				for (size_t i = 0; i < row.frames; i++)
					this->_script.push_back(states);
			}
		}

		/// The key states of one cell of a table.
		static std::bitset<10> parse(const std::string &keys)
		{
			std::bitset<10> states;

			for (char c : keys) {
				switch (c) {
				case '1': states.set(INPUT_DOWN).set(INPUT_LEFT); break;
				case '2': states.set(INPUT_DOWN); break;
				case '3': states.set(INPUT_DOWN).set(INPUT_RIGHT); break;
				case '4': states.set(INPUT_LEFT); break;
				case '5': break;
				case '6': states.set(INPUT_RIGHT); break;
				case '7': states.set(INPUT_UP).set(INPUT_LEFT); break;
				case '8': states.set(INPUT_UP); break;
				case '9': states.set(INPUT_UP).set(INPUT_RIGHT); break;
				case 'n': states.set(INPUT_N); break;
				case 'm': states.set(INPUT_M); break;
				case 's': states.set(INPUT_S); break;
				case 'v': states.set(INPUT_V); break;
				case 'a': states.set(INPUT_A); break;
				case 'd': states.set(INPUT_D); break;
				default: throw std::invalid_argument("Unknown key '" + std::string(1, c) + "' in \"" + keys + "\"");
				}
			}
			return states;
		}

		/// Puts the device where it was after `frame` updates.
		void seek(size_t frame)
		{
			this->_frame = 0;
			this->_counts.fill(0);
			while (this->_frame < frame)
				this->update();
		}

		/// Number of updates played since the start.
		size_t frame() const { return this->_frame; }
		/// Number of frames in the table.
		size_t length() const { return this->_script.size(); }

		bool isPressed(InputEnum input) const override
		{
			return HoldCounts::isPressed(this->_counts, this->_states(), input);
		}

		InputStruct getInputs() const override
		{
			return InputStruct::fromHoldCounts(this->_counts);
		}

		void update() override
		{
			this->_frame++;
			HoldCounts::advance(this->_counts, this->_states());
		}

		void consumeEvent(const sf::Event &) override {}
		std::string getName() const override { return "Scripted input"; }
		std::vector<std::string> getKeyNames() const override { return std::vector<std::string>(INPUT_NUMBER); }

	private:
		std::vector<std::bitset<10>> _script;
		std::array<int, INPUT_NUMBER> _counts{};
		size_t _frame = 0;

		/// The states of the frame played last.
		std::bitset<10> _states() const
		{
			if (this->_frame == 0 || this->_frame > this->_script.size())
				return {};
			return this->_script[this->_frame - 1];
		}
	};
}

#endif //EMBERLATTICE_TESTS_SCRIPTEDINPUT_HPP
