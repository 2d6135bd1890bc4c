#ifndef EMBERLATTICE_CONNECTION_HPP
#define EMBERLATTICE_CONNECTION_HPP

#include <list>
#include <map>
#include <utility>
#include "LibCore/Resources/Network/IConnection.hpp"
#include "LibCore/Inputs/InputStruct.hpp"

namespace Emberlattice
{
	/// The network connection of online play, base of the host and client sides.
	class Connection : public IConnection {
	protected:
		/// Frame number the next local input gets.
		unsigned _nextInputFrame = 0;
		/// Frame number of the next remote input expected.
		unsigned _expectedInputFrame = 0;
		/// Frame number of the next remote time-sync entry expected.
		unsigned _expectedDiffFrame = 0;
		/// Game counter, raised by nextGame.
		unsigned _gameId = 0;
		/// Frame number to this side's state checksum of that frame.
		std::map<unsigned, unsigned> _checksums;
		/// Remote inputs accepted since the last receive, in frame order.
		std::list<PacketInput> _receivedInputs;
		/// Local inputs not yet acknowledged: (frame, input), consecutive frames, oldest first.
		std::list<std::pair<unsigned, PacketInput>> _sendQueue;
		/// Local time-sync samples not yet acknowledged: (frame, difference in microseconds), oldest first.
		std::list<std::pair<unsigned, long long>> _timeSyncQueue;

	public:
		Connection() = default;
		~Connection() override = default;

		/// Hands over the remote inputs accepted since the previous call and forgets them.
		std::list<PacketInput> receive() override;
		/// Queues this frame's local input under the next local frame number. Returns true.
		virtual bool send(const InputStruct &inputs);
		/// Starts a new game: new game id, empty queues, frame numbers at 0, no checksums,
		/// and every registered remote input emptied.
		void nextGame();
	};
}

#endif //EMBERLATTICE_CONNECTION_HPP
