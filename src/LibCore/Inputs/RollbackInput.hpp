#ifndef EMBERLATTICE_ROLLBACKINPUT_HPP
#define EMBERLATTICE_ROLLBACKINPUT_HPP

#include <array>
#include <bitset>
#include "LibCore/Inputs/IInput.hpp"

namespace Emberlattice
{
	class RollbackMachine;

	/// A device driven by ten key-state flags that its owner sets before each update.
	/// The flags and the hold counts are the whole state of the device.
	class RollbackInput : public IInput {
	protected:
		/// Key-state flags of INPUT_LEFT to INPUT_D, bit i for input i; pause has no flag.
		std::bitset<10> _keyStates;
		/// Hold count of each input, by InputEnum.
		std::array<int, INPUT_NUMBER> _keyDuration{};

		friend RollbackMachine;

	public:
		RollbackInput() = default;
		~RollbackInput() override = default;

		/// Left and right by hold count, up to dash by flag, pause never.
		bool isPressed(InputEnum input) const override;
		InputStruct getInputs() const override;
		/// Hold counts of inputs 0 to 9 grow while their flag is set and drop to 0 otherwise.
		/// The pause count is left alone.
		void update() override;
		/// Does nothing.
		void consumeEvent(const sf::Event &event) override;
		/// "Remote input".
		std::string getName() const override;
		/// Eleven empty strings.
		std::vector<std::string> getKeyNames() const override;
	};
}

#endif //EMBERLATTICE_ROLLBACKINPUT_HPP
