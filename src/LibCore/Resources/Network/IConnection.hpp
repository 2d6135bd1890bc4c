#ifndef EMBERLATTICE_ICONNECTION_HPP
#define EMBERLATTICE_ICONNECTION_HPP

#include <list>
#include <mutex>
#include <vector>
#include "LibCore/Resources/Network/PacketInput.hpp"

namespace Emberlattice
{
	class RemoteInput;

	/// What a RemoteInput is fed from: the opponent's inputs, and the registry of the remote inputs to empty
	/// when a new game starts.
	class IConnection {
	protected:
		/// Every living RemoteInput built on this connection.
		std::vector<RemoteInput *> _remoteInputs;
		/// Guards the registry: remote inputs come and go on the scene-loading thread while packets are handled
		/// on the main thread.
		std::mutex _remoteInputsMutex;

		/// Empties the buffer of every registered remote input.
		void _flushRemoteInputs();

	public:
		IConnection() = default;
		virtual ~IConnection() = default;
		IConnection(const IConnection &) = delete;
		IConnection &operator=(const IConnection &) = delete;

		/// The opponent's frames received since the previous call, in frame order; they are forgotten here.
		virtual std::list<PacketInput> receive() = 0;

		/// Adds a remote input to the registry.
		void registerRemoteInput(RemoteInput *input);
		/// Removes every entry of a remote input from the registry.
		void unregisterRemoteInput(RemoteInput *input);
	};
}

#endif //EMBERLATTICE_ICONNECTION_HPP
