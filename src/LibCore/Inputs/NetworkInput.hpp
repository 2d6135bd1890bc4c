#ifndef EMBERLATTICE_NETWORKINPUT_HPP
#define EMBERLATTICE_NETWORKINPUT_HPP

#include "LibCore/Inputs/IInput.hpp"

namespace Emberlattice
{
	class Connection;

	/// Wraps the local player's device and hands every sampled tick to the connection for the opponent.
	class NetworkInput : public IInput {
	private:
		IInput &_input;
		Connection &_connection;

	public:
		/// Neither the device nor the connection is owned; both must outlive this one.
		NetworkInput(IInput &input, Connection &connection);
		~NetworkInput() override = default;

		bool isPressed(InputEnum input) const override;
		InputStruct getInputs() const override;
		/// Updates the wrapped device, then queues its inputs on the connection.
		void update() override;
		void consumeEvent(const sf::Event &event) override;
		/// "Network Input bundling " followed by the wrapped device's name.
		std::string getName() const override;
		std::vector<std::string> getKeyNames() const override;
	};
}

#endif //EMBERLATTICE_NETWORKINPUT_HPP
