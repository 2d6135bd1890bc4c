#ifndef EMBERLATTICE_REMOTEINPUT_HPP
#define EMBERLATTICE_REMOTEINPUT_HPP

#include <list>
#include "LibCore/Inputs/RollbackInput.hpp"
#include "LibCore/Resources/Network/PacketInput.hpp"

namespace Emberlattice
{
	class IConnection;

	/// The opponent's device on this side: plays the frames the connection received, one per update.
	/// It stays registered with its connection for its whole life, so the connection must outlive it.
	class RemoteInput : public RollbackInput {
	private:
		/// Received frames not yet played, oldest first.
		std::list<PacketInput> _inputBuffer;
		IConnection &_connection;

	public:
		/// Registers the device with the connection.
		explicit RemoteInput(IConnection &connection);
		/// Leaves the connection's registry.
		~RemoteInput() override;
		RemoteInput(const RemoteInput &) = delete;
		RemoteInput &operator=(const RemoteInput &) = delete;

		/// Appends what the connection received since the previous call.
		void refreshInputs();
		/// Forgets every received frame; the key states and counts stay.
		void flush();
		/// Whether a received frame waits to be played.
		bool hasInputs() override;
		/// Plays the oldest received frame. The buffer must not be empty.
		void update() override;
		/// "Remote input".
		std::string getName() const override;
	};
}

#endif //EMBERLATTICE_REMOTEINPUT_HPP
