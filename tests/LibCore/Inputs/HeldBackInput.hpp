#ifndef EMBERLATTICE_TESTS_HELDBACKINPUT_HPP
#define EMBERLATTICE_TESTS_HELDBACKINPUT_HPP

#include <bitset>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>
#include "LibCore/Inputs/ScriptedInput.hpp"

namespace Emberlattice
{
	/// A scripted device whose frames from a limit on wait, as a remote peer's do until they arrive,
	/// and that can be put back at any frame.
	class HeldBackInput : public IInput {
	public:
		/// Frames below this one have arrived.
		size_t released = std::numeric_limits<size_t>::max();

		explicit HeldBackInput(const std::vector<ScriptedInput::Row> &rows) : _inner(rows)
		{
			for (auto &row : rows)
				for (size_t i = 0; i < row.frames; i++)
					this->_script.push_back(ScriptedInput::parse(row.keys));
		}

		size_t frame() const { return this->_inner.frame(); }
		void seek(size_t frame) { this->_inner.seek(frame); }
		/// The keys the script holds on frame (0 based).
		std::bitset<10> keysOf(size_t frame) const { return frame < this->_script.size() ? this->_script[frame] : std::bitset<10>{}; }

		bool hasInputs() override { return this->_inner.frame() < this->released; }
		bool isPressed(InputEnum input) const override { return this->_inner.isPressed(input); }
		InputStruct getInputs() const override { return this->_inner.getInputs(); }
		void update() override { this->_inner.update(); }
		void consumeEvent(const sf::Event &event) override { this->_inner.consumeEvent(event); }
		std::string getName() const override { return "Held back " + this->_inner.getName(); }
		std::vector<std::string> getKeyNames() const override { return this->_inner.getKeyNames(); }

	private:
		ScriptedInput _inner;
		std::vector<std::bitset<10>> _script;
	};
}

#endif //EMBERLATTICE_TESTS_HELDBACKINPUT_HPP
